#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>

#include "layer/console.h"
#include "layer/key_events.h"
#include "layer/key_map.h"
#include "layer/keyboard.h"

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        clear();
        releaseKeyboard();
    }
    static void clear() {
        for (auto& k : KeyState) k = 0;
        keysDown = 0;
        discardKeys();
    }
    static int held() {
        int n = 0;
        for (auto k : KeyState) n += k != 0;
        return n;
    }
};

TEST_F(KeyboardTest, TypematicRepeatsChangeNothing) {
    installKeyboard();
    for (int i = 0; i < 30; i++) keyboardHandler(0x1E);
    EXPECT_EQ(keysDown, 1);
    EXPECT_EQ(KeyState[30], 1);
    keyboardHandler(0x1E | 0x80);
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(KeyState[30], 0);
}

TEST_F(KeyboardTest, TwoKeysAndOneReleased) {
    keyboardHandler(0x1E);
    keyboardHandler(0x26);
    keyboardHandler(0x1E | 0x80);
    EXPECT_EQ(keysDown, 1);
    EXPECT_EQ(KeyState[38], 1);
    EXPECT_EQ(held(), 1);
}

TEST_F(KeyboardTest, ReleaseOfAKeyPressedBeforeInstallLeavesTheCountAlone) {
    // A was pressed while the console had the keyboard.
    keyPressed(SDL_SCANCODE_A, 'a', false);
    installKeyboard();
    keyReleased(SDL_SCANCODE_A);
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(KeyState[30], 0);
    keyReleased(SDL_SCANCODE_L);
    EXPECT_EQ(keysDown, 0);
}

TEST_F(KeyboardTest, ExtendedKeysSetTheEntriesOfTheirCounterparts) {
    installKeyboard();
    const struct {
        int scancode;
        int entry;
    } cases[] = {
        {SDL_SCANCODE_UP, 72},      {SDL_SCANCODE_KP_8, 72},  {SDL_SCANCODE_LEFT, 75},  {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_RIGHT, 77},   {SDL_SCANCODE_KP_6, 77},  {SDL_SCANCODE_DOWN, 80},  {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_HOME, 71},    {SDL_SCANCODE_KP_7, 71},  {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_I, 23},       {SDL_SCANCODE_A, 30},     {SDL_SCANCODE_S, 31},     {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_J, 36},       {SDL_SCANCODE_K, 37},     {SDL_SCANCODE_L, 38},     {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_LSHIFT, 42},  {SDL_SCANCODE_B, 48},     {SDL_SCANCODE_N, 49},     {SDL_SCANCODE_RSHIFT, 54},
    };
    for (const auto& c : cases) {
        keyPressed(c.scancode, -1, false);
        EXPECT_EQ(KeyState[c.entry], 1) << "scancode " << c.scancode;
        EXPECT_EQ(keysDown, 1) << "scancode " << c.scancode;
        EXPECT_EQ(held(), 1) << "scancode " << c.scancode;
        keyReleased(c.scancode);
        EXPECT_EQ(keysDown, 0) << "scancode " << c.scancode;
        EXPECT_EQ(held(), 0) << "scancode " << c.scancode;
    }
    // The grey Up and the keypad 8 are one entry: both down count once.
    keyPressed(SDL_SCANCODE_UP, -1, false);
    keyPressed(SDL_SCANCODE_KP_8, -1, false);
    EXPECT_EQ(keysDown, 1);
    EXPECT_TRUE(consoleInputEmpty());
}

TEST_F(KeyboardTest, PrefixByteIsNeverRecorded) {
    keyboardHandler(0xE0);
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(held(), 0);
    keyboardHandler(0xE0);
    keyboardHandler(0x48 | 0x80);
    EXPECT_EQ(keysDown, 0);
}

TEST_F(KeyboardTest, WithoutTheHandlerKeysFeedTheConsole) {
    keyPressed(SDL_SCANCODE_A, 'a', false);
    keyPressed(SDL_SCANCODE_UP, -1, false);
    keyPressed(SDL_SCANCODE_F1, -1, false);
    keyPressed(SDL_SCANCODE_ESCAPE, -1, false);
    keyPressed(SDL_SCANCODE_RETURN, -1, false);
    keyPressed(SDL_SCANCODE_APOSTROPHE, 132, false);  // the key of ä on a Finnish keyboard
    keyPressed(SDL_SCANCODE_KP_8, -1, false);          // NumLock off: an arrow
    keyPressed(SDL_SCANCODE_KP_8, -1, true);           // NumLock on: the digit comes as text
    keyTyped('8');
    keyPressed(SDL_SCANCODE_LSHIFT, -1, false);  // types nothing
    const int expected[] = {'a', 0, 72, 0, 59, 27, 13, 132, 0, 72, '8'};
    for (int e : expected) {
        ASSERT_TRUE(keyAvailable());
        EXPECT_EQ(readKey(), e);
    }
    EXPECT_FALSE(keyAvailable());
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(held(), 0);
}

