#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <string>
#include <vector>

#include "layer/harness/key_script.h"

namespace {

std::vector<KeyScriptEvent> parseOk(const std::string& text) {
    std::vector<KeyScriptEvent> events;
    int line = 0;
    std::string reason;
    EXPECT_TRUE(parseKeyScript(text, events, line, reason)) << "line " << line << ": " << reason;
    return events;
}

TEST(KeyScriptParse, DownUpTapAndRelativeTimes) {
    const auto e = parseOk("# a comment\n100 down a\n\n+20 up a   # trailing comment\n+30 tap esc\r\n");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].atMs, 100u);
    EXPECT_EQ(e[0].scancode, SDL_SCANCODE_A);
    EXPECT_TRUE(e[0].down);
    EXPECT_EQ(e[1].atMs, 120u);
    EXPECT_FALSE(e[1].down);
    // The tap: down at 150, up 50 ms later.
    EXPECT_EQ(e[2].atMs, 150u);
    EXPECT_EQ(e[2].scancode, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(e[2].down);
    EXPECT_EQ(e[3].atMs, 200u);
    EXPECT_FALSE(e[3].down);
}

TEST(KeyScriptParse, TypeTapsEachCharacterSixtyMillisecondsApart) {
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
    EXPECT_EQ(e[0].scancode, SDL_SCANCODE_A);
    EXPECT_EQ(e[1].atMs, 1050u);  // A's release comes before ä goes down
    EXPECT_FALSE(e[1].down);
}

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
        for (const auto& ev : e) typed += ev.character < 0 ? '.' : static_cast<char>(ev.character);
        EXPECT_EQ(typed, c.typed) << c.text;
    }
    EXPECT_EQ(parseOk("300 tap a#b\n")[0].scancode, SDL_SCANCODE_A);
}

TEST(KeyScriptParse, EventsAreOrderedByTime) {
    const auto e = parseOk("500 down b\n100 down a\n");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].scancode, SDL_SCANCODE_A);
    EXPECT_EQ(e[1].scancode, SDL_SCANCODE_B);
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
