// Runs of the real game: start-up failures, the hiscore file at start-up, and the title's keys "2", "3", "4".
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "shell/hiscores.h"
#include "shell/quotations.h"
#include "tests/shell/shell_fixtures.h"
#include "tests/support/module_writer.h"

namespace {
// Every run gets a deadline of virtual time, so a wrong turn fails (status 3) instead of hanging.
const Words Until = {"--until", "120000"};

// The terminal shows code page 437 as UTF-8; the game's texts use these letters above 127.
std::string utf8(const std::string& cp437) {
    std::string out;
    for (unsigned char c : cp437) {
        switch (c) {
            case 0x84: out += "\xc3\xa4"; break;
            case 0x94: out += "\xc3\xb6"; break;
            case 0x8e: out += "\xc3\x84"; break;
            case 0x99: out += "\xc3\x96"; break;
            case 0xc4: out += "\xe2\x94\x80"; break;
            default: out += static_cast<char>(c);
        }
    }
    return out;
}

// The index of the one quotation the output holds, or -1 when there is not exactly one.
int quotationIn(const std::string& out) {
    int found = -1;
    for (int i = 0; i < QuotationCount; ++i)
        if (out.find(utf8(Quotations[i]) + "\r\n") != std::string::npos) {
            if (found >= 0) return -1;
            found = i;
        }
    return found;
}

std::vector<uint8_t> fileBytesOf(const HiscoreTable& table) {
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(table, bytes);
    return {bytes, bytes + HiscoreFileBytes};
}

const std::string Separator = " " + utf8(std::string(77, '\xc4')) + "\r\n";
}  // namespace

