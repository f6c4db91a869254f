// How redrawscreen lays a text out and draws the scroll bar and status row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fixture_text.h"
#include "helpview/state.h"
#include "helpview/textview.h"

using namespace helpview;
using namespace helpview_test;

TEST(TextLayout, FirstScreenStartsAtTopLeftWithCrLfLines) {
    loadText("Ensimm\x84inen\r\nToinen\r\n\r\nNelj\x84s\r\n");
    EXPECT_EQ(rowText(0), "Ensimm\x84inen");
    EXPECT_EQ(rowText(1), "Toinen");
    EXPECT_EQ(rowText(2), "");
    EXPECT_EQ(rowText(3), "Nelj\x84s");
    EXPECT_EQ(rowText(4), "");
    EXPECT_EQ(cellAttr(0, 0), 0x3F);
    EXPECT_EQ(cellAttr(40, 10), 0x3F);  // cleared cells are white on cyan too
    // The virtual screen lands on the text screen's first 24 rows.
    EXPECT_EQ(txt[0], 'E');
    EXPECT_EQ(txt[(1 * 80) * 2], 'T');
}

TEST(TextLayout, ControlCharactersAndTabsTakeNoColumn) {
    loadText(
        "a\tb\x01"
        "c\x1b"
        "d\r\n");
    EXPECT_EQ(rowText(0), "abcd");
}

TEST(TextLayout, LfOnlyLinesRunTogether) {
    loadText("yksi\nkaksi\nkolme\n");
    EXPECT_EQ(rowText(0), "yksikaksikolme");
    EXPECT_EQ(rowText(1), "");
}

TEST(TextLayout, HundredCharacterLineWrapsAfterTheEightiethColumn) {
    std::string line;
    for (int i = 0; i < 100; ++i) line += static_cast<char>('0' + i % 10);
    loadText("otsikko\r\ntoinen\r\n" + line + "\r\nloppu\r\n");
    // Characters 1-79 in columns 0-78; the 80th lies under the scroll bar.
    EXPECT_EQ(rowText(2), line.substr(0, 79));
    EXPECT_EQ(cellChar(79, 2), 177);
    // Characters 81-100 continue in column 0 of the next row, then the next line.
    EXPECT_EQ(rowText(3), line.substr(80));
    EXPECT_EQ(rowText(4), "loppu");
}

TEST(TextLayout, TextInLastColumnIsCoveredByScrollBar) {
    // An 80-character line: its last character sits where the bar is drawn.
    loadText(std::string(79, 'x') + "Z\r\nseuraava\r\n");
    EXPECT_EQ(cellChar(79, 0), 30);
    EXPECT_EQ(cellAttr(79, 0), 0x13);
    // The wrap after column 80 and then the CR LF each start a row.
    EXPECT_EQ(rowText(1), "");
    EXPECT_EQ(rowText(2), "seuraava");
}

TEST(TextLayout, ScrollBarArrowsTrackAndThumb) {
    loadText(numberedLines(5));
    EXPECT_EQ(cellChar(79, 0), 30);   // up arrow
    EXPECT_EQ(cellChar(79, 23), 31);  // down arrow
    EXPECT_EQ(cellChar(79, 1), 254);  // thumb of a short text: row 1
    for (int r = 2; r <= 22; ++r) {
        EXPECT_EQ(cellChar(79, r), 177) << "row " << r;
        EXPECT_EQ(cellAttr(79, r), 0x13) << "row " << r;
    }
}

TEST(TextLayout, ThumbRowFollowsTopLine) {
    struct Case {
        int riveja, currivi, thumbRow;
    };
    const Case cases[] = {
        {0, 0, 1},    {21, 20, 1},  // fewer than 22 lines: no division by zero
        {22, 0, 1},   {22, 1, 1},   {22, 2, 2},    {22, 3, 3},
        {22, 22, 22}, {22, 23, 22}, {22, 500, 22},  // never below row 22
        {220, 55, 5}, {220, -3, 1},                 // never above row 1
    };
    for (const Case& c : cases) {
        loadText("x\r\n");
        riveja = static_cast<std::int16_t>(c.riveja);
        currivi = static_cast<std::int16_t>(c.currivi);
        redraw();
        int found = -1;
        for (int r = 1; r <= 22; ++r) {
            if (cellChar(79, r) == 254) {
                EXPECT_EQ(found, -1) << "two thumbs";
                found = r;
            }
        }
        EXPECT_EQ(found, c.thumbRow) << "riveja " << c.riveja << " currivi " << c.currivi;
    }
}

