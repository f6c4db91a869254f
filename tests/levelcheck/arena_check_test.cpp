// The arena proofs on small arenas drawn here: an open floor is fair; a start sealed in a box meets
// nobody and nobody's grenade; a perch close over one start exposes it more than the others.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "layer/video.h"
#include "play/level_colours.h"
#include "tests/levelcheck/room_fixture.h"
#include "tests/support/files.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/levelcheck/arena_check.h"
#include "tools/levelcheck/search.h"

namespace {

constexpr uint8_t Floor = 40, Wall = 133;
constexpr const uint8_t* Starts = StartMarkers;
constexpr int FloorRow = 180;

// One floor, commandos 1 and 2 mirrored near the walls, commando 3 in the middle.
void arena() {
    plainRoom(FloorRow, Wall, Floor);
    LevelMap[(FloorRow - 4) * 320 + 60] = Starts[0];
    LevelMap[(FloorRow - 4) * 320 + 257] = Starts[1];
    LevelMap[(FloorRow - 4) * 320 + 158] = Starts[2];
}

struct Case {
    const char* name;
    std::function<void()> extra;
    std::vector<const char*> faults;  // a part of each fault expected, in the order reported
};

class Arena : public ::testing::TestWithParam<Case> {};

TEST_P(Arena, NamesExactlyTheFaultsDrawnIntoIt) {
    arena();
    GetParam().extra();
    ASSERT_EQ(prepareLevelMap(true), "");
    const ArenaReport r = checkArena(3000000);
    std::string all = "exposure " + std::to_string(r.exposure[0]) + " " + std::to_string(r.exposure[1]) + " " +
                      std::to_string(r.exposure[2]) + " frames\n";
    for (const std::string& f : r.faults) all += f + "\n";
    ASSERT_EQ(r.faults.size(), GetParam().faults.size()) << all;
    for (size_t k = 0; k < r.faults.size(); ++k)
        EXPECT_NE(r.faults[k].find(GetParam().faults[k]), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Arena,
    ::testing::Values(
        Case{"OpenFloor", [] {}, {}},
        // Commando 1 in a closed box of wall 6 thick: nobody gets in, no grenade either.
        Case{"SealedStart",
             [] {
                 fill(40, FloorRow - 30, 45, FloorRow - 1, Floor);
                 fill(80, FloorRow - 30, 85, FloorRow - 1, Floor);
                 fill(40, FloorRow - 36, 85, FloorRow - 31, Floor);
             },
             {"commando 1 and commando 2 can never meet", "commando 1 and commando 3 can never meet",
              "three players: no grenade of an opponent ever reaches commando 1",
              "two players: no grenade of an opponent ever reaches commando 1",
              "resting places of commando 1 that no grenade of commando 2 can hit: x 46-77, y 176-176",
              "resting places of commando 2 that no grenade of commando 1 can hit"}},
        // Commando 3 on a high perch with a rope down its side: his grenades drop on the others, theirs
        // must first climb.
        Case{"SniperPerch",
             [] {
                 fill(150, FloorRow - 50, 170, FloorRow - 48, Floor);
                 fill(171, FloorRow - 54, 174, FloorRow - 1, 253);
                 LevelMap[(FloorRow - 4) * 320 + 158] = Wall;
                 LevelMap[(FloorRow - 54) * 320 + 158] = Starts[2];
             },
             {"three players: the starts are not equally exposed"}},
        // The same perch out of reach: up there he is safe from everything but can do nothing either.
        Case{"PerchOutOfReach",
             [] {
                 fill(150, FloorRow - 60, 170, FloorRow - 58, Floor);
                 LevelMap[(FloorRow - 4) * 320 + 158] = Wall;
                 LevelMap[(FloorRow - 64) * 320 + 158] = Starts[2];
             },
             {"three players: no grenade of an opponent ever reaches commando 3",
              "resting places of commando 3 that no grenade of commando 1 or 2 can hit: x 150-167, y 116-116"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ArenaPicture, SaysWhatIsWrongWithItsShape) {
    std::vector<uint8_t> pixels(320 * 200, 0);
    const std::vector<uint8_t> palette(768, 0);
    const TempFolder folder;
    const std::string path = folder.file("shape.pcx");
    writePcx(path, pixels, 320, 200, palette);
    EXPECT_EQ(pictureShapeProblem(path.c_str()), "");
    writePcx(path, std::vector<uint8_t>(300 * 180, 0), 300, 180, palette);
    EXPECT_NE(pictureShapeProblem(path.c_str()).find("300x180, not 320x200: the game leaves the briefing picture's"),
              std::string::npos);
    // The same picture with its palette cut off.
    writeBytes(path, pcxFile(0, 0, 319, 199, pcxEncode(pixels, 320, 200), {}));
    EXPECT_NE(pictureShapeProblem(path.c_str()).find("no 256-colour palette"), std::string::npos);
    EXPECT_NE(pictureShapeProblem("no-such-arena.pcx").find("cannot open"), std::string::npos);
}

}  // namespace
