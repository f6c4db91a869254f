/*
 * Checks the ground rules the play code rests on: how a position becomes an index into LevelMap,
 * what reading outside it gives, which colours are solid, and what a new game and a level reset
 * each clear. The two resets differ in reach: startNewGame sets lives and wipes the scores, while
 * resetLevelState keeps both and derives from the lives who is alive.
 */
#include <gtest/gtest.h>

#include "tests/play/play_fixture.h"

namespace {

using GameState = PlayField;

// The index is y * 320 + x + offset, cut to a whole number only at the end. A fraction of a row
// thus turns into columns: 0.75 of a row is 240 of them.
TEST(MapIndex, IsComputedInFloatingPointAndTruncated) {
    struct Case {
        double x, y;
        long offset, index;
    } cases[] = {
        {5.0, 10.75, 1, 5 + 3440 + 1},  // column 246 of row 10, not column 6
        {5.0, 10.0, 1, 3206},
        {319.0, 50.0, 3, 50 * 320 + 322},  // past the row end: the next row
        {0.0, 50.0, -1, 50 * 320 - 1},     // before the row start: the row above
        {10.5, 20.0, 0, 6410},
        {-0.5, 0.0, 0, 0},  // truncation toward zero, not down
        {-0.5, 0.0, 1, 0},  // the neighbour is added before the truncation
    };
    for (const Case& c : cases) EXPECT_EQ(mapIndex(c.x, c.y, c.offset), c.index) << c.x << "," << c.y;
}

TEST_F(GameState, ReadsOutsideTheLevelMapAreColourZero) {
    LevelMap[0] = 33;
    LevelMap[ScreenBytes - 1] = 34;
    EXPECT_EQ(mapPixel(0), 33);
    EXPECT_EQ(mapPixel(ScreenBytes - 1), 34);
    EXPECT_EQ(mapPixel(-1), 0);
    EXPECT_EQ(mapPixel(ScreenBytes), 0);
    EXPECT_EQ(mapPixelAt(-1, 0), 0);     // the corner before the first byte
    EXPECT_EQ(mapPixelAt(320, 199), 0);  // the corner after the last
    // Only the index is checked against the map, not the column, so column 320 of row 0 reads the
    // first pixel of row 1.
    EXPECT_EQ(mapPixelAt(320, 0), LevelMap[320]);
}

// Both ends of the range are tested from either side, since an error of one would make empty air
// or colour 128 solid.
TEST_F(GameState, SolidIsColourOneToOneHundredTwentySeven) {
    EXPECT_FALSE(solid(0));
    EXPECT_TRUE(solid(1));
    EXPECT_TRUE(solid(120));
    EXPECT_TRUE(solid(127));
    EXPECT_FALSE(solid(128));
    EXPECT_FALSE(solid(255));
}

TEST_F(GameState, ANewGameGivesLivesByModeToThePlayersTakingPart) {
    struct Case {
        GameMode mode;
        int8_t count;
        int16_t lives[3];
    } cases[] = {{Team, 1, {6, 0, 0}}, {Team, 3, {6, 6, 6}}, {Battle, 2, {10, 10, 0}}};
    for (const Case& c : cases) {
        SetUp();
        gameSettings.gameMode = c.mode;
        gameSettings.playerCount = c.count;
        // Every slot gets leftovers, also those not taking part, so that a slot the new game
        // skipped would show up.
        for (PlayerState& p : players) {
            p.score = 5;
            p.extraLifeCounter = 5;
            p.grenadesThrown = 5;
            p.hitCount = 5;
            p.itemsCollected = 5;
            p.lives = 5;
        }
        levelIndex = 4;
        secretLevelPending = 1;
        startNewGame();
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(players[s].lives, c.lives[s]);
            EXPECT_EQ(players[s].score, 0);
            EXPECT_EQ(players[s].extraLifeCounter, 0);
            EXPECT_EQ(players[s].grenadesThrown, 0u);
            EXPECT_EQ(players[s].hitCount, 0);
            EXPECT_EQ(players[s].itemsCollected, 0);
        }
        EXPECT_EQ(levelIndex, -1);
        EXPECT_EQ(secretLevelPending, 0);
    }
}

TEST_F(GameState, ALevelResetClearsMotionButKeepsScoresLivesAndTheLatch) {
    // One commando with lives and one without: the reset must revive the first and leave the
    // second out.
    players[0].lives = 2;
    players[1].lives = 0;
    players[0].score = 17;
    players[0].grenadeVelocityY = 0.5f;
    players[0].jumpKeyLatch = 0;
    players[0].x = 40;
    players[0].facing = 2;
    players[0].grenadeY = 30;
    players[0].grenadeReload = 12;
    // A high slot, so that clearing which stopped at the first empty one would be noticed.
    enemies.slots[59] = {5, 6, Wanderer, 1};
    resetLevelState();
    EXPECT_EQ(players[0].alive, 1);
    EXPECT_EQ(players[1].alive, 0);
    EXPECT_EQ(players[0].x, 0);
    // Row 9, not 0, is the top row for a commando; the rows above belong to the status line.
    EXPECT_EQ(players[0].y, 9);
    EXPECT_EQ(players[0].startY, 9);
    EXPECT_EQ(players[0].facing, 1);
    EXPECT_EQ(players[0].grenadeY, 0);
    EXPECT_EQ(players[0].grenadeReload, 0);
    EXPECT_EQ(players[0].score, 17);
    EXPECT_EQ(players[0].lives, 2);
    EXPECT_EQ(players[0].grenadeVelocityY, 0.5f);
    EXPECT_EQ(players[0].jumpKeyLatch, 0);
    EXPECT_EQ(enemies.slots[59].kind, NoEnemy);
    EXPECT_EQ(enemies.slots[59].x, 0);
    EXPECT_EQ(enemies.slots[59].direction, -1);
}

}  // namespace
