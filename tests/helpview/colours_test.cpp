// Colour registers, the closing fade and their terminal colours; code page 437 output.
#include <gtest/gtest.h>

#include <string>

#include "codepage/cp437.h"
#include "helpview/ansi_render.h"
#include "helpview/cp437.h"
#include "helpview/palette.h"
#include "helpview/state.h"
#include "helpview/textview.h"
#include "helpview/viewer.h"

using namespace helpview;

namespace {

// Sets colours 0, 1, 3 and 15 and leaves the others as the reset made them. The tests rely on
// these levels: in true colour 40 comes out as 162 and 63 as 255.
void viewerColours() {
    resetDacRegisters();
    setpal16(0, 0, 0, 0);
    setpal16(1, 0, 0, 40);
    setpal16(15, 63, 63, 63);
    setpal16(3, 0, 40, 40);
}

}  // namespace

TEST(Colours, Setpal16WritesTheRegisterTheTextColourUses) {
    resetDacRegisters();
    // Indexed by text colour, giving its register. Colour 6 goes through register 20 and colours 8
    // to 15 through 56 to 63, as on a VGA in text mode.
    const int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int colour = 0; colour < 16; ++colour) {
        // The three levels follow different rules, so swapped channels show up: colour 6 must
        // leave 6, 12 and 57 in register 20. All stay within 0 to 63.
        setpal16(colour, colour, 2 * colour, 63 - colour);
        const Rgb6 set = dacRegisters[registers[colour]];
        EXPECT_EQ(set.r, colour);
        EXPECT_EQ(set.g, 2 * colour);
        EXPECT_EQ(set.b, 63 - colour);
    }
}

TEST(Colours, DefaultTextPalette) {
    resetDacRegisters();
    struct Case {
        int colour, r, g, b;
    };
    // Colour 6 breaks the pattern of the dark colours: its green is 21 and not 42, which makes it
    // brown instead of dark yellow.
    const Case cases[] = {{0, 0, 0, 0},    {1, 0, 0, 42},   {3, 0, 42, 42},   {6, 42, 21, 0},
                          {7, 42, 42, 42}, {8, 21, 21, 21}, {14, 63, 63, 21}, {15, 63, 63, 63}};
    for (const Case& c : cases) {
        const Rgb6 v = textColour(c.colour);
        EXPECT_EQ(v.r, c.r) << c.colour;
        EXPECT_EQ(v.g, c.g) << c.colour;
        EXPECT_EQ(v.b, c.b) << c.colour;
    }
}

TEST(Colours, AttributesInTrueColourAndNearestSixteen) {
    viewerColours();
    struct Case {
        std::uint8_t attribute;
        const char* trueColour;
        const char* sixteen;
    };
    // The low four bits are the text colour and the high four the background, so 0x1F is colour 15
    // on colour 1. The PC and ANSI number colours differently: blue is 1 here but 34 or 44 in the
    // escape, and cyan is 3 but 36 or 46.
    const Case cases[] = {
        {0x3F, "\x1b[38;2;255;255;255;48;2;0;162;162m", "\x1b[97;46m"},  // text
        {0x1F, "\x1b[38;2;255;255;255;48;2;0;0;162m", "\x1b[97;44m"},    // status row
        {0x13, "\x1b[38;2;0;162;162;48;2;0;0;162m", "\x1b[36;44m"},      // scroll bar
        {0x11, "\x1b[38;2;0;0;162;48;2;0;0;162m", "\x1b[34;44m"},        // last cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attributeSgr(c.attribute, ColourDepth::TrueColour), c.trueColour);
        EXPECT_EQ(attributeSgr(c.attribute, ColourDepth::Ansi16), c.sixteen);
    }
}

// Letter case does not matter, and a null pointer, an empty string or another name falls back to
// sixteen colours.
TEST(Colours, ColourDepthFromColorterm) {
    EXPECT_EQ(colourDepthFor("truecolor"), ColourDepth::TrueColour);
    EXPECT_EQ(colourDepthFor("24bit"), ColourDepth::TrueColour);
    EXPECT_EQ(colourDepthFor("TrueColor"), ColourDepth::TrueColour);
    EXPECT_EQ(colourDepthFor(nullptr), ColourDepth::Ansi16);
    EXPECT_EQ(colourDepthFor(""), ColourDepth::Ansi16);
    EXPECT_EQ(colourDepthFor("256color"), ColourDepth::Ansi16);
}

