// The game's keyboard handler: KeyState holds the keys down right now, keysDown their count.
#include "layer/keyboard.h"

#include "layer/key_events.h"
#include "layer/platform.h"

volatile uint8_t KeyState[128];
volatile int8_t keysDown;

namespace {
bool installed = false;
}

void installKeyboard() { installed = true; }

void restoreKeyboard() {
    // Wait for the players to let go, so that no key press leaks into the next screen.
    while (keysDown > 0) platformPump();
    installed = false;
}

void releaseKeyboard() { installed = false; }

bool keyboardInstalled() { return installed; }

void keyboardHandler(uint8_t portByte) {
    // The prefix of the extended keys is dropped: their own code follows and counts as the
    // counterpart key (grey arrows as keypad arrows, keypad Enter as Enter).
    if (portByte == 0xE0) return;
    if (portByte < 0x80) {
        // Guarded by the old value, so typematic repeats change nothing.
        if (KeyState[portByte] == 0) keysDown = static_cast<int8_t>(keysDown + 1);
        KeyState[portByte] = 1;
    } else {
        const uint8_t code = portByte - 0x80;
        // A key that went down before the handler came has no entry: its release changes nothing.
        if (KeyState[code] != 0) keysDown = static_cast<int8_t>(keysDown - 1);
        KeyState[code] = 0;
    }
}
