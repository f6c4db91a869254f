/*
 * Checks how a commando gains points and extra lives and how he loses lives. The tests set up the
 * player state and paint the level, then call a single step such as collectPickups or loseLife, or
 * the whole updatePlayer where the order of its steps matters. Points raise extraLifeCounter, and
 * drawStatusLine turns a counter of 200 into a life, so a life can arrive only when that line is
 * drawn. Several cases therefore depend on whether losing a life redraws the line.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "layer/console.h"
#include "play/frame.h"
#include "play/player.h"
#include "play/scoring.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t Floor = 50;

class Scoring : public PlayField {
  protected:
    void SetUp() override {
        // The base set-up runs first, so that the floor is painted onto the field it prepares.
        PlayField::SetUp();
        paint(0, 100, 320, 20, Floor);
        drawToBackBuffer = 1;
    }
};

TEST_F(Scoring, PickupsTurnIntoWaterOrNothingAndScoreOneEach) {
    // His box covers columns 100..102 and rows 96..99, with his feet just above the floor at row
    // 100.
    place(0, 100, 96);
    paint(100, 96, 1, 1, PickupToWater);
    paint(102, 99, 1, 1, PickupToEmpty);
    paint(103, 97, 1, 1, PickupToEmpty);  // the scan is one column wider than the box
    paint(104, 97, 1, 1, PickupToEmpty);  // but no wider
    collectPickups(0);
    EXPECT_EQ(map(100, 96), WaterColour);
    EXPECT_EQ(map(102, 99), 0);
    EXPECT_EQ(map(103, 97), 0);
    EXPECT_EQ(map(104, 97), PickupToEmpty);
    EXPECT_EQ(back(100, 96), PickupToWater);  // only LevelMap changes
    EXPECT_EQ(players[0].score, 3);
    EXPECT_EQ(players[0].extraLifeCounter, 3);
    EXPECT_EQ(players[0].itemsCollected, 3);
}

TEST_F(Scoring, ACollectedPickupIsWaterInTheSameFrame) {
    // In mid air: the pickup in the box turns to water before the gravity step, so he does not fall.
    place(0, 100, 50);
    paint(101, 52, 1, 1, PickupToWater);
    updatePlayer(0);
    EXPECT_EQ(players[0].y, 50);
    EXPECT_EQ(players[0].score, 1);
}

TEST_F(Scoring, DeadlyMatterTakesTwoPixels) {
    struct Case {
        int pixels;
        int16_t lives;
    } cases[] = {{1, 3}, {2, 2}};
    for (const Case& c : cases) {
        // Each case needs its own fresh field: the deadly pixels and the lost life of one would
        // spoil the next.
        SetUp();
        place(0, 100, 96);
        players[0].startX = 30;
        players[0].startY = 4;
        paint(100, 98, c.pixels, 1, DeadlyColour);
        // A non-zero speed, so that the 0 expected after the respawn shows a real reset.
        players[0].velocityX = 1;
        updatePlayer(0);
        EXPECT_EQ(players[0].lives, c.lives);
        if (c.lives == 2) {
            EXPECT_EQ(players[0].x, 30);
            EXPECT_EQ(players[0].y, 9);  // a start above row 9 respawns on row 9
            EXPECT_EQ(players[0].velocityX, 0);
        }
    }
}

TEST_F(Scoring, FallingToRow195CostsALifeInTheNextFrame) {
    // Removes the floor from SetUp, so that nothing stops the fall.
    paint(0, 100, 320, 20, 0);
    place(0, 100, 194);
    players[0].startX = 40;
    players[0].startY = 60;
    // The fall test comes before gravity in the update: at 194 he passes it, then sinks to 195,
    // and only the next update sees him there.
    updatePlayer(0);
    EXPECT_EQ(players[0].y, 195);
    EXPECT_EQ(players[0].lives, 3);
    updatePlayer(0);
    EXPECT_EQ(players[0].lives, 2);
    EXPECT_EQ(players[0].x, 40);
    EXPECT_EQ(players[0].y, 60);  // at rest: the rest of the update was skipped
    EXPECT_EQ(players[0].alive, 1);
}

TEST_F(Scoring, TheLastLifeLostPutsTheCommandoOutAndWipesHisGrenade) {
    paint(0, 100, 320, 20, 0);
    paint(150, 60, 1, 1, 200);
    place(0, 100, 196, 1);
    players[0].grenadeX = 150;
    players[0].grenadeY = 60;
    // Makes the drawn picture differ from the level, as a drawn grenade would; the wipe must bring
    // back the level's 200.
    BackBuffer[60 * 320 + 150] = 7;
    updatePlayer(0);
    EXPECT_EQ(players[0].lives, 0);
    EXPECT_EQ(players[0].alive, 0);
    EXPECT_EQ(back(150, 60), 200);
}

TEST_F(Scoring, TheFallFormRedrawsTheStatusLineAtOnceWithItsExtraLife) {
    paint(0, 100, 320, 20, 0);
    place(0, 100, 196, 2);
    // Already at the threshold: the fall takes 2 lives to 1, and the redraw gives one back and
    // sets the counter to -200.
    players[0].extraLifeCounter = 200;
    updatePlayer(0);
    EXPECT_EQ(players[0].lives, 2);
    EXPECT_EQ(players[0].extraLifeCounter, -200);
}

TEST_F(Scoring, AFallThatTakesTheLastLifeAsPointsReachAnExtraLifeStillPutsHimOut) {
    paint(0, 100, 320, 20, 0);
    place(0, 100, 196, 1);
    paint(101, 197, 1, 1, PickupToEmpty);  // the pickup scan runs before the fall test
    players[0].extraLifeCounter = 199;
    updatePlayer(0);
    EXPECT_EQ(players[0].score, 1);
    EXPECT_EQ(players[0].alive, 0);  // out: the lives were 0 when tested
    EXPECT_EQ(players[0].lives, 1);  // the status line drawn afterwards gave the extra life
    EXPECT_EQ(players[0].extraLifeCounter, -200);
    uint8_t shown[8][16];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) shown[y][x] = screen(8 + x, y);
    // The expected digits are drawn by the console itself on a cleared screen. Text column 2
    // starts at pixel 8, so two digits fill pixels 8..23, the part saved above.
    memset(Screen, 0, ScreenBytes);
    textColour(13);
    gotoXY(2, 1);
    consolePut("01");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(shown[y][x], screen(8 + x, y)) << "the lives shown, column " << x;
    EXPECT_EQ(runFrame(), FrameOutcome::GameOver);  // alone in a Team game: the game ends all the same
}

TEST_F(Scoring, TheEnemyAndGrenadeFormsDoNotRedrawTheStatusLine) {
    for (LifeLoss form : {LifeLoss::Enemy, LifeLoss::Grenade}) {
        SetUp();
        place(0, 100, 96, 2);
        // A counter of 200 would become a life at the first redraw, so finding it unchanged proves
        // that no redraw took place.
        players[0].extraLifeCounter = 200;
        loseLife(0, form);
        EXPECT_EQ(players[0].lives, 1);
        EXPECT_EQ(players[0].extraLifeCounter, 200);
        EXPECT_EQ(players[0].hitCount, form == LifeLoss::Grenade ? 1 : 0);
    }
}

// The first extra life takes 200 points and later ones 400, from -200 up to 200. Points beyond the
// threshold are lost: 205 also becomes -200, not -195.
TEST_F(Scoring, ExtraLifeAtTwoHundredThenTheCounterStartsAtMinusTwoHundred) {
    struct Case {
        int16_t counter;
        int16_t lives, after;
    } cases[] = {{199, 3, 199}, {200, 4, -200}, {205, 4, -200}, {-193, 3, -193}};
    for (const Case& c : cases) {
        SetUp();
        place(0, 100, 96);
        players[0].extraLifeCounter = c.counter;
        drawStatusLine();
        EXPECT_EQ(players[0].lives, c.lives) << c.counter;
        EXPECT_EQ(players[0].extraLifeCounter, c.after) << c.counter;
    }
    players[0].extraLifeCounter = -200;
    awardPoints(0, 7);
    EXPECT_EQ(players[0].extraLifeCounter, -193);
}

TEST_F(Scoring, TheStatusIconShowsTheReload) {
    // The icons are compared on the screen, so the back buffer setting from SetUp is switched off
    // first.
    drawToBackBuffer = 0;
    players[1].grenadeReload = 30;
    players[2].grenadeReload = 29;
    drawStatusLine();
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) ASSERT_EQ(screen(80 * s + c, r), StatusIcons[s == 1][r][c]) << s;
    EXPECT_EQ(StatusIcons[1][0][2], 10);
    EXPECT_EQ(StatusIcons[0][0][2], 2);
}

}  // namespace
