// The title's background: its palette, the texture and its smoothing, and the drifting checkerboard window.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "layer/palette.h"
#include "layer/random.h"
#include "layer/video.h"
#include "play/enemies.h"
#include "shell/story_screen.h"
#include "shell/title_texture.h"

namespace {
// Drawing without a display: the buffers and the mode switch the pixel primitives test.
void prepareBuffers() {
    ASSERT_TRUE(allocateBuffers());
    videoMode = GraphicsMode;
    drawToBackBuffer = 0;
}
}  // namespace

// The expected values follow one ramp mirrored about the middle: colours 100+i and 163-i are equal
// for i from 0 to 31, with red 2i, green i/4 rounded down and blue 63-2i. For 147, i is 16, which
// gives 32, 4, 31.
TEST(TitleTexture, PaletteRunsBlueToRedAndBack) {
    prepareBuffers();
    seedRandom(1);
    buildTitleTexture();
    struct Case {
        int colour, red, green, blue;
    };
    // The rows take both ends, the two middle colours 131 and 132, and 104, the first step at
    // which i/4 reaches 1.
    const Case cases[] = {{100, 0, 0, 63},  {101, 2, 0, 61},  {104, 8, 1, 55}, {131, 62, 7, 1},
                          {132, 62, 7, 1},  {147, 32, 4, 31}, {162, 2, 0, 61}, {163, 0, 0, 63}};
    for (const Case& c : cases) {
        EXPECT_EQ(StoredPalette[c.colour].red, c.red) << c.colour;
        EXPECT_EQ(StoredPalette[c.colour].green, c.green) << c.colour;
        EXPECT_EQ(StoredPalette[c.colour].blue, c.blue) << c.colour;
    }
}

TEST(TitleTexture, RingsWithNoiseSmoothedInPlace) {
    prepareBuffers();
    seedRandom(77);
    // Seeding with 77 before both runs makes the two noise sequences equal, so the texture has to
    // draw one random number per pixel, row by row, as the loop below does.
    buildTitleTexture();
    // The same noise again, and the smoothing as a reader of the rule would do it: top to bottom, left to
    // right, each pixel seeing its already smoothed neighbours above and to the left.
    seedRandom(77);
    std::vector<int> expected(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int d = pixelDistance(x, y, 160, 100);
            // Distance 0 at the centre gives 101 to 103, and the corner's 188 / 8 = 23 gives 124
            // to 126. Those are the bounds checked at the end.
            expected[y * 320 + x] = d / 8 + nextRandom() % 3 + 101;
        }
    // Rows 0 and 199 keep their raw noise, since they lack a row above or below. Column 0 takes
    // the last pixel of the row above as its left neighbour. The added 1 cannot push a value out
    // of range: four times 126 plus 1, divided by 4, is still 126.
    for (int at = 320; at < 199 * 320; ++at)
        expected[at] = (expected[at + 320] + expected[at - 320] + expected[at - 1] + expected[at] + 1) / 4;
    for (int at = 0; at < 64000; ++at) {
        ASSERT_EQ(BackBuffer[at], expected[at]) << "pixel " << at % 320 << "," << at / 320;
        ASSERT_GE(BackBuffer[at], 101);
        ASSERT_LE(BackBuffer[at], 126);
    }
    EXPECT_EQ(pixelDistance(0, 0, 160, 100), 188);  // sqrt(35600) = 188.68
    // Offsets of 3 and 4 make an exact 5, while the corner's 188.68 above shows that the root is
    // cut, not rounded.
    EXPECT_EQ(pixelDistance(163, 104, 160, 100), 5);
}

TEST(TitleTexture, RedrawComesOnTheThirdOrFourthCall) {
    prepareBuffers();
    for (int at = 0; at < 64000; ++at) BackBuffer[at] = static_cast<uint8_t>(100 + at % 60);
    memset(Screen, 0, ScreenBytes);
    seedRandom(5);
    titleAnimCounter = 0;
    int calls = 0, threes = 0, fours = 0;
    for (int step = 0; step < 400; ++step) {
        titleAnimStep();
        ++calls;
        // A counter back at 0 after the call is the sign that this call redrew.
        if (titleAnimCounter == 0) {
            ASSERT_TRUE(calls == 3 || calls == 4) << "a redraw after " << calls << " calls";
            (calls == 3 ? threes : fours)++;
            calls = 0;
        }
    }
    // At three or four calls each, 400 calls hold 100 to 133 redraws, so both lengths must turn up
    // more than ten times with this seed.
    EXPECT_GT(threes, 10);
    EXPECT_GT(fours, 10);
}

