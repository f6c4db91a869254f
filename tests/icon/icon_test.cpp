// The icon source's rules, the scaling to the desktop's sizes, and the built icons themselves.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "tools/icon/icon_source.h"

namespace {
// Pixels lie row after row with four bytes each and no padding, so in a 2-wide image pixel (1, 1)
// starts at byte 12. The pointer leads into the image's own storage, so the image must outlive it,
// and nothing checks x and y against the size.
const uint8_t* pixel(const IconImage& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
}
}  // namespace

TEST(IconSource, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"size 2 1\ncolour a 1,2,3\npixels\na\n", "line 4: a row of 1 pixels, not 2"},
        {"size 1 1\npixels\nz\n", "line 3: no colour named 'z'"},
        {"size 1 1\ncolour a 1,2,3\ncolour a 4,5,6\n", "line 3: colour 'a' named twice"},
        {"size 1 1\ncolour ab 1,2,3\n", "line 2: colour needs one character and R,G,B (0..255)"},
        {"size 1 1\ncolour a 1,2,300\n", "line 2: colour needs one character and R,G,B (0..255)"},
        {"pixels\n", "line 1: pixels before size"},
        {"size 1 2\npixels\n.\n", "line 3: 1 pixel rows, not 2"},
        {"size 1 1\npixels\n.\n.\n", "line 4: more pixel rows than the size says"},
        {"paint 1\n", "line 1: unknown statement 'paint'"},
        {"size 1 1\n", "line 1: no pixels"},
    };
    for (const Case& c : cases) {
        // Both are made afresh for each case, so a message left by an earlier one cannot match.
        IconImage image;
        std::string error;
        EXPECT_FALSE(parseIconSource(c.text, image, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(IconSource, ScalingKeepsWholeMultiplesSharpAndAveragesTheRest) {
    IconImage image;
    std::string error;
    // A red and a transparent pixel over a blue and a white one; comments and blank lines between.
    ASSERT_TRUE(parseIconSource("size 2 2   # tiny\ncolour r 255,0,0\ncolour b 0,0,255\ncolour w 255,255,255\n"
                                "pixels\nr.\n\nbw\n",
                                image, error))
        << error;
    // At twice the size each source pixel fills a 2x2 block, so halving x and y finds the pixel to
    // expect.
    const IconImage big = scaleIcon(image, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* want = pixel(image, x / 2, y / 2);
            const uint8_t* got = pixel(big, x, y);
            EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4)) << x << "," << y;
        }
    // One pixel of all four: the colours of the three that show, weighted alike; three quarters covered.
    const IconImage one = scaleIcon(image, 1);
    // Red and blue are (255 + 0 + 255) / 3 = 170 and green is 255 / 3 = 85, as the transparent
    // pixel adds no colour. It does count for the cover: 3 * 255 / 4 = 191.25, kept as 191.
    const uint8_t* p = pixel(one, 0, 0);
    EXPECT_EQ(p[0], 170);
    EXPECT_EQ(p[1], 85);
    EXPECT_EQ(p[2], 170);
    EXPECT_EQ(p[3], 191);
    // A size between: 3 from 2, the middle pixel shares all four.
    const IconImage three = scaleIcon(image, 3);
    // Each target pixel spans two thirds of a source pixel, so the corners stay inside one source
    // pixel while the middle takes a third from either side.
    EXPECT_EQ(std::vector<uint8_t>(pixel(three, 0, 0), pixel(three, 0, 0) + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(three, 2, 0)[3], 0) << "the transparent corner stays transparent";
    EXPECT_EQ(pixel(three, 1, 1)[3], 191);
}

TEST(IconSource, TheBuiltIconsHaveTheirSizesAndAreNotEmpty) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::string(ICON_DIR) + "/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/dorvanto.png";
        std::ifstream in(name, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature takes 8 bytes and the header chunk 25, which makes 33. A file that is not
        // there reads as empty and stops the test here, before the fixed offsets below are used.
        ASSERT_GT(bytes.size(), 33u) << name;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1, bytes.begin() + 4), (std::vector<uint8_t>{'P', 'N', 'G'}));
        // PNG stores numbers with the highest byte first, so 0, 0, 1, 0 gives 256. Width follows
        // the signature, chunk length and chunk type, at 8 + 4 + 4 = 16, and height comes at 20.
        auto word = [&](size_t at) {
            return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
                   bytes[at + 3];
        };
        EXPECT_EQ(word(16), static_cast<uint32_t>(size)) << name;
        EXPECT_EQ(word(20), static_cast<uint32_t>(size)) << name;
        EXPECT_EQ(bytes[24], 8);  // 8 bits a channel
        EXPECT_EQ(bytes[25], 6);  // RGBA
    }
}
