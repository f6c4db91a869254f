// What the drawing statements put into the picture, pixel for pixel where it matters.
#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tools/pictures/compiler.h"

namespace {

// A level picture without all three start markers is refused, so these lines go into the sources
// here. Their pixels at (10,100), (20,100) and (30,100) take marker colours, so a check that
// expects bare ground or a plain shape has to stay off them.
const std::string Starts = "start 1 10 100\nstart 2 20 100\nstart 3 30 100\n";
// Fixes the numbers the tests compare with: wall is 150, sky.0 to sky.7 are 160 to 167, floor is
// 20 and wood runs from 30 to 37. wall and sky are background colours, floor and wood solid ones,
// so a body that draws with the latter has to say "layer solid" first.
const std::string Palette =
    "colour back wall 150 40,40,60\n"
    "ramp back sky 160 167 0,0,40 120,160,255\n"
    "colour solid floor 20 90,60,30\n"
    "ramp solid wood 30 37 40,20,10 230,170,100\n";

// Puts the body between the palette and the start markers and expects a compile without errors.
// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value; after a failure the test goes on with the picture as it is.
CompiledPicture compiled(const std::string& body) {
    CompiledPicture p = compilePictureString(Palette + body + Starts);
    std::string all;
    for (const std::string& e : p.errors) all += e + "\n";
    EXPECT_TRUE(p.errors.empty()) << all;
    return p;
}

// Pixels lie row by row, 320 to a row, so (319,199) is index 199 * 320 + 319 = 63999, the last of
// 64000. Nothing checks the range: x must stay in 0..319 and y in 0..199.
int at(const CompiledPicture& p, int x, int y) { return p.pixels[y * 320 + x]; }

// Both corners are included, so the defaults take in the whole picture. A box of width w at x0
// ends at x0 + w - 1.
int count(const CompiledPicture& p, int colour, int x0 = 0, int y0 = 0, int x1 = 319, int y1 = 199) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += at(p, x, y) == colour;
    // Each comparison adds 0 or 1, since == binds tighter than +=.
    return n;
}

// The set drops repeats, so its size tells how many different colours the box holds. The corners
// are inclusive, as in count.
std::set<int> colours(const CompiledPicture& p, int x0, int y0, int x1, int y1) {
    std::set<int> s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert(at(p, x, y));
    return s;
}

}  // namespace

TEST(PictureDrawing, ShapesCoverExactlyTheirPixels) {
    // The counts follow from the sizes. A 30x10 frame one pixel thick has 2 * 30 + 2 * 8 = 76
    // pixels; two thick it has 300 - 26 * 6 = 144. The line from x 10 to 40 with a brush of 3
    // covers x 9..41 in three rows, 33 * 3 = 99. The rectangle at -5,-5 keeps only its 5x5 part
    // inside the picture.
    struct Case {
        const char* statement;
        int colour;
        int pixels;  // how many the shape covers
        // One pixel at the rim or just within the shape and one beyond it, which must still be 0.
        // For the frames the outside point lies in the hollow middle, so a filled frame fails as
        // well.
        int insideX, insideY, outsideX, outsideY;
    } cases[] = {
        {"rect wall 10 20 30 5", 150, 150, 39, 24, 40, 24},
        {"frame wall 10 20 30 10", 150, 76, 10, 29, 11, 21},
        {"frame wall 10 20 30 10 2", 150, 144, 11, 21, 12, 22},
        {"line wall 10 20 40 20 3", 150, 99,  // the square brush reaches past both ends
         25, 21, 25, 22},
        {"line wall 10 20 10 40", 150, 21, 10, 40, 11, 40},
        {"ellipse wall 100 100 10 5", 150, -1, 110, 100, 111, 100},
        {"poly wall 10 10 50 10 10 50", 150, -1, 11, 11, 40, 40},
        {"rect wall -5 -5 10 10", 150, 25, 0, 0, 5, 5},
        {"pixel wall 319 199", 150, 1, 319, 199, 318, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const CompiledPicture p = compiled(std::string(c.statement) + "\n");
        // A count of -1 means that only the two points are checked, as for the ellipse and the
        // polygon.
        if (c.pixels >= 0) {
            EXPECT_EQ(count(p, c.colour), c.pixels);
        }
        EXPECT_EQ(at(p, c.insideX, c.insideY), c.colour);
        EXPECT_EQ(at(p, c.outsideX, c.outsideY), 0);
    }
}

TEST(PictureDrawing, EllipseAndPolygonKeepTheirCornersAndSymmetry) {
    const CompiledPicture e = compiled("ellipse wall 100 100 10 5\n");
    // The ranges go one pixel past the radii 10 and 5, so the empty rim is compared too. ASSERT
    // stops at the first mismatch instead of reporting hundreds.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -11; dx <= 11; ++dx) {
            ASSERT_EQ(at(e, 100 + dx, 100 + dy), at(e, 100 - dx, 100 + dy)) << dx << "," << dy;
            ASSERT_EQ(at(e, 100 + dx, 100 + dy), at(e, 100 + dx, 100 - dy)) << dx << "," << dy;
        }
    // The radius itself is covered: 100 - 10 = 90 across and 100 - 5 = 95 up.
    EXPECT_EQ(at(e, 90, 100), 150);
    EXPECT_EQ(at(e, 100, 95), 150);
    // A thin spike keeps every corner pixel, and the inside is filled.
    const CompiledPicture t = compiled("poly wall 10 10 60 12 10 14\n");
    EXPECT_EQ(at(t, 10, 10), 150);
    EXPECT_EQ(at(t, 60, 12), 150);
    EXPECT_EQ(at(t, 10, 14), 150);
    EXPECT_EQ(at(t, 20, 12), 150);
    EXPECT_EQ(at(t, 30, 9), 0);
}

