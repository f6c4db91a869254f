#include <gtest/gtest.h>

#include <cmath>

#include "layer/scan_codes.h"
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
        {314.5f, true, false, 1.0f, 1},
        {315.0f, true, false, 0.0f, 1},
        {315.0f, true, true, -1.0f, 0},  // right held at the limit: the left key still works
        {0.5f, false, true, -1.0f, 0},
        {0.0f, false, true, 0.0f, 1},    // left only while x > 0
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
    } cases[] = {{248, 59}, {241, 89}};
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
    paint(100, 20, 1, 80, 254);  // a thin column: four water pixels in the box wherever it is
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
    paint(90, 40, 30, 30, 254);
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
    EXPECT_EQ(back(100, 41), 254);
    updatePlayer(0);  // the surface: the spark ends and waits 30 frames
    EXPECT_EQ(players[0].sparkX, 0);
    EXPECT_EQ(players[0].sparkY, 0);
    EXPECT_EQ(players[0].sparkCooldown, 30);
    EXPECT_EQ(back(100, 40), 254);
}

TEST_F(Movement, JumpKeyOnAClimbingZoneFreezesTheClimbUntilReleased) {
    paint(90, 40, 30, 60, 253);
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
    } cases[] = {{246, 99}, {247, 101}};
    for (const Case& c : cases) {
        SetUp();
        paint(0, 99, 320, 1, c.colour);
        place(0, 100, 96);
        updatePlayer(0);
        EXPECT_EQ(players[0].x, c.x) << int(c.colour);
    }
}

TEST_F(Movement, SlideSpeedDecaysInDoubleAndNeverSettles) {
    paint(100, 99, 1, 1, 120);  // inside the box; a wall keeps the commando in place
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
    paint(100, 95, 3, 1, Floor);   // top: the row above the box is not the top edge
    paint(101, 96, 1, 1, Floor);   // top edge: the box's own top row
    paint(103, 97, 1, 2, Floor);   // right
    paint(99, 96, 1, 4, Floor);    // left
    paint(100, 98, 3, 2, 254);
    place(0, 100, 96);
    EXPECT_EQ(edgeCount(0, Edge::Top), 1);
    EXPECT_EQ(edgeCount(0, Edge::Right), 2);
    EXPECT_EQ(edgeCount(0, Edge::Bottom), 3);
    EXPECT_EQ(edgeCount(0, Edge::Left), 4);
    EXPECT_EQ(colourCount(0, 254), 6);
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
        paint(100, 99, c.pixels, 1, 252);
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
