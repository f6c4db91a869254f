// The end text on the way out: the escapes of "loppu.txt", read back from the terminal output as text with
// its colours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/shell/shell_fixtures.h"

namespace {
// Turns the terminal's colour sequences back into "[fg/bg]" marks in front of the text they colour.
std::string withColourMarks(const std::string& out) {
    // ANSI numbers carry red in bit 0 and blue in bit 2, and the PC has them the other way round,
    // so ANSI 1 (red) becomes 4 and ANSI 4 (blue) becomes 1.
    static const int PcOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour number -> PC colour
    std::string result;
    // The shown pair holds the colours last marked in the result; both pairs start at 7/0, so text
    // in the default colours gets no mark.
    int fg = 7, bg = 0, shownFg = 7, shownBg = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
            const size_t end = out.find('m', i);
            // The added semicolon closes the last code too: "0;94" becomes "0;94;", which first
            // resets to 7/0 and then gives foreground 1 + 8 = 9.
            std::string codes = out.substr(i + 2, end - i - 2) + ";";
            size_t at = 0;
            while (at < codes.size()) {
                const size_t semi = codes.find(';', at);
                const int code = std::stoi(codes.substr(at, semi - at));
                if (code == 0) fg = 7, bg = 0;
                if (code >= 30 && code <= 37) fg = PcOrder[code - 30];
                if (code >= 90 && code <= 97) fg = PcOrder[code - 90] + 8;
                if (code >= 40 && code <= 47) bg = PcOrder[code - 40];
                at = semi + 1;
            }
            // The loop's own step then moves past the 'm'.
            i = end;
            continue;
        }
        // Marks wait for the next printed character, so several sequences in a row leave one mark,
        // and a colour that no character used leaves none.
        if (fg != shownFg || bg != shownBg) {
            result += "[" + std::to_string(fg) + "/" + std::to_string(bg) + "]";
            shownFg = fg;
            shownBg = bg;
        }
        result += out[i];
    }
    return result;
}

// What the game printed from the end-text file: after the start-up line, before the separator line.
std::string endTextOf(const std::string& out) {
    const std::string marked = withColourMarks(out);
    const std::string loading = "Loading Dorvanto...Please wait\r\n";
    const size_t from = marked.find(loading);
    // The separator is known by its colour change to 8/0, a space and the first line-drawing
    // character. Its mark stands in front, so the cut leaves it out.
    const size_t to = marked.find("[8/0] \xe2\x94\x80");
    // A text of its own, since an empty result is what the cases without a file expect.
    if (from == std::string::npos || to == std::string::npos) return "<no end text>";
    return marked.substr(from + loading.size(), to - from - loading.size());
}
}  // namespace

TEST(EndText, EscapesLineBreaksAndColours) {
    struct Case {
        const char* what;
        std::string file;  // code page 437 bytes; "<none>" for no file at all
        std::string shown;
    };
    // Each file that opens is followed by a reset to 7/0 and one more line break, so "Hyv" with
    // its own break shows two. In the digits case the last "`0" sets a colour no character uses,
    // hence only [7/0].
    const Case cases[] = {
        {"no file prints nothing", "<none>", ""},
        {"empty file prints one line break", "", "\r\n"},
        {"plain text and a CP437 letter", "Hyv\x84\r\n", "Hyv\xc3\xa4\r\n\r\n"},
        {"text colour from a letter, background from +digit", "A`cB`+4C", "A[12/0]B[12/4]C[7/0]\r\n"},
        {"digits and a..f select colours", "`9n`+7m`ax`fy`0", "[9/0]n[9/7]m[10/7]x[15/7]y[7/0]\r\n"},
        {"upper case, unknown letters and +9 do nothing", "`C`g`+9x", "x\r\n"},
        {"a carriage return swallows the byte after it", "a\rbc", "a\r\nc\r\n"},
        {"a final carriage return still breaks the line", "a\r", "a\r\n\r\n"},
        {"a bare line feed is printed as it is", "a\nb", "a\nb\r\n"},
        {"an escape cut off by the end of the file", "x`+", "x\r\n"},
        {"a lone backquote at the end", "x`", "x\r\n"},
        {"colours end at the file's end", "`b`+1z", "[11/1]z[7/0]\r\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeShellData(folder);
        // An empty string still makes a file, which keeps the empty file apart from the missing
        // one.
        if (c.file != "<none>") writeText(folder.file("loppu.txt"), c.file);
        const RunResult run = runGame(folder, "1000 tap 4\n", {"--until", "60000"});
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_EQ(endTextOf(run.out), c.shown) << c.what;
    }
}

TEST(EndText, AFileThatCannotBeReadPrintsNothingAsAMissingOneDoes) {
    struct Case {
        const char* what;
        // ASSERT_EQ needs a function returning void, and a failure in it leaves only that
        // function, not the test.
        void (*make)(const std::string& name);
    };
    // Neither case relies on permissions, so both hold for root as well. The link's target is
    // relative to its own folder, so it leads back to itself.
    const Case cases[] = {
        {"a folder of that name", [](const std::string& name) { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); }},
        {"a link to itself, which no one can open",
         [](const std::string& name) { ASSERT_EQ(symlink("loppu.txt", name.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeShellData(folder);
        c.make(folder.file("loppu.txt"));
        const RunResult run = runGame(folder, "1000 tap 4\n", {"--until", "60000"});
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
        // An empty file would give a line break here.
        EXPECT_EQ(endTextOf(run.out), "") << c.what;
    }
}
