// Moving the top line with nextline, lastline and the keys of the loop.
#include <gtest/gtest.h>

#include "fixture_text.h"
#include "helpview/state.h"
#include "helpview/textview.h"

using namespace helpview;
using namespace helpview_test;

TEST(Scrolling, DownPastLastCrLfLineThenUp) {
    loadText("eka\r\ntoka\r\nkolmas\r\n");  // 19 bytes, last line starts at 11
    nextline();
    nextline();
    EXPECT_EQ(koh, 11);
    EXPECT_EQ(currivi, 2);
    // Down on the last line: the top moves past it and no text shows.
    EXPECT_EQ(actOnKey(80), KeyAction::Redraw);
    EXPECT_EQ(koh, 19);
    EXPECT_EQ(currivi, 3);
    redraw();
    for (int r = 0; r < 24; ++r) EXPECT_EQ(rowText(r), "") << "row " << r;
    // A further Down stays on the last character and keeps the line count.
    actOnKey(80);
    EXPECT_EQ(koh, 18);
    EXPECT_EQ(currivi, 3);
    actOnKey(80);
    EXPECT_EQ(koh, 18);
    // Up goes back to the start of the last line.
    EXPECT_EQ(actOnKey(72), KeyAction::Redraw);
    EXPECT_EQ(koh, 11);
    EXPECT_EQ(currivi, 2);
    redraw();
    EXPECT_EQ(rowText(0), "kolmas");
}

TEST(Scrolling, UpAtTopDoesNothingAndPgUpRedrawsUnchanged) {
    loadText(numberedLines(30));
    EXPECT_EQ(actOnKey(72), KeyAction::Nothing);
    EXPECT_EQ(koh, 0);
    EXPECT_EQ(currivi, 0);
    EXPECT_EQ(actOnKey(73), KeyAction::Redraw);
    EXPECT_EQ(koh, 0);
    EXPECT_EQ(currivi, 0);
}

TEST(Scrolling, BackToFirstLineLeavesLineCountAtOne) {
    loadText(numberedLines(100));
    actOnKey(80);
    EXPECT_EQ(currivi, 1);
    actOnKey(72);
    EXPECT_EQ(koh, 0);
    EXPECT_EQ(currivi, 1);  // reaching offset 0 never counts the line back
    redraw();
    EXPECT_EQ(rowText(0), "Rivi 1");

    // PgUp from further down ends the same way.
    loadText(numberedLines(100));
    for (int i = 0; i < 10; ++i) actOnKey(80);
    EXPECT_EQ(currivi, 10);
    actOnKey(73);
    EXPECT_EQ(koh, 0);
    EXPECT_EQ(currivi, 1);
}

TEST(Scrolling, PageKeysMoveTwentyFourLines) {
    loadText(numberedLines(100));
    EXPECT_EQ(actOnKey(81), KeyAction::Redraw);
    EXPECT_EQ(currivi, 24);
    redraw();
    EXPECT_EQ(rowText(0), "Rivi 25");
    actOnKey(81);
    actOnKey(73);
    redraw();
    EXPECT_EQ(rowText(0), "Rivi 25");
    EXPECT_EQ(currivi, 24);
}

TEST(Scrolling, CapitalLettersActAsPageAndArrowKeys) {
    struct Case {
        char key;
        int extendedCode;
    };
    const Case cases[] = {{'I', 73}, {'Q', 81}, {'H', 72}, {'P', 80}};
    for (const Case& c : cases) {
        // Start in the middle so every key has room to move.
        loadText(numberedLines(100));
        for (int i = 0; i < 50; ++i) nextline();
        actOnKey(c.key);
        const int kohByLetter = koh, curriviByLetter = currivi;

        loadText(numberedLines(100));
        for (int i = 0; i < 50; ++i) nextline();
        actOnKey(c.extendedCode);
        EXPECT_EQ(kohByLetter, koh) << c.key;
        EXPECT_EQ(curriviByLetter, currivi) << c.key;
        EXPECT_NE(currivi, 50) << c.key;
    }
}

TEST(Scrolling, EscQuitsAndOtherKeysDoNothing) {
    loadText(numberedLines(40));
    EXPECT_EQ(actOnKey(27), KeyAction::Quit);
    for (int code : {int{'i'}, int{'q'}, int{'h'}, int{'p'}, int{'x'}, 13, 32, 71, 75, 77, 79, 255}) {
        EXPECT_EQ(actOnKey(code), KeyAction::Nothing) << code;
        EXPECT_EQ(koh, 0) << code;
    }
}

TEST(Scrolling, LfOnlyTextStillStepsByLine) {
    loadText("yksi\nkaksi\nkolme\n");
    nextline();
    EXPECT_EQ(koh, 5);
    EXPECT_EQ(currivi, 1);
    redraw();
    EXPECT_EQ(rowText(0), "kaksikolme");
    lastline();
    EXPECT_EQ(koh, 0);
}

TEST(Scrolling, EmptyFileNeverMovesBeforeTheText) {
    loadText("");
    for (int code : {80, 81, 72, 73, 80}) {
        actOnKey(code);
        EXPECT_EQ(koh, 0) << code;
        redraw();  // must not read before txtheap
        EXPECT_EQ(rowText(0), "");
    }
}

TEST(Scrolling, FileWithoutFinalLineEnd) {
    loadText("eka\r\nviimeinen");  // 14 bytes
    nextline();
    EXPECT_EQ(koh, 5);
    nextline();  // no more line feeds: the top stops on the last character
    EXPECT_EQ(koh, 13);
    EXPECT_EQ(currivi, 1);
    redraw();
    EXPECT_EQ(rowText(0), "n");
    lastline();
    EXPECT_EQ(koh, 5);
    EXPECT_EQ(currivi, 0);
}
