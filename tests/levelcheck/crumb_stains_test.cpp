// Crumb stains on small pictures with a palette of their own: a collected crumb leaves its colour (black, or
// water for one in water), and only where that shows against what is around it is it a stain.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "layer/palette.h"
#include "layer/video.h"
#include "play/level_colours.h"
#include "tests/levelcheck/room_fixture.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/levelcheck/arena_check.h"
#include "tools/levelcheck/crumb_stains.h"
#include "tools/levelcheck/room_report.h"
#include "tools/levelcheck/search.h"

namespace {

constexpr uint8_t Pale = 150, Dark = 151, AtThreshold = 152, JustUnder = 153, Crumb = PickupToEmpty,
                  WetCrumb = PickupToWater;

struct Picture {
    std::vector<uint8_t> map = std::vector<uint8_t>(320 * 200, Pale);
    PaletteEntry palette[256] = {};
    Picture() {
        palette[Pale] = {50, 46, 36};  // beige
        palette[Dark] = {8, 6, 5};     // a shadow
        // Grey 20 of 63 is 80 of 255 bright, grey 19 is 76.
        palette[AtThreshold] = {20, 20, 20};
        palette[JustUnder] = {19, 19, 19};
        palette[WaterColour] = {20, 36, 58};
    }
    void rect(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) map[y * 320 + x] = c;
    }
};

struct Case {
    const char* name;
    std::function<void(Picture&)> draw;
    long stains;
};

class Stains : public ::testing::TestWithParam<Case> {};

