// Commandos that start overlapping, followed frame by frame until they rest. The expected positions are
// worked out by hand from the pushing rule, not taken from a run:
//   in p's update, for every other living q, 4 passes; each pass tests the pixels of p's box row by row
//   (r = 0..3, c = 0..2) against q's 3x4 box, and every pixel inside moves p one step away from q on both
//   axes: x - 1 when xp <= xq, else x + 1; y - 1 when yp <= yq, else y + 1. Each test sees the position as
//   already moved; only p moves, and neither the level nor the limits are checked (the next frame's limits
//   clamp x to 0..319 and y to 9 or more before that frame's push).
// Below, "P0 vs P1" is P0's push away from P1, "rNcM" the pixel tested, "->" where P0 then stands.
#include <gtest/gtest.h>

#include "play/level_colours.h"
#include "play/frame.h"
#include "play/game_state.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t NoGravity = NoGravityColour, Floor = 50;

struct Spot {
    float x, y;
};

struct PushCase {
    const char* what;
    int commandos;
    bool onFloor;  // a floor from row 150 down and empty air above; otherwise the whole picture is without gravity
    Spot start[3];
    Spot afterFirstFrame[3];
    Spot settled[3];  // after a few more frames, and the same again a frame later
};

const PushCase PushCases[] = {
    // P0 vs P1 (100,144): pass 1 r0c0 (101,146) inside -> (102,147), no other pixel inside; pass 2 r0c0
    // (102,147) inside -> (103,148); passes 3 and 4 find nothing. P0 stood on the floor, so no gravity.
    // P1 falls to 145 and is clear of P0 (columns 103..105). Frame 2: P1 falls to 146, frame 3 he stands.
    {"two on a floor, the first below and right", 2, true,
     {{101, 146}, {100, 144}}, {{103, 148}, {100, 145}}, {{103, 148}, {100, 146}}},
    // P0 vs P1 (100,50): pass 1 r0c0 (100.5,52) -> (101.5,53); r1c0 is row 54, outside. Pass 2 r0c0
    // (101.5,53) -> (102.5,54). Column 102.5 lies past 102: clear for good.
    {"a fraction of a pixel right and two rows below", 2, false,
     {{100.5f, 52}, {100, 50}}, {{102.5f, 54}, {100, 50}}, {{102.5f, 54}, {100, 50}}},
    // The same overlap with the upper one updated first. P0 vs P1 (101,52): rows 50, 51 outside; r2c1
    // (101,52) -> (99,49); r2c2 (101,51) outside; r3c2 (101,52) -> (98,48). P1 is then clear.
    {"the upper left one updated first", 2, false,
     {{100, 50}, {101, 52}}, {{98, 48}, {101, 52}}, {{98, 48}, {101, 52}}},
    // P0 vs P1 on one spot (0,100): r0c0 -> (-1,99); r1c1 (0,100) -> (-2,98); r2c2 (0,100) -> (-3,97).
    // Frame 2: x clamped to 0, P0 (0,97): r3c0 (0,100) -> (-1,96). Frame 3: clamped to (0,96), clear.
    {"on one spot at the left edge", 2, false,
     {{0, 100}, {0, 100}}, {{-3, 97}, {0, 100}}, {{0, 96}, {0, 100}}},
    // P0 vs P1 (100,10): row 9 outside; r1c0 (100,10) -> (99,8); r2c1 (100,10) -> (98,7); r3c2 (100,10)
    // -> (97,6). Frame 2: y clamped to 9, P0 (97,9) lies left of column 100: clear.
    {"one row above the other at the top row", 2, false,
     {{100, 9}, {100, 10}}, {{97, 6}, {100, 10}}, {{97, 9}, {100, 10}}},
    // P0 vs P1 (318,101): row 100 outside; r1c0 (319,101) -> (320,99); r2c0 (320,101) -> (321,98); r3c0
    // column 321 outside. Frame 2: clamped to (319,98), r3c0 (319,101) -> (320,97). Frame 3: (319,97), clear.
    {"one right and one above at the right edge", 2, false,
     {{319, 100}, {318, 101}}, {{321, 98}, {318, 101}}, {{319, 97}, {318, 101}}},
    // P0 vs P1 (318,50): pass 1 r0c0 (319,52) -> (320,53); pass 2 r0c0 (320,53) -> (321,54). Frame 2:
    // clamped to (319,54), below row 53: clear.
    {"one right and two below at the right edge", 2, false,
     {{319, 52}, {318, 50}}, {{321, 54}, {318, 50}}, {{319, 54}, {318, 50}}},
    // Frame 1: P0 vs P1 (100,50): r0c0 -> (99,49), r1c1 -> (98,48), r2c2 -> (97,47); then clear of P2.
    // P1 clear of P0, vs P2 (100,50): the same three steps -> (97,47), on P0's spot (not tested again now).
    // P2 is clear of both. Frame 2: P0 vs P1 (97,47): the same three steps -> (94,44). Then all clear.
    {"three on one spot", 3, false,
     {{100, 50}, {100, 50}, {100, 50}}, {{97, 47}, {97, 47}, {100, 50}}, {{94, 44}, {97, 47}, {100, 50}}},
    // Frame 1: P0 vs P1 (100,50): pass 1 r0c0 (101,52) -> (102,53); pass 2 r0c0 -> (103,54); clear of P2.
    // P1 clear of P0 (column 103 on), vs P2 (98,48): r0c0 (100,50) -> (101,51), clear; he now overlaps P0
    // at (103,54), which waits for the next frame. P2 clear. Frame 2: P0 vs P1 (101,51): r0c0 (103,54)
    // -> (104,55), clear. Then all clear.
    {"three in a diagonal chain", 3, false,
     {{101, 52}, {100, 50}, {98, 48}}, {{103, 54}, {101, 51}, {98, 48}}, {{104, 55}, {101, 51}, {98, 48}}},
    // Frame 1: P0 vs P1 on (0,9): -> (-1,8), (-2,7), (-3,6); clear of P2. P1 vs P2 the same -> (-3,6).
    // P2 clear. Every later frame the limits put P0 and P1 back on (0,9), on P2, and each is pushed to
    // (-3,6) again: they rest there, outside the picture, while P2 holds the corner.
    {"three on one spot in the top left corner", 3, false,
     {{0, 9}, {0, 9}, {0, 9}}, {{-3, 6}, {-3, 6}, {0, 9}}, {{-3, 6}, {-3, 6}, {0, 9}}},
};

