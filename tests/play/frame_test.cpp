// Whole frames: game over, the level exit, the secret keys, Esc, drawing order, the trace, the wipe, the clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "layer/platform.h"
#include "layer/random.h"
#include "layer/scan_codes.h"
#include "play/enemies.h"
#include "play/frame.h"
#include "play/play.h"
#include "play/screen_wipe.h"
#include "play/trace.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t Floor = 50;
constexpr uint8_t Esc = Scan::Esc, Home = Scan::Home, LeftShift = Scan::LeftShift, RightShift = Scan::RightShift,
                  Right = Scan::Right, Jump = Scan::Enter;

class Frames : public PlayField {
  protected:
    void SetUp() override {
        PlayField::SetUp();
        paint(0, 100, 320, 20, Floor);
    }
};

TEST_F(Frames, GameOverWhenEveryoneIsOutOrABattleIsDecided) {
    struct Case {
        GameMode mode;
        int8_t playerCount;
        int out;  // slots out among those playing
        FrameOutcome outcome;
        uint8_t drawToBack;
    } cases[] = {
        {Team, 1, 0, FrameOutcome::Continue, 0},
        {Team, 1, 1, FrameOutcome::GameOver, 1},  // absent slots count as out
        {Team, 3, 2, FrameOutcome::Continue, 0},
        {Team, 3, 3, FrameOutcome::GameOver, 1},
        {Battle, 3, 1, FrameOutcome::Continue, 0},
        {Battle, 3, 2, FrameOutcome::GameOver, 0},
        {Battle, 2, 1, FrameOutcome::GameOver, 0},
        {Battle, 3, 3, FrameOutcome::GameOver, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        gameSettings.gameMode = c.mode;
        gameSettings.playerCount = c.playerCount;
        for (int p = 0; p < c.playerCount; ++p) place(p, 20.f + 50 * p, 96, p < c.out ? 0 : 3);
        EXPECT_EQ(runFrame(), c.outcome) << int(c.mode) << " " << int(c.playerCount) << " " << c.out;
        EXPECT_EQ(drawToBackBuffer, c.drawToBack);
    }
}

TEST_F(Frames, TheLevelExitStopsTheFrameBeforeTheNextCommandoAndTheCopy) {
    gameSettings.playerCount = 2;
    place(0, 100, 96);
    place(1, 200, 96);
    paint(100, 98, 3, 2, ExitColour);
    players[1].velocityX = 1;
    Screen[150 * 320] = 99;
    BackBuffer[150 * 320] = 0;
    EXPECT_EQ(runFrame(), FrameOutcome::LevelComplete);
    EXPECT_EQ(players[1].x, 200);   // not updated
    EXPECT_EQ(screen(0, 150), 99);  // nothing copied
    EXPECT_EQ(drawToBackBuffer, 1);
}

TEST_F(Frames, TheSecretCombinationWorksOnlyOnTheFirstTeamLevel) {
    struct Case {
        int16_t level;
        GameMode mode;
        bool allThree;
        FrameOutcome outcome;
    } cases[] = {
        {0, Team, true, FrameOutcome::SecretJump},
        {0, Team, false, FrameOutcome::Continue},
        {1, Team, true, FrameOutcome::Continue},
        {0, Battle, true, FrameOutcome::Continue},
    };
    for (const Case& c : cases) {
        SetUp();
        levelIndex = c.level;
        gameSettings.gameMode = c.mode;
        gameSettings.playerCount = c.mode == Battle ? 2 : 1;
        place(0, 100, 96);
        place(1, 200, 96);
        press(Home);
        press(LeftShift);
        if (c.allThree) press(RightShift);
        press(Right);
        EXPECT_EQ(runFrame(), c.outcome) << c.level;
        // The commandos' keys are not read on a secret jump.
        EXPECT_EQ(players[0].velocityX, c.outcome == FrameOutcome::SecretJump ? 0 : 1);
    }
}

TEST_F(Frames, EscIsTestedAfterTheKeysAreRead) {
    place(0, 100, 96);
    press(Esc);
    press(Jump);
    EXPECT_EQ(runFrame(), FrameOutcome::Abandon);
    EXPECT_EQ(players[0].jumpTimer, 30);
    EXPECT_EQ(drawToBackBuffer, 0);
}

TEST_F(Frames, AFrameComposesInTheBackBufferAndShowsRowsNineOnward) {
    place(0, 100, 96);
    enemy(0, VerticalPatroller, 50, 60);
    players[0].grenadeReload = 29;
    BackBuffer[5 * 320 + 200] = 44;  // rows 0..8 of the back buffer never reach the screen
    EXPECT_EQ(runFrame(), FrameOutcome::Continue);
    EXPECT_EQ(screen(101, 96), 6);  // the commando, drawn last
    EXPECT_EQ(screen(51, 60), 15);  // the enemy, moved up one pixel
    EXPECT_EQ(screen(200, 5), 0);
    EXPECT_EQ(screen(0, 100), Floor);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_EQ(screen(c, r), StatusIcons[1][r][c]);
}

TEST_F(Frames, TheCommandosAreErasedBeforeTheyMove) {
    place(0, 100, 96);
    press(Right);
    runFrame();
    runFrame();
    runFrame();
    EXPECT_EQ(players[0].x, 102);
    EXPECT_EQ(screen(100, 97), 0);
    EXPECT_EQ(screen(101, 97), 0);
    EXPECT_EQ(screen(102, 97), 6);
}

TEST_F(Frames, TheTraceLineReadsBackExactly) {
    place(0, 100.1f, 96, 3);
    players[0].score = 12;
    players[0].itemsCollected = 2;
    enemy(0, Wanderer, 5.75f, 10.25f, 1);
    press(Right);
    press(Esc);
    seedRandom(5);
    for (int i = 0; i < 3; ++i) nextRandom();
    FrameHeld held;
    recordHeldKeys(held);
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    writeTraceLine(out, FrameOutcome::Abandon, held);
    fclose(out);
    const std::string line(text, size);
    free(text);
    EXPECT_NE(line.find("\"level\":0,\"outcome\":\"Abandon\",\"players\":[{\"x\":100.099998,\"y\":96,\"lives\":3,"
                        "\"alive\":1,\"score\":12,\"facing\":1,\"jumpTimer\":0,\"grenadeX\":0,\"grenadeY\":0,"
                        "\"hitCount\":0,\"itemsCollected\":2},"),
              std::string::npos)
        << line;
    EXPECT_NE(
        line.find("],\"enemies\":[{\"kind\":3,\"x\":5.75,\"y\":10.25,\"direction\":1}],\"held\":[1,77],\"draws\":3}\n"),
        std::string::npos)
        << line;
    EXPECT_EQ(line.rfind("{\"t\":", 0), 0u);
    EXPECT_EQ(std::strtof("100.099998", nullptr), 100.1f);
}

TEST_F(Frames, HeldKeysAreEmptyWhenTheFrameEndsEarly) {
    FrameHeld held;
    held.count = 5;
    recordHeldKeys(held);
    EXPECT_EQ(held.count, 0);
    EXPECT_STREQ(outcomeName(FrameOutcome::LevelComplete), "LevelComplete");
    EXPECT_STREQ(outcomeName(FrameOutcome::SecretJump), "SecretJump");
}

TEST(ScreenWipe, EachStepMovesTheRowsAboveItsLimitUpOneRow) {
    videoMode = GraphicsMode;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) Screen[y * 320 + x] = static_cast<uint8_t>(y + 1);
    screenWipeStep(0);
    EXPECT_EQ(Screen[0], 2);
    EXPECT_EQ(Screen[198 * 320], 200);
    EXPECT_EQ(Screen[199 * 320 + 5], 0);  // the row after the frame comes in as colour 0
    screenWipeStep(1);
    EXPECT_EQ(Screen[0], 3);
    EXPECT_EQ(Screen[197 * 320], 200);
    EXPECT_EQ(Screen[198 * 320], 0);
    EXPECT_EQ(Screen[199 * 320], 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) Screen[y * 320 + x] = static_cast<uint8_t>(y + 1);
    screenWipeStep(150);  // rows 1..50 move, rows 50..199 stay
    EXPECT_EQ(Screen[49 * 320], 51);
    EXPECT_EQ(Screen[50 * 320], 51);
    EXPECT_EQ(Screen[199 * 320], 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) Screen[y * 320 + x] = static_cast<uint8_t>(y + 1);
    screenWipe();
    for (int i = 0; i < ScreenBytes; ++i) ASSERT_EQ(Screen[i], 0) << i;
}

}  // namespace

