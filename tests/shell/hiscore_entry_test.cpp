// Name entry after a game, run through the probe with typed keys, and the save on an unplanned exit.
#include <cstring>
#include <gtest/gtest.h>

#include "shell/hiscores.h"
#include "tests/shell/shell_fixtures.h"

namespace {
struct Row {
    uint16_t score;
    // Compared over all ten bytes, so a shorter name must be filled up in the literal: default
    // names with zero bytes, typed ones with spaces.
    const char* name;  // ten bytes
};

HiscoreTable tableIn(const TempFolder& folder) {
    HiscoreTable table;
    const std::vector<uint8_t> bytes = readBytes(folder.file("dorvanto.dat"));
    // 42 bytes are three scores of 2, three names of 10 and three check words of 2. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(bytes.size(), 42u);
    decodeHiscoreBytes(bytes.data(), static_cast<int>(bytes.size()), table);
    return table;
}

void expectTable(const HiscoreTable& table, const Row (&rows)[3], const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.rows[i].score, rows[i].score) << what << " row " << i;
        // The explicit length keeps the zero bytes in the comparison, so "Kiivi" filled with zeros
        // differs from "Kiivi" filled with spaces.
        EXPECT_EQ(std::string(table.rows[i].name, 10), std::string(rows[i].name, 10)) << what << " row " << i;
    }
}

// Plays only the name entry for the given scores, listed in player order. A run still waiting at
// the --until time ends with status 3 instead of 0.
RunResult enter(const TempFolder& folder, const std::string& mode, const std::string& scores, const std::string& keys,
                const Words& extra = {}) {
    Words environment = {"PROBE_SCENARIO=enter", "PROBE_MODE=" + mode, "PROBE_SCORES=" + scores};
    environment.insert(environment.end(), extra.begin(), extra.end());
    return runProbe(folder, environment, keys, {"--until", "60000"});
}
}  // namespace

TEST(HiscoreEntry, ThreePlayersEachAgainstTheTableBeforeThem) {
    TempFolder folder;
    writeShellData(folder);
    // Player 1: a plain name. Player 2: more than ten characters. Player 3: Backspace at the start does
    // nothing, one typed and taken back, and the up arrow arrives as its scan code, the letter "H".
    const std::string keys =
        "500 type Aaro\n+400 tap enter\n"
        "+1500 type Bertta12345678\n+1200 tap enter\n"
        "+1500 tap backspace\n+100 type Cx\n+200 tap backspace\n+100 tap up\n+100 tap enter\n";
    const RunResult run = enter(folder, "team", "250 180 120", keys);
    ASSERT_EQ(run.status, 0) << run.err;
    // 250 goes above the default 100, 180 then lands between 250 and 100, and 120 still beats the
    // 100 now in the third row, so no default row is left.
    const Row expected[3] = {{250, "Aaro      "}, {180, "Bertta1234"}, {120, "CH        "}};
    expectTable(tableIn(folder), expected, "250/180/120");
}

TEST(HiscoreEntry, WhoQualifiesAndWhoDoesNot) {
    struct Case {
        const char* what;
        const char* mode;
        const char* scores;
        // Also the number of Enter presses sent; a further name screen would wait in vain and fail
        // the status check.
        int names;  // how many players get a name screen (each just presses Enter)
        Row rows[3];
    };
    // A score must be above the third row as it stands at that player's turn: 61 enters over 60,
    // but 60 does not. In the first case 90 beats the default 80, yet by then the rows are 250,
    // 180 and 100. Read as a signed 16-bit number, 40000 would be negative and come last.
    const Case cases[] = {
        {"the third only beat the old row 2", "team", "250 180 90", 2,
         {{250, "          "}, {180, "          "}, {100, "Puolukkaja"}}},
        {"a score equal to the third row is not entered", "team", "60 60 0", 0,
         {{100, "Puolukkaja"}, {80, "Nauriinen\0"}, {60, "Kiivi\0\0\0\0\0"}}},
        {"an equal score stays below the old entry", "team", "100 0 0", 1,
         {{100, "Puolukkaja"}, {100, "          "}, {80, "Nauriinen\0"}}},
        {"one above the last", "team", "0 61 0", 1,
         {{100, "Puolukkaja"}, {80, "Nauriinen\0"}, {61, "          "}}},
        {"a battle enters nothing", "battle", "250 180 120", 0,
         {{100, "Puolukkaja"}, {80, "Nauriinen\0"}, {60, "Kiivi\0\0\0\0\0"}}},
        {"a score past 32767 is the best", "team", "40000 0 0", 1,
         {{40000, "          "}, {100, "Puolukkaja"}, {80, "Nauriinen\0"}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeShellData(folder);
        std::string keys;
        // One Enter every 1500, at 1500 and 3000 for two names; with nothing typed, the name is
        // stored as ten spaces.
        for (int i = 0; i < c.names; ++i) keys += std::to_string(1500 * (i + 1)) + " tap enter\n";
        const RunResult run = enter(folder, c.mode, c.scores, keys);
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
        expectTable(tableIn(folder), c.rows, c.what);
    }
}

TEST(HiscoreEntry, ChangedTableIsSavedWhenTheProgramIsStopped) {
    TempFolder folder;
    writeShellData(folder);
    // With PROBE_WRITE=no the entry reaches the file only on the way out, when --until stops the
    // run. 150 takes the top row and pushes out the default 60.
    const RunResult run = enter(folder, "team", "150 0 0", "500 type Ulla\n+400 tap enter\n", {"PROBE_WRITE=no"});
    EXPECT_EQ(run.status, 3) << "the probe should have been stopped by --until";
    const Row expected[3] = {{150, "Ulla      "}, {100, "Puolukkaja"}, {80, "Nauriinen\0"}};
    expectTable(tableIn(folder), expected, "saved on the way out");

    // Nothing changed, nothing written.
    TempFolder quiet;
    writeShellData(quiet);
    // Three zero scores enter nobody, so the table stays unchanged. The second folder is needed
    // because the first already holds a saved file.
    EXPECT_EQ(enter(quiet, "team", "0 0 0", "", {"PROBE_WRITE=no"}).status, 3);
    EXPECT_TRUE(readBytes(quiet.file("dorvanto.dat")).empty());
}
