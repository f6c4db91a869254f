// What the hiscore screen and the name screen put where, against the same texts printed by hand.
#include <gtest/gtest.h>

#include "tests/shell/shell_fixtures.h"

namespace {
// The picture becomes upright stripes: 320 divides by 5, so columns 0, 5, 10 and so on hold colour
// 3 in every row. Eight neighbouring columns always contain a stripe, so a blank cell painted
// black differs from picture left alone.
void writePatternedPicture(const TempFolder& folder) {
    std::vector<uint8_t> pixels(64000);
    for (int at = 0; at < 64000; ++at) pixels[at] = static_cast<uint8_t>(at % 5 == 0 ? 3 : 0);
    writeScreenPcx(folder.file("hiscore.pcx"), pixels);
}

std::vector<uint8_t> screenOf(const Words& environment, const std::string& keys) {
    TempFolder folder;
    writeShellData(folder);
    // Has to come after writeShellData, which writes a plain hiscore.pcx of its own.
    writePatternedPicture(folder);
    const RunResult run = runProbe(folder, environment, keys, {"--until", "60000"});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(run.status, 0) << run.err;
    return readBytes(folder.file("screen.bin"));
}

int differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int& first) {
    // A screen of the wrong size gives -1, which fails the callers' check for 0 instead of passing
    // as equal.
    if (a.size() != 64000 || b.size() != 64000) return -1;
    int n = 0;
    for (int at = 0; at < 64000; ++at)
        if (a[at] != b[at] && n++ == 0) first = at;
    return n;
}
}  // namespace

TEST(HiscoreScreens, TableRowsWithScoresAndPaddedNames) {
    struct Case {
        const char* what;
        const char* scores;
        const char* texts;
    };
    // Each text is column|row|colour|characters. The score's width moves the name: from column 14,
    // four characters put it at 18 and seven at 21. 40000 shows as a signed 16-bit number, 40000 -
    // 65536 = -25536, while 9 is padded to 009 and names are filled to ten characters with ~.
    const Case cases[] = {
        {"the defaults", "100 80 60",
         "17|10|12|Tiimipeli;14|11|13|100 ;18|11|5|Puolukkaja;14|12|13|080 ;18|12|5|Nauriinen~;"
         "14|13|13|060 ;18|13|5|Kiivi~~~~~"},
        {"small and very large scores", "40000 9 0",
         "17|10|12|Tiimipeli;14|11|13|-25536 ;21|11|5|Puolukkaja;14|12|13|009 ;18|12|5|Nauriinen~;"
         "14|13|13|000 ;18|13|5|Kiivi~~~~~"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> shown =
            screenOf({"PROBE_SCENARIO=hiscoreview", std::string("PROBE_SCORES=") + c.scores}, "2000 tap space\n");
        const std::vector<uint8_t> expected = screenOf(
            {"PROBE_SCENARIO=reference", "PROBE_PICTURE=hiscore.pcx", std::string("PROBE_TEXT=") + c.texts}, "");
        int first = 0;
        EXPECT_EQ(differences(shown, expected, first), 0)
            << c.what << ": first at pixel " << first % 320 << "," << first / 320;
    }
}

TEST(HiscoreScreens, NameScreenHeadingScoreAndTypedName) {
    struct Case {
        const char* what;
        int player, score;
        const char* keys;
        const char* texts;
    };
    // Players count from 0, so 2 shows as 3. Scores are padded to four digits, 250 as 0250, while
    // 12345 keeps its five and pushes the name from column 16 to 17.
    const Case cases[] = {
        {"player one", 0, 250, "2000 type Aaro\n+500 tap enter\n",
         "11|7|13|Player ;18|7|15|1 ;20|7|13| Scoring!;11|10|5|0250 ;16|10|13|Aaro"},
        {"player three, a name taken back", 2, 12345, "2000 type Bx\n+300 tap backspace\n+200 type y\n+300 tap enter\n",
         "11|7|13|Player ;18|7|15|3 ;20|7|13| Scoring!;11|10|5|12345 ;17|10|13|By"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> shown =
            screenOf({"PROBE_SCENARIO=namescreen", "PROBE_PLAYER=" + std::to_string(c.player),
                      "PROBE_SCORE=" + std::to_string(c.score)},
                     c.keys);
        const std::vector<uint8_t> expected = screenOf(
            {"PROBE_SCENARIO=reference", "PROBE_PICTURE=hiscore.pcx", std::string("PROBE_TEXT=") + c.texts}, "");
        int first = 0;
        EXPECT_EQ(differences(shown, expected, first), 0)
            << c.what << ": first at pixel " << first % 320 << "," << first / 320;
    }
}
