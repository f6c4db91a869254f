#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "codepage/cp437.h"
#include "layer/console.h"
#include "layer/console_font.h"
#include "layer/harness/terminal.h"
#include "layer/video.h"

namespace {

class GraphicsConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setGraphicsMode();
        drawToBackBuffer = 0;
        memset(Screen, 0x5A, ScreenBytes);
        textColour(7);
        textBackground(0);
    }
    void TearDown() override {
        textColour(7);
        drawToBackBuffer = 0;
    }
    // True when the 8x8 cell shows the character in the colour on colour 0.
    static bool cellShows(int column, int row, uint8_t c, uint8_t colour) {
        for (int r = 0; r < 8; r++)
            for (int k = 0; k < 8; k++) {
                const uint8_t want = (ConsoleFont[c][r] & (0x80 >> k)) ? colour : 0;
                if (Screen[(8 * (row - 1) + r) * 320 + 8 * (column - 1) + k] != want) return false;
            }
        return true;
    }
};

TEST_F(GraphicsConsoleTest, TextLandsInItsCellsInTheTextColour) {
    gotoXY(3, 2);
    textColour(14);
    consolePrintf("%s%d", "A", 7);
    EXPECT_TRUE(cellShows(3, 2, 'A', 14));
    EXPECT_TRUE(cellShows(4, 2, '7', 14));
    EXPECT_EQ(Screen[(8 + 0) * 320 + 5 * 8], 0x5A);  // the next cell is untouched
}

TEST_F(GraphicsConsoleTest, ModeSwitchPutsTheCursorAtTheTopLeft) {
    gotoXY(10, 5);
    setGraphicsMode();
    consolePut("A");
    EXPECT_TRUE(cellShows(1, 1, 'A', 7));
    EXPECT_EQ(Screen[4 * 8 * 320 + 9 * 8 + 3], 0);  // nothing in the old cursor cell
}

TEST_F(GraphicsConsoleTest, FinnishLettersAndBoxCharactersUseTheirOwnGlyphs) {
    gotoXY(1, 1);
    consolePut("\x84\x94\xC9");
    EXPECT_TRUE(cellShows(1, 1, 132, 7));
    EXPECT_TRUE(cellShows(2, 1, 148, 7));
    EXPECT_TRUE(cellShows(3, 1, 0xC9, 7));
    EXPECT_NE(memcmp(ConsoleFont[132], ConsoleFont['a'], 8), 0);
}

TEST_F(GraphicsConsoleTest, ReturnAndNewLineMoveTheCursor) {
    gotoXY(10, 5);
    consolePut("ab\r\nc\nd");
    EXPECT_TRUE(cellShows(10, 5, 'a', 7));
    EXPECT_TRUE(cellShows(1, 6, 'c', 7));
    // "\n" alone goes one row down and keeps the column.
    EXPECT_TRUE(cellShows(2, 7, 'd', 7));
}

TEST_F(GraphicsConsoleTest, SpacesEraseEarlierText) {
    gotoXY(1, 1);
    consolePut("X");
    gotoXY(1, 1);
    consolePut(" ");
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 8; k++) EXPECT_EQ(Screen[r * 320 + k], 0);
}

TEST_F(GraphicsConsoleTest, ConsoleWritesScreenWhateverTheBackBufferSwitch) {
    ASSERT_TRUE(allocateBuffers());
    memset(BackBuffer, 0x33, ScreenBytes);
    drawToBackBuffer = 1;
    gotoXY(1, 1);
    consolePut("M");
    EXPECT_TRUE(cellShows(1, 1, 'M', 7));
    for (int i = 0; i < ScreenBytes; i++) ASSERT_EQ(BackBuffer[i], 0x33);
}

TEST_F(GraphicsConsoleTest, WritingPastTheLastCellScrollsInsideTheScreen) {
    gotoXY(40, 25);
    consolePut("YZ");
    // Y in the last cell; Z wraps to a new line, which moves everything up one text row.
    EXPECT_TRUE(cellShows(40, 24, 'Y', 7));
    EXPECT_TRUE(cellShows(1, 25, 'Z', 7));
    gotoXY(41, 1);  // off the grid: ignored
    consolePut("Q");
    EXPECT_TRUE(cellShows(2, 25, 'Q', 7));
}

TEST(ConsoleFontTable, CoversTheWholeCodePage) {
    int blank = 0;
    for (int c = 0; c < 256; c++) {
        bool any = false;
        for (int r = 0; r < 8; r++) any |= ConsoleFont[c][r] != 0;
        blank += !any;
    }
    // Only 0x00, space and 0xFF (no-break space) are empty.
    EXPECT_EQ(blank, 3);
    // The three glyphs taken from the second set: cent, yen and the right guillemet.
    EXPECT_NE(memcmp(ConsoleFont[0x9B], ConsoleFont[0x9D], 8), 0);
    EXPECT_NE(memcmp(ConsoleFont[0x9B], ConsoleFont['c'], 8), 0);
}

TEST(TerminalText, CodePage437BecomesUtf8AndLineEndsStay) {
    std::string out;
    const char text[] = "Run TONEPREP.EXE\r\n\x84\x94\x8E\x99\xC9\xCD\xBB\x01\x00x";
    cp437ToTerminalText(out, text, static_cast<int>(sizeof text - 1));
    EXPECT_EQ(out, "Run TONEPREP.EXE\r\näöÄÖ╔═╗☺x");
}

TEST(TerminalText, Utf8BackToCodePage437) {
    const std::string text = "aä€";
    size_t pos = 0;
    EXPECT_EQ(unicodeToCp437(nextUtf8(text, pos)), 'a');
    EXPECT_EQ(unicodeToCp437(nextUtf8(text, pos)), 132);
    EXPECT_EQ(unicodeToCp437(nextUtf8(text, pos)), -1);
    EXPECT_EQ(pos, text.size());
    for (int c = 1; c < 256; c++) EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(c))), c) << c;
}

}  // namespace
