// Time of one frame of play on a full field: one, two or three commandos, sixty enemies of every kind
// and a grenade in the air; and of the enemies' own step on that field. The layer runs headless with no
// frame cost, so only the game's own work is measured.
#include <benchmark/benchmark.h>

#include <cstring>

#include "layer/keyboard.h"
#include "layer/platform.h"
#include "layer/random.h"
#include "layer/video.h"
#include "play/enemies.h"
#include "play/game_state.h"
#include "play/level_setup.h"
#include "play/play.h"

namespace {

// A room with a floor, two shelves, water, a climbing rope and markers for everybody.
void buildField() {
    memset(LevelMap, 0, ScreenBytes);
    auto fill = [](int x, int y, int w, int h, uint8_t colour) {
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) LevelMap[r * 320 + c] = colour;
    };
    fill(0, 190, 320, 10, 40);
    fill(40, 140, 100, 3, 41);
    fill(180, 110, 100, 3, 41);
    fill(150, 150, 30, 40, 254);
    fill(300, 100, 4, 90, 253);
    LevelMap[186 * 320 + 150] = 251;
    LevelMap[186 * 320 + 160] = 242;
    LevelMap[186 * 320 + 170] = 243;
    for (int i = 0; i < 60; ++i) {
        const int x = 10 + (i % 15) * 20, y = 30 + (i / 15) * 25;
        LevelMap[y * 320 + x] = static_cast<uint8_t>(128 + i % 5);
    }
    memcpy(BackBuffer, LevelMap, ScreenBytes);
}

void setUp(int playerCount) {
    gameSettings.playerCount = playerCount;
    gameSettings.gameMode = Team;
    gameSettings.speed = 1;
    startNewGame();
    for (PlayerState& p : players) p.lives = 1000;
    resetLevelState();
    levelIndex = 0;
    buildField();
    scanMarkers();
    // Keep every chaser awake: the commandos stand among the enemies.
    players[0].x = players[0].startX = 60;
    players[0].y = players[0].startY = 40;
}

// A whole frame with Arg(0) commandos in play.
void BM_RunFrame(benchmark::State& state) {
    const int playerCount = static_cast<int>(state.range(0));
    setUp(playerCount);
    KeyState[0x4D] = 1;  // commando 1 walks right
    KeyState[0x20] = 1;  // commando 2 walks right
    KeyState[0x26] = 1;  // commando 3 walks right
    int frames = 0;
    for (auto _ : state) {
        if (playerCount >= 2 && players[1].grenadeY <= 0) {
            players[1].grenadeReload = 30;
            KeyState[0x29] = 1;  // commando 2 throws whenever he can
        }
        // A fresh full field now and then, outside the measurement: enemies die by contact and grenades.
        if (++frames % 100 == 0) {
            state.PauseTiming();
            setUp(playerCount);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(runFrame());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunFrame)->ArgName("players")->Arg(1)->Arg(2)->Arg(3);

// The sixty enemies' step alone: every kind moving, chasing and turning on the full field, the
// commandos standing among them.
void BM_Enemies(benchmark::State& state) {
    setUp(3);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 100 == 0) {
            state.PauseTiming();
            setUp(3);
            state.ResumeTiming();
        }
        drawToBackBuffer = 1;
        updateEnemies();
        drawToBackBuffer = 0;
        benchmark::DoNotOptimize(enemies.enemyCount);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Enemies);

}  // namespace

int main(int argc, char** argv) {
    // Each frame moves the headless clock on by the frame's wait; without an end of its own a run would
    // stop at the hour's guard long before ten repetitions are done, so the end is as far as the clock goes.
    static char name[] = "bench_frame", headless[] = "--headless", cost[] = "--frame-cost", zero[] = "0",
                until[] = "--until", never[] = "4294967295";
    static char* layerArgs[] = {name, headless, cost, zero, until, never, nullptr};
    platformStart(6, layerArgs);
    if (!allocateBuffers()) return 1;
    setGraphicsMode();
    seedRandom(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
