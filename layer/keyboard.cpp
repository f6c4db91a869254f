// The game's keyboard handler: KeyState holds the keys down right now, keysDown their count.
#include "layer/keyboard.h"

#include "layer/key_events.h"
#include "layer/pads.h"
#include "layer/platform.h"

volatile uint8_t KeyState[128];
volatile int8_t keysDown;

namespace {
bool installed = false;
// Who holds each entry: the keyboard's own view (as its handler saw the makes and breaks) and how
// many other holders there are.
uint8_t keyboardHolds[128];
uint8_t otherHolds[128];
// No lost taps: entries that went down since the last look, releases waiting for a look, and those
// a look has seen (let go at the next pump).
bool inEvents = false;
bool downSinceLook[128];
bool releaseWaiting[128];
bool releaseDue[128];

void raise(uint8_t code) {
    releaseWaiting[code] = releaseDue[code] = false;
    // Guarded by the old value, so typematic repeats change nothing.
    if (KeyState[code] == 0) {
        keysDown = static_cast<int8_t>(keysDown + 1);
        if (inEvents) downSinceLook[code] = true;
    }
    KeyState[code] = 1;
}

void lower(uint8_t code) {
    if (keyboardHolds[code] || otherHolds[code]) return;
    if (inEvents && downSinceLook[code] && KeyState[code] != 0) {
        releaseWaiting[code] = true;
        return;
    }
    // A key that went down before the handler came has no entry: its release changes nothing.
    if (KeyState[code] != 0) keysDown = static_cast<int8_t>(keysDown - 1);
    KeyState[code] = 0;
}

void forgetHolders() {
    for (int i = 0; i < 128; i++) {
        keyboardHolds[i] = otherHolds[i] = 0;
        downSinceLook[i] = releaseWaiting[i] = releaseDue[i] = false;
    }
    padsKeyboardChanged();
}
}  // namespace

void installKeyboard() {
    forgetHolders();
    // The entries stand as they are: the keyboard holds what is down (nothing, as a rule).
    for (int i = 0; i < 128; i++) keyboardHolds[i] = KeyState[i] != 0;
    installed = true;
}

void restoreKeyboard() {
    // Wait for the players to let go, so that no key press leaks into the next screen.
    while (keysDown > 0) platformPump();
    installed = false;
    forgetHolders();
}

void releaseKeyboard() {
    installed = false;
    forgetHolders();
}

bool keyboardInstalled() { return installed; }

void keyboardForgetAll() {
    forgetHolders();
    for (int i = 0; i < 128; i++) KeyState[i] = 0;
    keysDown = 0;
}

void keyboardHandler(uint8_t portByte) {
    // The prefix of the extended keys is dropped: their own code follows and counts as the
    // counterpart key (grey arrows as keypad arrows, keypad Enter as Enter).
    if (portByte == 0xE0) return;
    if (portByte < 0x80) {
        keyboardHolds[portByte] = 1;
        raise(portByte);
    } else {
        const uint8_t code = portByte - 0x80;
        keyboardHolds[code] = 0;
        lower(code);
    }
}

void keyEntryHold(uint8_t code) {
    if (code == 0 || code >= 128) return;
    otherHolds[code]++;
    raise(code);
}

void keyEntryLetGo(uint8_t code) {
    if (code == 0 || code >= 128 || otherHolds[code] == 0) return;
    otherHolds[code]--;
    lower(code);
}

void keyEventsBegin() {
    // Releases the game has seen held once go through now, before this pump's events.
    for (int i = 0; i < 128; i++)
        if (releaseDue[i]) {
            releaseDue[i] = false;
            downSinceLook[i] = false;
            lower(static_cast<uint8_t>(i));
        }
    inEvents = true;
}

void keyEventsEnd() { inEvents = false; }

void keyStateLooked() {
    for (int i = 0; i < 128; i++) {
        downSinceLook[i] = false;
        if (releaseWaiting[i]) {
            releaseWaiting[i] = false;
            releaseDue[i] = true;
        }
    }
}
