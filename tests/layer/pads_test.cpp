// Pads drive exactly their player's entries, side by side with the keyboard; outside a game they
// type the menu keys; a tap between two looks is kept; the settings file moves keys and pads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "layer/console.h"
#include "layer/controls.h"
#include "layer/key_events.h"
#include "layer/keyboard.h"
#include "layer/pads.h"
#include "layer/pause.h"
#include "layer/usb_keys.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        releaseKeyboard();
        padsReset();
        resetControls();
        clearPause();
        for (auto& k : KeyState) k = 0;
        keysDown = 0;
        discardKeys();
    }
    static std::vector<int> held() {
        std::vector<int> codes;
        for (int i = 0; i < 128; i++)
            if (KeyState[i]) codes.push_back(i);
        return codes;
    }
    static void event(InputEvent::Kind kind, int pad, int control = 0, int value = 0) {
        InputEvent e;
        e.kind = kind;
        e.pad = pad;
        e.control = control;
        e.value = value;
        applyInputEvent(e);
    }
    static void connect(int pad) { event(InputEvent::PadAdded, pad); }
    static void press(int pad, int button) { event(InputEvent::PadPress, pad, button); }
    static void release(int pad, int button) { event(InputEvent::PadRelease, pad, button); }
    static void axis(int pad, int which, int value) { event(InputEvent::PadAxisMove, pad, which, value); }
    static void key(InputEvent::Kind kind, int scancode) {
        InputEvent e;
        e.kind = kind;
        e.scancode = scancode;
        applyInputEvent(e);
    }
    static std::vector<int> consoleCodes() {
        std::vector<int> codes;
        while (keyAvailable()) codes.push_back(readKey());
        return codes;
    }
};

// Each of three pads, connected in turn, drives players 1, 2 and 3: every control holds exactly the
// one entry of its player's action.
TEST_F(InputTest, EachPadHoldsExactlyItsPlayersEntries) {
    connect(11);
    connect(12);
    connect(13);
    installKeyboard();
    const struct {
        int button;
        int action;
    } buttons[] = {
        {PadDpadLeft, ActionLeft}, {PadDpadRight, ActionRight}, {PadDpadUp, ActionUp}, {PadDpadDown, ActionDown},
        {PadA, ActionJump},        {PadX, ActionFire},          {PadB, ActionFire},
    };
    for (int player = 0; player < 3; player++) {
        const int pad = 11 + player;
        for (const auto& b : buttons) {
            press(pad, b.button);
            EXPECT_EQ(held(), std::vector<int>{PlayerActionEntries[player][b.action]})
                << "player " << player << " button " << b.button;
            EXPECT_EQ(keysDown, 1);
            release(pad, b.button);
            EXPECT_TRUE(held().empty()) << "player " << player << " button " << b.button;
            EXPECT_EQ(keysDown, 0);
        }
        // Back is Esc for every pad; Start, the shoulders and the right stick hold nothing in a game.
        press(pad, PadBack);
        EXPECT_EQ(held(), std::vector<int>{EscEntry});
        release(pad, PadBack);
        for (int button : {PadStart, PadY, PadLeftShoulder, PadRightShoulder, PadGuide}) press(pad, button);
        axis(pad, PadRightX, 32767);
        axis(pad, PadLeftTrigger, 32767);
        EXPECT_TRUE(held().empty());
        EXPECT_EQ(keysDown, 0);
    }
    // The actions' entries are the game's keys.
    EXPECT_EQ(PlayerActionEntries[0][ActionJump], 0x1C);
    EXPECT_EQ(PlayerActionEntries[1][ActionFire], 0x29);
    EXPECT_EQ(PlayerActionEntries[2][ActionLeft], 0x24);
}

