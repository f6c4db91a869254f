// Walking, jumping, water, springs and the colour zones of the commando update.
#include <gtest/gtest.h>

#include <cmath>

#include "layer/scan_codes.h"
#include "play/level_colours.h"
#include "play/player.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t Floor = 50;
constexpr uint8_t Right = Scan::Right, Left = Scan::Left, Up = Scan::Up, Down = Scan::Down, Jump = Scan::Enter;

class Movement : public PlayField {
  protected:
    // A floor from row 100 down: a commando stands on it at y = 96.
    void SetUp() override {
        PlayField::SetUp();
        paint(0, 100, 320, 20, Floor);
        drawToBackBuffer = 1;
    }
    // The player's part of one frame: the update, then the keys for the next one.
    static bool step(int p = 0) {
        const bool exit = updatePlayer(p);
        readPlayerInput(p);
        return exit;
    }
};

TEST_F(Movement, FallsOnePixelAFrameUntilTheFloor) {
    place(0, 100, 90);
    for (float expected : {91.f, 92.f, 93.f, 94.f, 95.f, 96.f, 96.f, 96.f}) {
        step();
        EXPECT_EQ(players[0].y, expected);
    }
}

TEST_F(Movement, WalkingRightStartsOnlyBelowTheRightLimit) {
    struct Case {
        float x;
        bool rightHeld, leftHeld;
        float velocity;
        uint8_t facing;
    } cases[] = {
        {314.5f, true, false, 1.0f, 1}, {315.0f, true, false, 0.0f, 1},
        {315.0f, true, true, -1.0f, 0},  // right held at the limit: the left key still works
        {0.5f, false, true, -1.0f, 0},  {0.0f, false, true, 0.0f, 1},  // left only while x > 0
    };
    for (const Case& c : cases) {
        SetUp();
        place(0, c.x, 96);
        if (c.rightHeld) press(Right);
        if (c.leftHeld) press(Left);
        readPlayerInput(0);
        EXPECT_EQ(players[0].velocityX, c.velocity) << c.x;
        EXPECT_EQ(players[0].facing, c.facing) << c.x;
        release(Left);
        release(Right);
    }
}

TEST_F(Movement, WalkingMovesOnePixelAFrameAndStopsWithTheKey) {
    place(0, 100, 96);
    press(Right);
    readPlayerInput(0);
    step();
    step();
    EXPECT_EQ(players[0].x, 102);
    release(Right);
    step();
    step();
    EXPECT_EQ(players[0].x, 103);
    EXPECT_EQ(players[0].velocityX, 0);
}

TEST_F(Movement, AHeldJumpRisesThirtyOnePixels) {
    place(0, 100, 96);
    press(Jump);
    readPlayerInput(0);
    EXPECT_EQ(players[0].jumpTimer, 30);
    step();
    EXPECT_EQ(players[0].y, 94);  // 2 up in the first frame, standing on the floor
    float highest = players[0].y;
    for (int i = 0; i < 40; ++i) {
        step();
        highest = std::min(highest, players[0].y);
    }
    EXPECT_EQ(highest, 65);
}

TEST_F(Movement, ReleasingTheJumpKeyEndsTheJump) {
    place(0, 100, 96);
    press(Jump);
    readPlayerInput(0);
    step();
    step();
    release(Jump);
    readPlayerInput(0);
    EXPECT_EQ(players[0].jumpTimer, 0);
    const float top = players[0].y;
    step();
    EXPECT_EQ(players[0].y, top + 1);
}

TEST_F(Movement, ThickCeilingStopsTheJumpThinCeilingDoesNot) {
    struct Case {
        int ceilingRows;
        float y;
        int16_t timer;
    } cases[] = {{2, 95, 0}, {1, 94, 29}};
    for (const Case& c : cases) {
        SetUp();
        paint(90, 96 - c.ceilingRows, 20, c.ceilingRows, Floor);
        place(0, 100, 96);
        players[0].jumpTimer = 30;
        updatePlayer(0);
        EXPECT_EQ(players[0].y, c.y) << c.ceilingRows;
        EXPECT_EQ(players[0].jumpTimer, c.timer) << c.ceilingRows;
    }
}