namespace {

TEST_F(Frames, EachFrameWaitsTheSpeedPlusOneMillisecondsOfTheClock) {
    // Headless with no frame cost: the platform clock moves by the frame's own wait only.
    for (int8_t speed : {1, 99}) {
        gameSettings.speed = speed;
        place(0, 100, 96);
        const uint32_t before = platformMillis();
        runFrame();
        EXPECT_EQ(platformMillis() - before, static_cast<uint32_t>(speed + 1));
    }
}

}  // namespace

// Whole frames: when the game is over, and what lies on top of what on the screen.
namespace {

class FrameRules : public PlayField {
  protected:
    void SetUp() override {
        PlayField::SetUp();
        paint(0, 100, 320, 20, Floor);
    }
};

TEST_F(FrameRules, TheGameEndsOnTheFrameAfterTheLastLifeIsLost) {
    struct Case {
        GameMode mode;
        int8_t playerCount;
        int falling;  // slots from 1 upward that stand over the bottom with their last life
    } cases[] = {
        {Team, 1, 0},    // slot 0 falls alone
        {Battle, 2, 1},  // the first of two out
        {Battle, 3, 2},  // the last two out in the same frame
    };
    for (const Case& c : cases) {
        SetUp();
        gameSettings.gameMode = c.mode;
        gameSettings.playerCount = c.playerCount;
        if (c.falling == 0) {
            place(0, 100, 196, 1);
        } else {
            place(0, 20, 96);
            for (int p = 1; p <= c.falling; ++p) place(p, 40.f + 60 * p, 196, 1);
        }
        EXPECT_EQ(runFrame(), FrameOutcome::Continue) << int(c.mode) << " " << int(c.playerCount);
        for (int p = c.falling ? 1 : 0; p <= c.falling; ++p) EXPECT_EQ(players[p].alive, 0);
        EXPECT_EQ(runFrame(), FrameOutcome::GameOver) << int(c.mode) << " " << int(c.playerCount);
    }
}

TEST_F(FrameRules, CommandosAreDrawnOverTheEnemies) {
    // A vertical patroller hemmed in beside the commando: its sprite overlaps his left column
    // but its centre stays outside his contact box.
    paint(98, 95, 1, 1, 60);
    paint(98, 97, 1, 1, 60);
    place(0, 100, 96);
    enemy(0, VerticalPatroller, 98, 96);
    EXPECT_EQ(runFrame(), FrameOutcome::Continue);
    ASSERT_EQ(players[0].lives, 3);
    EXPECT_EQ(screen(100, 97), 6);                      // the commando's pixel wins
    EXPECT_EQ(screen(99, 97), EnemySprites[3][1][1]);   // the rest of the enemy shows
    EXPECT_EQ(screen(100, 96), EnemySprites[3][0][2]);  // and shows through the sprite's clear pixels
}

TEST_F(FrameRules, EnemiesMoveOnTheCommandosPositionsOfTheFrameBefore) {
    // Fifty pixels away before the commando's step, fifty-one after it: the chaser still moves.
    place(0, 150, 96);
    players[0].velocityX = 1;
    enemy(0, SlowChaser, 100, 96);
    runFrame();
    EXPECT_EQ(players[0].x, 151);
    EXPECT_EQ(enemies.slots[0].x, static_cast<float>(100 + 0.33));
}

TEST_F(FrameRules, EveryCommandoIsErasedAndOnlyRowsNineOnwardAreShown) {
    gameSettings.playerCount = 3;
    for (int p = 0; p < 3; ++p) place(p, 40.f + 60 * p, 96);
    // Commando 2 and 3 walk right with their own keys.
    press(Scan::D);
    press(Scan::L);
    runFrame();
    BackBuffer[8 * 320 + 5] = 33;  // drawn into the status rows of the frame, never shown
    Screen[8 * 320 + 5] = 7;
    for (int i = 0; i < 3; ++i) runFrame();
    EXPECT_EQ(players[1].x, 103);
    EXPECT_EQ(players[2].x, 163);
    for (int p = 1; p < 3; ++p) {
        const int left = 40 + 60 * p;
        for (int x = left; x < left + 3; ++x)
            for (int y = 96; y < 100; ++y) ASSERT_EQ(screen(x, y), 0) << "trail of commando " << p + 1;
    }
    EXPECT_EQ(screen(5, 8), 7);
}

TEST_F(FrameRules, TheTraceNumbersEveryFrameRun) {
    place(0, 100, 96);
    const uint32_t before = framesRun;
    runFrame();
    runFrame();
    EXPECT_EQ(framesRun, before + 2);
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    writeTraceLine(out, FrameOutcome::Continue, FrameHeld{});
    fclose(out);
    const std::string line(text, size);
    free(text);
    EXPECT_NE(line.find(",\"frame\":" + std::to_string(before + 2) + ",\"level\":0,"), std::string::npos) << line;
}

}  // namespace
