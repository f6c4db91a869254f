// The hiscore file: layout, the check words, short files, and a write that never leaves a torn file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>

#include "shell/hiscores.h"
#include "tests/shell/shell_fixtures.h"

namespace {
// The test body runs in a fresh temporary folder, since the game uses plain names.
using InFolder = InTempFolder;

HiscoreTable zeroTable() {
    HiscoreTable table;
    for (HiscoreEntry& row : table.rows) {
        row.score = 0;
        memset(row.name, 0, HiscoreNameLength);
    }
    return table;
}

std::vector<uint8_t> defaultFileBytes() {
    HiscoreTable table;
    setHiscoreDefaults(table);
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(table, bytes);
    return {bytes, bytes + HiscoreFileBytes};
}
}  // namespace

TEST(HiscoreFile, DefaultTableLayout) {
    const std::vector<uint8_t> bytes = defaultFileBytes();
    ASSERT_EQ(bytes.size(), 42u);
    const uint8_t scores[6] = {100, 0, 80, 0, 60, 0};
    EXPECT_EQ(0, memcmp(bytes.data(), scores, 6));
    EXPECT_EQ(0, memcmp(bytes.data() + 6, "Puolukkaja", 10));
    EXPECT_EQ(0, memcmp(bytes.data() + 16, "Nauriinen\0", 10));
    EXPECT_EQ(0, memcmp(bytes.data() + 26, "Kiivi\0\0\0\0\0", 10));
    for (int row = 0; row < 3; ++row) {
        const uint16_t word = static_cast<uint16_t>(bytes[36 + 2 * row] | (bytes[37 + 2 * row] << 8));
        EXPECT_EQ(word, hiscoreCheckWord(scores[2 * row])) << "row " << row;
    }
}

TEST(HiscoreFile, CheckWordRuleIsFixed) {
    // Files written by earlier runs must keep meaning the same thing: pin a few values of the rule.
    struct Case {
        uint16_t score, word;
    };
    const Case cases[] = {{0, 0x1995}, {100, 0x1515}, {1, 0x19b5}, {0xffff, 0xe66a}, {0x8000, 0x1985}};
    for (const Case& c : cases) EXPECT_EQ(hiscoreCheckWord(c.score), c.word) << "score " << c.score;
    EXPECT_NE(hiscoreCheckWord(80), hiscoreCheckWord(60));
}

TEST(HiscoreFile, ShortFilesChangeOnlyWhatTheyReach) {
    HiscoreTable source;
    source.rows[0] = {0x1234, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}};
    source.rows[1] = {0x5678, {'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't'}};
    source.rows[2] = {0x9abc, {'u', 'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3'}};
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(source, bytes);

    struct Case {
        int length;
        uint16_t scores[3];
        int nameBytes;  // how many of the 30 name bytes arrive
    };
    const Case cases[] = {
        {0, {0, 0, 0}, 0},
        {1, {0x0034, 0, 0}, 0},  // half a score: only its low byte
        {2, {0x1234, 0, 0}, 0},
        {5, {0x1234, 0x5678, 0x00bc}, 0},
        {6, {0x1234, 0x5678, 0x9abc}, 0},
        {7, {0x1234, 0x5678, 0x9abc}, 1},
        {20, {0x1234, 0x5678, 0x9abc}, 14},
        {36, {0x1234, 0x5678, 0x9abc}, 30},
        {42, {0x1234, 0x5678, 0x9abc}, 30},  // the check words are not read
    };
    for (const Case& c : cases) {
        InFolder here;
        writeBytes("dorvanto.dat", std::vector<uint8_t>(bytes, bytes + c.length));
        hiscoreTable = zeroTable();
        ASSERT_TRUE(readHiscoreFile()) << "length " << c.length;
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(hiscoreTable.rows[row].score, c.scores[row]) << "length " << c.length << " row " << row;
            for (int i = 0; i < 10; ++i) {
                const int n = row * 10 + i;
                const char expected = n < c.nameBytes ? source.rows[row].name[i] : 0;
                EXPECT_EQ(hiscoreTable.rows[row].name[i], expected) << "length " << c.length << " name byte " << n;
            }
        }
    }
}

TEST(HiscoreFile, MissingFileReadsNothing) {
    InFolder here;
    setHiscoreDefaults(hiscoreTable);
    hiscoreTable.rows[1].score = 4321;
    EXPECT_FALSE(readHiscoreFile());
    EXPECT_EQ(hiscoreTable.rows[1].score, 4321);
    EXPECT_EQ(hiscoreTable.rows[0].score, 100);
}

// A folder named like the table opens on this system but cannot be read: it counts as no file, so
// start-up keeps the defaults instead of showing an empty table.
TEST(HiscoreFile, AFolderOfThatNameReadsAsNoFile) {
    InFolder here;
    std::filesystem::create_directory("dorvanto.dat");
    setHiscoreDefaults(hiscoreTable);
    EXPECT_FALSE(readHiscoreFile());
    EXPECT_EQ(hiscoreTable.rows[0].score, 100);
    EXPECT_FALSE(writeHiscoreFile());
    EXPECT_TRUE(std::filesystem::is_directory("dorvanto.dat"));
    EXPECT_FALSE(std::filesystem::exists("dorvanto.tmp"));
}

TEST(HiscoreFile, WriteThenReadGivesTheSameTable) {
    InFolder here;
    setHiscoreDefaults(hiscoreTable);
    hiscoreTable.rows[2] = {40000, {'\x8e', 'x', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\x94'}};
    const HiscoreTable written = hiscoreTable;
    ASSERT_TRUE(writeHiscoreFile());
    EXPECT_EQ(readBytes("dorvanto.dat").size(), 42u);
    EXPECT_FALSE(std::filesystem::exists("dorvanto.tmp"));
    hiscoreTable = zeroTable();
    ASSERT_TRUE(readHiscoreFile());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(hiscoreTable.rows[row].score, written.rows[row].score);
        EXPECT_EQ(0, memcmp(hiscoreTable.rows[row].name, written.rows[row].name, 10));
    }
}

TEST(HiscoreFile, FailedWriteLeavesTheOldFile) {
    // The temporary file cannot be made: a folder is in the way. (The other failures are made by a hook.)
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5, 6, 7};
    InFolder here;
    writeBytes("dorvanto.dat", old);
    std::filesystem::create_directory("dorvanto.tmp");
    setHiscoreDefaults(hiscoreTable);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeHiscoreFile());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readBytes("dorvanto.dat"), old);
    EXPECT_NE(err.find("dorvanto.dat"), std::string::npos) << err;
    EXPECT_NE(err.find("dorvanto.tmp"), std::string::npos) << err;
}
