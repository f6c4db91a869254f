// The start-up scans: which names match, which files count, the order and the limits.
#include <filesystem>
#include <gtest/gtest.h>

#include "shell/directory_scan.h"
#include "tests/shell/shell_fixtures.h"

// The whole name has to match, so a longer extension fails. The star may stand for nothing, as in
// "S-.pcx" and ".mtm", but the dot is required: "mod" alone fails.
TEST(DirectoryScan, PatternsIgnoreCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"S-*.pcx", "S-KEITTO.PCX", true}, {"S-*.pcx", "s-a.pcx", true},    {"S-*.pcx", "S-.pcx", true},
        {"S-*.pcx", "SA.pcx", false},      {"S-*.pcx", "S-A.pcxx", false},  {"S-*.pcx", "X-A.pcx", false},
        {"*.s3m", "tilaa.s3m", true},      {"*.s3m", "TILAA.S3M", true},    {"*.s3m", "tilaa.s3", false},
        {"*.mod", "a.b.mod", true},        {"*.mod", "mod", false},         {"*.mtm", ".mtm", true},
    };
    for (const Case& c : cases) EXPECT_EQ(nameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// A slot holds 12 characters and the closing zero, so the 14 of "S-LONGNAME.pcx" are too many. The
// order is by character code, not by letter: capitals come first, which puts "s-a.PCX" last.
TEST(DirectoryScan, OnlyOrdinaryFilesWithShortNamesInNameOrder) {
    TempFolder folder;
    for (const char* name : {"S-C.pcx", "s-a.PCX", "S-B.pcx", "S-LONGNAME.pcx", "level1.pcx", ".S-hid.pcx"})
        writeText(folder.file(name), "x");
    std::filesystem::create_directory(folder.file("S-DIR.pcx"));
    char slots[100][13] = {};
    const int count = scanFolder(folder.path.c_str(), "S-*.pcx", slots, 0, 100);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(slots[0], "S-B.pcx");
    EXPECT_STREQ(slots[1], "S-C.pcx");
    EXPECT_STREQ(slots[2], "s-a.PCX");
}

TEST(DirectoryScan, LimitsAndPatternOrder) {
    TempFolder folder;
    // Numbering from 100 keeps all the names equally long, so name order is also number order.
    for (int i = 0; i < 18; ++i) writeText(folder.file("m" + std::to_string(100 + i) + ".s3m"), "x");
    for (const char* name : {"b.mtm", "a.mtm", "c.mtm", "a.mod"}) writeText(folder.file(name), "x");
    char slots[20][13] = {};
    int count = 0;
    // Each scan appends after the count so far and sorts only its own finds: 18 of the first kind
    // leave room for two more, "c.mtm" is dropped, and "a.mod" finds no place.
    for (const char* pattern : {"*.s3m", "*.mtm", "*.mod"})
        count = scanFolder(folder.path.c_str(), pattern, slots, count, 20);
    ASSERT_EQ(count, 20);
    EXPECT_STREQ(slots[0], "m100.s3m");
    EXPECT_STREQ(slots[17], "m117.s3m");
    EXPECT_STREQ(slots[18], "a.mtm");
    EXPECT_STREQ(slots[19], "b.mtm");

    // 20 or more of the first kind leave no room for the others; 100 arenas at most.
    TempFolder many;
    for (int i = 0; i < 105; ++i) writeText(many.file("S-" + std::to_string(1000 + i) + ".pcx"), "x");
    char arenas[100][13] = {};
    EXPECT_EQ(scanFolder(many.path.c_str(), "S-*.pcx", arenas, 0, 100), 100);
    EXPECT_STREQ(arenas[99], "S-1099.pcx");
    // With the slots already full, the scan must add nothing and return the count unchanged.
    EXPECT_EQ(scanFolder(many.path.c_str(), "S-*.pcx", arenas, 100, 100), 100);
}
