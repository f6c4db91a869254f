// The title menu's keys through the probe: arrows and their letters, the cursor limits, and the panel's text.
#include <gtest/gtest.h>
#include <sstream>

#include "tests/shell/shell_fixtures.h"

namespace {
// "row players mode speed arena music" after each key that the menu saw.
std::vector<std::string> runMenu(const TempFolder& folder, const std::string& taps, const std::string& arenas = "",
                                 const std::string& modules = "") {
    // The key script has one line per key, 200 ms apart: "down P" becomes "500 tap down", "700
    // type P", "900 tap 4".
    std::string keys;
    std::istringstream words(taps);
    std::string key;
    int at = 500;
    while (words >> key) {
        // Single letters are typed (upper case "H", "P", "K", "M"), names are key taps.
        keys += std::to_string(at) + (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z' ? " type " : " tap ") +
                key + "\n";
        at += 200;
    }
    // The closing "4" ends the probe's loop before it logs, so it adds no line; with empty taps
    // the log stays empty.
    keys += std::to_string(at) + " tap 4\n";
    const RunResult run = runProbe(folder, {"PROBE_SCENARIO=menu", "PROBE_ARENAS=" + arenas, "PROBE_MODULES=" + modules},
                                   keys, {"--until", "60000"});
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    const std::vector<uint8_t> bytes = readBytes(folder.file("menu.log"));
    std::istringstream log(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(log, line)) lines.push_back(line);
    return lines;
}
}  // namespace

TEST(TitleMenu, BattleAndPlayerCountWrapFromTheStart) {
    TempFolder folder;
    writeShellData(folder);
    // Going right on row 1 turns Team (0) into Battle (1) and lifts the player count from 1 to 2.
    // In Battle the count runs over 2 and 3 only, so left from 2 gives 3 and right from 3 gives 2.
    const std::vector<std::string> log = runMenu(folder, "down right up left right");
    const std::vector<std::string> expected = {"1 1 0 1 0 0", "1 2 1 1 0 0", "0 2 1 1 0 0", "0 3 1 1 0 0",
                                               "0 2 1 1 0 0"};
    EXPECT_EQ(log, expected);
}

TEST(TitleMenu, KeySequences) {
    struct Case {
        const char* what;
        const char* taps;
        const char* last;
    };
    // Each case starts from "0 1 0 1 0 0" and checks the last line only. In "arena and music wrap"
    // the third and fourth "down" reach row 3, where left takes arena 0 to 2 of three; one more
    // "down" and left takes music 0 to 1 of two.
    const Case cases[] = {
        {"team players from 3 give 1", "right right right", "0 1 0 1 0 0"},
        {"speed wraps down", "down down left", "2 1 0 99 0 0"},
        {"speed wraps up", "down down left right", "2 1 0 1 0 0"},
        {"speed steps up from 98 to 99", "down down left left right", "2 1 0 99 0 0"},
        {"team cursor stops at speed", "down down down down down", "2 1 0 1 0 0"},
        {"cursor stops at the top", "down up up up", "0 1 0 1 0 0"},
        {"battle cursor reaches music", "down right down down down down down", "4 2 1 1 0 0"},
        {"arena and music wrap", "down right down down left down left", "4 2 1 1 2 1"},
        {"letters act as arrows", "P M H K", "0 3 1 1 0 0"},
        {"other keys do nothing", "a space 5 enter", "0 1 0 1 0 0"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeShellData(folder);
        const std::vector<std::string> log = runMenu(folder, c.taps, "S-A.pcx S-B.pcx S-C.pcx", "a.s3m b.s3m");
        // back() on an empty vector is undefined, so stop here.
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(log.back(), c.last) << c.what;
    }
}

TEST(TitleMenu, LongNameLeavesNoTraceAndTeamClearsTheBattleRows) {
    // The same panel state reached through a twelve-character name, and without it, must look the same.
    struct Case {
        const char* what;
        const char* tapsA;
        const char* arenasA;
        const char* tapsB;
        const char* arenasB;
        bool same;
    };
    // The first case ends on S-B.pcx in both runs, but only run A had the longer name on screen
    // before, so leftover letters would differ. The second stops one key earlier and must differ,
    // which shows that the comparison can see a name. In the third both runs end in Team with two
    // players and the cursor on row 1.
    const Case cases[] = {
        {"short name after a long one", "down right down down right", "S-ABCDEF.PCX S-B.pcx",
         "down right down down right", "S-B.pcx S-B.pcx", true},
        {"the long name does show", "down right down down", "S-ABCDEF.PCX S-B.pcx", "down right down down",
         "S-B.pcx S-B.pcx", false},
        {"back to team", "down right right", "S-ABCDEF.PCX", "right down", "S-ABCDEF.PCX", true},
    };
    for (const Case& c : cases) {
        // Both runs write panel.bin, so each needs its own folder.
        TempFolder a, b;
        writeShellData(a);
        writeShellData(b);
        runMenu(a, c.tapsA, c.arenasA, "tilaa.s3m");
        runMenu(b, c.tapsB, c.arenasB, "tilaa.s3m");
        const std::vector<uint8_t> panelA = readBytes(a.file("panel.bin"));
        const std::vector<uint8_t> panelB = readBytes(b.file("panel.bin"));
        // Without this, two missing files would read as equal empty panels.
        ASSERT_EQ(panelA.size(), 40u * 320u) << c.what;
        EXPECT_EQ(panelA == panelB, c.same) << c.what;
    }
}

TEST(TitleMenu, PanelTextsInTheirCellsAndColours) {
    struct Cell {
        int column, row, colour;
        const char* text;
    };
    // "Team  " is padded to the six cells of "Battle", so either word fully covers the other.
    const Cell team[] = {{9, 21, 5, "Pelaajia  : "}, {21, 21, 13, "1"},     {9, 22, 5, "Pelimuoto : "},
                         {21, 22, 13, "Team  "},      {9, 23, 5, "Nopeus    : "}, {21, 23, 13, "01"}};
    struct Case {
        const char* what;
        const char* taps;
        std::vector<Cell> cells;  // besides those of `team` that the case does not overwrite
    };
    // Menu row n stands on text row 21 + n. A case lists the arrow only where one is expected:
    // there is none before the first arrow key. Rows 24 and 25 stay black unless listed, which is
    // how leftovers of the battle rows are caught.
    const Case cases[] = {
        {"team at the start", "", {}},
        {"speed as two digits", "down down left", {{21, 23, 13, "99"}, {7, 23, 12, "->"}}},
        {"battle shows the arena and the music",
         "down right",
         {{21, 21, 13, "2"},
          {21, 22, 13, "Battle"},
          {9, 24, 5, "Kentt\x84    : "},
          {21, 24, 13, "S-LONGNA.PCX"},
          {9, 25, 5, "Musiikki  : "},
          {21, 25, 13, "tilaa.s3m"},
          {7, 22, 12, "->"}}},
        {"back to team clears the battle rows and the end of its name",
         "down right right",
         {{21, 21, 13, "2"}, {7, 22, 12, "->"}}},
        {"the cursor on the music row, the next tune",
         "down right down down down right",
         {{21, 21, 13, "2"},
          {21, 22, 13, "Battle"},
          {9, 24, 5, "Kentt\x84    : "},
          {21, 24, 13, "S-LONGNA.PCX"},
          {9, 25, 5, "Musiikki  : "},
          {21, 25, 13, "b.mod"},
          {7, 25, 12, "->"}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeShellData(folder);
        runMenu(folder, c.taps, "S-LONGNA.PCX S-B.pcx", "tilaa.s3m b.mod");
        const std::vector<uint8_t> panel = readBytes(folder.file("panel.bin"));
        ASSERT_EQ(panel.size(), 40u * 320u) << c.what;
        // A whole screen, since drawConsoleText places cells by full-screen rows; text row 21
        // starts at pixel row 160.
        std::vector<uint8_t> expected(64000, 0);
        for (const Cell& cell : team) drawConsoleText(expected, cell.column, cell.row, cell.colour, cell.text);
        // Drawn second so that a case's cells replace the team's, as "2" does "1".
        for (const Cell& cell : c.cells) drawConsoleText(expected, cell.column, cell.row, cell.colour, cell.text);
        int differences = 0, first = -1;
        // panel.bin begins at pixel row 160, hence the offset into the expected screen.
        for (int at = 0; at < 40 * 320; ++at)
            if (panel[at] != expected[160 * 320 + at] && differences++ == 0) first = at;
        EXPECT_EQ(differences, 0) << c.what << ": first at pixel " << first % 320 << "," << 160 + first / 320;
    }
}
