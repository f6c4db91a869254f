// The room proofs on small rooms drawn here: each fixture has one fault the checker must name (a dead end,
// a pickup out of reach, a mechanic the way does without), and the clean room has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "play/level_colours.h"
#include "layer/video.h"
#include "tests/levelcheck/room_fixture.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/levelcheck/room_report.h"
#include "tools/levelcheck/search.h"
#include "tools/levelcheck/way_turns.h"

namespace {

constexpr uint8_t Floor = 40, Wall = 133, Exit = ExitColour, Start = StartMarkers[0],
                  Start2 = StartMarkers[1], Start3 = StartMarkers[2];
constexpr uint8_t Spring = LowSpringColour, Water = WaterColour, Deadly = DeadlyColour, Pickup = PickupToEmpty;
constexpr int FloorRow = 150;

// A thick floor, the three starts at the left, the exit on the floor at the right, a pickup on the way.
void room() {
    plainRoom(FloorRow, Wall, Floor);
    LevelMap[(FloorRow - 4) * 320 + 10] = Start;
    LevelMap[(FloorRow - 4) * 320 + 20] = Start2;
    LevelMap[(FloorRow - 4) * 320 + 30] = Start3;
    fill(300, FloorRow - 8, 306, FloorRow - 1, Exit);
    LevelMap[(FloorRow - 2) * 320 + 150] = Pickup;
}

// count boards, the lowest 40 rows over the floor, each gap rows over the one below.
void shelves(int count, int gap, int length) {
    for (int k = 0; k < count; ++k) {
        const int x = 40 + (k % 2) * 10, y = FloorRow - 40 - gap * k;
        fill(x, y, x + length - 1, y, Floor);
    }
}

struct Case {
    const char* name;
    std::function<void()> extra;
    std::vector<Mechanic> own;
    std::vector<const char*> faults;  // a part of each fault expected, in the order reported
};

class Room : public ::testing::TestWithParam<Case> {};

TEST_P(Room, NamesExactlyTheFaultDrawnIntoIt) {
    room();
    GetParam().extra();
    ASSERT_EQ(prepareLevelMap(), "");
    RoomCheckOptions options;
    options.own = GetParam().own;
    const RoomReport r = checkRoom(options);
    EXPECT_FALSE(r.limitReached);
    EXPECT_TRUE(r.exitFound);
    std::string all;
    for (const std::string& f : r.faults) all += f + "\n";
    ASSERT_EQ(r.faults.size(), GetParam().faults.size()) << all;
    for (size_t k = 0; k < r.faults.size(); ++k)
        EXPECT_NE(r.faults[k].find(GetParam().faults[k]), std::string::npos) << all;
    // The way found is commando 1's, and it holds when replayed.
    EXPECT_TRUE(replayReachesExit(r.wayInputs));
    EXPECT_EQ(static_cast<long>(r.wayInputs.size()) + 1, r.shortestFrames[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Room,
    ::testing::Values(
        Case{"Clean", [] {}, {}, {}},
        // A 4 px well 46 rows deep beside the way: a jump lifts 31, so whoever falls in stays.
        Case{"DeadEnd", [] { fill(100, FloorRow, 103, 195, Wall); }, {}, {"dead ends, where only Esc gets out: x 100-101"}},
        // The same well with deadly matter at its bottom: a way out, if a costly one; not a fault.
        Case{"DeadlyWellIsNoDeadEnd", [] {
                 fill(100, FloorRow, 103, 195, Wall);
                 fill(100, 194, 103, 195, Deadly);
             }, {}, {}},
        // A crumb inside the floor: no box ever holds it.
        Case{"PickupInTheFloor", [] { LevelMap[(FloorRow + 6) * 320 + 200] = Pickup; }, {}, {"1 of 2 pickup pixels"}},
        // Walking right stops at x 315, so the box reaches column 317 and no further.
        Case{"PickupAtTheRightWall", [] { LevelMap[(FloorRow - 1) * 320 + 317] = Pickup; }, {}, {}},
        // The pickup scan reads one column more, but only once a pickup is in the box itself.
        Case{"PickupPastTheWalkLimit", [] { LevelMap[(FloorRow - 1) * 320 + 318] = Pickup; }, {},
             {"x 318-318, y 149-149 (1 pixels)"}},
        // The room's own springs, but the exit is on the floor: the way jumps over the pad, as fast as walking.
        Case{"SpringsNotNeeded", [] { fill(200, FloorRow - 2, 205, FloorRow - 1, Spring); }, {Mechanic::Springs},
             {"springs: 12 pixels, neither needed nor used", "own mechanic springs: not needed"}},
        // A pool in a corner nobody has to swim through.
        Case{"WaterNeitherNeededNorUsed", [] { fill(60, FloorRow - 30, 80, FloorRow - 20, Water); }, {},
             {"water: 231 pixels, neither needed nor used"}},
        // The exit up on a ledge 55 rows high that only the spring reaches: needed, no fault.
        Case{"SpringsNeeded",
             [] {
                 fill(300, FloorRow - 8, 306, FloorRow - 1, Wall);
                 fill(250, FloorRow - 55, 319, FloorRow - 53, Floor);
                 fill(300, FloorRow - 61, 305, FloorRow - 56, Exit);
                 fill(240, FloorRow - 2, 245, FloorRow - 1, Spring);
             },
             {Mechanic::Springs}, {}},
        // A belt running with the way over 100 columns: too long to jump, so every way rides it.
        Case{"ConveyorEveryWayRides", [] { fill(100, FloorRow - 2, 199, FloorRow - 1, 247); }, {Mechanic::Conveyors}, {}},
        // A belt of 30 columns can be jumped: the room's own conveyors are then not needed.
        Case{"ConveyorJumpedOver", [] { fill(100, FloorRow - 2, 129, FloorRow - 1, 247); }, {Mechanic::Conveyors},
             {"own mechanic conveyors: not needed, a way to the exit exists that never touches it"}},
        // A pit of deadly matter across the way: the jump over it is a moment away from a lost life.
        Case{"DeadlyPitFelt", [] { fill(150, FloorRow, 169, FloorRow + 10, Deadly); }, {Mechanic::Deadly}, {}},
        // Deadly matter high up where no commando gets: it never matters.
        Case{"DeadlyOutOfTheWay", [] { fill(50, 20, 60, 30, Deadly); }, {Mechanic::Deadly},
             {"deadly: 121 pixels, neither needed nor used", "own mechanic deadly: never close to the shortest way"}},
        // Six boards of 50 columns 16 rows apart, each shifted 10 columns from the last, high over the floor:
        // a stack. Five are a set of shelves, and so are six 17 rows apart, or six boards of 39 columns.
        Case{"StackedBoards", [] { shelves(6, 16, 50); }, {},
             {"boards stacked close one under another (6 or more, each at most 16 rows under the last): "
              "x 40-99, y 30-110 (6 boards)"}},
        // Boards that sag in the middle are boards all the same.
        Case{"SaggingBoardsStack",
             [] {
                 shelves(6, 16, 50);
                 for (int k = 0; k < 6; ++k) {
                     const int x = 40 + (k % 2) * 10, y = FloorRow - 40 - 16 * k;
                     fill(x + 15, y, x + 34, y, Wall);
                     fill(x + 15, y + 1, x + 34, y + 1, Floor);
                     fill(x + 20, y + 1, x + 29, y + 1, Wall);
                     fill(x + 20, y + 2, x + 29, y + 2, Floor);
                 }
             },
             {}, {"x 40-99, y 31-111 (6 boards)"}},
        Case{"FiveBoardsAreNoStack", [] { shelves(5, 16, 50); }, {}, {}},
        Case{"BoardsSpreadWideAreNoStack", [] { shelves(6, 17, 50); }, {}, {}},
        Case{"ShortBoardsAreNoStack", [] { shelves(6, 16, 39); }, {}, {}},
        Case{"OwnMechanicMissing", [] {}, {Mechanic::Climbing}, {"own mechanic climbing: not in the picture"}},
        // Commando 3's marker is gone: he would start in the top left corner.
        Case{"StartMarkerMissing", [] { LevelMap[(FloorRow - 4) * 320 + 30] = Wall; }, {}, {"commando 3 (colour 243)"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Room, ListsATrapWhereOnlyALostLifeGetsOut) {
    room();
    // A wide well: its bottom is a resting place, half of it deadly.
    fill(100, FloorRow, 109, 195, Wall);
    fill(100, 194, 104, 195, Deadly);
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport r = checkRoom({});
    for (const std::string& f : r.faults) ADD_FAILURE() << f;
    ASSERT_FALSE(r.traps.empty());
    EXPECT_GE(r.traps[0].x0, 100);
    EXPECT_LE(r.traps[0].x1, 107);
    EXPECT_EQ(r.traps[0].y1, 192);
}

TEST(Room, ShortestWayIsTheWalkAcross) {
    room();
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport r = checkRoom({});
    // From x 10 the box touches the exit's two columns at x 299: 289 frames of walking, and the first.
    EXPECT_EQ(r.shortestFrames[0], 290);
    EXPECT_EQ(r.shortestFrames[1], 280);
    EXPECT_EQ(r.shortestFrames[2], 270);
}

}  // namespace

namespace {

// The program as the build runs it: a fault is reported and passes, unless the room is checked strictly.
int runChecker(const std::vector<std::string>& arguments) { return runProgram(LEVELCHECK_PROGRAM, arguments).status; }

TEST(Program, StrictFailsOnAFaultThatIsOtherwiseOnlyReported) {
    room();
    fill(100, FloorRow, 103, 195, Wall);
    std::vector<uint8_t> pixels(LevelMap, LevelMap + ScreenBytes);
    const TempFolder folder;
    const std::string path = folder.file("dead-end.pcx");
    writePcx(path, pixels, 320, 200, std::vector<uint8_t>(768, 0));
    EXPECT_EQ(runChecker({path}), 0);
    EXPECT_EQ(runChecker({path, "--strict"}), 1);
    EXPECT_EQ(runChecker({path, "--needs", "nothing-such"}), 2);
}

}  // namespace

namespace {

// A way down a tall room, board after board, each walked to its far end to drop through the gap there.
void serpentine(int boards) {
    plainRoom(190, Wall, Floor);
    for (int k = 0; k < boards; ++k) {
        const int y = 24 + 9 * k;
        fill(0, y, 319, y + 1, Floor);
        if (k % 2) fill(0, y, 11, y + 1, Wall);
        else fill(308, y, 319, y + 1, Wall);
    }
    LevelMap[(24 - 4) * 320 + 10] = Start;
    LevelMap[(24 - 4) * 320 + 20] = Start2;
    LevelMap[(24 - 4) * 320 + 30] = Start3;
    fill(150, 182, 156, 189, Exit);
}

TEST(Padding, AWayThatTurnsBackTooOftenIsAFaultUnlessAllowed) {
    // Sixteen boards and the floor: sixteen turns are allowed, as long as the boards are not a stack.
    serpentine(MaxTurns);
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport sixteen = checkRoom({});
    EXPECT_EQ(sixteen.turns.across, MaxTurns);
    ASSERT_EQ(sixteen.faults.size(), 1u);
    EXPECT_NE(sixteen.faults[0].find("boards stacked"), std::string::npos) << sixteen.faults[0];

    serpentine(MaxTurns + 1);
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport r = checkRoom({});
    ASSERT_TRUE(r.exitFound);
    EXPECT_EQ(r.turns.across, MaxTurns + 1);
    std::string all;
    for (const std::string& f : r.faults) all += f + "\n";
    EXPECT_NE(all.find("boards stacked close one under another"), std::string::npos) << all;
    EXPECT_NE(all.find("the shortest way turns back 17 times across"), std::string::npos) << all;
    RoomCheckOptions allowed;
    allowed.allowPadding = true;
    EXPECT_TRUE(checkRoom(allowed).faults.empty());
}

struct TurnCase {
    const char* name;
    std::vector<int> xs;
    int across;
};

class Turns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turns, CountOnlyTurnsOfAtLeastTheTurnDistance) {
    std::vector<int> positions;
    for (int x : GetParam().xs) positions.push_back(100 * 320 + x);
    EXPECT_EQ(turnsOf(positions).across, GetParam().across);
    EXPECT_EQ(turnsOf(positions).upDown, 0);
}

std::vector<int> walk(std::initializer_list<int> stops) {
    std::vector<int> xs;
    int at = *stops.begin();
    for (int stop : stops) {
        while (at != stop) xs.push_back(at += at < stop ? 1 : -1);
    }
    return xs;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Turns,
    ::testing::Values(TurnCase{"Straight", walk({10, 300}), 0},
                      // Steps back to line up a jump are no turns, however many.
                      TurnCase{"ShortStepsBack", walk({10, 100, 80, 150, 127, 300}), 0},
                      TurnCase{"OneTurn", walk({10, 300, 276}), 1},
                      TurnCase{"JustShortOfATurn", walk({10, 300, 277}), 0},
                      TurnCase{"ThereAndBackTwice", walk({10, 300, 10, 300}), 2},
                      // A first stretch shorter than a turn sets no direction yet.
                      TurnCase{"StartsWithAStepBack", walk({100, 90, 300}), 0}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

}  // namespace
