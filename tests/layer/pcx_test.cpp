#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/video.h"
#include "tests/layer/probe_runs.h"

namespace {

// Palette bytes of 0xC0 read as picture data are runs of count 0: they store nothing, so a test
// whose data end early sees only the palette marker (a literal 0x0C) after its own pixels.
std::vector<uint8_t> quietPalette() { return std::vector<uint8_t>(768, 0xC0); }

std::vector<uint8_t> rampPalette() {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; i++) palette[i] = static_cast<uint8_t>(i * 7);
    return palette;
}

class PcxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(allocateBuffers());
        setGraphicsMode();
        drawToBackBuffer = 0;
        memset(Screen, 0xAA, ScreenBytes);
        memset(BackBuffer, 0xBB, ScreenBytes);
        memset(LevelMap, 0xCC, ScreenBytes);
    }
    void TearDown() override { drawToBackBuffer = 0; }
    // Loads a 320x200 picture whose data are the given bytes.
    void load(const std::vector<uint8_t>& data, const std::vector<uint8_t>& palette = quietPalette()) {
        loadFile(pcxFile(0, 0, 319, 199, data, palette));
    }
    void loadFile(const std::vector<uint8_t>& file) {
        const std::string path = folder + "/picture.pcx";
        writeBytes(path, file);
        loadPcx(path.c_str());
    }
    TempFolder scratch;
    const std::string folder = scratch.path;
};

TEST_F(PcxTest, RunAtTheStartFillsScreenAndLevelMap) {
    load({0xC5, 0x07, 0x01});
    for (int x = 0; x < 5; x++) {
        EXPECT_EQ(Screen[x], 7);
        EXPECT_EQ(LevelMap[x], 7);
    }
    EXPECT_EQ(Screen[5], 1);
    EXPECT_EQ(LevelMap[5], 1);
    // The decoder reads on into the palette marker; then the file ends and the rest stays.
    EXPECT_EQ(Screen[6], 0x0C);
    EXPECT_EQ(Screen[7], 0xAA);
    EXPECT_EQ(LevelMap[7], 0xCC);
}

TEST_F(PcxTest, CountZeroRunConsumesItsValueAndStoresNothing) {
    load({0xC0, 0x09, 0x03});
    EXPECT_EQ(Screen[0], 3);
    EXPECT_EQ(Screen[1], 0x0C);
    EXPECT_EQ(Screen[2], 0xAA);
}

TEST_F(PcxTest, HighValuesOnlyComeFromRuns) {
    load({0xC1, 0xC3, 0xC2, 0xFF, 0x05});
    EXPECT_EQ(Screen[0], 0xC3);
    EXPECT_EQ(Screen[1], 0xFF);
    EXPECT_EQ(Screen[2], 0xFF);
    EXPECT_EQ(Screen[3], 0x05);
}

TEST_F(PcxTest, RunCrossesIntoTheNextRow) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 315; i++) data.push_back(1);
    data.push_back(0xCA);
    data.push_back(9);
    load(data);
    for (int x = 315; x < 320; x++) EXPECT_EQ(Screen[x], 9);
    for (int x = 0; x < 5; x++) {
        EXPECT_EQ(Screen[320 + x], 9);
        EXPECT_EQ(LevelMap[320 + x], 9);
    }
    EXPECT_EQ(Screen[326], 0xAA);
}

TEST_F(PcxTest, PaletteIsDividedByFour) {
    std::vector<uint8_t> palette(768, 0);
    palette[0] = 255;
    palette[1] = 128;
    palette[2] = 3;
    palette[765] = 4;
    palette[766] = 7;
    palette[767] = 252;
    load({0x00}, palette);
    EXPECT_EQ(StoredPalette[0].red, 63);
    EXPECT_EQ(StoredPalette[0].green, 32);
    EXPECT_EQ(StoredPalette[0].blue, 0);
    EXPECT_EQ(StoredPalette[255].red, 1);
    EXPECT_EQ(StoredPalette[255].green, 1);
    EXPECT_EQ(StoredPalette[255].blue, 63);
}

TEST_F(PcxTest, PaletteIsReadFromTheEndAndRegistersAreLeftAlone) {
    // The marker byte before the palette is not checked, and the colour registers stay as they were.
    std::vector<uint8_t> file = pcxFile(0, 0, 319, 199, {0x00}, rampPalette());
    file[file.size() - 769] = 0x00;
    blackPalette();
    loadFile(file);
    EXPECT_EQ(StoredPalette[1].red, (3 * 7) / 4);
    uint8_t r, g, b;
    getPaletteEntry(1, r, g, b);
    EXPECT_EQ(r + g + b, 0);
}

