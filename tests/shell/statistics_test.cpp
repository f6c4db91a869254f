// The statistics screen: each counter in its format at its cell, one column per player who took part.
#include <gtest/gtest.h>
#include <sstream>

#include "tests/shell/shell_fixtures.h"

namespace {
std::vector<uint8_t> statisticsScreen(const std::string& players, const std::string& counters) {
    TempFolder folder;
    writeShellData(folder);
    // The gamestat picture gets some pattern, so that a cell left alone shows the picture.
    std::vector<uint8_t> pixels(64000);
    for (int at = 0; at < 64000; ++at) pixels[at] = static_cast<uint8_t>(at % 7 == 0 ? 9 : 0);
    writeScreenPcx(folder.file("gamestat.pcx"), pixels);
    const RunResult run =
        runProbe(folder, {"PROBE_SCENARIO=statistics", "PROBE_PLAYERS=" + players, "PROBE_COUNTERS=" + counters},
                 "2000 tap space\n", {"--until", "60000"});
    EXPECT_EQ(run.status, 0) << run.err;
    return readBytes(folder.file("screen.bin"));
}

std::vector<uint8_t> referenceScreen(const std::string& texts) {
    TempFolder folder;
    writeShellData(folder);
    std::vector<uint8_t> pixels(64000);
    for (int at = 0; at < 64000; ++at) pixels[at] = static_cast<uint8_t>(at % 7 == 0 ? 9 : 0);
    writeScreenPcx(folder.file("gamestat.pcx"), pixels);
    // The same cells in colour 5, as the statistics print them.
    std::string items, item;
    std::istringstream list(texts);
    while (std::getline(list, item, ';')) {
        std::istringstream fields(item);
        std::string column, row, text;
        fields >> column >> row >> text;
        items += column + "|" + row + "|5|" + text + ";";
    }
    const RunResult run =
        runProbe(folder, {"PROBE_SCENARIO=reference", "PROBE_PICTURE=gamestat.pcx", "PROBE_TEXT=" + items}, "",
                 {"--until", "60000"});
    EXPECT_EQ(run.status, 0) << run.err;
    return readBytes(folder.file("screen.bin"));
}
}  // namespace

TEST(Statistics, FormatsAndCells) {
    struct Case {
        const char* what;
        const char* players;
        const char* counters;  // score, grenades, items, hits for each of the three
        const char* texts;     // what must stand where: "column row text;..."
    };
    const Case cases[] = {
        {"one player, short numbers get their zeros", "1", "12 7 3 5 999 999 999 99 1 1 1 1",
         "9 9 0012;10 13 007;9 18 0003;11 24 05"},
        {"wide numbers are not cut", "2", "250 1234 45 12 -5 70000 10000 100 0 0 0 0",
         "9 9 0250;10 13 1234;9 18 0045;11 24 12;22 9 -005;23 13 70000;22 18 10000;24 24 100"},
        {"three columns", "3", "1 2 3 4 5 6 7 8 9 10 11 12",
         "9 9 0001;10 13 002;9 18 0003;11 24 04;22 9 0005;23 13 006;22 18 0007;24 24 08;"
         "35 9 0009;36 13 010;35 18 0011;37 24 12"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> shown = statisticsScreen(c.players, c.counters);
        const std::vector<uint8_t> expected = referenceScreen(c.texts);
        ASSERT_EQ(shown.size(), 64000u) << c.what;
        ASSERT_EQ(expected.size(), 64000u) << c.what;
        int differences = 0, first = -1;
        for (int at = 0; at < 64000; ++at)
            if (shown[at] != expected[at] && differences++ == 0) first = at;
        EXPECT_EQ(differences, 0) << c.what << ": first at pixel " << first % 320 << "," << first / 320;
    }
}
