// The texts the build put into the game's folder, and the converter as the build runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

// Every line ends in CR LF, no bare CR or LF, no line over maxLength bytes.
void expectCrLfLines(const std::string& bytes, std::size_t maxLength, bool escapesAllowed) {
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::size_t lineStart = 0;
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            ASSERT_LT(i + 1, bytes.size());
            EXPECT_EQ(bytes[i + 1], '\n') << "line " << line;
            std::size_t shown = 0;
            for (std::size_t j = lineStart; j < i; ++j) {
                if (escapesAllowed && bytes[j] == '`') {
                    j += bytes[j + 1] == '+' ? 2 : 1;
                    continue;
                }
                ++shown;
            }
            EXPECT_LE(shown, maxLength) << "line " << line;
            ++i;
            lineStart = i + 1;
            ++line;
        } else {
            EXPECT_NE(c, '\n') << "bare line feed on line " << line;
            EXPECT_GE(c, 32) << "control byte on line " << line;
        }
    }
}

}  // namespace

TEST(BuiltTexts, HelpFileFitsTheViewer) {
    const std::string hlp = readText(std::string(GAMEDATA_DIR) + "/dorvanto.hlp");
    EXPECT_LE(hlp.size(), 10000u);
    EXPECT_GT(hlp.size(), 3000u);  // a real help text, not a stub
    expectCrLfLines(hlp, 78, false);
    // Finnish as code page 437 bytes, and the keys of the players.
    EXPECT_NE(hlp.find("N\x84pp\x84imet"), std::string::npos);
    EXPECT_NE(hlp.find("N\x8EPP\x8EIMET"), std::string::npos);
    EXPECT_NE(hlp.find("BACKSPACE"), std::string::npos);
    EXPECT_NE(hlp.find("TAB"), std::string::npos);
}

TEST(BuiltTexts, EndTextUsesColourEscapes) {
    const std::string text = readText(std::string(GAMEDATA_DIR) + "/loppu.txt");
    expectCrLfLines(text, 78, true);
    int escapes = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '`') continue;
        const char next = text[i + 1];
        const bool colour = (next >= '0' && next <= '9') || (next >= 'a' && next <= 'f') ||
                            (next == '+' && i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '7');
        EXPECT_TRUE(colour) << "escape at byte " << i << " does nothing";
        ++escapes;
    }
    EXPECT_GE(escapes, 4);
}

TEST(BuiltTexts, ToolRefusesOversizedHelpWithClearMessage) {
    const TempFolder folder;
    std::string big;
    for (int i = 0; i < 1300; ++i) big += "rivi " + std::to_string(i % 10) + "\n";  // 1300 * 8 = 10400 bytes
    writeText(folder.file("big.txt"), big);
    const std::string out = folder.file("big.hlp");
    writeText(out, "old");
    const ProgramRun run = runProgram(TEXTCONV_PROGRAM, {"help", folder.file("big.txt"), out});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("big.txt: the help file would be 10400 bytes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("10000"), std::string::npos);
    // No output left behind, not even an old one.
    EXPECT_FALSE(std::ifstream(out).good());
}