TEST_F(PcxTest, BackBufferSwitchLeavesScreenUntouched) {
    drawToBackBuffer = 1;
    load(pcxEncode(std::vector<uint8_t>(64000, 4), 320, 200));
    for (int i = 0; i < ScreenBytes; i++) {
        ASSERT_EQ(Screen[i], 0xAA) << i;
        ASSERT_EQ(BackBuffer[i], 4) << i;
        ASSERT_EQ(LevelMap[i], 4) << i;
    }
}

TEST_F(PcxTest, WholePictureRoundTrips) {
    std::vector<uint8_t> pixels(64000);
    for (int i = 0; i < 64000; i++) pixels[i] = static_cast<uint8_t>((i / 320) * 3 + (i % 320) / 40);
    load(pcxEncode(pixels, 320, 200));
    EXPECT_EQ(memcmp(Screen, pixels.data(), ScreenBytes), 0);
    EXPECT_EQ(memcmp(LevelMap, pixels.data(), ScreenBytes), 0);
}

TEST_F(PcxTest, SmallPictureKeepsTheFullRowStrideInLevelMap) {
    // A 4x2 picture: row 1 lands at offset 320, not 4.
    loadFile(pcxFile(0, 0, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8}, rampPalette()));
    EXPECT_EQ(LevelMap[0], 1);
    EXPECT_EQ(LevelMap[3], 4);
    EXPECT_EQ(LevelMap[4], 0xCC);
    EXPECT_EQ(LevelMap[320], 5);
    EXPECT_EQ(Screen[323], 8);
}

TEST_F(PcxTest, OversizedPictureStaysInsideTheBuffers) {
    // 400x300, all runs of 63: every pixel inside 320x200 is drawn, the rest dropped.
    std::vector<uint8_t> data;
    for (int i = 0; i < 400 * 300 / 63 + 2; i++) {
        data.push_back(0xFF);
        data.push_back(0x11);
    }
    loadFile(pcxFile(0, 0, 399, 299, data, rampPalette()));
    for (int i = 0; i < ScreenBytes; i++) {
        ASSERT_EQ(Screen[i], 0x11) << i;
        ASSERT_EQ(LevelMap[i], 0x11) << i;
    }
}

TEST_F(PcxTest, HugeHeaderDoesNotRunAwayOnAShortFile) {
    loadFile(pcxFile(0, 0, 0xFFFF, 0xFFFF, {0xC3, 0x02}, quietPalette()));
    EXPECT_EQ(Screen[2], 2);
    EXPECT_EQ(Screen[4], 0xAA);
    EXPECT_EQ(Screen[320], 0xAA);  // row 0 of this picture is 65536 pixels long
}

TEST_F(PcxTest, LastRunPassingThePictureEndStopsAtTheEnd) {
    // 320x200 in runs of 63: 1016 runs reach 64008 pixels, 8 past the end; row 200 must stay untouched.
    std::vector<uint8_t> data;
    for (int i = 0; i < 1016; i++) {
        data.push_back(0xFF);
        data.push_back(0x21);
    }
    load(data);
    EXPECT_EQ(Screen[63999], 0x21);
    EXPECT_EQ(LevelMap[63999], 0x21);
}

TEST_F(PcxTest, TruncatedAndTinyFilesAreSafe) {
    const std::vector<std::vector<uint8_t>> files = {
        {},                                                  // empty
        {10, 5, 1},                                          // header cut short
        pcxFile(0, 0, 319, 199, {}, {}),                     // header only
        pcxFile(0, 0, 319, 199, {0xC4}, {}),                 // ends inside a run
        pcxFile(0, 0, 319, 199, {0xC5, 0x06, 1, 2, 3}, {}),  // data, no palette
    };
    StoredPalette[9] = {1, 2, 3};
    for (const auto& file : files) {
        memset(Screen, 0xAA, ScreenBytes);
        loadFile(file);
    }
    // Shorter than header + palette: the stored palette is not touched.
    EXPECT_EQ(StoredPalette[9].red, 1);
    EXPECT_EQ(StoredPalette[9].blue, 3);
}

TEST_F(PcxTest, InvertedCornersGiveAnEmptyPicture) {
    loadFile(pcxFile(10, 10, 5, 5, {1, 2, 3}, rampPalette()));
    for (int i = 0; i < ScreenBytes; i++) ASSERT_EQ(Screen[i], 0xAA);
    EXPECT_EQ(StoredPalette[1].red, (3 * 7) / 4);
}

TEST_F(PcxTest, DataShorterThanThePictureStopsAtTheEndOfTheFile) {
    // With a palette after short data, the decoder reads on into the palette bytes as picture data
    // (it cannot tell them apart), but never past the end of the file or the buffers.
    load({0xC2, 0x05}, std::vector<uint8_t>(768, 0xC1));
    EXPECT_EQ(Screen[0], 5);
    EXPECT_EQ(Screen[1], 5);
}

}  // namespace
