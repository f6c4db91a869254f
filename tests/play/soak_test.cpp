#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layer/random.h"
#include "layer/scan_codes.h"
#include "play/level_setup.h"
#include "play/play.h"
#include "tests/play/play_fixture.h"

namespace {

// A room with every special colour, enemies of all kinds right up to the picture's edges, and three
// commandos pressing keys at random for a few thousand frames. What must hold all along: nothing outside
// the buffers is touched (the sanitizers watch that), LevelMap changes only where pickups are collected,
// and the counters stay in their ranges.
class Soak : public PlayField {};

void buildRoom() {
    auto fill = [](int x, int y, int w, int h, uint8_t colour) {
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) LevelMap[r * 320 + c] = colour;
    };
    fill(0, 195, 320, 5, 40);
    fill(0, 120, 120, 2, 41);
    fill(200, 90, 120, 1, 42);
    fill(130, 150, 40, 45, WaterColour);
    fill(300, 60, 5, 135, ClimbColour);
    fill(60, 185, 30, 10, SlideColour);
    fill(10, 118, 20, 2, CarryLeftColour);
    fill(90, 118, 20, 2, CarryRightColour);
    fill(220, 88, 10, 2, LowSpringColour);
    fill(250, 88, 10, 2, HighSpringColour);
    fill(180, 180, 15, 15, NoGravityColour);
    fill(0, 100, 320, 1, PickupToEmpty);
    fill(0, 60, 320, 1, PickupToWater);
    fill(100, 193, 20, 2, DeadlyColour);
    fill(0, 0, 320, 9, 43);  // the scan clears the status rows
    LevelMap[190 * 320 + 20] = StartMarkers[0];
    LevelMap[190 * 320 + 40] = StartMarkers[1];
    LevelMap[190 * 320 + 60] = StartMarkers[2];
    const int corners[][2] = {{0, 9}, {319, 9}, {0, 199}, {319, 199}, {1, 1}, {318, 198}};
    int i = 0;
    for (const auto& c : corners) LevelMap[c[1] * 320 + c[0]] = static_cast<uint8_t>(128 + i++ % 5);
    for (; i < 64; ++i) LevelMap[(20 + (i * 37) % 170) * 320 + (i * 53) % 320] = static_cast<uint8_t>(128 + i % 5);
    memcpy(BackBuffer, LevelMap, ScreenBytes);
}

TEST_F(Soak, ThreeCommandosAndSixtyEnemiesForFourThousandFrames) {
    for (GameMode mode : {Team, Battle}) {
        SetUp();
        gameSettings.gameMode = mode;
        gameSettings.playerCount = 3;
        startNewGame();
        resetLevelState();
        levelIndex = 3;
        buildRoom();
        scanMarkers();
        ASSERT_EQ(enemies.enemyCount, 60);
        std::vector<uint8_t> level(LevelMap, LevelMap + ScreenBytes);
        seedRandom(7);
        const uint8_t keys[] = {Scan::Left, Scan::Right, Scan::Up, Scan::Down, Scan::Enter, Scan::Backspace,
                                Scan::A,    Scan::D,     Scan::W,  Scan::S,    Scan::Tab,   Scan::Grave,
                                Scan::J,    Scan::L,     Scan::I,  Scan::K,    Scan::B,     Scan::N};
        uint32_t noise = 12345;
        for (int frame = 0; frame < 4000; ++frame) {
            for (uint8_t k : keys) {
                noise = noise * 1103515245u + 12345u;
                if ((noise >> 16) % 8 == 0) KeyState[k] = !KeyState[k];
            }
            const FrameOutcome outcome = runFrame();
            if (outcome != FrameOutcome::Continue) {
                // Lives run out in the end; until then the field has been played hard for long enough.
                EXPECT_EQ(outcome, FrameOutcome::GameOver);
                EXPECT_GT(frame, 1000);
                break;
            }
            for (const PlayerState& p : players) {
                ASSERT_GE(p.lives, 0);
                ASSERT_LE(p.grenadeBounces, 6);
                ASSERT_GE(p.x, 0.0f);
                ASSERT_LE(p.grenadeReload, 30);
            }
        }
        for (int i = 0; i < ScreenBytes; ++i) {
            if (LevelMap[i] == level[i]) continue;
            ASSERT_TRUE((level[i] == PickupToWater && LevelMap[i] == WaterColour) ||
                        (level[i] == PickupToEmpty && LevelMap[i] == FreeColour))
                << i;
        }
        for (int i = 0; i < 9 * 320; ++i) ASSERT_EQ(LevelMap[i], 0) << i;
    }
}

}  // namespace
