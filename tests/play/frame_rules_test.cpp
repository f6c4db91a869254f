// Whole frames: when the game is over, and what lies on top of what on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "layer/scan_codes.h"
#include "play/enemies.h"
#include "play/frame.h"
#include "play/play.h"
#include "play/trace.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t Floor = 50;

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
    EXPECT_EQ(screen(100, 97), 6);  // the commando's pixel wins
    EXPECT_EQ(screen(99, 97), EnemySprites[3][1][1]);  // the rest of the enemy shows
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
