// The story in the game's font, the key table in console text, the title texture cycling behind them.
#include "shell/story_screen.h"

#include "layer/console.h"
#include "layer/font.h"
#include "layer/palette.h"
#include "layer/video.h"

// The font knows only 32..126, so the story is written without its dots.
const char* const StoryLines[StoryLineCount] = {
    "Kun isanta ja emanta olivat lomilla, iso koira otti talon itselleen. Ai ai ai!",
    "Se kutsui apuun talon otokat: hiiret, hamahakit, torakat ja villakoirat. Iiik!",
    "Talon toivona on Dorvanto-joukkio: kolme pienta mutta sisukasta sotilasta.",
    "Keittiosta kellariin, huone kerrallaan, joukkio etenee kohti koiran luo.",
    "Kranaatteja riittaa, hyppyja riittaa, mutta elamia ei ole loputtomasti. Varo!",
    "Onnea matkaan, sankarit! Koira jo odottaa.",
};
const int16_t StoryLineX[StoryLineCount] = {8, 0, 0, 0, 0, 0};

namespace {

struct TableCell {
    int colour;
    const char* text;
};

// One row of the key table: the action, the rule, the three players' keys (the rule row is one cell).
struct TableRow {
    TableCell cells[3];
};

// Box characters and letters are code page 437.
const TableRow KeyTable[] = {
    {{{13, "\x8e" "ktion "}, {8, "\xb3 "}, {13, "Pelaaja 1  Pelaaja 2  Pelaaja 3\r\n"}}},
    {{{8, "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
          "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\r\n"}}},
    {{{7, "VASEN  "}, {8, "\xb3  "}, {7, "VASEN        A          J\r\n"}}},
    {{{7, "OIKEA  "}, {8, "\xb3  "}, {7, "OIKEA        D          L\r\n"}}},
    {{{7, "YL\x99S   "}, {8, "\xb3  "}, {7, "YL\x99S         W          I\r\n"}}},
    {{{7, "ALAS   "}, {8, "\xb3  "}, {7, "ALAS         S          K\r\n"}}},
    {{{7, "HYPPY  "}, {8, "\xb3  "}, {7, "ENTER       TAB         B\r\n"}}},
    {{{7, "PUMPUM "}, {8, "\xb3  "}, {7, "BACKSPACE    \xab          N\r\n"}}},
};
constexpr int KeyTableFirstRow = 12;
}  // namespace

void overlayBackBuffer() {
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (Screen[y * ScreenWidth + x] == 0) putPixel(x, y, BackBuffer[y * ScreenWidth + x]);
}

void showStoryScreen() {
    fadeOut(3);
    clearScreen(0);
    gotoXY(16, 1);
    textColour(5);
    consolePut("Stoori:");
    fontColour = 22;
    fontColourStep = 1;
    for (int i = 0; i < StoryLineCount; ++i) drawText(StoryLineX[i], static_cast<int16_t>(16 + 8 * i), StoryLines[i]);
    fontColour = 24;
    drawText(120, 80, "--NAPPAIMET--");
    int row = KeyTableFirstRow;
    for (const TableRow& tableRow : KeyTable) {
        // The header and the rule fill all 40 columns, and the console wraps after the 40th: its own "\r\n"
        // would leave a blank row. Each row is placed where it belongs instead.
        gotoXY(1, row++);
        for (const TableCell& cell : tableRow.cells) {
            if (!cell.text) break;
            textColour(cell.colour);
            consolePut(cell.text);
        }
    }
    gotoXY(8, 25);
    textColour(13);
    consolePut("-L\x84hm\x84ise n\x84pp\x84imist\x94\x84-");
    overlayBackBuffer();
    rotateLow = 100;
    rotateHigh = 163;
    fadeIn(3);
    while (!keyAvailable()) {
        rotatePalette();
        delayMs(80);
    }
    discardKeys();
    fadeOut(3);
}
