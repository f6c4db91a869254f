// The header test that picks a module player: each signature at its offset, near misses, the order
// in which the players are asked, and short files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layer/sound_kit.h"
#include "tests/support/module_writer.h"

namespace {

struct Mark {
    size_t offset;
    const char* bytes;
};

struct HeaderCase {
    const char* what;
    std::vector<Mark> marks;
    size_t length;         // bytes of the file (the buffer is always 1084 long)
    const char* expected;  // player name, or nullptr for none
};

std::string playerFor(const HeaderCase& c) {
    std::vector<uint8_t> header(ModuleHeaderBytes, 0);
    for (const Mark& m : c.marks) memcpy(&header[m.offset], m.bytes, strlen(m.bytes));
    const ModulePlayer* p = findModulePlayer(header.data(), c.length);
    return p ? p->name : "none";
}

const size_t Full = ModuleHeaderBytes;

const HeaderCase headerCases[] = {
    {"S3M signature", {{44, "SCRM"}}, Full, "S3M"},
    {"M.K.", {{1080, "M.K."}}, Full, "MOD"},
    {"M!K!", {{1080, "M!K!"}}, Full, "MOD"},
    {"FLT4", {{1080, "FLT4"}}, Full, "MOD"},
    {"OCTA", {{1080, "OCTA"}}, Full, "MOD"},
    {"6CHN", {{1080, "6CHN"}}, Full, "MOD"},
    {"any byte then CHN", {{1080, "#CHN"}}, Full, "MOD"},
    {"16CH", {{1080, "16CH"}}, Full, "MOD"},
    {"32CH", {{1080, "32CH"}}, Full, "MOD"},
    {"TDZ4", {{1080, "TDZ4"}}, Full, "MOD"},
    {"MTM", {{0, "MTM"}}, Full, "MTM"},
    {"nothing", {}, Full, nullptr},
    // Near misses
    {"SCRM one byte early", {{43, "SCRM"}}, Full, nullptr},
    {"SCRM one byte late", {{45, "SCRM"}}, Full, nullptr},
    {"SCRM in lower case", {{44, "scrm"}}, Full, nullptr},
    {"M.K. one byte early", {{1079, "M.K."}}, Full, nullptr},
    {"M.K without its dot", {{1080, "M.K "}}, Full, nullptr},
    {"FLT8 is not asked for", {{1080, "FLT8"}}, Full, nullptr},
    {"OKTA is not asked for", {{1080, "OKTA"}}, Full, nullptr},
    {"CHN one byte early", {{1079, "8CHN"}}, Full, nullptr},
    {"CH not at the end", {{1080, "CH16"}}, Full, nullptr},
    {"TDZ one byte late", {{1081, "TDZ"}}, Full, nullptr},
    {"MTM one byte late", {{1, "MTM"}}, Full, nullptr},
    {"MT only", {{0, "MT"}}, Full, nullptr},
    {"MTM in lower case", {{0, "mtm"}}, Full, nullptr},
    // The players are asked S3M, MOD, MTM; the first that answers takes the file.
    {"S3M before MOD", {{44, "SCRM"}, {1080, "M.K."}}, Full, "S3M"},
    {"S3M before MTM", {{0, "MTM"}, {44, "SCRM"}}, Full, "S3M"},
    {"MOD before MTM", {{0, "MTM"}, {1080, "M.K."}}, Full, "MOD"},
    // Short files: what lies past the end never matches, even when the buffer holds a signature there.
    {"short S3M still an S3M", {{44, "SCRM"}}, 48, "S3M"},
    {"S3M cut inside its signature", {{44, "SCRM"}}, 47, nullptr},
    {"M.K. past the end", {{1080, "M.K."}}, 1000, nullptr},
    {"M.K. cut by one byte", {{1080, "M.K."}}, 1083, nullptr},
    {"16CH cut by one byte", {{1080, "16CH"}}, 1083, nullptr},
    {"TDZ needs only three bytes", {{1080, "TDZ"}}, 1083, "MOD"},
    {"three-byte MTM file", {{0, "MTM"}}, 3, "MTM"},
    {"two bytes of MTM", {{0, "MTM"}}, 2, nullptr},
    {"empty file", {{0, "MTM"}, {44, "SCRM"}, {1080, "M.K."}}, 0, nullptr},
};

TEST(ModuleHeader, PicksThePlayerByItsSignature) {
    for (const HeaderCase& c : headerCases) EXPECT_EQ(playerFor(c), c.expected ? c.expected : "none") << c.what;
}

TEST(ModuleHeader, PlayersAreAskedInTheOrderS3mModMtm) {
    ASSERT_EQ(ModulePlayerCount, 3);
    EXPECT_STREQ(modulePlayers[0].name, "S3M");
    EXPECT_STREQ(modulePlayers[1].name, "MOD");
    EXPECT_STREQ(modulePlayers[2].name, "MTM");
}

TEST(ModuleHeader, EachPlayerAnswersOnlyForItsOwnFormat) {
    struct {
        std::vector<uint8_t> file;
        int player;
    } files[] = {{makeS3m(4), 0}, {makeMod(4), 1}, {makeMod(8), 1}, {makeMod(16), 1}, {makeMtm(4), 2}};
    for (const auto& f : files)
        for (int p = 0; p < ModulePlayerCount; ++p)
            EXPECT_EQ(moduleIdentify(modulePlayers[p], f.file.data(), f.file.size()), p == f.player)
                << modulePlayers[p].name << " asked about a " << modulePlayers[f.player].name;
}

}  // namespace
