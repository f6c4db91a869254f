// The PCX writer: the byte layout other readers need, and a faithful round trip through the game's loader.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/video.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/pictures/pcx_writer.h"

namespace {

// Checks a PCX encoder at three levels: its raw bytes, the game's loader and ImageMagick. Small
// generators make pixel patterns that strain the run-length coding, testPalette supplies the
// colours, and encodePcx or writePcx turns both into a file. For the byte checks, decodeRows reads
// the data back row by row into a Decoded, whose flags report layout errors apart from wrong
// pixels. The loader test works on the game's global buffers, so it sets the drawing flags and
// refills those buffers before each load.
struct Decoded {
    std::vector<uint8_t> rows;  // bytesPerLine per row, padding included
    bool runCrossedRow = false;
    bool zeroCount = false;
    size_t end = 0;  // offset after the image data
};

// A strict decoder: each row on its own, so a run that spills into the next row is caught.
Decoded decodeRows(const std::vector<uint8_t>& file, int bytesPerLine, int height) {
    Decoded d;
    // The image data starts after a 128-byte header. Reading through at() makes data that ends too
    // early throw instead of running past the vector.
    size_t at = 128;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < bytesPerLine) {
            const uint8_t b = file.at(at++);
            int count = 1;
            uint8_t v = b;
            // A byte with both top bits set holds a count in its low six bits and the next byte is
            // the value: 0xC5 0x07 gives five 7s. A pixel of 192 or more therefore needs a count
            // byte even when it stands alone.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                v = file.at(at++);
                if (count == 0) d.zeroCount = true;
            }
            // A spill is flagged but its surplus bytes are still stored, so after one the later
            // rows no longer start at multiples of bytesPerLine.
            if (x + count > bytesPerLine) d.runCrossedRow = true;
            for (int i = 0; i < count; ++i) d.rows.push_back(v);
            x += count;
        }
    }
    d.end = at;
    return d;
}

// Red equals the index, so no two entries are alike and a shifted palette shows. Entry 200 is red
// 200, green 55 and blue 1400 & 0xFF = 120.
std::vector<Rgb> testPalette() {
    std::vector<Rgb> p(256);
    for (int i = 0; i < 256; ++i)
        p[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>((i * 7) & 0xFF)};
    return p;
}

// The low byte comes first: 0x40 0x01 gives 320.
int word(const std::vector<uint8_t>& f, size_t at) { return f[at] | (f[at + 1] << 8); }

struct RowCase {
    const char* what;
    int width, height;
    std::vector<uint8_t> (*make)(int w, int h);
};

std::vector<uint8_t> allSame(int w, int h) { return std::vector<uint8_t>(w * h, 7); }
// Gives 192, 255, 192 and so on: neighbours differ, so nothing can be joined, yet each pixel costs
// two bytes.
std::vector<uint8_t> highValues(int w, int h) {
    std::vector<uint8_t> p(w * h);
    for (int i = 0; i < w * h; ++i) p[i] = static_cast<uint8_t>(192 + (i % 2) * 63);
    return p;
}
// Neighbours in a row differ by 37 modulo 256, so no runs form. As 37 is odd, 256 successive
// pixels of one row take 256 different values.
std::vector<uint8_t> everyValue(int w, int h) {
    std::vector<uint8_t> p(w * h);
    for (int i = 0; i < w * h; ++i) p[i] = static_cast<uint8_t>((i * 37 + i / 320) & 0xFF);
    return p;
}
std::vector<uint8_t> rowEndsMatchNextRow(int w, int h) {
    // Every row one colour, the same as the next row's start: a careless encoder joins the runs.
    std::vector<uint8_t> p(w * h);
    // With 6 rows, the first three are 200 and the last three 3. A row of 64 is also one pixel
    // more than a single count can hold.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * w + x] = static_cast<uint8_t>(y < h / 2 ? 200 : 3);
    return p;
}

}  // namespace

TEST(PcxWriter, RowsDecodeStrictlyAndHighValuesAreAlwaysRuns) {
    const RowCase cases[] = {
        {"one colour, 320 wide (runs cut at 63 and at the row end)", 320, 200, allSame},
        {"values 192 and 255 alternating (each needs a count byte)", 320, 4, highValues},
        {"every value in a busy picture", 320, 200, everyValue},
        {"rows of one high colour over each other", 64, 6, rowEndsMatchNextRow},
        {"odd width: padded to an even line", 5, 3, everyValue},
        {"one pixel wide", 1, 3, highValues},
    };
    const std::vector<Rgb> pal = testPalette();
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pixels = c.make(c.width, c.height);
        const std::vector<uint8_t> file = encodePcx(pixels.data(), c.width, c.height, pal.data());
        // The line length is read from the file because padding can make it longer than the
        // picture: 5 pixels need at least 6 bytes.
        const int bpl = word(file, 0x42);
        EXPECT_EQ(bpl % 2, 0);
        EXPECT_GE(bpl, c.width);
        const Decoded d = decodeRows(file, bpl, c.height);
        EXPECT_FALSE(d.runCrossedRow);
        EXPECT_FALSE(d.zeroCount);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < bpl; ++x)
                ASSERT_EQ(d.rows[y * bpl + x], x < c.width ? pixels[y * c.width + x] : 0) << "at " << x << "," << y;
        // The palette follows the data at once, after its 0x0C marker.
        ASSERT_EQ(d.end + 769, file.size());
        // The 769 above is the marker plus 256 * 3 palette bytes. That check must stop the test on
        // failure, since these lines index by the file's size.
        EXPECT_EQ(file[d.end], 0x0C);
        EXPECT_EQ(file[file.size() - 768 + 3 * 200], 200);
        EXPECT_EQ(file[file.size() - 768 + 3 * 200 + 1], 55);
    }
}