TEST_F(KeyboardTest, WhileInstalledNothingReachesTheConsole) {
    installKeyboard();
    keyPressed(SDL_SCANCODE_A, 'a', false);
    keyTyped('a');
    keyPressed(SDL_SCANCODE_UP, -1, false);
    EXPECT_FALSE(keyAvailable());
    EXPECT_EQ(keysDown, 2);
}

TEST_F(KeyboardTest, FullConsoleBufferDropsWholeKeys) {
    for (int i = 0; i < 40; i++) keyPressed(SDL_SCANCODE_UP, -1, false);
    int count = 0;
    while (keyAvailable()) {
        const int first = readKey();
        EXPECT_EQ(first, 0);
        EXPECT_TRUE(keyAvailable());
        EXPECT_EQ(readKey(), 72);
        count++;
    }
    EXPECT_EQ(count, 16);
}

TEST(KeyMap, ConsoleCodesOfKeysThatTypeNoCharacter) {
    // As the PC's keyboard buffer gives them: control codes, or 0 and the scan code (0x100 | code).
    const struct {
        int scancode;
        bool numLock;
        int code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, false, 27},     {SDL_SCANCODE_RETURN, false, 13},     {SDL_SCANCODE_KP_ENTER, false, 13},
        {SDL_SCANCODE_BACKSPACE, false, 8},   {SDL_SCANCODE_TAB, false, 9},         {SDL_SCANCODE_F1, false, 0x13B},
        {SDL_SCANCODE_F10, false, 0x144},     {SDL_SCANCODE_UP, false, 0x148},      {SDL_SCANCODE_DOWN, true, 0x150},
        {SDL_SCANCODE_LEFT, false, 0x14B},    {SDL_SCANCODE_RIGHT, false, 0x14D},   {SDL_SCANCODE_HOME, false, 0x147},
        {SDL_SCANCODE_END, false, 0x14F},     {SDL_SCANCODE_PAGEUP, false, 0x149},  {SDL_SCANCODE_PAGEDOWN, false, 0x151},
        {SDL_SCANCODE_INSERT, false, 0x152},  {SDL_SCANCODE_DELETE, false, 0x153},  {SDL_SCANCODE_KP_8, false, 0x148},
        {SDL_SCANCODE_KP_5, false, 0x14C},    {SDL_SCANCODE_KP_PERIOD, false, 0x153},
        // Keys that type a character (it comes as text) or nothing at all.
        {SDL_SCANCODE_KP_8, true, -1},        {SDL_SCANCODE_KP_MINUS, false, -1},   {SDL_SCANCODE_KP_DIVIDE, false, -1},
        {SDL_SCANCODE_RCTRL, false, -1},      {SDL_SCANCODE_RALT, false, -1},       {SDL_SCANCODE_LSHIFT, false, -1},
        {SDL_SCANCODE_A, false, -1},          {SDL_SCANCODE_SPACE, false, -1},      {SDL_SCANCODE_F11, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(consoleCodeForScancode(c.scancode, c.numLock), c.code) << "scancode " << c.scancode << " numLock " << c.numLock;
}

TEST(KeyMap, NamesOfTheKeyScript) {
    const struct {
        const char* name;
        uint8_t code;
        bool extended;
    } cases[] = {
        {"esc", 0x01, false},     {"1", 0x02, false},     {"0", 0x0B, false},      {"a", 0x1E, false},
        {"z", 0x2C, false},       {"enter", 0x1C, false}, {"tab", 0x0F, false},    {"backspace", 0x0E, false},
        {"space", 0x39, false},   {"grave", 0x29, false}, {"lshift", 0x2A, false}, {"rshift", 0x36, false},
        {"home", 0x47, true},     {"left", 0x4B, true},   {"right", 0x4D, true},   {"up", 0x48, true},
        {"down", 0x50, true},     {"kpenter", 0x1C, true}, {"kp2", 0x50, false},   {"kp4", 0x4B, false},
        {"kp6", 0x4D, false},     {"kp7", 0x47, false},   {"kp8", 0x48, false},
    };
    for (const auto& c : cases) {
        const int scancode = scancodeForKeyName(c.name);
        ASSERT_GE(scancode, 0) << c.name;
        const Set1Key key = set1ForScancode(scancode);
        EXPECT_EQ(key.code, c.code) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
    EXPECT_EQ(scancodeForKeyName("Esc"), -1);
    EXPECT_EQ(scancodeForKeyName(""), -1);
    EXPECT_EQ(scancodeForKeyName("kp9x"), -1);
}

}  // namespace