TEST_F(InputTest, LeftStickCountsPastTheDeadZone) {
    connect(1);
    installKeyboard();
    const struct {
        int axis;
        int value;
        int entry;  // 0 = none
    } cases[] = {
        {PadLeftX, -PadDeadZone, 0},      {PadLeftX, -PadDeadZone - 1, 0x4B}, {PadLeftX, PadDeadZone, 0},
        {PadLeftX, PadDeadZone + 1, 0x4D}, {PadLeftX, 32767, 0x4D},          {PadLeftX, -32768, 0x4B},
        {PadLeftY, -20000, 0x48},         {PadLeftY, 20000, 0x50},           {PadLeftY, 3000, 0},
    };
    for (const auto& c : cases) {
        axis(1, c.axis, c.value);
        EXPECT_EQ(held(), c.entry ? std::vector<int>{c.entry} : std::vector<int>{}) << c.axis << " " << c.value;
        axis(1, c.axis, 0);
        EXPECT_TRUE(held().empty());
    }
    // Stick and d-pad on one direction: one entry, held until both let go.
    axis(1, PadLeftX, 30000);
    press(1, PadDpadRight);
    EXPECT_EQ(keysDown, 1);
    axis(1, PadLeftX, 0);
    EXPECT_EQ(KeyState[0x4D], 1);
    release(1, PadDpadRight);
    EXPECT_EQ(KeyState[0x4D], 0);
    EXPECT_EQ(keysDown, 0);
}

TEST_F(InputTest, PadAndKeyboardOnOneEntryHoldItUntilBothLetGo) {
    connect(5);
    connect(6);  // drives player 2, whose left is A
    installKeyboard();
    key(InputEvent::KeyDown, UsbKey::A);
    press(6, PadDpadLeft);
    EXPECT_EQ(keysDown, 1);
    key(InputEvent::KeyUp, UsbKey::A);
    EXPECT_EQ(KeyState[0x1E], 1);
    press(6, PadA);
    key(InputEvent::KeyDown, UsbKey::Return);  // player 1 jumps on the keyboard meanwhile
    EXPECT_EQ(held(), (std::vector<int>{0x0F, 0x1C, 0x1E}));
    EXPECT_EQ(keysDown, 3);
    release(6, PadDpadLeft);
    release(6, PadA);
    key(InputEvent::KeyUp, UsbKey::Return);
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(keysDown, 0);
}

TEST_F(InputTest, UnpluggedInMidJumpLetsGoOfItsKeys) {
    connect(3);
    connect(4);
    installKeyboard();
    press(4, PadA);
    axis(4, PadLeftX, 32000);
    key(InputEvent::KeyDown, UsbKey::Left);  // player 1's key stays
    EXPECT_EQ(keysDown, 3);
    event(InputEvent::PadRemoved, 4);
    EXPECT_EQ(held(), std::vector<int>{0x4B});
    EXPECT_EQ(keysDown, 1);
    // Its late events change nothing; plugged in again it takes the free slot: player 2 again.
    release(4, PadA);
    EXPECT_EQ(keysDown, 1);
    connect(7);
    EXPECT_EQ(padSlotOf(7), 1);
    press(7, PadA);
    EXPECT_EQ(KeyState[0x0F], 1);
}

TEST_F(InputTest, OutsideAGameThePadTypesTheMenuKeys) {
    connect(1);
    for (int button : {PadDpadDown, PadDpadUp, PadDpadLeft, PadDpadRight, PadStart, PadA, PadX, PadBack}) {
        press(1, button);
        release(1, button);
    }
    // The stick: one arrow each time it leans past the dead zone, none while it stays there.
    axis(1, PadLeftY, 30000);
    axis(1, PadLeftY, 31000);
    axis(1, PadLeftY, 0);
    EXPECT_EQ(consoleCodes(), (std::vector<int>{0, 80, 0, 72, 0, 75, 0, 77, '1', 13, ' ', 27, 0, 80}));
    EXPECT_TRUE(held().empty());
}

TEST_F(InputTest, ControlHeldAcrossTheChangeCountsOnlyWhenPressedAgain) {
    connect(1);
    press(1, PadA);
    axis(1, PadLeftX, -30000);
    consoleCodes();
    installKeyboard();
    EXPECT_EQ(keysDown, 0);
    release(1, PadA);
    EXPECT_EQ(keysDown, 0);
    press(1, PadA);
    EXPECT_EQ(held(), std::vector<int>{0x1C});
    axis(1, PadLeftX, 0);
    axis(1, PadLeftX, -30000);
    EXPECT_EQ(held(), (std::vector<int>{0x1C, 0x4B}));
}