TEST(TitleTexture, WindowDriftsTwoPixelsAndPicksNewTargets) {
    prepareBuffers();
    seedRandom(9);
    titleViewX = 160;
    titleViewY = 40;
    titleTargetX = 10;
    titleTargetY = 10;
    titleAnimCounter = 100;  // the next call redraws
    titleAnimStep();
    EXPECT_EQ(titleViewX, 158);  // two steps towards the target on each axis
    EXPECT_EQ(titleViewY, 38);

    // One pixel short on x and already there on y: the view must end on 10, not run past it to 9.
    titleViewX = 11;
    titleViewY = 10;
    titleAnimCounter = 100;
    titleAnimStep();
    // Arrived: a new target somewhere in the texture's range.
    EXPECT_EQ(titleViewX, 10);
    EXPECT_EQ(titleViewY, 10);
    EXPECT_TRUE(titleTargetX != 10 || titleTargetY != 10);
    for (int i = 0; i < 2000; ++i) {
        // Setting the counter high again makes each pass a redraw instead of waiting three or four
        // calls.
        titleAnimCounter = 100;
        titleAnimStep();
        ASSERT_GE(titleTargetX, 0);
        ASSERT_LT(titleTargetX, 320);
        ASSERT_GE(titleTargetY, 0);
        // The window shows 136 rows at two per texture row, so it reads 68 rows down. From target
        // row 64 the furthest read is (64 + 67) * 320 + 319 + 318 = 42557, well inside the 64000
        // pixels.
        ASSERT_LT(titleTargetY, 65);
    }
}

TEST(TitleTexture, CheckerboardKeepsThePictureInFront) {
    prepareBuffers();
    for (int at = 0; at < 64000; ++at) BackBuffer[at] = static_cast<uint8_t>(100 + (at * 7) % 64);
    for (int at = 0; at < 64000; ++at) Screen[at] = 0;
    // 41 and 21 are both odd, so this is the lower right pixel of a 2x2 cell, one the checkerboard
    // would otherwise paint.
    const int pictureX = 41, pictureY = 21;  // a pixel of the title picture on an odd diagonal cell
    Screen[pictureY * 320 + pictureX] = 50;
    // 99 is the highest colour below the texture's 100 to 163, so it must survive as part of the
    // picture.
    Screen[10 * 320 + 20] = 99;
    Screen[12 * 320 + 30] = 150;  // texture colours are drawn over
    Screen[150 * 320 + 10] = 0;
    seedRandom(3);
    titleViewX = 300;
    titleViewY = 20;
    // The target lies one redraw away, so the view is at 300,22 when the window is drawn, and the
    // source formula below can use those numbers.
    titleTargetX = 300;
    titleTargetY = 22;
    titleAnimCounter = 100;
    titleAnimStep();
    ASSERT_EQ(titleViewX, 300);
    ASSERT_EQ(titleViewY, 22);
    // Rows are halved because each texture row covers two screen rows; columns are not, so x must
    // be the even left column of a cell.
    auto source = [](int x, int y) { return BackBuffer[(22 + y / 2) * 320 + 300 + x]; };
    EXPECT_EQ(Screen[0], source(0, 0));
    EXPECT_EQ(Screen[1 * 320 + 1], source(0, 0)) << "the diagonal pixel repeats the cell";
    EXPECT_EQ(Screen[1], 0) << "the other two pixels of a cell stay";
    EXPECT_EQ(Screen[1 * 320], 0);
    // 300 + 318 = 618 runs on into the following texture row, at column 298.
    EXPECT_EQ(Screen[0 * 320 + 318], source(318, 0)) << "past column 319 the next texture row";
    EXPECT_EQ(Screen[12 * 320 + 30], source(30, 12));
    EXPECT_EQ(Screen[pictureY * 320 + pictureX], 50);
    EXPECT_EQ(Screen[10 * 320 + 20], 99);
    // Rows 134 and 135 form the last cell row, read from texture row 22 + 67 = 89.
    EXPECT_EQ(Screen[134 * 320 + 2], source(2, 134));
    EXPECT_EQ(Screen[136 * 320 + 2], 0) << "only the top 136 rows";
    EXPECT_EQ(Screen[150 * 320 + 10], 0);
}

TEST(StoryScreen, OverlayFillsOnlyBlackPixels) {
    prepareBuffers();
    for (int at = 0; at < 64000; ++at) {
        BackBuffer[at] = static_cast<uint8_t>(100 + at % 64);
        // A third of the pixels are black, the others 13 and 200, one below and one above the
        // texture's colours. The overlay tests for 0 alone, unlike the title window, which also
        // replaces texture colours.
        Screen[at] = static_cast<uint8_t>(at % 3 == 0 ? 0 : at % 3 == 1 ? 13 : 200);
    }
    overlayBackBuffer();
    for (int at = 0; at < 64000; ++at) {
        const uint8_t expected = at % 3 == 0 ? BackBuffer[at] : at % 3 == 1 ? 13 : 200;
        ASSERT_EQ(Screen[at], expected) << "pixel " << at % 320 << "," << at / 320;
    }
}
