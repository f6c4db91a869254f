// The text converter: code page 437, CR LF, the help file limit and the colour escapes.
#include <gtest/gtest.h>

#include <string>

#include "tools/text/text_convert.h"

using textconv::ConvertResult;
using textconv::convertText;
using textconv::TextKind;

namespace {

std::string help(const std::string& source) {
    const ConvertResult r = convertText(source, TextKind::HelpFile);
    EXPECT_TRUE(r.ok) << r.line << ": " << r.error;
    return r.bytes;
}

std::string endText(const std::string& source) {
    const ConvertResult r = convertText(source, TextKind::EndText);
    EXPECT_TRUE(r.ok) << r.line << ": " << r.error;
    return r.bytes;
}

}  // namespace

TEST(TextConvert, CodePage437Mapping) {
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"ä", "\x84"}, {"ö", "\x94"}, {"Ä", "\x8E"}, {"Ö", "\x99"}, {"å", "\x86"},
        {"Å", "\x8F"}, {"é", "\x82"}, {"ü", "\x81"}, {"½", "\xAB"}, {"─", "\xC4"},
        {"│", "\xB3"}, {"┼", "\xC5"}, {"═", "\xCD"}, {"╔", "\xC9"}, {"█", "\xDB"},
        {"░", "\xB0"}, {"▒", "\xB1"}, {"■", "\xFE"}, {"~", "~"},    {"Pelaaja 1", "Pelaaja 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(help(c.utf8), c.cp437) << c.utf8;
    // The section sign is a control code's glyph in code page 437: the viewer
    // would show nothing, so it is refused rather than written as byte 21.
    EXPECT_FALSE(convertText("§", TextKind::HelpFile).ok);
    EXPECT_EQ(help("Lähmäise näppäimistöä"), "L\x84hm\x84ise n\x84pp\x84imist\x94\x84");
}

TEST(TextConvert, LineEndsBecomeCrLf) {
    struct Case {
        std::string source, expected;
    };
    const Case cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},    // CR LF sources stay CR LF, not CR CR LF
        {"a\n\n\nb", "a\r\n\r\n\r\nb"},  // empty lines kept; no line end added
        {"", ""},
        {"\n", "\r\n"},
        {"%% a comment\nteksti\n%%\n", "teksti\r\n"},  // comment lines left out
        {" %% not a comment\n", " %% not a comment\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(help(c.source), c.expected);
}

TEST(TextConvert, HelpFileOverTenThousandBytesIsRefused) {
    // 1250 lines of 6 characters and CR LF: exactly 10000 bytes.
    std::string exact;
    for (int i = 0; i < 1250; ++i) exact += "abcdef\n";
    const ConvertResult fits = convertText(exact, TextKind::HelpFile);
    ASSERT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.bytes.size(), 10000u);

    // One more byte. The limit is counted after conversion: ä is one byte, LF two.
    const ConvertResult over = convertText(exact + "ä", TextKind::HelpFile);
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.error.find("10001 bytes"), std::string::npos) << over.error;
    EXPECT_NE(over.error.find("10000"), std::string::npos) << over.error;
    EXPECT_TRUE(over.bytes.empty());

    // The end text has no such limit.
    EXPECT_TRUE(convertText(exact + exact, TextKind::EndText).ok);
}

TEST(TextConvert, RefusalsNameTheSourceLine) {
    struct Case {
        const char* what;
        std::string source;
        TextKind kind;
        int line;
        const char* words;  // part of the message
    };
    const Case cases[] = {
        {"tab", "ok\nyksi\tkaksi\n", TextKind::HelpFile, 2, "tab"},
        {"control code", "ok\nok\na\x01z\n", TextKind::HelpFile, 3, "U+0001"},
        {"no such character", "hyvä\nhinta 5 €\n", TextKind::HelpFile, 2, "U+20AC"},
        {"arrow glyph of a control code", "→\n", TextKind::HelpFile, 1, "U+2192"},
        {"malformed UTF-8", "\xC3\n", TextKind::HelpFile, 1, "UTF-8"},
        {"overlong UTF-8", "\xC0\xA0\n", TextKind::HelpFile, 1, "UTF-8"},
        {"long line", "x\n" + std::string(79, 'x') + "\n", TextKind::HelpFile, 2, "79 characters"},
        {"unknown colour", "{yellow}a\n{orange}b\n", TextKind::EndText, 2, "orange"},
        {"bright background", "{bg:yellow}x\n", TextKind::EndText, 1, "first eight"},
        {"unclosed brace", "a {yellow\n", TextKind::EndText, 1, "closed"},
        {"literal backquote", "a\nb`c\n", TextKind::EndText, 2, "backquote"},
    };
    for (const Case& c : cases) {
        const ConvertResult r = convertText(c.source, c.kind);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
        EXPECT_NE(r.error.find(c.words), std::string::npos) << c.what << ": " << r.error;
    }
    // 78 characters is the longest line; ä counts as one.
    EXPECT_TRUE(convertText(std::string(77, 'x') + "ä\n", TextKind::HelpFile).ok);
}

TEST(TextConvert, EndTextColourEscapes) {
    struct Case {
        std::string source, expected;
    };
    const Case cases[] = {
        {"{black}", "`0"},
        {"{blue}", "`1"},
        {"{lightgrey}", "`7"},
        {"{grey}", "`7"},
        {"{darkgrey}", "`8"},
        {"{lightblue}", "`9"},
        {"{lightgreen}", "`a"},
        {"{lightred}", "`c"},
        {"{yellow}", "`e"},
        {"{white}", "`f"},
        {"{bg:black}", "`+0"},
        {"{bg:red}", "`+4"},
        {"{bg:lightgrey}", "`+7"},
        {"{yellow}Kiitos!{white} x", "`eKiitos!`f x"},
        {"{{yellow}", "{yellow}"},  // a doubled brace is the brace itself
        {"a}b", "a}b"},
        {"{red}{bg:blue}Ä\n", "`4`+1\x8E\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(endText(c.source), c.expected) << c.source;
    // In the help file braces are plain text.
    EXPECT_EQ(help("{yellow}"), "{yellow}");
    // Escapes do not count towards the line length.
    EXPECT_TRUE(convertText("{yellow}" + std::string(78, 'x'), TextKind::EndText).ok);
}
