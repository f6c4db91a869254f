// Terminal bytes to the DOS console's key codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpview/keys.h"

using helpview::DecodedKey;
using helpview::decodeKey;

namespace {

// Decodes a whole input as the viewer does once no more bytes come.
std::vector<int> decodeAll(const std::string& input) {
    std::vector<int> codes;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    std::size_t at = 0;
    while (at < input.size()) {
        const DecodedKey k = decodeKey(bytes + at, input.size() - at, false);
        EXPECT_GT(k.consumed, 0u);
        // EXPECT_GT records a failure but carries on, so this break is what prevents an endless
        // loop when nothing is consumed.
        if (k.consumed == 0) break;
        // A key gives one code, or 0 and a scan code. A swallowed sequence gives none, yet its
        // bytes still move the position on.
        for (int i = 0; i < k.count; ++i) codes.push_back(k.codes[i]);
        at += k.consumed;
    }
    return codes;
}

}  // namespace

TEST(KeyDecoding, SequencesBecomeZeroAndScanCode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> codes;
    };
    // The same key must give the same codes whichever terminal sent it: F1 arrives here in three
    // forms and gives 0, 59 each time. The case with several keys in one read checks that each
    // sequence consumes exactly its own bytes.
    const Case cases[] = {
        {"up", "\x1b[A", {0, 72}},
        {"down", "\x1b[B", {0, 80}},
        {"right", "\x1b[C", {0, 77}},
        {"left", "\x1b[D", {0, 75}},
        {"up, application mode", "\x1bOA", {0, 72}},
        {"down, application mode", "\x1bOB", {0, 80}},
        {"page up", "\x1b[5~", {0, 73}},
        {"page down", "\x1b[6~", {0, 81}},
        {"home", "\x1b[H", {0, 71}},
        {"home, vt", "\x1b[1~", {0, 71}},
        {"end", "\x1b[F", {0, 79}},
        {"end, vt", "\x1b[4~", {0, 79}},
        {"insert", "\x1b[2~", {0, 82}},
        {"delete", "\x1b[3~", {0, 83}},
        {"F1", "\x1bOP", {0, 59}},
        {"F5", "\x1b[15~", {0, 63}},
        {"ctrl+up", "\x1b[1;5A", {0, 141}},
        {"shift+page down", "\x1b[6;2~", {0, 81}},
        {"lone esc", "\x1b", {27}},
        {"two escs", "\x1b\x1b", {27, 27}},
        {"alt+x", "\x1bx", {0, 45}},
        {"unknown sequence swallowed", "\x1b[99~q", {'q'}},
        {"plain letters", "IQHPa", {'I', 'Q', 'H', 'P', 'a'}},
        {"enter", "\r", {13}},
        {"backspace", "\x7f", {8}},
        {"keys in one read", "\x1b[6~\x1b[A\x1b", {0, 81, 0, 72, 27}},
        {"F1, linux console", "\x1b[[A", {0, 59}},
        {"F5, linux console", "\x1b[[E", {0, 63}},
        {"F1, rxvt", "\x1b[11~", {0, 59}},
        {"F4, rxvt", "\x1b[14~", {0, 62}},
        {"F11", "\x1b[23~", {0, 133}},
        {"F12", "\x1b[24~", {0, 134}},
        {"shift+tab", "\x1b[Z", {0, 15}},
        {"F10", "\x1b[21~", {0, 68}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.codes) << c.name;
}

TEST(KeyDecoding, StartOfSequenceWaitsForMoreBytes) {
    for (const std::string partial : {"\x1b", "\x1b[", "\x1bO", "\x1b[6", "\x1b[1;5"}) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(partial.data());
        // With true, more bytes may still come. Zero consumed and zero codes tell the caller to
        // keep the bytes and ask again when it has more.
        const DecodedKey waiting = decodeKey(bytes, partial.size(), true);
        EXPECT_EQ(waiting.consumed, 0u) << partial.size();
        EXPECT_EQ(waiting.count, 0);
        // When no more come, the Esc is the Esc key on its own.
        const DecodedKey alone = decodeKey(bytes, partial.size(), false);
        // Just the Esc is consumed, so the bytes after it, such as the "[6" of a cut page key,
        // stay in the input for the next calls.
        EXPECT_EQ(alone.consumed, 1u);
        ASSERT_EQ(alone.count, 1);
        EXPECT_EQ(alone.codes[0], 27);
    }
}

TEST(KeyDecoding, CompleteSequenceNeedsNoWait) {
    const std::string pgdn = "\x1b[6~";
    // The final "~" settles the key, so all 4 bytes are taken at once even though more input may
    // follow.
    const DecodedKey k = decodeKey(reinterpret_cast<const std::uint8_t*>(pgdn.data()), pgdn.size(), true);
    EXPECT_EQ(k.consumed, 4u);
    ASSERT_EQ(k.count, 2);
    EXPECT_EQ(k.codes[0], 0);
    EXPECT_EQ(k.codes[1], 81);
}