TEST(PcxWriter, HeaderFields) {
    const std::vector<uint8_t> pixels(320 * 200, 1);
    const std::vector<Rgb> pal = testPalette();
    const std::vector<uint8_t> f = encodePcx(pixels.data(), 320, 200, pal.data());
    // Offset, size in bytes and expected value. 319 and 199 are the last column and row, not the
    // width and height.
    struct Field {
        size_t at;
        int size;
        int value;
    } fields[] = {{0, 1, 10},  {1, 1, 5},    {2, 1, 1},    {3, 1, 8},      {4, 2, 0},   {6, 2, 0},
                  {8, 2, 319}, {10, 2, 199}, {0x41, 1, 1}, {0x42, 2, 320}, {0x44, 2, 1}};
    for (const Field& fl : fields) {
        SCOPED_TRACE(fl.at);
        EXPECT_EQ(fl.size == 1 ? f[fl.at] : word(f, fl.at), fl.value);
    }
}

// Everything written comes back through the game's own loader: pixels into the drawing target and
// LevelMap, the palette divided by 4.
TEST(PcxWriter, RoundTripThroughTheGameLoader) {
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    const std::vector<uint8_t> pixels = everyValue(320, 200);
    const std::vector<Rgb> pal = testPalette();
    const std::string path = (dir / "round.pcx").string();
    ASSERT_TRUE(writePcx(path, pixels.data(), 320, 200, pal.data()));

    for (int toBack = 0; toBack < 2; ++toBack) {
        SCOPED_TRACE(toBack ? "into BackBuffer" : "onto Screen");
        videoMode = GraphicsMode;
        drawToBackBuffer = static_cast<uint8_t>(toBack);
        // 0xEE marks untouched bytes. The picture's first and last pixels are 0 and 162, so a
        // picture loaded into the wrong buffer would change both corners checked below.
        std::memset(Screen, 0xEE, ScreenBytes);
        std::memset(BackBuffer, 0xEE, ScreenBytes);
        std::memset(LevelMap, 0xEE, ScreenBytes);
        // Cleared on each pass, so that the second cannot succeed on colours left by the first.
        std::memset(StoredPalette, 0, sizeof StoredPalette);
        loadPcx(path.c_str());
        const uint8_t* target = toBack ? BackBuffer : Screen;
        const uint8_t* other = toBack ? Screen : BackBuffer;
        EXPECT_EQ(std::memcmp(LevelMap, pixels.data(), ScreenBytes), 0);
        EXPECT_EQ(std::memcmp(target, pixels.data(), ScreenBytes), 0);
        EXPECT_EQ(other[0], 0xEE);
        EXPECT_EQ(other[ScreenBytes - 1], 0xEE);
        for (int i = 0; i < 256; ++i) {
            // The division drops the remainder: 255 becomes 63.
            ASSERT_EQ(StoredPalette[i].red, pal[i].red / 4) << i;
            ASSERT_EQ(StoredPalette[i].green, pal[i].green / 4) << i;
            ASSERT_EQ(StoredPalette[i].blue, pal[i].blue / 4) << i;
        }
    }
    // The flag is global and outlives this test.
    drawToBackBuffer = 0;
}

// ImageMagick, an independent reader, sees a 320x200 PCX whose every pixel has the palette colour we meant.
TEST(PcxWriter, ImageMagickReadsTheSamePicture) {
    if (std::string(IDENTIFY_PATH).empty() || std::string(CONVERT_PATH).empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    const std::vector<uint8_t> pixels = everyValue(320, 200);
    const std::vector<Rgb> pal = testPalette();
    const auto pcx = dir / "magick.pcx";
    ASSERT_TRUE(writePcx(pcx.string(), pixels.data(), 320, 200, pal.data()));

    const ProgramRun identify = runProgram(IDENTIFY_PATH, {"-format", "%m %w %h", pcx.string()});
    ASSERT_EQ(identify.status, 0) << identify.err;
    EXPECT_EQ(identify.out, "PCX 320 200");

    const auto rgb = dir / "pixels.rgb";
    // Raw 8-bit output is only red, green and blue for each pixel, with no header, so the size
    // must be exactly 192000 bytes.
    const ProgramRun convert = runProgram(CONVERT_PATH, {pcx.string(), "-depth", "8", "rgb:" + rgb.string()});
    ASSERT_EQ(convert.status, 0) << convert.err;
    const std::string bytes = readText(rgb);
    ASSERT_EQ(bytes.size(), 320u * 200u * 3u);
    for (int i = 0; i < 320 * 200; ++i) {
        const Rgb want = pal[pixels[i]];
        // Where char is signed, a byte of 200 would compare as -56 without the cast.
        ASSERT_EQ(static_cast<uint8_t>(bytes[i * 3]), want.red) << "pixel " << i;
        ASSERT_EQ(static_cast<uint8_t>(bytes[i * 3 + 1]), want.green) << "pixel " << i;
        ASSERT_EQ(static_cast<uint8_t>(bytes[i * 3 + 2]), want.blue) << "pixel " << i;
    }
}

TEST(PcxWriter, UnwritablePathFailsWithoutAFile) {
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    const std::vector<uint8_t> pixels(320 * 200, 0);
    const std::vector<Rgb> pal = testPalette();
    // Nothing creates the folder "missing", so the write must fail and leave no file behind.
    EXPECT_FALSE(writePcx((dir / "missing" / "x.pcx").string(), pixels.data(), 320, 200, pal.data()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "x.pcx"));
}