TEST(TextLayout, StatusRowTextAndLastCell) {
    resetViewerState();
    clearTextScreen();
    drawStatusRow();
    std::string row;
    for (int c = 0; c < 79; ++c) {
        row += static_cast<char>(txt[(24 * 80 + c) * 2]);
        EXPECT_EQ(txt[(24 * 80 + c) * 2 + 1], 0x1F) << "column " << c + 1;
    }
    EXPECT_EQ(row.substr(0, 12), " ESC: LOPETA");
    EXPECT_EQ(row.substr(12, 32), std::string(32, ' '));
    EXPECT_EQ(row.substr(44, 4), "APUA");
    EXPECT_EQ(row[48], ' ');
    EXPECT_EQ(txt[(24 * 80 + 79) * 2], 0);
    EXPECT_EQ(txt[(24 * 80 + 79) * 2 + 1], 0x11);
    // The text area above it starts blank white on cyan.
    EXPECT_EQ(txt[0], ' ');
    EXPECT_EQ(txt[1], 0x3F);
}

TEST(TextLayout, MissingFileLeavesStateAlone) {
    resetViewerState();
    txtheap[0] = 'k';
    EXPECT_EQ(lataatiedosto(fixturePath("no_such_file.hlp").c_str()), -1);
    EXPECT_EQ(koko, 0);
    EXPECT_EQ(riveja, 0);
    EXPECT_EQ(txtheap[0], 'k');
}

TEST(TextLayout, DirectoryOfThatNameIsNoHelpFile) {
    resetViewerState();
    const std::string dir = fixturePath("hlp_directory");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    EXPECT_EQ(lataatiedosto(dir.c_str()), -1);
    ::rmdir(dir.c_str());
}

TEST(TextLayout, OnlyTheFirstTenThousandBytesAreHeld) {
    // 10000 bytes of lines, then more lines that must not count or show.
    std::string text;
    while (text.size() + 10 <= 9900) text += "abcdefgh\r\n";
    text += std::string(10000 - text.size(), 'y');
    ASSERT_EQ(text.size(), 10000u);
    const int heldLines = 990;
    text += "\r\nEI\r\nNAY\r\n";
    loadText(text);
    EXPECT_EQ(endOffset(), 10000);
    EXPECT_EQ(riveja, heldLines);
    // From the last held line: the y's show, nothing after them.
    for (int i = 0; i < heldLines; ++i) nextline();
    redraw();
    EXPECT_EQ(rowText(0), std::string(79, 'y'));
    EXPECT_EQ(rowText(1), std::string(20, 'y'));
    EXPECT_EQ(rowText(2), "");
}

TEST(TextLayout, FileAboveSixteenBitSizeStillShowsItsStart) {
    // 40000 bytes: a 16-bit size would be negative and show nothing.
    std::string text = "Alku\r\n";
    while (text.size() < 40000) text += "rivi rivi rivi\r\n";
    loadText(text);
    EXPECT_EQ(koko, static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(endOffset(), 10000);
    EXPECT_EQ(rowText(0), "Alku");
    EXPECT_EQ(rowText(1), "rivi rivi rivi");
}

// Only the character after a CR starts a new row, and it is written before the
// break: with CR LF the LF takes the break unseen, other line ends show it.
TEST(TextLayout, RowBreaksFollowTheCharacterAfterEachCr) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd", ""}},
        {"LF only", "ab\ncd\n", {"abcd", ""}},
        {"CR only", "ab\rcd\r", {"abc", "d", ""}},
        {"LF CR", "ab\n\rcd", {"abc", "d", ""}},
        {"CR CR LF", "ab\r\r\ncd", {"ab", "", "cd", ""}},
        {"tab after CR", "ab\r\tcd", {"ab", "cd", ""}},
        {"empty CR LF lines", "\r\n\r\nx", {"", "", "x", ""}},
    };
    for (const Case& c : cases) {
        loadText(c.text);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(rowText(static_cast<int>(r)), c.rows[r]) << c.name << ", row " << r;
        }
    }
}