TEST_F(InputTest, WhilePausedPressesAreDroppedAndReleasesCount) {
    connect(1);
    installKeyboard();
    key(InputEvent::KeyDown, UsbKey::Right);
    press(1, PadA);
    key(InputEvent::KeyDown, UsbKey::F12);
    ASSERT_TRUE(gamePaused());
    key(InputEvent::KeyDown, UsbKey::Left);
    press(1, PadX);
    key(InputEvent::KeyUp, UsbKey::Right);
    release(1, PadA);
    EXPECT_TRUE(held().empty());
    key(InputEvent::KeyUp, UsbKey::F12);
    {
        // A repeat of the held pause key toggles nothing.
        InputEvent again;
        again.kind = InputEvent::KeyDown;
        again.scancode = UsbKey::Pause;
        again.repeat = true;
        applyInputEvent(again);
        EXPECT_TRUE(gamePaused());
    }
    key(InputEvent::KeyDown, UsbKey::Pause);
    EXPECT_FALSE(gamePaused());
    // The fire button pressed during the pause counts once let go and pressed again.
    EXPECT_TRUE(held().empty());
    release(1, PadX);
    press(1, PadX);
    EXPECT_EQ(held(), std::vector<int>{0x0E});
    // The pause keys never reach the game (F12 has an entry of its own).
    key(InputEvent::KeyDown, UsbKey::F12);
    key(InputEvent::KeyDown, UsbKey::F12);
    EXPECT_EQ(KeyState[0x58], 0);
}

TEST_F(InputTest, PausedTheConsoleGetsNothing) {
    setPauseReason(PauseByWindow, true);
    key(InputEvent::KeyDown, UsbKey::Digit1);
    InputEvent typed;
    typed.kind = InputEvent::Typed;
    typed.character = '1';
    applyInputEvent(typed);
    connect(1);
    press(1, PadStart);
    EXPECT_TRUE(consoleInputEmpty());
    setPauseReason(PauseByWindow, false);
    key(InputEvent::KeyDown, UsbKey::Escape);
    EXPECT_EQ(consoleCodes(), std::vector<int>{27});
}

// A key down and up between two looks is seen at the next look and let go at the one after.
TEST_F(InputTest, TapBetweenTwoLooksIsSeenOnce) {
    installKeyboard();
    connect(1);
    keyEventsBegin();
    key(InputEvent::KeyDown, UsbKey::Right);
    key(InputEvent::KeyUp, UsbKey::Right);
    press(1, PadA);
    release(1, PadA);
    keyEventsEnd();
    // Another pump before the game looks: still held.
    keyEventsBegin();
    keyEventsEnd();
    EXPECT_EQ(held(), (std::vector<int>{0x1C, 0x4D}));
    EXPECT_EQ(keysDown, 2);
    keyStateLooked();
    EXPECT_EQ(keysDown, 2);  // what this look sees
    keyEventsBegin();
    keyEventsEnd();
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(keysDown, 0);

    // Pressed before a look and let go after it: at once, as always.
    keyEventsBegin();
    key(InputEvent::KeyDown, UsbKey::Left);
    keyEventsEnd();
    keyStateLooked();
    keyEventsBegin();
    key(InputEvent::KeyUp, UsbKey::Left);
    EXPECT_EQ(keysDown, 0);
    // Down, up and down again between looks: held, and still held after the looks.
    key(InputEvent::KeyDown, UsbKey::Up);
    key(InputEvent::KeyUp, UsbKey::Up);
    key(InputEvent::KeyDown, UsbKey::Up);
    keyEventsEnd();
    keyStateLooked();
    keyEventsBegin();
    keyEventsEnd();
    keyStateLooked();
    keyEventsBegin();
    keyEventsEnd();
    EXPECT_EQ(held(), std::vector<int>{0x48});
}

