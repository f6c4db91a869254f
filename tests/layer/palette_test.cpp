/*
 * Checks the palette code: colour registers of six bits per channel, the fades to and from black
 * and to grey, rotation of a range, and the default colours loaded by a mode switch. Fades wait on
 * the headless clock, so elapsed() measures their exact length in milliseconds and thereby the
 * number of steps. The registers, StoredPalette and the rotation bounds are global and there is no
 * fixture, so each test sets the state that it relies on.
 */
#include <gtest/gtest.h>

#include "layer/palette.h"
#include "layer/platform.h"
#include "layer/video.h"

namespace {

void setAll(uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < 256; i++) setPaletteEntry(i, r, g, b);
}

PaletteEntry entry(int i) {
    PaletteEntry e;
    getPaletteEntry(i, e.red, e.green, e.blue);
    return e;
}

bool same(const PaletteEntry& a, const PaletteEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The time a call takes on the headless clock.
template <typename F>
uint32_t elapsed(F f) {
    // The unsigned difference stays right even if the millisecond counter wraps during the call.
    const uint32_t before = platformMillis();
    f();
    return platformMillis() - before;
}

TEST(Palette, RegistersKeepSixBits) {
    // Values are masked and not clamped: 64 & 63 is 0 and 255 & 63 is 63.
    setPaletteEntry(3, 63, 64, 255);
    EXPECT_TRUE(same(entry(3), {63, 0, 63}));
}

TEST(Palette, FadeDelayRules) {
    struct Case {
        int16_t delay;
        uint32_t fadeInMs;  // 0: returns at once and changes nothing
    };
    // A fade to or from black takes 64 waits of the given delay, so 3 gives 192 ms. A delay of 0
    // counts as 10, giving 640 ms; 1000 is still accepted, while 1001 and negative delays are
    // refused.
    const Case cases[] = {{0, 640}, {1, 64}, {3, 192}, {10, 640}, {1000, 64000}, {1001, 0}, {-5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        // StoredPalette is the target of fadeIn, so a full fade ends in white, and a refused one
        // leaves the black set next.
        for (int i = 0; i < 256; i++) StoredPalette[i] = {63, 63, 63};
        blackPalette();
        EXPECT_EQ(elapsed([&] { fadeIn(c.delay); }), c.fadeInMs) << "fadeIn " << c.delay;
        EXPECT_TRUE(same(entry(200), c.fadeInMs ? PaletteEntry{63, 63, 63} : PaletteEntry{0, 0, 0})) << c.delay;
        EXPECT_EQ(elapsed([&] { fadeOut(c.delay); }), c.fadeInMs) << "fadeOut " << c.delay;
        EXPECT_TRUE(same(entry(200), {0, 0, 0})) << c.delay;
        setAll(30, 0, 0);
        // fadeToGrey of (30, 0, 0) needs more than one step, so a valid delay always waits.
        EXPECT_EQ(elapsed([&] { fadeToGrey(c.delay); }) == 0, c.fadeInMs == 0) << "fadeToGrey " << c.delay;
    }
}

TEST(Palette, FadeInRaisesToTheTargetAndNeverDarkens) {
    blackPalette();
    StoredPalette[0] = {63, 10, 0};
    setPaletteEntry(1, 40, 40, 40);
    // Green and blue rise to their targets 50 and 60, but red is already above its target 20 and
    // stays at 40.
    StoredPalette[1] = {20, 50, 60};
    EXPECT_EQ(elapsed([] { fadeIn(1); }), 64u);
    EXPECT_TRUE(same(entry(0), {63, 10, 0}));
    EXPECT_TRUE(same(entry(1), {40, 50, 60}));
}

TEST(Palette, FadeOutAlwaysTakesAllSteps) {
    setAll(63, 63, 63);
    EXPECT_EQ(elapsed([] { fadeOut(5); }), 64u * 5);
    for (int i = 0; i < 256; i++) ASSERT_TRUE(same(entry(i), {0, 0, 0}));
    // Already black: the same 64 waits.
    EXPECT_EQ(elapsed([] { fadeOut(5); }), 64u * 5);
}

TEST(Palette, FadeToGreyStepsTowardTheGreyOfEachStep) {
    setAll(10, 10, 10);
    setPaletteEntry(0, 30, 0, 0);
    // The grey is taken again in every step: (30,0,0) -> (29,1,1) -> (28,2,2) ... while the grey
    // climbs from 10, so they meet at 14 after 16 steps.
    const uint32_t took = elapsed([] { fadeToGrey(1); });
    // After 14 steps the register is (16, 14, 14), whose sum 44 gives grey 14. Green and blue stop
    // there while red needs two more steps, 16 in all.
    EXPECT_TRUE(same(entry(0), {14, 14, 14}));
    EXPECT_EQ(took, 16u);
}

TEST(Palette, FadeToGreyCountsOnlyRegistersThatMeetTheirGrey) {
    // (11, 10, 9) meets its grey 10 in one step; everything else is black, so one wait.
    setAll(0, 0, 0);
    setPaletteEntry(0, 11, 10, 9);
    EXPECT_EQ(elapsed([] { fadeToGrey(7); }), 7u);
    EXPECT_TRUE(same(entry(0), {10, 10, 10}));
}

TEST(Palette, FadeToGreyTakesTheGreyByIntegerDivision) {
    // One coloured register among black ones; the grey of each step is the sum divided by 3 and
    // truncated, so (1, 2, 2) meets at 1, not 2, and (2, 0, 0) sinks to black in two steps.
    const struct {
        // Each wait is 1 ms, so the time equals the number of steps. From (0, 0, 63), 31 steps
        // give (31, 31, 32) with sum 94 and grey 31; step 32 brings blue down to 31 as well.
        PaletteEntry start, end;
        uint32_t waits;
    } cases[] = {
        {{2, 0, 0}, {0, 0, 0}, 2},      {{5, 5, 4}, {4, 4, 4}, 1},      {{1, 2, 2}, {1, 1, 1}, 1},
        {{0, 0, 63}, {31, 31, 31}, 32}, {{63, 63, 0}, {31, 31, 31}, 32},
    };
    for (const auto& c : cases) {
        // Black registers already equal their grey and add no waits, so the time belongs to
        // register 40 alone.
        setAll(0, 0, 0);
        setPaletteEntry(40, c.start.red, c.start.green, c.start.blue);
        EXPECT_EQ(elapsed([] { fadeToGrey(1); }), c.waits) << int(c.start.red) << "," << int(c.start.green);
        EXPECT_TRUE(same(entry(40), c.end)) << int(c.start.red) << "," << int(c.start.green);
    }
}

TEST(Palette, FadeToGreyOfAGreyPaletteStopsAfterOneWait) {
    // i / 4 runs from 0 to 63 and is the same in all three channels, so every register is grey
    // from the start; the fade still waits once.
    for (int i = 0; i < 256; i++) setPaletteEntry(i, static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4));
    EXPECT_EQ(elapsed([] { fadeToGrey(3); }), 3u);
}

TEST(Palette, FadeToGreyOfPureRedMeetsAtItsGrey) {
    setAll(63, 0, 0);
    // Red falls from 63 while green and blue rise from 0. They are at 32 and 31 after 31 steps,
    // and red needs one more.
    EXPECT_EQ(elapsed([] { fadeToGrey(1); }), 32u);
    EXPECT_TRUE(same(entry(9), {31, 31, 31}));
}

TEST(Palette, RotateCyclesTheRangeAboveTheLowBound) {
    // Red and green together encode the index, so each register has a colour of its own and a
    // misplaced one shows.
    for (int i = 0; i < 256; i++) setPaletteEntry(i, static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 64), 1);
    // The low bound itself stays put and the high bound takes part: 101 to 163 move, which is 63
    // registers.
    rotateLow = 100;
    rotateHigh = 163;
    const PaletteEntry e100 = entry(100), e101 = entry(101), e163 = entry(163), e164 = entry(164);
    rotatePalette();
    EXPECT_TRUE(same(entry(100), e100));
    EXPECT_TRUE(same(entry(101), e163));
    EXPECT_TRUE(same(entry(102), e101));
    EXPECT_TRUE(same(entry(164), e164));
    // With the call above this makes 63 rotations, one full cycle, after which each register must
    // hold its first colour again.
    for (int n = 1; n < 63; n++) rotatePalette();
    for (int i = 100; i <= 164; i++)
        EXPECT_TRUE(same(entry(i), {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 64), 1})) << i;
}