TEST(StartUp, WithoutSoundConfigOnlyTheMessage) {
    TempFolder folder;
    writeShellData(folder);
    std::remove(folder.file("midas.cfg").c_str());
    const RunResult run = runGame(folder, "1000 tap 4\n", Until);
    EXPECT_EQ(run.out, "Run TONEPREP.EXE\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, 3) << "the game went on after the message";
    // Nothing else started: not even the hiscore file was made.
    EXPECT_TRUE(readBytes(folder.file("dorvanto.dat")).empty());
}

TEST(StartUp, WithoutTitlePictureStatusOneAndNoMessage) {
    TempFolder folder;
    writeShellData(folder);
    std::remove(folder.file("paajuttu.pcx").c_str());
    const RunResult run = runGame(folder, "1000 tap 4\n", Until);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Loading Dorvanto...Please wait\r\n");
}

TEST(StartUp, MissingHiscoreFileIsWrittenWithTheDefaults) {
    TempFolder folder;
    writeShellData(folder);
    const RunResult run = runGame(folder, "1000 tap 4\n", Until);
    EXPECT_EQ(run.status, 0) << run.err;
    HiscoreTable defaults;
    setHiscoreDefaults(defaults);
    EXPECT_EQ(readBytes(folder.file("dorvanto.dat")), fileBytesOf(defaults));
}

TEST(Quit, EndTextWithColoursSeparatorAndOneQuotation) {
    TempFolder folder;
    writeShellData(folder);
    // Text, a colour escape, a background escape, escapes that do nothing, and a bare line feed.
    writeText(folder.file("loppu.txt"), "Kiitos`c pelaamisesta`+4!\r\nRivi`C`g`+9 kaksi\nloppu");
    const RunResult run = runGame(folder, "1000 tap 4\n", {"--until", "120000", "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t text = run.out.find("Kiitos");
    ASSERT_NE(text, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Loading Dorvanto...Please wait\r\n"), 0u);
    const std::string tail = run.out.substr(text);
    // The words come out without the escapes; colour changes arrive as terminal sequences between them.
    const size_t colourChange = tail.find("\x1b[");
    const size_t words = tail.find("pelaamisesta");
    ASSERT_NE(words, std::string::npos);
    EXPECT_LT(colourChange, words) << "no colour change before the coloured word";
    EXPECT_NE(tail.find("Rivi"), std::string::npos);
    EXPECT_EQ(tail.find('`'), std::string::npos) << "an escape was printed";
    EXPECT_NE(tail.find(" kaksi\nloppu"), std::string::npos) << "a bare line feed is an ordinary character";
    const size_t separator = tail.find(Separator);
    ASSERT_NE(separator, std::string::npos);
    EXPECT_GE(quotationIn(tail.substr(separator)), 0) << tail;
}

TEST(Quit, QuotationFollowsTheSeed) {
    TempFolder folder;
    writeShellData(folder);
    std::set<int> seen;
    int first = -1;
    for (int seed = 1; seed <= 6; ++seed) {
        const RunResult run = runGame(folder, "1000 tap 4\n", {"--until", "120000", "--seed", std::to_string(seed)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(Separator), std::string::npos);
        const int quotation = quotationIn(run.out);
        ASSERT_GE(quotation, 0) << run.out;
        if (seed == 1) first = quotation;
        seen.insert(quotation);
    }
    EXPECT_GE(seen.size(), 2u) << "the quotation does not change with the seed";
    const RunResult again = runGame(folder, "1000 tap 4\n", {"--until", "120000", "--seed", "1"});
    EXPECT_EQ(quotationIn(again.out), first) << "the same seed picked another quotation";
}

TEST(Title, HiscoreKeyShowsTheTableAndWritesTheFile) {
    TempFolder folder;
    writeShellData(folder);
    // An older file without check words: 36 bytes of a table of our own.
    HiscoreTable table;
    table.rows[0] = {500, {'E', 'n', 's', 'i', ' ', ' ', ' ', ' ', ' ', ' '}};
    table.rows[1] = {300, {'T', 'o', 'k', 'a', 0, 0, 0, 0, 0, 0}};
    table.rows[2] = {7, {'K', 'o', 'l', 'm', 'a', 's', 0, 0, 0, 0}};
    std::vector<uint8_t> old = fileBytesOf(table);
    old.resize(36);
    writeBytes(folder.file("dorvanto.dat"), old);
    const RunResult run = runGame(folder, "1000 tap 3\n4000 tap space\n8000 tap 4\n", Until);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(folder.file("dorvanto.dat")), fileBytesOf(table));
}

TEST(Title, StoryKeyReturnsToTheTitle) {
    TempFolder folder;
    writeShellData(folder);
    // The story, a key to leave it, and "4" on the title that follows; a second "2" proves the key was not
    // taken twice.
    const RunResult run = runGame(folder, "1000 tap 2\n4000 tap space\n8000 tap 2\n11000 tap x\n15000 tap 4\n", Until);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(quotationIn(run.out), 0);
}

TEST(Title, KeyDuringTheStoryFadeEndsItAndIsDiscarded) {
    TempFolder folder;
    writeShellData(folder);
    // "3" arrives while the story screen fades; had it reached the title, the hiscore screen would have taken
    // the "4" and the run would end by its deadline.
    const RunResult run = runGame(folder, "1000 tap 2\n1250 tap 3\n8000 tap 4\n", Until);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(quotationIn(run.out), 0);
}

TEST(Title, StoryKeepsTheTitleMusicPlaying) {
    // The music is rendered as virtual time passes, so a visit to the story that left the title music alone
    // sounds exactly like staying on the title; a stop or a restart would change the samples.
    auto render = [](const std::string& keys) {
        TempFolder folder;
        writeShellData(folder);
        writeAudibleSoundConfig(folder.file("midas.cfg"));
        const RunResult run = runGame(folder, keys, {"--until", "10000", "--seed", "2", "--audio-out", "music.wav"});
        EXPECT_EQ(run.status, 3) << run.err;
        return readBytes(folder.file("music.wav"));
    };
    const std::vector<uint8_t> stayed = render("1000 tap x\n3000 tap x\n");
    const std::vector<uint8_t> visited = render("1000 tap 2\n3000 tap x\n");
    const std::vector<uint8_t> hiscores = render("1000 tap 3\n3000 tap x\n");
    ASSERT_GT(stayed.size(), 100000u);
    EXPECT_EQ(visited, stayed) << "the story screen changed the title music";
    // The check can see a change: the hiscore screen stops the title music and plays its own.
    EXPECT_NE(hiscores, stayed);
}

// A tune the game cannot play would end a battle when chosen: it is left out at start-up, with a word.
TEST(StartUp, UnplayableTunesAreLeftOutOfTheBattleMusic) {
    TempFolder folder;
    writeShellData(folder);
    const std::vector<uint8_t> wide = makeS3m(12);
    writeBytes(folder.file("wide.s3m"), wide);
    writeText(folder.file("junk.mod"), "not a module at all\n");
    writeBytes(folder.file("fine.mod"), makeMod(4));
    const RunResult run = runGame(folder, "1000 tap 4\n", Until);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    EXPECT_NE(run.err.find("wide.s3m is left out of the Battle music: too many channels (12, at most 10)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("junk.mod is left out of the Battle music: unknown module format"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("fine.mod"), std::string::npos) << run.err;
}
