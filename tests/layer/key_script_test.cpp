/*
 * Feeds short scripts to parseKeyScript and checks what comes back: the time, key, direction and
 * character of each event, or the line number and reason when a script is refused. Scripts that
 * must parse go through parseOk, which hands back the event list. The refusal tests call the
 * parser directly, since they need the line it reports. Every call gets a fresh list, line and
 * reason, so no case sees the results of another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/harness/key_script.h"
#include "layer/usb_keys.h"

namespace {

// A refused script fails the test here with its line and reason, but the list is still returned.
// Callers therefore check its size before they index into it.
std::vector<KeyScriptEvent> parseOk(const std::string& text) {
    std::vector<KeyScriptEvent> events;
    int line = 0;
    std::string reason;
    EXPECT_TRUE(parseKeyScript(text, events, line, reason)) << "line " << line << ": " << reason;
    return events;
}

TEST(KeyScriptParse, DownUpTapAndRelativeTimes) {
    // A + time counts from the time of the line before: 100 + 20 = 120, then 120 + 30 = 150. Blank
    // lines, comments and the carriage return at the end must not disturb this.
    const auto e = parseOk("# a comment\n100 down a\n\n+20 up a   # trailing comment\n+30 tap esc\r\n");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].atMs, 100u);
    EXPECT_EQ(e[0].scancode, UsbKey::A);
    EXPECT_TRUE(e[0].down);
    EXPECT_EQ(e[1].atMs, 120u);
    EXPECT_FALSE(e[1].down);
    // The tap: down at 150, up 50 ms later.
    EXPECT_EQ(e[2].atMs, 150u);
    EXPECT_EQ(e[2].scancode, UsbKey::Escape);
    EXPECT_TRUE(e[2].down);
    EXPECT_EQ(e[3].atMs, 200u);
    EXPECT_FALSE(e[3].down);
}

TEST(KeyScriptParse, TypeTapsEachCharacterSixtyMillisecondsApart) {
    // The ä is two bytes in UTF-8 but one typed character, 132 in code page 437, so three
    // characters make six events. The # directly after it is typed too.
    const auto e = parseOk("1000 type Aä#\n");
    ASSERT_EQ(e.size(), 6u);
    const uint32_t downs[] = {1000, 1060, 1120};
    const int characters[] = {'A', 132, '#'};
    int d = 0;
    for (const auto& ev : e)
        if (ev.down) {
            EXPECT_EQ(ev.atMs, downs[d]);
            EXPECT_EQ(ev.character, characters[d]);
            d++;
        }
    EXPECT_EQ(d, 3);
    // The capital A is the same key as a; only the character differs.
    EXPECT_EQ(e[0].scancode, UsbKey::A);
    EXPECT_EQ(e[1].atMs, 1050u);  // A's release comes before ä goes down
    EXPECT_FALSE(e[1].down);
}

// After a key name, # starts a comment even without a space before it. In typed text it does so
// only after a space: "a #b" types one character, "a#b" types three.
TEST(KeyScriptParse, HashStartsACommentOutsideTypedText) {
    const struct {
        const char* text;
        const char* typed;  // the characters the down events carry, in order ('.' = none given)
        int events;
    } cases[] = {
        {"300 tap a#b\n", "..", 2},
        {"300 down esc# leave\n+10 up esc#\n", "..", 2},
        {"#100 tap a\n", "", 0},
        {"100 type a #b\n", "a.", 2},
        {"100 type a#b\n", "a.#.b.", 6},
    };
    for (const auto& c : cases) {
        const auto e = parseOk(c.text);
        ASSERT_EQ(static_cast<int>(e.size()), c.events) << c.text;
        std::string typed;
        // Releases are added as well and carry no character, so "a#b" gives "a.#.b.": each key is
        // released 50 ms after its press, before the next one at 60 ms.
        for (const auto& ev : e) typed += ev.character < 0 ? '.' : static_cast<char>(ev.character);
        EXPECT_EQ(typed, c.typed) << c.text;
    }
    EXPECT_EQ(parseOk("300 tap a#b\n")[0].scancode, UsbKey::A);
}

TEST(KeyScriptParse, EventsAreOrderedByTime) {
    // The later event is written first, so file order would fail here.
    const auto e = parseOk("500 down b\n100 down a\n");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].scancode, UsbKey::A);
    EXPECT_EQ(e[1].scancode, UsbKey::B);
}

TEST(KeyScriptParse, BadLinesGiveTheirNumber) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"100 down a\n200 press a\n", 2},
        {"100 down\n", 1},
        {"x down a\n", 1},
        {"-5 down a\n", 1},
        {"100 down a\n\n# c\n200 down nokey\n", 4},
        {"100 tap a b\n", 1},
        {"100\n", 1},
        {"100 type\n", 1},
        {"+ down a\n", 1},
        {"100 type \xe2\x82\xac\n", 1},  // the euro sign is not in code page 437
        {"99999999999 down a\n", 1},
    };
    for (const auto& c : cases) {
        std::vector<KeyScriptEvent> events;
        int line = 0;
        std::string reason;
        EXPECT_FALSE(parseKeyScript(c.text, events, line, reason)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace

namespace {

TEST(KeyScriptParse, PadAndPauseEvents) {
    const auto e = parseOk(
        "0 pad 2 connect\n"
        "10 pad 2 down a\n"
        "20 pad 2 up dpleft\n"
        "30 pad 2 axis leftx -32768\n"
        "40 pad 2 tap start   # 50 ms\n"
        "50 pause\n"
        "60 resume\n"
        "70 pad 2 disconnect\n");
    // Eight lines give nine events because the tap makes two.
    ASSERT_EQ(e.size(), 9u);
    const struct {
        uint32_t at;
        InputEvent::Kind kind;
        int control;
        int value;
    } expected[] = {
        {0, InputEvent::PadAdded, 0, 0},          {10, InputEvent::PadPress, 0, 0},
        {20, InputEvent::PadRelease, 13, 0},      {30, InputEvent::PadAxisMove, 0, -32768},
        {40, InputEvent::PadPress, 6, 0},         {50, InputEvent::PauseOn, 0, 0},
        {60, InputEvent::PauseOff, 0, 0},         {70, InputEvent::PadRemoved, 0, 0},
        {90, InputEvent::PadRelease, 6, 0},
    };
    // Ordered by time: the tap's release (at 90) comes after the disconnect at 70.
    for (size_t i = 0; i < e.size(); i++) {
        // `other` marks an entry whose content is in `event` instead of in the key fields.
        EXPECT_TRUE(e[i].other) << i;
        EXPECT_EQ(e[i].event.kind, expected[i].kind) << i;
        EXPECT_EQ(e[i].atMs, expected[i].at) << i;
        EXPECT_EQ(e[i].event.control, expected[i].control) << i;
        EXPECT_EQ(e[i].event.value, expected[i].value) << i;
        // Pause and resume name no pad, so their pad field is left unchecked.
        if (e[i].event.kind != InputEvent::PauseOn && e[i].event.kind != InputEvent::PauseOff) {
            EXPECT_EQ(e[i].event.pad, 2) << i;
        }
    }
}

TEST(KeyScriptParse, BadPadLinesGiveTheirNumber) {
    const char* cases[] = {
        "5 pad\n",         "5 pad 0 connect\n", "5 pad x connect\n",   "5 pad 1\n",
        "5 pad 1 press a\n", "5 pad 1 down\n",  "5 pad 1 down south\n", "5 pad 1 axis leftx\n",
        "5 pad 1 axis sideways 3\n", "5 pad 1 axis leftx 40000\n", "5 pad 1 axis leftx 1.5\n",
        "5 pad 1 connect now\n", "5 pause now\n", "5 resume 10\n",
    };
    for (const char* c : cases) {
        std::vector<KeyScriptEvent> events;
        int line = 0;
        std::string reason;
        // A good line goes first, so the reported number must be 2; a parser that gave 1 for every
        // error would be caught.
        const std::string text = std::string("0 tap a\n") + c;
        EXPECT_FALSE(parseKeyScript(text, events, line, reason)) << c;
        EXPECT_EQ(line, 2) << c;
        EXPECT_FALSE(reason.empty()) << c;
    }
}

}  // namespace
