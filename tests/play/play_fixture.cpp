/*
 * Starts the headless layer once for the whole test run and gives tests a cleared game state, with
 * helpers that write to it directly. Tests also call the reset between their own cases, so it must
 * work from whatever state it finds.
 */
#include "tests/play/play_fixture.h"

#include <cstring>

#include "layer/random.h"
#include "tests/support/headless_layer.h"

namespace {

class PlayEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { startHeadlessLayer(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new PlayEnvironment);

}  // namespace

void PlayField::SetUp() {
    videoMode = GraphicsMode;
    drawToBackBuffer = 0;
    memset(LevelMap, 0, ScreenBytes);
    memset(BackBuffer, 0, ScreenBytes);
    memset(Screen, 0, ScreenBytes);
    for (auto& k : KeyState) k = 0;
    keysDown = 0;
    gameSettings = GameSettings{};
    for (PlayerState& p : players) p = PlayerState{};
    enemies = EnemyTable{};
    levelIndex = 0;
    secretLevelPending = 0;
}

void PlayField::TearDown() { drawToBackBuffer = 0; }

void PlayField::paint(int x, int y, int width, int height, uint8_t colour) {
    for (int r = y; r < y + height; ++r)
        for (int c = x; c < x + width; ++c) {
            LevelMap[r * 320 + c] = colour;
            BackBuffer[r * 320 + c] = colour;
        }
}

void PlayField::place(int p, float x, float y, int16_t lives) {
    PlayerState& pl = players[p];
    pl.x = pl.startX = x;
    pl.y = pl.startY = y;
    pl.lives = lives;
    pl.alive = lives > 0;
    pl.facing = 1;
    pl.jumpKeyLatch = 1;
}

void PlayField::enemy(int s, EnemyKind kind, float x, float y, int16_t direction) {
    enemies.slots[s] = EnemySlot{x, y, kind, direction};
    // The count only grows: slot 2 in an empty table makes it 3, with slots 0 and 1 left as reset.
    if (enemies.enemyCount < s + 1) enemies.enemyCount = static_cast<int16_t>(s + 1);
}

void nextDrawIs(int r) {
    for (uint32_t seed = 1;; ++seed) {
        seedRandom(seed);
        // This trial draw uses up the number, so the same seed is set again. With r above 3 no
        // seed matches and the loop never ends.
        if (nextRandom() % 4 == r) {
            seedRandom(seed);
            return;
        }
    }
}