TEST(Colours, ClosingFadeDarkensBlueCyanThenWhite) {
    viewerColours();
    struct Step {
        int in;
        int blue, cyan, white;  // blue of colour 1, green/blue of colour 3, grey of 15
    };
    // Blue and cyan hold at 40 until their own steps begin at 63.
    const Step steps[] = {{63, 40, 40, 63}, {50, 27, 27, 50}, {23, 0, 0, 23}, {22, 0, 0, 22}, {0, 0, 0, 0}};
    // The counter is the viewer's own variable, not a local. Blue and cyan lose one level per step
    // after 63: at 50 they are 40 - 13 = 27, and at 23 they reach 0. The row for 22 checks that
    // they stay there and do not wrap below zero.
    for (in = 63; in >= 0; --in) {
        fadeStep(in);
        for (const Step& s : steps) {
            if (s.in != in) continue;
            EXPECT_EQ(textColour(1).b, s.blue) << in;
            EXPECT_EQ(textColour(3).g, s.cyan) << in;
            EXPECT_EQ(textColour(3).b, s.cyan) << in;
            EXPECT_EQ(textColour(15).r, s.white) << in;
            EXPECT_EQ(textColour(15).b, s.white) << in;
        }
    }
    // At the end everything is black in both depths.
    EXPECT_EQ(attributeSgr(0x3F, ColourDepth::TrueColour), "\x1b[38;2;0;0;0;48;2;0;0;0m");
    EXPECT_EQ(attributeSgr(0x3F, ColourDepth::Ansi16), "\x1b[30;40m");
}

TEST(Colours, CodePage437ShownAsUtf8) {
    struct Case {
        std::uint8_t byte;
        const char* utf8;
    };
    const Case cases[] = {{30, "▲"},  {31, "▼"},  {177, "▒"}, {254, "■"}, {132, "ä"},
                          {148, "ö"}, {142, "Ä"}, {153, "Ö"}, {196, "─"}, {0, " "},
                          {'A', "A"}, {171, "½"}, {24, "↑"},  {25, "↓"},  {255, "\u00a0"}};
    for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
    // Going to Unicode and back must return the same byte, so no two bytes in this range may share
    // a character.
    for (int b = 32; b < 256; ++b) {
        if (b == 127) continue;
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
    }
}

TEST(Colours, RenderedScreenPlacesRowsAndCursor) {
    viewerColours();
    resetViewerState();
    clearTextScreen();
    putboth(0, 0, 132, 0x3F);
    drawStatusRow();
    const std::string out = renderTextScreen(txt, ColourDepth::Ansi16, 79, 24);
    // Equal positions mean that the first move to the top left is followed at once by the cell's
    // colours and the UTF-8 bytes of byte 132.
    EXPECT_EQ(out.find("\x1b[1;1H\x1b[97;46m\xc3\xa4"), out.find("\x1b[1;1H"));
    EXPECT_NE(out.find("\x1b[25;1H\x1b[97;44m ESC: LOPETA"), std::string::npos);
    // Terminal positions count from 1, so column 79 of row 24 is written as 25;80. The colours are
    // reset before the cursor is placed.
    EXPECT_NE(out.find("\x1b[34;44m \x1b[0m\x1b[25;80H"), std::string::npos);
    // Ends with the cursor on the last cell, hidden: blue on blue shows no cursor.
    EXPECT_EQ(out.substr(out.size() - 8), "\x1b[25;80H");
    EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
}

TEST(Colours, CursorShownOnlyWhereTheCellsColoursDiffer) {
    struct Case {
        const char* name;
        std::uint8_t attribute;
        bool faded;
        bool shown;
    };
    const Case cases[] = {
        {"white on blue", 0x1F, false, true},
        {"white on cyan", 0x3F, false, true},
        {"blue on blue", 0x11, false, false},
        {"black on black", 0x00, false, false},
        {"white on cyan after the fade", 0x3F, true, false},  // all black by then
    };
    for (const Case& c : cases) {
        // The registers outlive a case, so each one sets them again and does not inherit a
        // finished fade.
        viewerColours();
        if (c.faded) {
            for (int step = 63; step >= 0; --step) fadeStep(step);
        }
        resetViewerState();
        putboth(10, 3, 'x', c.attribute);
        const std::string out = renderTextScreen(txt, ColourDepth::TrueColour, 10, 3);
        // The last move to the cell is the one that places the cursor. Everything after it is
        // compared, so a show sequence must be there or the text must end.
        const std::string end = out.substr(out.rfind("\x1b[4;11H"));
        EXPECT_EQ(end, c.shown ? "\x1b[4;11H\x1b[?25h" : "\x1b[4;11H") << c.name;
    }
}