TEST(Palette, ApplyStoredPaletteAndBlack) {
    // Every channel stays within 0 to 63, so the six-bit registers can return exactly what was
    // stored.
    for (int i = 0; i < 256; i++) StoredPalette[i] = {static_cast<uint8_t>(i & 63), 7, static_cast<uint8_t>(63 - (i & 63))};
    applyStoredPalette();
    for (int i = 0; i < 256; i++) ASSERT_TRUE(same(entry(i), StoredPalette[i]));
    EXPECT_TRUE(same(colourRegisters()[77], StoredPalette[77]));
    blackPalette();
    for (int i = 0; i < 256; i++) ASSERT_TRUE(same(entry(i), {0, 0, 0}));
}

}  // namespace

namespace {

TEST(Palette, ModeSwitchLoadsTheDefaultColours) {
    // Fills the registers with a colour that none of the expected values equals, so an entry the
    // mode switch failed to load would show.
    setAll(1, 2, 3);
    setGraphicsMode();
    const struct {
        int index;
        PaletteEntry colour;
    } cases[] = {
        {0, {0, 0, 0}},     {1, {0, 0, 42}},     {6, {42, 21, 0}},   {7, {42, 42, 42}},  {14, {63, 63, 21}},
        {15, {63, 63, 63}}, {16, {0, 0, 0}},     {31, {63, 63, 63}}, {32, {0, 0, 63}},   {36, {63, 0, 63}},
        {40, {63, 0, 0}},   {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},
        {56, {31, 31, 63}}, {104, {0, 0, 28}},   {247, {11, 12, 16}}, {248, {0, 0, 0}},  {255, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(entry(c.index), c.colour)) << c.index;
}

}  // namespace
