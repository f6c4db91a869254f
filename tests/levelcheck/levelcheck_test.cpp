// The checker on small rooms drawn here: it must find a way that needs a spring or a climb, and it must
// say no where there is none.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "play/level_colours.h"
#include "layer/video.h"
#include "tests/levelcheck/room_fixture.h"
#include "tools/levelcheck/room_report.h"
#include "tools/levelcheck/search.h"

namespace {

constexpr uint8_t Floor = 40;    // solid
constexpr uint8_t Wall = 133;    // free background
constexpr uint8_t Exit = ExitColour;
constexpr uint8_t Spring = LowSpringColour;
constexpr uint8_t Climb = ClimbColour;
constexpr uint8_t Deadly = DeadlyColour;
constexpr uint8_t Start = StartMarkers[0];
constexpr int FloorRow = 180;

// A room with a floor, the start at the left and a ledge 55 rows up at the right with the exit on it:
// too high for a jump (31 rows), low enough for the small spring (about 61).
void room() {
    plainRoom(FloorRow, Wall, Floor);
    LevelMap[(FloorRow - 4) * 320 + 10] = Start;
    fill(250, FloorRow - 55, 319, FloorRow - 53, Floor);  // the ledge, 3 rows thick
    fill(300, FloorRow - 61, 305, FloorRow - 56, Exit);
}

struct Case {
    const char* name;
    std::function<void()> extra;
    bool reachable;
};

class Reach : public ::testing::TestWithParam<Case> {};

TEST_P(Reach, FindsAWayExactlyWhenThereIsOne) {
    room();
    GetParam().extra();
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport r = checkRoom({});
    EXPECT_FALSE(r.limitReached);
    EXPECT_EQ(r.exitFound, GetParam().reachable);
    if (r.exitFound) {
        EXPECT_TRUE(replayReachesExit(r.wayInputs));
        // A path one frame short never gets there: the exit is taken in the frame after the last input.
        std::vector<uint8_t> shorter(r.wayInputs.begin(), r.wayInputs.end() - (r.wayInputs.empty() ? 0 : 1));
        if (!r.wayInputs.empty()) {
            EXPECT_FALSE(replayReachesExit(shorter));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Reach,
    ::testing::Values(
        Case{"NoWayUp", [] {}, false},
        // A 3x2 spring pad on the floor under the ledge's left end: only its lift gets him up there.
        Case{"SmallSpring", [] { fill(240, FloorRow - 2, 245, FloorRow - 1, Spring); }, true},
        // A rope hanging from the ledge to the floor.
        Case{"Rope", [] { fill(252, FloorRow - 58, 256, FloorRow - 1, Climb); }, true},
        // A rope that ends 6 rows above the floor: a jump reaches it, so this is still fine.
        Case{"RopeWithinAJump", [] { fill(252, FloorRow - 58, 256, FloorRow - 7, Climb); }, true},
        // A rope whose lower end is 40 rows up: no jump gets there.
        Case{"RopeOutOfReach", [] { fill(252, FloorRow - 58, 256, FloorRow - 41, Climb); }, false},
        // The spring is there, but a pool of deadly matter lies in the way across the whole floor.
        Case{"SpringBehindDeadlyFloor",
             [] {
                 fill(240, FloorRow - 2, 245, FloorRow - 1, Spring);
                 fill(60, FloorRow - 3, 230, FloorRow - 1, Deadly);
                 fill(60, FloorRow - 60, 60, FloorRow - 4, Floor);  // and a wall too high to jump
             },
             false},
        // A gap in the floor too wide to jump; the spring is beyond it.
        Case{"SpringBeyondAWideGap",
             [] {
                 fill(240, FloorRow - 2, 245, FloorRow - 1, Spring);
                 fill(40, FloorRow, 120, 199, Wall);
             },
             false},
        // A narrower gap (40 columns) can be jumped.
        Case{"SpringBeyondANarrowGap",
             [] {
                 fill(240, FloorRow - 2, 245, FloorRow - 1, Spring);
                 fill(40, FloorRow, 79, 199, Wall);
             },
             true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Prepare, NamesWhatIsMissing) {
    room();
    fill(300, FloorRow - 61, 305, FloorRow - 56, Wall);
    EXPECT_NE(prepareLevelMap().find("252"), std::string::npos);
    room();
    LevelMap[(FloorRow - 4) * 320 + 10] = Wall;
    EXPECT_NE(prepareLevelMap().find("251"), std::string::npos);
    EXPECT_NE(prepareLevelFile("no-such-level.pcx").find("no-such-level.pcx"), std::string::npos);
}

TEST(Describe, ListsEachChangeOfTheHeldKeys) {
    EXPECT_EQ(describeInputs({InputRight, InputRight, InputRight | InputJump, InputLeft}),
              "frame 1: +right\nframe 3: +jump\nframe 4: +left -right -jump\nframe 5: -left\n");
    EXPECT_EQ(describeInputs({}), "");
}

}  // namespace
