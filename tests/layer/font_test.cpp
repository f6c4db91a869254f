#include <gtest/gtest.h>

#include <cstring>

#include "layer/font.h"
#include "layer/video.h"

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        memset(Screen, 0xEE, ScreenBytes);
        fontColour = 15;
        fontColourStep = 0;
    }
    void TearDown() override {
        fontColour = 15;
        fontColourStep = 0;
    }
};

TEST_F(FontTest, CapitalAIsDrawnOpaqueInItsFiveBySevenBox) {
    drawGlyph(0, 0, 'A');
    const char* expected[7] = {".##..", "#..#.", "#..#.", "####.", "#..#.", "#..#.", "....."};
    for (int r = 0; r < 7; r++)
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(Screen[r * 320 + k], expected[r][k] == '#' ? 15 : 0) << "row " << r << " column " << k;
    // Nothing outside the box.
    EXPECT_EQ(Screen[5], 0xEE);
    EXPECT_EQ(Screen[7 * 320], 0xEE);
}

TEST_F(FontTest, ColourStepsFromRowToRow) {
    fontColour = 22;
    fontColourStep = 1;
    drawGlyph(10, 20, 'M');  // M has ink in rows 0..5
    for (int r = 0; r < 6; r++) {
        bool ink = false;
        for (int k = 0; k < FontWidths['M' - 32]; k++) {
            const uint8_t p = Screen[(20 + r) * 320 + 10 + k];
            if (p != 0) {
                EXPECT_EQ(p, 22 + r) << "row " << r;
                ink = true;
            }
        }
        EXPECT_TRUE(ink) << "row " << r;
    }
    EXPECT_EQ(fontColour, 22);  // the caller's setting is kept
}

TEST_F(FontTest, ColourWrapsAtEightBits) {
    fontColour = 254;
    fontColourStep = 1;
    drawGlyph(0, 0, '|');  // ink in rows 0,1,3,4
    EXPECT_EQ(Screen[0], 254);
    EXPECT_EQ(Screen[320], 255);
    EXPECT_EQ(Screen[3 * 320], 1);
}

TEST_F(FontTest, TextAdvancesByTheWidths) {
    drawText(0, 0, "Ab");
    // 'b' starts at x = 5: its rows 0 and 1 have the left column set.
    EXPECT_EQ(Screen[5], 15);
    EXPECT_EQ(Screen[320 + 5], 15);
    EXPECT_EQ(Screen[10], 0xEE);  // 5 + 5: nothing beyond
    memset(Screen, 0xEE, ScreenBytes);
    drawText(0, 0, " ");
    for (int r = 0; r < 7; r++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(Screen[r * 320 + k], 0);
    EXPECT_EQ(Screen[3], 0xEE);
}

TEST_F(FontTest, EmptyStringAndControlCodesDrawNothing) {
    drawText(0, 0, "");
    drawGlyph(0, 0, 10);
    drawGlyph(0, 0, 31);
    for (int i = 0; i < 8 * 320; i++) ASSERT_EQ(Screen[i], 0xEE);
}

TEST_F(FontTest, NothingIsWrittenOutsideTheScreen) {
    // A glyph on the right edge, one on the last rows and one partly above the top (the sanitizer
    // build catches any write past Screen).
    drawGlyph(318, 0, 'W');
    drawGlyph(0, 197, 'g');
    drawGlyph(200, -3, '#');
    drawText(310, 196, "WWWW");
    EXPECT_EQ(Screen[318], 15);
    EXPECT_EQ(Screen[320], 0xEE);  // no wrap onto the next row
}

TEST(FontTable, WidthsAndDescendersAsDesigned) {
    EXPECT_EQ(FontWidths[0], 3);
    EXPECT_EQ(FontWidths['!' - 32], 2);
    EXPECT_EQ(FontWidths['~' - 32], 7);
    // Only the descenders and tails reach into row 6.
    const char withRowSix[] = "$,gjpqy{}";
    for (int c = 32; c <= 126; c++) {
        const bool hasRowSix = FontGlyphs[c - 32][6] != 0;
        EXPECT_EQ(hasRowSix, strchr(withRowSix, c) != nullptr) << static_cast<char>(c);
        // No ink beyond the glyph's width.
        for (int r = 0; r < 7; r++)
            EXPECT_EQ(FontGlyphs[c - 32][r] & (0xFF >> FontWidths[c - 32]), 0) << static_cast<char>(c);
    }
}

}  // namespace
