// The story screen as drawn: the heading, the story lines in the font, the key table row by row in its
// colours, the prompt, and the texture behind every black pixel.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "layer/font.h"
#include "layer/video.h"
#include "shell/story_screen.h"
#include "tests/shell/shell_fixtures.h"

TEST(StoryScreen, TextsAndKeyTableInTheirRowsOverTheTexture) {
    TempFolder folder;
    writeShellData(folder);
    const RunResult run = runProbe(folder, {"PROBE_SCENARIO=story"}, "2000 tap space\n", {"--until", "60000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> shown = readBytes(folder.file("screen.bin"));
    ASSERT_EQ(shown.size(), 64000u);

    // The story lines and the heading in the font, straight into a cleared Screen.
    ASSERT_TRUE(allocateBuffers());
    videoMode = GraphicsMode;
    drawToBackBuffer = 0;
    memset(Screen, 0, ScreenBytes);
    fontColour = 22;
    fontColourStep = 1;
    const int16_t lineX[StoryLineCount] = {8, 0, 0, 0, 0, 0};
    for (int i = 0; i < StoryLineCount; ++i) drawText(lineX[i], static_cast<int16_t>(16 + 8 * i), StoryLines[i]);
    fontColour = 24;
    drawText(120, 80, "--NAPPAIMET--");
    fontColour = 15;
    fontColourStep = 0;
    std::vector<uint8_t> expected(Screen, Screen + ScreenBytes);

    // The console texts, each key-table row on its own text row from row 12, no blank rows between.
    drawConsoleText(expected, 16, 1, 5, "Stoori:");
    drawConsoleText(expected, 1, 12, 13,
                    "\x8e"
                    "ktion ");
    drawConsoleText(expected, 8, 12, 8, "\xb3 ");
    drawConsoleText(expected, 10, 12, 13, "Pelaaja 1  Pelaaja 2  Pelaaja 3");
    drawConsoleText(expected, 1, 13, 8, std::string(7, '\xc4') + "\xc5" + std::string(32, '\xc4'));
    struct KeyRow {
        const char* action;
        const char* keys;
    };
    const KeyRow rows[] = {
        {"VASEN  ", "VASEN        A          J"},       {"OIKEA  ", "OIKEA        D          L"},
        {"YL\x99S   ", "YL\x99S         W          I"}, {"ALAS   ", "ALAS         S          K"},
        {"HYPPY  ", "ENTER       TAB         B"},       {"PUMPUM ", "BACKSPACE    \xab          N"},
    };
    for (int i = 0; i < 6; ++i) {
        drawConsoleText(expected, 1, 14 + i, 7, rows[i].action);
        drawConsoleText(expected, 8, 14 + i, 8, "\xb3  ");
        drawConsoleText(expected, 11, 14 + i, 7, rows[i].keys);
    }
    drawConsoleText(expected, 8, 25, 13, "-L\x84hm\x84ise n\x84pp\x84imist\x94\x84-");

    // Every black pixel, inside letters too, shows the texture.
    for (int at = 0; at < 64000; ++at)
        if (expected[at] == 0) expected[at] = static_cast<uint8_t>(100 + at % 64);

    int differences = 0, first = -1;
    for (int at = 0; at < 64000; ++at)
        if (shown[at] != expected[at] && differences++ == 0) first = at;
    EXPECT_EQ(differences, 0) << "first at pixel " << first % 320 << "," << first / 320 << " (text row "
                              << first / 320 / 8 + 1 << ")";
}

TEST(StoryScreen, TextureColoursCycleAndTheTextColoursStay) {
    TempFolder folder;
    writeShellData(folder);
    // The real title texture under the story; two screenshots half a second apart while the story waits.
    const RunResult run = runGame(folder, "1000 tap 2\n5000 tap space\n8000 tap 4\n",
                                  {"--until", "60000", "--shot", "3000:a.png", "--shot", "3500:b.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> a = readIndexedPng(folder.file("a.png")).palette;
    const std::vector<uint8_t> b = readIndexedPng(folder.file("b.png")).palette;
    ASSERT_EQ(a.size(), 768u);
    ASSERT_EQ(b.size(), 768u);
    auto entry = [](const std::vector<uint8_t>& palette, int i) {
        return std::vector<uint8_t>(palette.begin() + 3 * i, palette.begin() + 3 * i + 3);
    };
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(entry(a, i), entry(b, i)) << "colour " << i << " changed";
    for (int i = 164; i < 256; ++i) EXPECT_EQ(entry(a, i), entry(b, i)) << "colour " << i << " changed";
    // 101..163 turn as one ring, each step moving every colour one place up: find how far it turned.
    int turnedBy = -1;
    for (int n = 1; n < 63 && turnedBy < 0; ++n) {
        bool all = true;
        for (int j = 101; j <= 163 && all; ++j) all = entry(b, 101 + (j - 101 + n) % 63) == entry(a, j);
        if (all) turnedBy = n;
    }
    EXPECT_GT(turnedBy, 0) << "the texture's colours did not cycle as a ring";
    EXPECT_NE(entry(a, 101), entry(a, 131)) << "the texture's ramp is not in the registers";
}
