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

// The room report counts the stains, names where they are and marks them in its picture.
TEST(Room, ReportsWhereACrumbStainsTheWall) {
    constexpr uint8_t Wall = 133, Floor = 40;
    plainRoom(150, Wall, Floor);
    LevelMap[146 * 320 + 10] = StartMarkers[0];
    LevelMap[146 * 320 + 20] = StartMarkers[1];
    LevelMap[146 * 320 + 30] = StartMarkers[2];
    fill(300, 142, 306, 149, ExitColour);
    fill(150, 147, 151, 148, PickupToEmpty);  // on the beige wall
    fill(190, 146, 209, 149, Dark);           // a dark skirting
    fill(200, 148, 200, 148, PickupToEmpty);  // on it
    PaletteEntry saved[256];
    std::memcpy(saved, StoredPalette, sizeof saved);
    StoredPalette[Wall] = {50, 46, 36};
    StoredPalette[Dark] = {8, 6, 5};
    ASSERT_EQ(prepareLevelMap(), "");
    const RoomReport r = checkRoom({});
    std::memcpy(StoredPalette, saved, sizeof saved);
    EXPECT_TRUE(r.faults.empty());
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

}  // namespace