TEST(PictureDrawing, FloodFillsOnlyTheEnclosedArea) {
    // The frame covers x 10..29 and y 20..39 with a border of one pixel, which leaves 18x18 inside
    // for the flood. sky.3 is 160 + 3 = 163.
    const CompiledPicture p = compiled("frame wall 10 20 20 20\nflood sky.3 15 25\n");
    EXPECT_EQ(count(p, 163), 18 * 18);
    // A flood that leaked through the frame would reach this pixel.
    EXPECT_EQ(at(p, 5, 5), 0);
    EXPECT_EQ(at(p, 10, 20), 150);
}

TEST(PictureDrawing, DitherLevelsAndPatterns) {
    // The last number is the level, the share of the second colour in sixteenths: 0 gives none of
    // the 256 pixels and 16 all of them. Left out, as in the third picture, it acts like 8 and
    // gives 128.
    const CompiledPicture none = compiled("dither wall sky.0 0 20 16 16 0\n");
    EXPECT_EQ(count(none, 160), 0);
    const CompiledPicture all = compiled("dither wall sky.0 0 20 16 16 16\n");
    EXPECT_EQ(count(all, 160), 256);
    const CompiledPicture half = compiled("dither wall sky.0 0 20 16 16\n");
    EXPECT_EQ(count(half, 160), 128);
    EXPECT_NE(at(half, 0, 20), at(half, 1, 20));  // a checkerboard, not stripes

    // Two rows of wall, then one of sky.7, counted from the top of the shape: rows 20 and 21 are
    // 150, row 22 is 167, and row 23 starts over.
    const CompiledPicture stripes = compiled("pattern hstripes wall sky.7 0 20 10 12 2 1\n");
    for (int y = 20; y < 32; ++y) EXPECT_EQ(at(stripes, 3, y), (y - 20) % 3 < 2 ? 150 : 167) << y;
    // The same pattern written as a paint, with colons, must give the same picture down to the
    // last pixel.
    const CompiledPicture asPaint = compiled("rect hstripes:wall:sky.7:2:1 0 20 10 12\n");
    EXPECT_EQ(stripes.pixels, asPaint.pixels);
}

TEST(PictureDrawing, GradientsRunFromTheFirstToTheLastColourOfTheRamp) {
    const CompiledPicture v = compiled("gradient v sky 0 20 40 80\n");
    // The box covers rows 20..99. The first and the last row must be pure, with no mixing of
    // neighbouring colours, and the rows together use all eight colours of the ramp.
    EXPECT_EQ(colours(v, 0, 20, 39, 20), std::set<int>{160});
    EXPECT_EQ(colours(v, 0, 99, 39, 99), std::set<int>{167});
    EXPECT_EQ(colours(v, 0, 20, 39, 99).size(), 8u);
    // Colours climb down the picture: each quarter is darker than the one below it.
    double quarter[4] = {};
    // Sums the colour numbers in four bands of 20 rows. Comparing sums instead of single rows
    // leaves room for mixed colours where two steps of the ramp meet.
    for (int y = 20; y < 100; ++y)
        for (int x = 0; x < 40; ++x) quarter[(y - 20) / 20] += at(v, x, y);
    for (int q = 1; q < 4; ++q) EXPECT_GT(quarter[q], quarter[q - 1]) << q;
    // A range written backwards, 7-0, turns the ramp round: the leftmost column is 167 and the
    // rightmost 160.
    const CompiledPicture reversed = compiled("gradient h sky.7-0 0 20 40 10\n");
    EXPECT_EQ(colours(reversed, 0, 20, 0, 29), std::set<int>{167});
    EXPECT_EQ(colours(reversed, 39, 20, 39, 29), std::set<int>{160});
}