TEST_F(Movement, SpringsLiftWithoutTheKeyAndRenewWhileStoodIn) {
    struct Case {
        uint8_t colour;
        int16_t timer;
    } cases[] = {{LowSpringColour, 59}, {HighSpringColour, 89}};
    for (const Case& c : cases) {
        SetUp();
        paint(100, 99, 1, 1, c.colour);
        place(0, 100, 96);
        step();
        EXPECT_EQ(players[0].jumpTimer, c.timer);
        EXPECT_EQ(players[0].jumpKeyLatch, 0);
        EXPECT_EQ(players[0].y, 94);
        step();  // no key held: a spring lift goes on
        EXPECT_EQ(players[0].jumpTimer, c.timer - 1);
        EXPECT_EQ(players[0].y, 93);
    }
}

TEST_F(Movement, ShallowWaterLiftsTwoPixelsAndHoldsWithoutGravity) {
    paint(100, 20, 1, 80, WaterColour);  // a thin column: four water pixels in the box wherever it is
    place(0, 100, 60);
    step();
    EXPECT_EQ(players[0].y, 60);  // no gravity while water is in the box
    press(Up);
    readPlayerInput(0);
    EXPECT_EQ(players[0].facing, 2);
    step();
    EXPECT_EQ(players[0].y, 59);
    release(Up);
    press(Jump);
    readPlayerInput(0);
    step();
    EXPECT_EQ(players[0].y, 57);
    step();
    EXPECT_EQ(players[0].y, 55);
}

TEST_F(Movement, DeepWaterCancelsALiftAndStartsASpark) {
    paint(90, 40, 30, 30, WaterColour);
    place(0, 100, 60);
    players[0].jumpTimer = 30;
    updatePlayer(0);
    EXPECT_EQ(players[0].jumpTimer, 0);
    EXPECT_EQ(players[0].y, 60);
    // The spark starts at the commando's top-left pixel and rises one pixel a frame in colour 9.
    EXPECT_EQ(players[0].sparkX, 100);
    EXPECT_EQ(players[0].sparkY, 59);
    EXPECT_EQ(back(100, 59), 9);
    for (int i = 0; i < 19; ++i) updatePlayer(0);
    EXPECT_EQ(players[0].sparkY, 40);
    EXPECT_EQ(back(100, 41), WaterColour);
    updatePlayer(0);  // the surface: the spark ends and waits 30 frames
    EXPECT_EQ(players[0].sparkX, 0);
    EXPECT_EQ(players[0].sparkY, 0);
    EXPECT_EQ(players[0].sparkCooldown, 30);
    EXPECT_EQ(back(100, 40), WaterColour);
}

TEST_F(Movement, JumpKeyOnAClimbingZoneFreezesTheClimbUntilReleased) {
    paint(90, 40, 30, 60, ClimbColour);
    place(0, 100, 60);
    press(Jump);
    press(Up);
    readPlayerInput(0);
    EXPECT_EQ(players[0].jumpTimer, 30);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(players[0].y, 60);  // the timer neither lifts nor lets up act
    release(Jump);
    readPlayerInput(0);
    EXPECT_EQ(players[0].jumpTimer, 0);
    step();
    EXPECT_EQ(players[0].y, 59);
}

TEST_F(Movement, ConveyorsCarry) {
    struct Case {
        uint8_t colour;
        float x;
    } cases[] = {{CarryLeftColour, 99}, {CarryRightColour, 101}};
    for (const Case& c : cases) {
        SetUp();
        paint(0, 99, 320, 1, c.colour);
        place(0, 100, 96);
        updatePlayer(0);
        EXPECT_EQ(players[0].x, c.x) << int(c.colour);
    }
}

TEST_F(Movement, SlideSpeedDecaysInDoubleAndNeverSettles) {
    paint(100, 99, 1, 1, SlideColour);  // inside the box; a wall keeps the commando in place
    paint(103, 90, 1, 10, Floor);
    place(0, 100, 96);
    players[0].velocityX = 1.0f;
    float expected = 1.0f;
    for (int i = 0; i < 60; ++i) {
        updatePlayer(0);
        if (expected > 0) expected = static_cast<float>(static_cast<double>(expected) - 0.04);
        if (expected < 0) expected = static_cast<float>(static_cast<double>(expected) + 0.04);
        ASSERT_EQ(players[0].velocityX, expected) << i;
        if (i == 0) {
            EXPECT_EQ(players[0].velocityX, 0.96f);
        }
    }
    EXPECT_NE(players[0].velocityX, 0.0f);
    EXPECT_LT(std::fabs(players[0].velocityX), 0.04f);
    EXPECT_EQ(players[0].x, 100);
}