class PushApart : public PlayField {};

TEST_F(PushApart, OverlappingStartsSettleWhereTheRulePutsThem) {
    for (const PushCase& c : PushCases) {
        SetUp();
        if (c.onFloor) {
            paint(0, 150, 320, 50, Floor);
        } else {
            paint(0, 0, 320, 200, NoGravity);  // nothing moves them but the push and the limits
        }
        gameSettings.playerCount = static_cast<int8_t>(c.commandos);
        for (int p = 0; p < c.commandos; ++p) place(p, c.start[p].x, c.start[p].y);
        const auto expectAt = [&](const Spot* spots, const char* when) {
            for (int p = 0; p < c.commandos; ++p) {
                EXPECT_EQ(players[p].x, spots[p].x) << c.what << ", " << when << ", commando " << p;
                EXPECT_EQ(players[p].y, spots[p].y) << c.what << ", " << when << ", commando " << p;
            }
        };
        ASSERT_EQ(runFrame(), FrameOutcome::Continue) << c.what;
        expectAt(c.afterFirstFrame, "after the first frame");
        for (int frame = 2; frame <= 6; ++frame) ASSERT_EQ(runFrame(), FrameOutcome::Continue) << c.what;
        expectAt(c.settled, "settled");
        ASSERT_EQ(runFrame(), FrameOutcome::Continue) << c.what;
        expectAt(c.settled, "a frame later");
        for (int p = 0; p < c.commandos; ++p) EXPECT_EQ(players[p].lives, 3) << c.what;
    }
}

}  // namespace