TEST(PictureDrawing, MaterialsUseOnlyTheirRampAndShowDetail) {
    for (const char* m : {"wood", "tiles", "fabric", "metal", "glass", "bricks", "speckle"}) {
        SCOPED_TRACE(m);
        // The box covers x 100..159 and y 40..79; the two points tested for 0 below lie one pixel
        // beyond its left and right sides.
        const CompiledPicture p = compiled(std::string("layer solid\nmaterial ") + m + " wood 100 40 60 40\n");
        const std::set<int> used = colours(p, 100, 40, 159, 79);
        for (int c : used) EXPECT_TRUE(c >= 30 && c <= 37) << c;
        // A flat fill would pass the range check above, so at least three of the ramp's eight
        // colours must show.
        EXPECT_GE(used.size(), 3u);
        EXPECT_EQ(at(p, 99, 40), 0);
        EXPECT_EQ(at(p, 160, 79), 0);
    }
}

TEST(PictureDrawing, PaletteHoldsFixedDeclaredAndRampColours) {
    const CompiledPicture p = compiled("");
    EXPECT_EQ(p.palette[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(p.palette[6], (Rgb{170, 85, 0}));
    EXPECT_EQ(p.palette[12], (Rgb{255, 85, 85}));
    EXPECT_EQ(p.palette[15], (Rgb{255, 255, 255}));
    EXPECT_EQ(p.palette[150], (Rgb{40, 40, 60}));
    EXPECT_EQ(p.palette[160], (Rgb{0, 0, 40}));
    EXPECT_EQ(p.palette[167], (Rgb{120, 160, 255}));
    for (int i = 161; i <= 167; ++i) EXPECT_GT(p.palette[i].blue, p.palette[i - 1].blue) << i;
    // The special colours have their fixed looks: water blue, deadly red-orange, springs green.
    const Rgb water = p.palette[254], deadly = p.palette[249], spring = p.palette[248];
    // The margins leave room to adjust the exact shades, as long as the main colour stays clearly
    // ahead.
    EXPECT_GT(water.blue, water.red + 100);
    EXPECT_GT(deadly.red, deadly.blue + 150);
    EXPECT_GT(spring.green, spring.red + 100);
    EXPECT_EQ(p.palette[100], (Rgb{0, 0, 0}));  // undeclared entries are black
}

TEST(PictureDrawing, MarkersLandLastAndZonesTakeTheirColours) {
    // A marker drawn before the background it stands on is still there at the end.
    const CompiledPicture p = compilePictureString(Palette +
                                                   "enemy vpatrol 200 120\n"
                                                   "start 1 10 100\nstart 2 20 100\nstart 3 30 100\n"
                                                   "rect wall 0 9 320 191\n"
                                                   "zone water rect 100 150 10 10\n"
                                                   "zone conveyorleft rect 50 180 20 2\n"
                                                   "zone conveyorright rect 80 180 20 2\n"
                                                   "zone climb rect 250 100 3 50\n");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ(at(p, 200, 120), 131);
    EXPECT_EQ(at(p, 10, 100), 251);
    EXPECT_EQ(at(p, 20, 100), 242);
    EXPECT_EQ(at(p, 30, 100), 243);
    EXPECT_EQ(at(p, 105, 155), 254);
    EXPECT_EQ(at(p, 55, 181), 246);
    EXPECT_EQ(at(p, 85, 181), 247);
    EXPECT_EQ(at(p, 251, 120), 253);
    // The three starts and the enemy; zones are not counted as markers.
    EXPECT_EQ(p.markers.size(), 4u);
}

// A striped belt: its colour and black in slanted stripes, and every 3-pixel run along it (what a
// commando's box sees) still holds its colour, so the belt carries him everywhere on it.
TEST(PictureDrawing, StripedConveyorsKeepTheirPullEverywhere) {
    for (const char* belt : {"conveyorleft", "conveyorright"}) {
        SCOPED_TRACE(belt);
        const CompiledPicture p = compiled(std::string("zone ") + belt + " rect 100 180 60 2 striped\n");
        const int colour = std::string(belt) == "conveyorleft" ? 246 : 247;
        EXPECT_GT(count(p, 0, 100, 180, 159, 181), 40);
        EXPECT_GT(count(p, colour, 100, 180, 159, 181), 40);
        // The window is 3 pixels wide and both rows high; the last one starts at x 157 and ends at
        // 159.
        for (int x = 100; x + 3 <= 160; ++x) EXPECT_GT(count(p, colour, x, 180, x + 2, 181), 0) << x;
        EXPECT_NE(at(p, 100, 180), at(p, 102, 180));
    }
    // The two directions lean opposite ways.
    const CompiledPicture left = compiled("zone conveyorleft rect 100 180 8 2 striped\n");
    const CompiledPicture right = compiled("zone conveyorright rect 100 180 8 2 striped\n");
    EXPECT_NE(at(left, 101, 181) == 0, at(right, 101, 181) == 0);
}

TEST(PictureDrawing, RepeatLetAndMirror) {
    // The steps add up per turn, and 0-5 is worked out to -5: the corners are (100,150),
    // (120,145), (140,140) and (160,135). The copies do not overlap, so 4 * 25 = 100 pixels.
    const CompiledPicture r = compiled("let gap 20\nlet top 150\nrepeat 4 gap 0-5\nrect wall 100 top 5 5\nend\n");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(at(r, 100 + 20 * k, 150 - 5 * k), 150) << k;
    EXPECT_EQ(count(r, 150), 100);

    // The steps of nested repeats add: 3 * 2 = 6 pixels, the farthest at (200 + 10, 50 + 2 * 10).
    const CompiledPicture nested = compiled("repeat 3 0 10\nrepeat 2 10 0\npixel wall 200 50\nend\nend\n");
    EXPECT_EQ(count(nested, 150), 6);
    EXPECT_EQ(at(nested, 210, 70), 150);

    const CompiledPicture moved =
        compiled("at 50 60\nrect wall 0 0 2 2\nrepeat 2 10 0\npixel wall 0 5\nend\nend\npixel wall 0 0\n");
    EXPECT_EQ(at(moved, 50, 60), 150);
    EXPECT_EQ(at(moved, 51, 61), 150);
    EXPECT_EQ(at(moved, 50, 65), 150);
    EXPECT_EQ(at(moved, 60, 65), 150);
    EXPECT_EQ(at(moved, 0, 0), 150);  // the move ends with its block
    // 4 from the square, 2 from the repeat inside the block and 1 after it.
    EXPECT_EQ(count(moved, 150), 7);

    // mirror left copies the left half onto the right, so x goes to 319 - x. It comes after both
    // shapes and takes both along.
    const CompiledPicture m = compiled("rect wall 0 50 40 10\nlayer solid\nline floor 50 110 100 180\nmirror left\n");
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
            if (y != 100) {  // markers are not mirrored
                ASSERT_EQ(at(m, 319 - x, y), at(m, x, y)) << x << "," << y;
            }
    EXPECT_EQ(at(m, 319, 55), 150);
}

TEST(PictureDrawing, TextUsesTheBuiltInLetters) {
    const CompiledPicture p = compiled("layer solid\ntext yellow 20 30 scale 2 LOPPU\n");
    EXPECT_GT(count(p, 14), 60);
    // 29 by 7 units doubled make a box of 58 by 14 pixels, x 20..77 and y 30..43. It holds exactly
    // two colours, the letters and the ground.
    EXPECT_EQ(colours(p, 20, 30, 20 + 29 * 2 - 1, 30 + 14 - 1).size(), 2u);
    EXPECT_EQ(count(p, 14, 0, 0, 19, 199), 0);
    EXPECT_EQ(count(p, 14, 0, 44, 319, 199), 0);
}

TEST(PictureDrawing, IncludesComeFromTheFolderOfTheSourceAndReportTheirOwnLines) {
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    std::filesystem::create_directories(dir / "shared");
    writeText(dir / "shared" / "house.pal", "colour back wall 150 40,40,60\n\ncolour solid wall 151 1,1,1\n");
    writeText(dir / "room.pic", "include house.pal\nrect wall 0 0 5 5\n" + Starts);
    const CompiledPicture p = compilePictureFile((dir / "room.pic").string(), {(dir / "shared").string()});
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_NE(p.errors[0].find("house.pal:3:"), std::string::npos) << p.errors[0];
    // The error does not stop the drawing, and the first declaration of wall stays in force.
    EXPECT_EQ(p.pixels[0], 150);
    ASSERT_EQ(p.filesRead.size(), 2u);
}
