/*
 * Checks the two ways a key can go. While the keyboard handler is installed, a press or release
 * changes KeyState and keysDown and the console gets nothing; otherwise a press queues codes that
 * readKey returns. These are globals shared by the tests, so the fixture empties them before and
 * after each one and releases the handler at the end. The KeyMap tests need no fixture, as they
 * only look up how keys translate into console codes, names and scan codes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "layer/console.h"
#include "layer/key_events.h"
#include "layer/key_map.h"
#include "layer/keyboard.h"
#include "layer/scan_codes.h"
#include "layer/usb_keys.h"

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        clear();
        releaseKeyboard();
    }
    // KeyState and keysDown are reset together because the count must match the entries that are
    // set. A leftover count would make the next test's first press come out as 2.
    static void clear() {
        for (auto& k : KeyState) k = 0;
        keysDown = 0;
        discardKeys();
    }
    // Counting every set entry shows that a key changed its own entry and no other, which a look
    // at one entry cannot tell.
    static int held() {
        int n = 0;
        for (auto k : KeyState) n += k != 0;
        return n;
    }
};

TEST_F(KeyboardTest, TypematicRepeatsChangeNothing) {
    installKeyboard();
    // A held key sends its press code again and again. Only the first of the 30 finds entry 30
    // (0x1E) clear, so the count stays 1 and a single release, the same code with bit 0x80 set,
    // brings it back to 0.
    for (int i = 0; i < 30; i++) keyboardHandler(0x1E);
    EXPECT_EQ(keysDown, 1);
    EXPECT_EQ(KeyState[30], 1);
    keyboardHandler(0x1E | 0x80);
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(KeyState[30], 0);
}

TEST_F(KeyboardTest, TwoKeysAndOneReleased) {
    // The handler is called directly here, so it need not be installed for the entries to change.
    keyboardHandler(0x1E);
    keyboardHandler(0x26);
    keyboardHandler(0x1E | 0x80);
    EXPECT_EQ(keysDown, 1);
    EXPECT_EQ(KeyState[38], 1);
    EXPECT_EQ(held(), 1);
}

TEST_F(KeyboardTest, ReleaseOfAKeyPressedBeforeInstallLeavesTheCountAlone) {
    // A was pressed while the console had the keyboard.
    keyPressed(UsbKey::A, 'a', false);
    installKeyboard();
    // Entry 30 was never set, because the press went to the console. The release must not take
    // keysDown to -1, or the count would stay one too low for later presses.
    keyReleased(UsbKey::A);
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(KeyState[30], 0);
    keyReleased(UsbKey::L);
    EXPECT_EQ(keysDown, 0);
}

// The entry is the scan code without its extended prefix, so a grey key and its keypad twin share
// one: Up and Keypad8 both set 72 (0x48). Each case releases its key, so the next starts from a
// count of 0.
TEST_F(KeyboardTest, ExtendedKeysSetTheEntriesOfTheirCounterparts) {
    installKeyboard();
    const struct {
        int scancode;
        int entry;
    } cases[] = {
        {UsbKey::Up, 72},      {UsbKey::Keypad8, 72},  {UsbKey::Left, 75},  {UsbKey::Keypad4, 75},
        {UsbKey::Right, 77},   {UsbKey::Keypad6, 77},  {UsbKey::Down, 80},  {UsbKey::Keypad2, 80},
        {UsbKey::Home, 71},    {UsbKey::Keypad7, 71},  {UsbKey::KeypadEnter, 28}, {UsbKey::Return, 28},
        {UsbKey::Escape, 1},   {UsbKey::Backspace, 14}, {UsbKey::Tab, 15}, {UsbKey::W, 17},
        {UsbKey::I, 23},       {UsbKey::A, 30},     {UsbKey::S, 31},     {UsbKey::D, 32},
        {UsbKey::J, 36},       {UsbKey::K, 37},     {UsbKey::L, 38},     {UsbKey::Grave, 41},
        {UsbKey::LeftShift, 42},  {UsbKey::B, 48},     {UsbKey::N, 49},     {UsbKey::RightShift, 54},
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
    keyPressed(UsbKey::Up, -1, false);
    keyPressed(UsbKey::Keypad8, -1, false);
    // keysDown counts set entries, not physical keys.
    EXPECT_EQ(keysDown, 1);
    EXPECT_TRUE(consoleInputEmpty());
}

TEST_F(KeyboardTest, PrefixByteIsNeverRecorded) {
    // 0xE0 has the release bit set, so taken as a key it would be a release of entry 0x60. It must
    // leave everything alone, also when it comes twice in a row.
    keyboardHandler(0xE0);
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(held(), 0);
    keyboardHandler(0xE0);
    keyboardHandler(0x48 | 0x80);
    EXPECT_EQ(keysDown, 0);
}

TEST_F(KeyboardTest, WithoutTheHandlerKeysFeedTheConsole) {
    keyPressed(UsbKey::A, 'a', false);
    keyPressed(UsbKey::Up, -1, false);
    keyPressed(UsbKey::F1, -1, false);
    keyPressed(UsbKey::Escape, -1, false);
    keyPressed(UsbKey::Return, -1, false);
    keyPressed(UsbKey::Apostrophe, 132, false);  // the key of ä on a Finnish keyboard
    keyPressed(UsbKey::Keypad8, -1, false);          // NumLock off: an arrow
    keyPressed(UsbKey::Keypad8, -1, true);           // NumLock on: the digit comes as text
    keyTyped('8');
    keyPressed(UsbKey::LeftShift, -1, false);  // types nothing
    // Keys without a character give 0 and then their scan code, so Up is 0, 72 and F1 is 0, 59.
    // Keypad8 with NumLock adds nothing itself; its '8' comes from keyTyped.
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
    keyPressed(UsbKey::A, 'a', false);
    keyTyped('a');
    keyPressed(UsbKey::Up, -1, false);
    EXPECT_FALSE(keyAvailable());
    // The two are A and Up; keyTyped is text and holds no key down.
    EXPECT_EQ(keysDown, 2);
}

TEST_F(KeyboardTest, FullConsoleBufferDropsWholeKeys) {
    // Unlike KeyState, the console takes every repeated press. The buffer has 32 places and an
    // arrow needs two, so 16 of the 40 presses fit.
    for (int i = 0; i < 40; i++) keyPressed(UsbKey::Up, -1, false);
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

// An extended key goes in as its two entries or not at all: with one place left it is lost whole,
// never half there; with two or more it arrives whole.
TEST_F(KeyboardTest, AnExtendedKeyTakesTwoPlacesOrNone) {
    struct Case {
        int typed;
        // With 31 characters typed one place is left and Up is dropped; with 30 its two codes fill
        // the buffer exactly.
        bool arrives;
    } cases[] = {{31, false}, {30, true}, {29, true}, {0, true}};
    for (const Case& c : cases) {
        discardKeys();
        for (int i = 0; i < c.typed; ++i) keyTyped('a');
        keyPressed(UsbKey::Up, -1, false);
        for (int i = 0; i < c.typed; ++i) ASSERT_EQ(readKey(), 'a') << c.typed;
        if (c.arrives) {
            ASSERT_TRUE(keyAvailable()) << c.typed;
            EXPECT_EQ(readKey(), 0) << c.typed;
            ASSERT_TRUE(keyAvailable()) << c.typed;
            EXPECT_EQ(readKey(), Scan::Up) << c.typed;
        }
        // A lone 0 left behind by the dropped key would show up here.
        EXPECT_FALSE(keyAvailable()) << c.typed;
        keyReleased(UsbKey::Up);
    }
}

// F1 is 0x13B, that is 0x100 | 0x3B, which readKey delivers as 0 and 59. NumLock matters for the
// keypad only: Keypad8 turns from 0x148 into -1, while the grey Down keeps its code.
TEST(KeyMap, ConsoleCodesOfKeysThatTypeNoCharacter) {
    // As the PC's keyboard buffer gives them: control codes, or 0 and the scan code (0x100 | code).
    const struct {
        int scancode;
        bool numLock;
        int code;
    } cases[] = {
        {UsbKey::Escape, false, 27},     {UsbKey::Return, false, 13},     {UsbKey::KeypadEnter, false, 13},
        {UsbKey::Backspace, false, 8},   {UsbKey::Tab, false, 9},         {UsbKey::F1, false, 0x13B},
        {UsbKey::F10, false, 0x144},     {UsbKey::Up, false, 0x148},      {UsbKey::Down, true, 0x150},
        {UsbKey::Left, false, 0x14B},    {UsbKey::Right, false, 0x14D},   {UsbKey::Home, false, 0x147},
        {UsbKey::End, false, 0x14F},     {UsbKey::PageUp, false, 0x149},  {UsbKey::PageDown, false, 0x151},
        {UsbKey::Insert, false, 0x152},  {UsbKey::Delete, false, 0x153},  {UsbKey::Keypad8, false, 0x148},
        {UsbKey::Keypad5, false, 0x14C},    {UsbKey::KeypadPeriod, false, 0x153},
        // Keys that type a character (it comes as text) or nothing at all.
        {UsbKey::Keypad8, true, -1},        {UsbKey::KeypadMinus, false, -1},   {UsbKey::KeypadDivide, false, -1},
        {UsbKey::RightCtrl, false, -1},      {UsbKey::RightAlt, false, -1},       {UsbKey::LeftShift, false, -1},
        {UsbKey::A, false, -1},          {UsbKey::Space, false, -1},      {UsbKey::F11, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(consoleCodeForScancode(c.scancode, c.numLock), c.code) << "scancode " << c.scancode << " numLock " << c.numLock;
}

// Names go to a scancode first and from there to the scan code. "up" and "kp8" share 0x48 and
// "enter" and "kpenter" share 0x1C, so only the extended flag tells them apart.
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
        // An unknown name gives -1, which must not go on to set1ForScancode, so the test stops
        // here.
        ASSERT_GE(scancode, 0) << c.name;
        const Set1Key key = set1ForScancode(scancode);
        EXPECT_EQ(key.code, c.code) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
    // Names must match whole and in lower case.
    EXPECT_EQ(scancodeForKeyName("Esc"), -1);
    EXPECT_EQ(scancodeForKeyName(""), -1);
    EXPECT_EQ(scancodeForKeyName("kp9x"), -1);
}

}  // namespace
