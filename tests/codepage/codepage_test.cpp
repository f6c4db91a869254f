// Code page 437 as the game's terminal and the help viewer show it, against the C library's own table.
#include "codepage/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "helpview/cp437.h"
#include "layer/harness/terminal.h"

namespace {

std::string hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
}

TEST(CodePage, TheGameAndTheViewerShowEveryByteAlike) {
    for (int b = 1; b < 256; ++b) {
        // The terminal passes these control codes on as they are; the viewer's screen holds no such bytes.
        if (b == '\r' || b == '\n' || b == '\t' || b == '\b' || b == '\a') continue;
        const char byte = static_cast<char>(b);
        std::string game;
        cp437ToTerminalText(game, &byte, 1);
        EXPECT_EQ(hex(game), hex(helpview::cp437ToUtf8(static_cast<uint8_t>(b)))) << b;
    }
    // A zero byte is a blank cell on the viewer's screen and nothing in the game's terminal text.
    EXPECT_EQ(helpview::cp437ToUtf8(0), " ");
    std::string game;
    cp437ToTerminalText(game, "\0", 1);
    EXPECT_EQ(game, "");
}

// The C library has its own code page 437; it agrees on the printable bytes. (It keeps 1..31 and 127
// as control codes, where the PC shows symbols, so those are not compared.)
TEST(CodePage, ThePrintableBytesAreTheCLibrarysCodePage437) {
    iconv_t convert = iconv_open("UTF-8", "CP437");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP437 converter";
    for (int b = 32; b < 256; ++b) {
        if (b == 127) continue;
        char in = static_cast<char>(b);
        char out[8] = {};
        char* from = &in;
        char* to = out;
        size_t left = 1, room = sizeof out;
        ASSERT_NE(iconv(convert, &from, &left, &to, &room), static_cast<size_t>(-1)) << b;
        std::string ours;
        appendUtf8(ours, cp437ToUnicode(static_cast<uint8_t>(b)));
        EXPECT_EQ(hex(ours), hex(std::string(out, to))) << b;
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
    }
    iconv_close(convert);
}

}  // namespace