TEST_F(Movement, OffTheSlideColourTheSpeedIsCleared) {
    place(0, 100, 96);
    players[0].velocityX = 1.0f;
    updatePlayer(0);
    EXPECT_EQ(players[0].x, 101);
    EXPECT_EQ(players[0].velocityX, 0);
}

TEST_F(Movement, LimitsClampThePosition) {
    struct Case {
        float x, y, cx, cy;
    } cases[] = {{-0.5f, 96, 0, 96}, {319.5f, 96, 319, 96}, {100, 5, 100, 9}};
    for (const Case& c : cases) {
        SetUp();
        place(0, c.x, c.y);
        updatePlayer(0);
        EXPECT_EQ(players[0].x, c.cx);
        EXPECT_EQ(players[0].y, c.cy);
    }
}

TEST_F(Movement, PlayersOnOneSpotArePushedApartByTheFirstUpdate) {
    gameSettings.playerCount = 2;
    place(0, 100, 96);
    place(1, 100, 96);
    updatePlayer(0);
    EXPECT_EQ(players[0].x, 97);
    EXPECT_EQ(players[0].y, 93);
    updatePlayer(1);
    EXPECT_EQ(players[1].x, 100);
    EXPECT_EQ(players[1].y, 96);
}

TEST_F(Movement, NoPushInAOnePlayerGameOrFromAnOutPlayer) {
    place(0, 100, 96);
    place(1, 100, 96);
    updatePlayer(0);
    EXPECT_EQ(players[0].x, 100);
    gameSettings.playerCount = 2;
    players[1].alive = 0;
    updatePlayer(0);
    EXPECT_EQ(players[0].x, 100);
}

TEST_F(Movement, EdgeProbesWrapThroughTheLinearBuffer) {
    SetUp();
    paint(0, 100, 320, 20, 0);
    paint(2, 51, 1, 1, Floor);    // column 322 of row 50 is column 2 of row 51
    paint(319, 49, 1, 1, Floor);  // column -1 of row 50 is column 319 of row 49
    place(0, 319, 50);
    place(1, 0, 50);
    EXPECT_EQ(edgeCount(0, Edge::Right), 1);
    EXPECT_EQ(edgeCount(1, Edge::Left), 1);
    EXPECT_EQ(edgeCount(0, static_cast<Edge>(5)), 0);
    EXPECT_EQ(edgeCount(0, static_cast<Edge>(0)), 0);
}

TEST_F(Movement, EdgeAndColourCountsOfTheBox) {
    paint(100, 95, 3, 1, Floor);  // top: the row above the box is not the top edge
    paint(101, 96, 1, 1, Floor);  // top edge: the box's own top row
    paint(103, 97, 1, 2, Floor);  // right
    paint(99, 96, 1, 4, Floor);   // left
    paint(100, 98, 3, 2, WaterColour);
    place(0, 100, 96);
    EXPECT_EQ(edgeCount(0, Edge::Top), 1);
    EXPECT_EQ(edgeCount(0, Edge::Right), 2);
    EXPECT_EQ(edgeCount(0, Edge::Bottom), 3);
    EXPECT_EQ(edgeCount(0, Edge::Left), 4);
    EXPECT_EQ(colourCount(0, WaterColour), 6);
    EXPECT_EQ(colourCount(0, Floor), 1);
}

TEST_F(Movement, ProbesBelowThePictureReadColourZero) {
    SetUp();
    paint(0, 100, 320, 20, 0);
    paint(0, 199, 320, 1, Floor);
    place(0, 317, 198);
    EXPECT_EQ(edgeCount(0, Edge::Bottom), 0);
    // Column 320 of row 198 is the first pixel of row 199; rows 200 and 201 lie past the end.
    EXPECT_EQ(edgeCount(0, Edge::Right), 1);
    EXPECT_EQ(colourCount(0, 0), 9);
    EXPECT_EQ(colourCount(0, Floor), 3);
}

