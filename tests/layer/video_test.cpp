/*
 * Pins down which bytes of the 320 by 200 buffers a pixel, a line, a clear and a frame copy may
 * change, and what a copy costs on the game's clock. Every test starts in graphics mode with
 * zeroed buffers and drawing aimed at Screen. Expected offsets are checked and nonzero bytes
 * counted, so a stray write fails as surely as a missing one. Two globals steer the drawing,
 * drawToBackBuffer and videoMode; tests set them directly and the fixture puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layer/platform.h"
#include "layer/video.h"

namespace {

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends SetUp before the buffers are touched, and the test body is
        // then skipped.
        ASSERT_TRUE(allocateBuffers());
        setGraphicsMode();
        drawToBackBuffer = 0;
        memset(Screen, 0, ScreenBytes);
        memset(BackBuffer, 0, ScreenBytes);
        memset(LevelMap, 0, ScreenBytes);
    }
    void TearDown() override {
        drawToBackBuffer = 0;
        videoMode = GraphicsMode;
    }
    // Colour 0 can't be told from an untouched byte, so tests that count must draw in other
    // colours.
    static int countNonZero(const uint8_t* buffer) {
        int n = 0;
        for (int i = 0; i < ScreenBytes; i++) n += buffer[i] != 0;
        return n;
    }
};

TEST_F(VideoTest, PutPixelDropsEveryPointOffTheScreen) {
    // Points just past an edge matter most: unchecked, (320, 0) would land at offset 320, the
    // first pixel of row 1, and (0, -1) would land 320 bytes before the buffer.
    const int outside[][2] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-1, -1}, {320, 200}, {100000, 5}, {5, -100000}};
    for (const auto& p : outside) {
        putPixel(p[0], p[1], 9);
        drawToBackBuffer = 1;
        putPixel(p[0], p[1], 9);
        drawToBackBuffer = 0;
    }
    EXPECT_EQ(countNonZero(Screen), 0);
    EXPECT_EQ(countNonZero(BackBuffer), 0);
    EXPECT_EQ(countNonZero(LevelMap), 0);
}

TEST_F(VideoTest, PutPixelCornersLandAtTheirOffsets) {
    // The third number is y * 320 + x: (17, 3) gives 977, and (319, 199) gives 63999, the last
    // byte.
    const int cases[][3] = {{0, 0, 0}, {319, 0, 319}, {0, 199, 63680}, {319, 199, 63999}, {17, 3, 977}};
    for (const auto& c : cases) {
        memset(Screen, 0, ScreenBytes);
        putPixel(c[0], c[1], 5);
        EXPECT_EQ(Screen[c[2]], 5) << c[0] << "," << c[1];
        EXPECT_EQ(countNonZero(Screen), 1);
    }
}

TEST_F(VideoTest, BackBufferSwitchRedirectsWritesButNotReads) {
    Screen[10 * 320 + 10] = 3;
    drawToBackBuffer = 1;
    putPixel(10, 10, 44);
    EXPECT_EQ(BackBuffer[10 * 320 + 10], 44);
    EXPECT_EQ(Screen[10 * 320 + 10], 3);
    // The two buffers hold different colours at this point, so 3 proves the read came from Screen.
    EXPECT_EQ(getPixel(10, 10), 3);
    EXPECT_EQ(countNonZero(Screen), 1);
}

TEST_F(VideoTest, ClearScreenIgnoresTheBackBufferSwitch) {
    BackBuffer[123] = 8;
    drawToBackBuffer = 1;
    clearScreen(77);
    for (int i = 0; i < ScreenBytes; i++) ASSERT_EQ(Screen[i], 77);
    EXPECT_EQ(BackBuffer[123], 8);
    EXPECT_EQ(countNonZero(BackBuffer), 1);
}

TEST_F(VideoTest, TextModeDrawsNothingAndReadsZero) {
    Screen[5 * 320 + 5] = 12;
    videoMode = TextMode;
    putPixel(6, 6, 9);
    clearScreen(4);
    // The 12 is still in memory, as the switch back to graphics mode shows; the zero comes from
    // the mode alone.
    EXPECT_EQ(getPixel(5, 5), 0);
    videoMode = GraphicsMode;
    EXPECT_EQ(getPixel(5, 5), 12);
    EXPECT_EQ(getPixel(6, 6), 0);
    EXPECT_EQ(countNonZero(Screen), 1);
}

struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> points;  // every pixel the line must set (and no other)
};

// The expected points fit an error that grows by the short side and steps on reaching the long
// side, which is then subtracted. For (0, 0)-(5, 2) it runs 2, 4, 6 (step, leaves 1), 3, 5 (step,
// leaves 0), 2.
TEST_F(VideoTest, LinesPlotExactlyTheirPixels) {
    std::vector<std::pair<int, int>> row8;
    for (int x = 0; x < 320; x++) row8.push_back({x, 8});
    const LineCase cases[] = {
        {0, 8, 319, 8, row8},
        {5, 5, 5, 5, {{5, 5}}},
        // y-major with |dx| < |dy|: 11 pixels, x steps where the error passes the long side.
        {0, 0, 3, 10, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9}, {3, 10}}},
        // |dx| = |dy| counts as y-major: a pure diagonal.
        {2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        // Right to left and bottom to top.
        {6, 1, 2, 0, {{6, 1}, {5, 1}, {4, 0}, {3, 0}, {2, 0}}},
        // An odd long side starts the error at its half rounded down (5 / 2 = 2).
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        // Drawn from its first point: the reverse of (0, 0)-(3, 10) is not the same set of pixels.
        {3, 10, 0, 0, {{3, 10}, {3, 9}, {2, 8}, {2, 7}, {2, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        // Clipped pixel by pixel: only the part on the screen is drawn.
        {-2, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const LineCase& c : cases) {
        memset(Screen, 0, ScreenBytes);
        drawLine(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                 static_cast<int16_t>(c.y2), 7);
        for (const auto& p : c.points) EXPECT_EQ(Screen[p.second * 320 + p.first], 7) << p.first << "," << p.second;
        // Every listed point is set and the count equals the list's length, so no other pixel was
        // drawn. This needs lists without duplicates.
        EXPECT_EQ(countNonZero(Screen), static_cast<int>(c.points.size()))
            << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(VideoTest, LineFollowsTheBackBufferSwitch) {
    drawToBackBuffer = 1;
    drawLine(0, 8, 319, 8, 7);
    EXPECT_EQ(countNonZero(Screen), 0);
    EXPECT_EQ(countNonZero(BackBuffer), 320);
}

TEST_F(VideoTest, FrameCopyFromRowNineKeepsTheStatusLine) {
    for (int i = 0; i < ScreenBytes; i++) {
        Screen[i] = 1;
        // The values run from 2 to 201, so a copied byte is never the 1 that marks an untouched
        // one. The pattern shifts by 120 from row to row, which exposes a copy that is one row
        // off.
        BackBuffer[i] = static_cast<uint8_t>(2 + i % 200);
    }
    copyToScreen(9);
    for (int i = 0; i < 9 * 320; i++) ASSERT_EQ(Screen[i], 1) << i;
    // 61120 is the rest of the screen: 64000 less 9 rows of 320.
    EXPECT_EQ(memcmp(Screen + 9 * 320, BackBuffer + 9 * 320, 61120), 0);
    copyToScreen(0);
    EXPECT_EQ(memcmp(Screen, BackBuffer, ScreenBytes), 0);
}

TEST_F(VideoTest, FrameCopyAddsTheFrameCost) {
    const uint32_t before = platformMillis();
    copyToScreen(9);
    // Exact equality requires that nothing but the copy moves this clock between the two readings.
    EXPECT_EQ(platformMillis() - before, static_cast<uint32_t>(platformFrameCostMs()));
    EXPECT_EQ(platformFrameCostMs(), 12);
}

}  // namespace