TEST_F(InputTest, SettingsMoveKeysAndPads) {
    std::vector<std::string> problems;
    applyControlsText("# mine\n"
                      "player1 jump = rctrl      # instead of Enter\n"
                      "player2 left = left kp1\n"
                      "player3 fire=space\n"
                      "pad1 = player3\n"
                      "pad2 = none\n",
                      problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(entryForScancode(UsbKey::RightCtrl), 0x1C);
    EXPECT_EQ(entryForScancode(UsbKey::Return), 0);
    EXPECT_EQ(entryForScancode(UsbKey::KeypadEnter), 0);
    EXPECT_EQ(entryForScancode(UsbKey::Left), 0x1E);
    EXPECT_EQ(entryForScancode(UsbKey::Keypad1), 0x1E);
    EXPECT_EQ(entryForScancode(UsbKey::A), 0);
    EXPECT_EQ(entryForScancode(UsbKey::Space), 0x31);
    EXPECT_EQ(entryForScancode(UsbKey::N), 0);
    // Untouched keys keep their own entries.
    EXPECT_EQ(entryForScancode(UsbKey::Right), 0x4D);
    EXPECT_EQ(entryForScancode(UsbKey::Escape), 1);
    EXPECT_EQ(padPlayer(0), 2);
    EXPECT_EQ(padPlayer(1), -1);
    EXPECT_EQ(padPlayer(2), 2);

    installKeyboard();
    key(InputEvent::KeyDown, UsbKey::RightCtrl);
    key(InputEvent::KeyDown, UsbKey::Return);
    key(InputEvent::KeyDown, UsbKey::Left);
    EXPECT_EQ(held(), (std::vector<int>{0x1C, 0x1E}));
    connect(1);
    connect(2);
    press(1, PadA);  // the first pad drives player 3
    press(2, PadA);  // the second drives nobody
    EXPECT_EQ(held(), (std::vector<int>{0x1C, 0x1E, 0x30}));
}

TEST_F(InputTest, BadSettingsLinesAreNamedAndSkipped) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"player1 jump rctrl", "no '='"},
        {"player4 jump = rctrl", "expected"},
        {"player1 = rctrl", "expected"},
        {"player1 dance = rctrl", "unknown action 'dance'"},
        {"player1 jump =", "no key"},
        {"player1 jump = ctrl", "unknown key 'ctrl'"},
        {"player1 jump = rctrl q", "was given an action on line 1"},
        {"pad9 = player1", "expected"},
        {"pad1 = player5", "a pad drives"},
        {"pad1 = player1 player2", "a pad drives"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        // Line 1 is good and line 3 too: both apply around the bad one.
        applyControlsText(std::string("player2 fire = q\n") + c.line + "\nplayer3 up = u\n", problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].rfind("line 2: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        EXPECT_EQ(entryForScancode(UsbKey::Q), 0x29) << c.line;
        EXPECT_EQ(entryForScancode(UsbKey::U), 0x17) << c.line;
        EXPECT_EQ(entryForScancode(UsbKey::RightCtrl), 0x1D) << c.line;  // its own (Ctrl)
        EXPECT_EQ(entryForScancode(UsbKey::Return), 0x1C) << c.line;
        EXPECT_EQ(padPlayer(0), 0) << c.line;
    }
}

TEST_F(InputTest, SettingsFileLivesInTheUsersConfigFolder) {
    const char* savedConfig = getenv("XDG_CONFIG_HOME");
    const char* savedHome = getenv("HOME");
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = savedHome ? savedHome : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/conf", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(controlsFilePath(), "/somewhere/conf/dorvanto/controls.conf");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(controlsFilePath(), "/home/player/.config/dorvanto/controls.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(controlsFilePath(), "/home/player/.config/dorvanto/controls.conf");
    unsetenv("HOME");
    EXPECT_EQ(controlsFilePath(), "");
    if (savedConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

TEST(PadNames, AreSdlsNames) {
    EXPECT_EQ(padButtonForName("a"), PadA);
    EXPECT_EQ(padButtonForName("dpleft"), PadDpadLeft);
    EXPECT_EQ(padButtonForName("start"), PadStart);
    EXPECT_EQ(padButtonForName("touchpad"), PadTouchpad);
    EXPECT_EQ(padButtonForName("A"), -1);
    EXPECT_EQ(padAxisForName("leftx"), PadLeftX);
    EXPECT_EQ(padAxisForName("righttrigger"), PadRightTrigger);
    EXPECT_EQ(padAxisForName("left"), -1);
}

}  // namespace