TEST_F(Movement, TheExitTakesTwoPixelsInTeamMode) {
    struct Case {
        int pixels;
        GameMode mode;
        bool exit;
    } cases[] = {{1, Team, false}, {2, Team, true}, {2, Battle, false}};
    for (const Case& c : cases) {
        SetUp();
        gameSettings.gameMode = c.mode;
        paint(100, 99, c.pixels, 1, ExitColour);
        place(0, 100, 96);
        EXPECT_EQ(updatePlayer(0), c.exit) << c.pixels << " " << int(c.mode);
    }
}

TEST_F(Movement, SpritesDrawAndEraseFromTheLevel) {
    paint(100, 97, 3, 1, 200);
    place(0, 100, 96);
    players[0].facing = 0;
    drawPlayer(0);
    EXPECT_EQ(back(100, 96), 0);  // transparent
    EXPECT_EQ(back(101, 96), 6);
    EXPECT_EQ(back(100, 97), 12);
    erasePlayer(0);
    EXPECT_EQ(back(101, 96), 0);
    EXPECT_EQ(back(100, 97), 200);
}

}  // namespace

// The finer rules of the commando update: pushing apart at the box edges, the spark's life, the edge
// counts that stand for the whole update, colour zones that meet in one box, and the order
// of the colour rules: pickups first, then the exit, then death.
namespace {

constexpr uint8_t Wall = 50;
constexpr uint8_t NoGravity = NoGravityColour, Water = WaterColour, Climb = ClimbColour;

class PlayerRules : public DrawnPlayField {
  protected:
    // Paints n pixels of one colour into the 3x4 box at (x, y), row by row from its top-left pixel.
    static void fillBox(int x, int y, int n, uint8_t colour, int fromRow = 0) {
        for (int i = 0; i < n; ++i) paint(x + i % 3, y + fromRow + i / 3, 1, 1, colour);
    }
};

TEST_F(PlayerRules, PushingApartAtTheEdgesOfTheOtherBox) {
    struct Case {
        float x, y;  // the first commando; the second stands at (100, 50)
        float px, py;
    } cases[] = {
        {102, 50, 103, 49},  // his left column on the other's right column: pushed right and up
        {100, 53, 99, 54},   // his top row on the other's bottom row: pushed left and down
        {103, 50, 103, 50},  // one column further: no overlap
        {100, 54, 100, 54},  // one row further: no overlap
    };
    for (const Case& c : cases) {
        SetUp();
        gameSettings.playerCount = 2;
        paint(80, 30, 60, 40, NoGravity);  // nothing moves them but the push
        place(0, c.x, c.y);
        place(1, 100, 50);
        updatePlayer(0);
        EXPECT_EQ(players[0].x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(players[0].y, c.py) << c.x << "," << c.y;
        EXPECT_EQ(players[1].x, 100);
        EXPECT_EQ(players[1].y, 50);
    }
}

TEST_F(PlayerRules, ASparkRisesToTheSurfaceThenWaitsThirtyFrames) {
    paint(90, 50, 21, 21, Water);  // rows 50..70
    place(0, 100, 60);
    updatePlayer(0);
    EXPECT_EQ(players[0].sparkX, 100);
    EXPECT_EQ(players[0].sparkY, 59);
    EXPECT_EQ(back(100, 59), 9);
    for (int frame = 2; frame <= 10; ++frame) {
        updatePlayer(0);
        ASSERT_EQ(players[0].sparkY, 60 - frame);
        ASSERT_EQ(back(100, 60 - frame), 9);
        ASSERT_EQ(back(100, 61 - frame), Water);  // the pixel it left is painted back
    }
    updatePlayer(0);  // frame 11: row 49 is no water, the spark ends at the surface
    EXPECT_EQ(players[0].sparkX, 0);
    EXPECT_EQ(players[0].sparkY, 0);
    EXPECT_EQ(players[0].sparkCooldown, 30);
    EXPECT_EQ(back(100, 50), Water);
    for (int frame = 12; frame <= 40; ++frame) {
        updatePlayer(0);
        ASSERT_EQ(players[0].sparkX, 0) << frame;
        ASSERT_EQ(players[0].sparkCooldown, 41 - frame);
    }
    updatePlayer(0);  // frame 41: the pause has run out in this frame's countdown, a new spark starts
    EXPECT_EQ(players[0].sparkX, 100);
    EXPECT_EQ(players[0].sparkY, 59);
}

TEST_F(PlayerRules, SixWaterPixelsStartASparkAndCancelALiftFiveDoNot) {
    struct Case {
        int water;
        int16_t cooldown;  // a spark started where the box's top row is no water ends at once
        float y;
        int16_t jumpTimer;
    } cases[] = {{5, 0, 99, 9}, {6, 30, 100, 0}};
    for (const Case& c : cases) {
        SetUp();
        fillBox(100, 100, c.water, Water, 2);
        place(0, 100, 100);
        players[0].jumpTimer = 10;
        players[0].jumpKeyLatch = 0;
        updatePlayer(0);
        EXPECT_EQ(players[0].sparkCooldown, c.cooldown) << c.water;
        // Five: lifted 2, then out of the water and down 1 by gravity. Six: the lift ends, no gravity.
        EXPECT_EQ(players[0].y, c.y) << c.water;
        EXPECT_EQ(players[0].jumpTimer, c.jumpTimer) << c.water;
    }
}

TEST_F(PlayerRules, ColoursThatMeetInOneBox) {
    struct Case {
        const char* what;
        uint8_t first, second;
        float x, y;
        int16_t jumpTimer;
    } cases[] = {
        {"the high spring is tested last and wins", LowSpringColour, HighSpringColour, 100, 98, 89},
        {"carried left is tested last and wins", CarryRightColour, CarryLeftColour, 99, 100, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        paint(100, 102, 1, 1, c.first);
        paint(101, 102, 1, 1, c.second);
        paint(80, 104, 40, 1, Wall);  // a floor right under the box
        place(0, 100, 100);
        updatePlayer(0);
        EXPECT_EQ(players[0].x, c.x) << c.what;
        EXPECT_EQ(players[0].y, c.y) << c.what;
        EXPECT_EQ(players[0].jumpTimer, c.jumpTimer) << c.what;
    }
    SetUp();
    paint(101, 102, 1, 1, NoGravity);
    place(0, 100, 100);
    updatePlayer(0);
    EXPECT_EQ(players[0].y, 100);  // no gravity: no floor, but no fall either
}

TEST_F(PlayerRules, TheMoveUsesTheEdgeCountsTakenBeforeTheLiftAndTheFall) {
    struct Case {
        const char* what;
        int wallX, wallY, wallW, wallH;
        float velocityX, velocityY;
        int16_t jumpTimer;
        float x, y;
    } cases[] = {
        // Lifted beside a wall that was above the right edge: the old count lets the step through.
        {"right", 103, 98, 1, 2, 1, 0, 5, 101, 99},
        // Fallen onto a floor one row lower: the old bottom count lets the down step through.
        {"down", 80, 105, 40, 1, 0, 1, 0, 100, 102},
        // Fallen so that a wall inside the box is now its top row: the old top count lets him up.
        {"up", 101, 101, 1, 1, 0, -1, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SetUp();
        paint(c.wallX, c.wallY, c.wallW, c.wallH, Wall);
        place(0, 100, 100);
        players[0].velocityX = c.velocityX;
        players[0].velocityY = c.velocityY;
        players[0].jumpTimer = c.jumpTimer;
        players[0].jumpKeyLatch = 0;
        updatePlayer(0);
        EXPECT_EQ(players[0].x, c.x) << c.what;
        EXPECT_EQ(players[0].y, c.y) << c.what;
    }
}

TEST_F(PlayerRules, TheTopLimitIsRowNine) {
    paint(90, 0, 30, 20, NoGravity);
    place(0, 100, 8);
    updatePlayer(0);
    EXPECT_EQ(players[0].y, 9);
    place(0, 100, 9);
    updatePlayer(0);
    EXPECT_EQ(players[0].y, 9);
}

TEST_F(PlayerRules, WhereTheUpDownAndJumpKeysWork) {
    struct Case {
        uint8_t colour;
        int pixels;
        uint8_t key;
        float velocityY;
        uint8_t facing;
        int16_t jumpTimer;
    } cases[] = {
        {Water, 1, Up, 0, 1, 0},        {Water, 2, Up, -1, 2, 0},   {Water, 2, Down, 1, 2, 0},
        {Climb, 1, Up, -1, 2, 0},       {Climb, 1, Down, 1, 2, 0},  {NoGravity, 1, Up, 0, 1, 0},
        {Water, 1, Jump, 0, 1, 0},      {Water, 2, Jump, 0, 1, 30}, {Climb, 1, Jump, 0, 1, 30},
        {NoGravity, 1, Jump, 0, 1, 30},
    };
    for (const Case& c : cases) {
        SetUp();
        fillBox(100, 50, c.pixels, c.colour);
        place(0, 100, 50);
        press(c.key);
        readPlayerInput(0);
        EXPECT_EQ(players[0].velocityY, c.velocityY) << int(c.colour) << " x" << c.pixels << " key " << int(c.key);
        EXPECT_EQ(players[0].facing, c.facing) << int(c.colour) << " x" << c.pixels << " key " << int(c.key);
        EXPECT_EQ(players[0].jumpTimer, c.jumpTimer) << int(c.colour) << " x" << c.pixels << " key " << int(c.key);
    }
}

TEST_F(PlayerRules, PickupsComeFirstThenTheExitThenDeath) {
    struct Case {
        int exitPixels, deadlyPixels, pickups;
        bool exit;
        int16_t lives, score;
    } cases[] = {
        {2, 2, 0, true, 3, 0},   // the exit is taken before the deadly matter
        {2, 0, 1, true, 3, 1},   // the pickup is collected before the level ends
        {1, 2, 1, false, 2, 1},  // one exit pixel is nothing, two deadly ones take a life
    };
    for (const Case& c : cases) {
        SetUp();
        fillBox(100, 100, c.exitPixels, ExitColour);
        fillBox(100, 101, c.deadlyPixels, DeadlyColour);
        if (c.pickups) paint(100, 103, 1, 1, PickupToEmpty);
        paint(80, 104, 40, 1, Wall);
        place(0, 100, 100);
        EXPECT_EQ(updatePlayer(0), c.exit) << c.exitPixels << " " << c.deadlyPixels;
        EXPECT_EQ(players[0].lives, c.lives) << c.exitPixels << " " << c.deadlyPixels;
        EXPECT_EQ(players[0].score, c.score) << c.exitPixels << " " << c.deadlyPixels;
    }
}

TEST_F(PlayerRules, AnEndedLiftLeavesTheLatchSetForTheNextJumpKey) {
    paint(80, 104, 40, 1, Wall);
    place(0, 100, 100);
    players[0].jumpTimer = 1;
    players[0].jumpKeyLatch = 0;  // the last frame of a spring lift
    updatePlayer(0);
    EXPECT_EQ(players[0].jumpTimer, 0);
    EXPECT_EQ(players[0].jumpKeyLatch, 1);
}

TEST_F(PlayerRules, ALeftOfZeroBoxReadsThroughTheFloatMapIndex) {
    // At x = -0.5 the first column is offset 320 y - 0.5, truncated: the last pixel of the row above.
    paint(319, 49, 1, 1, 200);
    paint(0, 50, 1, 1, 201);
    place(0, -0.5f, 50);
    EXPECT_EQ(colourCount(0, 200), 1);
    EXPECT_EQ(colourCount(0, 201), 1);  // column 1 of the box, x + 1 = 0.5
}

TEST_F(PlayerRules, ASparkStartedInColumnZeroNeverRises) {
    // The spark step runs only while both coordinates are above 0, and a new one waits for both to be 0.
    paint(0, 50, 10, 21, Water);
    place(0, 0, 60);
    for (int frame = 0; frame < 3; ++frame) {
        updatePlayer(0);
        EXPECT_EQ(players[0].sparkX, 0);
        EXPECT_EQ(players[0].sparkY, 60);
    }
    for (int y = 50; y <= 70; ++y) EXPECT_EQ(back(0, y), Water);
}

}  // namespace