TEST_P(Stains, CountsThePickupPixelsWhoseLeftoverShows) {
    Picture p;
    GetParam().draw(p);
    const std::vector<long> marks = crumbStainsOf(p.map.data(), p.palette);
    long count = 0;
    for (long m : marks) count += m;
    EXPECT_EQ(count, GetParam().stains);
    // Only pickup pixels are ever marked.
    for (int i = 0; i < 320 * 200; ++i)
        if (marks[i]) {
            EXPECT_TRUE(p.map[i] == Crumb || p.map[i] == WetCrumb) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Stains,
    ::testing::Values(
        Case{"CrumbOnBeige", [](Picture& p) { p.rect(100, 100, 101, 101, Crumb); }, 4},
        Case{"CrumbInAShadow", [](Picture& p) {
                 p.rect(0, 9, 319, 199, Dark);
                 p.rect(100, 100, 101, 101, Crumb);
             }, 0},
        // A dark plate under the crumb on the beige wall hides it: the plate is what is around it.
        Case{"CrumbOnADarkPlate", [](Picture& p) {
                 p.rect(98, 98, 103, 103, Dark);
                 p.rect(100, 100, 101, 101, Crumb);
             }, 0},
        // The middle of a clump has only crumbs around it: the wall a step further out decides.
        Case{"ClumpOnBeige", [](Picture& p) { p.rect(100, 100, 102, 102, Crumb); }, 9},
        Case{"ClumpInAShadow", [](Picture& p) {
                 p.rect(0, 9, 319, 199, Dark);
                 p.rect(100, 100, 102, 102, Crumb);
             }, 0},
        // One that leaves water, in water, leaves nothing to see; in a dark corner the water shows.
        Case{"WetCrumbInWater", [](Picture& p) {
                 p.rect(90, 90, 110, 110, WaterColour);
                 p.rect(100, 100, 101, 101, WetCrumb);
             }, 0},
        Case{"WetCrumbOnBlack", [](Picture& p) {
                 p.rect(0, 9, 319, 199, FreeColour);
                 p.rect(100, 100, 101, 101, WetCrumb);
             }, 4},
        Case{"AtTheThreshold", [](Picture& p) {
                 p.rect(0, 9, 319, 199, AtThreshold);
                 p.rect(100, 100, 101, 101, Crumb);
             }, 4},
        Case{"JustUnderTheThreshold", [](Picture& p) {
                 p.rect(0, 9, 319, 199, JustUnder);
                 p.rect(100, 100, 101, 101, Crumb);
             }, 0},
        // Half on the beige, half on the shadow's edge: the pixels with more beige around them show.
        Case{"CrumbAtAShadowsEdge", [](Picture& p) {
                 p.rect(0, 9, 100, 199, Dark);
                 p.rect(100, 100, 101, 101, Crumb);
             }, 2},
        // In the corners of the picture the pixels around are fewer, and read all the same.
        Case{"CrumbsInTheCorners", [](Picture& p) {
                 p.rect(0, 9, 0, 9, Crumb);
                 p.rect(319, 199, 319, 199, Crumb);
                 p.rect(0, 198, 1, 199, Crumb);
             }, 6},
        // The status line covers rows 0-8: nothing there is left to see.
        Case{"UnderTheStatusLine", [](Picture& p) { p.rect(100, 0, 101, 8, Crumb); }, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

constexpr uint8_t Wall = 133, Floor = 40;

// A floor with the three starts and the exit, and two crumbs on the way: one on the beige wall, one on
// a dark skirting.
void stainedRoom() {
    plainRoom(150, Wall, Floor);
    LevelMap[146 * 320 + 10] = StartMarkers[0];
    LevelMap[146 * 320 + 20] = StartMarkers[1];
    LevelMap[146 * 320 + 30] = StartMarkers[2];
    fill(300, 142, 306, 149, ExitColour);
    fill(150, 147, 151, 148, PickupToEmpty);  // on the beige wall
    fill(190, 146, 209, 149, Dark);           // a dark skirting
    fill(200, 148, 200, 148, PickupToEmpty);  // on it
}

// The colours of the stained room, in the 8-bit form of a PCX palette.
std::vector<uint8_t> stainedPalette() {
    std::vector<uint8_t> palette(768, 0);
    const uint8_t beige[3] = {200, 184, 144}, shadow[3] = {32, 24, 20};
    std::memcpy(&palette[Wall * 3], beige, 3);
    std::memcpy(&palette[Dark * 3], shadow, 3);
    return palette;
}

// The room report counts the stains, names where they are, marks them in its picture and makes them a
// fault.
TEST(Room, ReportsWhereACrumbStainsTheWall) {
    stainedRoom();
    PaletteEntry saved[256];
    std::memcpy(saved, StoredPalette, sizeof saved);
    StoredPalette[Wall] = {50, 46, 36};
    StoredPalette[Dark] = {8, 6, 5};
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport r = checkRoom({});
    std::memcpy(StoredPalette, saved, sizeof saved);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("4 of 5 pickup pixels leave a dot that shows once collected: x 150-151, y 147-148"),
              std::string::npos)
        << r.faults[0];
    EXPECT_EQ(r.pickupPixels, 5);
    EXPECT_EQ(r.crumbStainPixels, 4);
    ASSERT_EQ(r.crumbStains.size(), 1u);
    EXPECT_EQ(r.crumbStains[0].x0, 150);
    EXPECT_EQ(r.crumbStains[0].x1, 151);
    EXPECT_EQ(r.crumbStains[0].y0, 147);
    EXPECT_EQ(r.crumbStains[0].y1, 148);
    ASSERT_EQ(r.picture.size(), 320u * 200u);
    EXPECT_EQ(r.picture[147 * 320 + 150], 5);
    EXPECT_NE(r.picture[148 * 320 + 200], 5);
}

// As the build runs it: the stain is reported and passes, and fails a room checked strictly.
TEST(Program, StrictFailsOnACrumbStain) {
    stainedRoom();
    const std::vector<uint8_t> pixels(LevelMap, LevelMap + ScreenBytes);
    const TempFolder folder;
    const std::string path = folder.file("stained.pcx");
    writePcx(path, pixels, 320, 200, stainedPalette());
    const ProgramRun loose = runProgram(LEVELCHECK_PROGRAM, {path});
    EXPECT_EQ(loose.status, 0) << loose.out;
    EXPECT_NE(loose.out.find("stained.pcx: FAULT: 4 of 5 pickup pixels leave a dot"), std::string::npos) << loose.out;
    EXPECT_EQ(runProgram(LEVELCHECK_PROGRAM, {path, "--strict"}).status, 1);
    // The same room with a dark wall passes.
    writePcx(path, pixels, 320, 200, std::vector<uint8_t>(768, 0));
    EXPECT_EQ(runProgram(LEVELCHECK_PROGRAM, {path, "--strict"}).status, 0);
}

// An arena's crumbs are held to the same: a crumb on a beige wall is a fault of the arena.
TEST(Arena, ACrumbOnAPaleWallIsAFault) {
    plainRoom(180, Wall, Floor);
    LevelMap[176 * 320 + 60] = StartMarkers[0];
    LevelMap[176 * 320 + 257] = StartMarkers[1];
    LevelMap[176 * 320 + 158] = StartMarkers[2];
    fill(100, 177, 101, 178, PickupToEmpty);
    PaletteEntry saved[256];
    std::memcpy(saved, StoredPalette, sizeof saved);
    StoredPalette[Wall] = {50, 46, 36};
    ASSERT_EQ(prepareLevelMap(true), "");
    const ArenaReport r = checkArena(3000000);
    std::memcpy(StoredPalette, saved, sizeof saved);
    EXPECT_EQ(r.crumbStainPixels, 4);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("4 of 4 pickup pixels leave a dot that shows once collected: x 100-101, y 177-178"),
              std::string::npos)
        << r.faults[0];
    EXPECT_EQ(r.picture[177 * 320 + 100] & 16, 16);
}

}  // namespace
