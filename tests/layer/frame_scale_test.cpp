// The window's frame: whole factors per axis that cover the picture rectangle, and each screen pixel
// repeated that many times across and down through the colour lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "layer/frame_scale.h"
#include "layer/video.h"

namespace {

// Each factor is the size divided by 320 or 200, rounded up and held between 1 and 16. For 960x720
// that is 3 across and 4 down, since 720 / 200 = 3.6. One pixel over a whole multiple (321x201)
// already needs the next factor, and an empty rectangle still gets 1x1.
TEST(FrameScale, FactorsAreTheSmallestWholeOnesThatCoverTheRectangle) {
    struct {
        int width, height, across, down;
    } cases[] = {
        {960, 720, 3, 4}, {1280, 960, 4, 5},  {640, 480, 2, 3}, {320, 240, 1, 2},         {320, 200, 1, 1},
        {321, 201, 2, 2}, {1440, 1080, 5, 6}, {0, 0, 1, 1},     {100000, 100000, 16, 16},
    };
    for (const auto& c : cases) {
        const FrameFactors f = frameFactorsFor(c.width, c.height);
        EXPECT_EQ(f.across, c.across) << c.width << "x" << c.height;
        EXPECT_EQ(f.down, c.down) << c.width << "x" << c.height;
    }
}

TEST(FrameScale, EachPixelIsRepeatedThroughTheLookup) {
    std::vector<uint8_t> screen(ScreenBytes);
    // The row term keeps rows apart: i * 7 alone moves on by 192 (mod 256) per row and would
    // repeat every fourth row, hiding a wrong row index.
    for (int i = 0; i < ScreenBytes; ++i) screen[i] = static_cast<uint8_t>(i * 7 + i / ScreenWidth);
    uint32_t lookup[256];
    // The odd multiplier gives 256 different colours. Their top byte is 0xFF, so none can equal
    // the 0xDEADBEEF filler.
    for (int i = 0; i < 256; ++i) lookup[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203);
    for (FrameFactors f : {FrameFactors{1, 1}, FrameFactors{3, 4}, FrameFactors{2, 1}, FrameFactors{1, 3}}) {
        const int width = ScreenWidth * f.across, height = ScreenHeight * f.down;
        const int pitchPixels = width + 5;  // rows further apart than their width, as textures may be
        std::vector<uint32_t> out(static_cast<size_t>(pitchPixels) * height, 0xDEADBEEFu);
        // The pitch is passed in bytes, hence four per pixel.
        scaleFrame(screen.data(), lookup, f, out.data(), pitchPixels * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitchPixels; ++x) {
                // With factors 3x4, output pixel (7, 9) shows screen pixel (2, 2). The five pixels
                // past the width must keep the filler.
                const uint32_t want =
                    x < width ? lookup[screen[(y / f.down) * ScreenWidth + x / f.across]] : 0xDEADBEEFu;
                ASSERT_EQ(out[static_cast<size_t>(y) * pitchPixels + x], want)
                    << f.across << "x" << f.down << " at " << x << "," << y;
            }
    }
}

TEST(FrameScale, RowsAloneFillTheirBandAndNothingElse) {
    std::vector<uint8_t> screen(ScreenBytes);
    for (int i = 0; i < ScreenBytes; ++i) screen[i] = static_cast<uint8_t>(i * 13 + i / ScreenWidth);
    uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) lookup[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x030201);
    const FrameFactors f{3, 4};
    const int width = ScreenWidth * f.across, height = ScreenHeight * f.down;
    // The first row, one in the middle, the last, and rows past either end clipped away.
    for (auto [from, to] :
         {std::pair{0, 1}, std::pair{57, 123}, std::pair{199, 200}, std::pair{-5, 3}, std::pair{198, 260}}) {
        std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0xDEADBEEFu);
        // The output pointer belongs to the first row left after clipping, not to `from`. For
        // -5..3 it is row 0; for 198..260 it is output row 792, and only rows 792 to 799 are
        // written.
        const int first = std::max(from, 0), last = std::min(to, ScreenHeight);
        scaleFrameRows(screen.data(), lookup, f, from, to, out.data() + static_cast<size_t>(first) * f.down * width,
                       width * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inBand = y / f.down >= first && y / f.down < last;
                const uint32_t want = inBand ? lookup[screen[(y / f.down) * ScreenWidth + x / f.across]] : 0xDEADBEEFu;
                ASSERT_EQ(out[static_cast<size_t>(y) * width + x], want)
                    << from << ".." << to << " at " << x << "," << y;
            }
    }
}

}  // namespace
