// Whole frames: when the game is over, and what lies on top of what on the screen.
#include <gtest/gtest.h>

#include "play/enemies.h"
#include "play/frame.h"
#include "play/play.h"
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

}  // namespace