// What a terminal may send that is no key must neither quit nor leave stray
// letters behind that could act as keys ("H", "P", "I", "Q").
TEST(KeyDecoding, ReportsAndUnknownSequencesAreSwallowedWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> codes;
    };
    // An empty list requires every byte to be consumed without a code; stopping early would show
    // the rest as letters. A space before the final letter makes another sequence, so "[1 A" must
    // not count as up. The report followed by a key checks that decoding picks up again at the
    // next Esc.
    const Case cases[] = {
        {"device attributes reply", "\x1b[?1;2c", {}},
        {"mouse report", "\x1b[<0;12;5M", {}},
        {"focus in", "\x1b[I", {}},
        {"focus out", "\x1b[O", {}},
        {"cursor style, an intermediate byte", "\x1b[2 q", {}},
        {"intermediate before a known letter", "\x1b[1 A", {}},
        {"unknown linux console key", "\x1b[[P", {}},
        {"report then a key", "\x1b[?62c\x1b[B", {0, 80}},
        {"bracketed paste start", "\x1b[200~", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.codes) << c.name;
}

TEST(KeyDecoding, LinuxConsoleFunctionKeyWaitsForItsLetter) {
    // The second "[" could itself pass for the final byte of a sequence, so the decoder has to
    // treat it as a prefix and wait for one more letter.
    const std::string partial = "\x1b[[";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(partial.data());
    EXPECT_EQ(decodeKey(bytes, partial.size(), true).consumed, 0u);
    const DecodedKey alone = decodeKey(bytes, partial.size(), false);
    EXPECT_EQ(alone.consumed, 1u);
    ASSERT_EQ(alone.count, 1);
    EXPECT_EQ(alone.codes[0], 27);
}

// Alt with a key arrives as Esc and that key; the console's Alt keys are extended
// keys the viewer ignores, so none of them may quit or scroll.
TEST(KeyDecoding, AltKeysBecomeTheirOwnScanCodes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> codes;
    };
    // Letters give the scan code of their key, so case makes no difference: H gives 35 with Shift
    // too. A byte with no Alt code leaves Esc as a key of its own, and the byte follows
    // separately. Some literals are split because a hex escape takes in every hex digit after it:
    // "\x1b" directly followed by "a" would read as one number.
    const Case cases[] = {
        {"alt+q", "\x1bq", {0, 16}},
        {"alt+p", "\x1bp", {0, 25}},
        {"alt+shift+H", "\x1bH", {0, 35}},
        {"alt+I", "\x1bI", {0, 23}},
        {"alt+a",
         "\x1b"
         "a",
         {0, 30}},
        {"alt+z", "\x1bz", {0, 44}},
        {"alt+m", "\x1bm", {0, 50}},
        {"alt+1",
         "\x1b"
         "1",
         {0, 120}},
        {"alt+0",
         "\x1b"
         "0",
         {0, 129}},
        {"alt+enter", "\x1b\r", {0, 28}},
        {"alt+backspace", "\x1b\x7f", {0, 14}},
        {"esc then a control byte", "\x1b\x01", {27, 1}},
        {"esc then a byte of UTF-8", "\x1b\xc3\xa4", {27, 0xc3, 0xa4}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.codes) << c.name;
}

// With Ctrl or Alt the arrows and page keys have scan codes of their own on the
// console, which the viewer ignores; Shift leaves them as they are.
TEST(KeyDecoding, ModifiedKeysGiveTheConsolesCodes) {
    struct Case {
        const char* name;
        std::string bytes;
        int scan;
    };
    // The modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl. In "[6;5~" the 6 is
    // page down and 5 is 1 + 4, so Ctrl, which gives 118. Ctrl wins over the others: 6 and 7 with
    // up both give 141, as Ctrl alone does. Shift leaves arrows and page keys alone but moves F1
    // from 59 to 84.
    const Case cases[] = {
        {"shift+up", "\x1b[1;2A", 72},
        {"shift+page up", "\x1b[5;2~", 73},
        {"ctrl+down", "\x1b[1;5B", 145},
        {"ctrl+page up", "\x1b[5;5~", 132},
        {"ctrl+page down", "\x1b[6;5~", 118},
        {"ctrl+left", "\x1b[1;5D", 115},
        {"ctrl+home", "\x1b[1;5H", 119},
        {"ctrl+shift+up", "\x1b[1;6A", 141},
        {"alt+up", "\x1b[1;3A", 152},
        {"alt+down", "\x1b[1;3B", 160},
        {"alt+page up", "\x1b[5;3~", 153},
        {"alt+page down", "\x1b[6;3~", 161},
        {"ctrl+alt+up", "\x1b[1;7A", 141},
        {"shift+F1", "\x1b[1;2P", 84},
        {"ctrl+F1", "\x1b[1;5P", 94},
        {"alt+F10", "\x1b[21;3~", 113},
        {"ctrl+F12", "\x1b[24;5~", 138},
        {"modifier 1 is none", "\x1b[1;1A", 72},
        {"sub-parameters ignored", "\x1b[1;1:1A", 72},
    };
    for (const Case& c : cases) {
        // The table holds just the scan code, and the leading 0 of an extended key is added here.
        EXPECT_EQ(decodeAll(c.bytes), (std::vector<int>{0, c.scan})) << c.name;
    }
}
