// Where the platform's key events go: the game's keyboard handler while it is installed,
// the console input otherwise. Both back ends (window and key script) feed these.
#pragma once
#include <cstdint>

// A physical key went down. character: the code page 437 character it typed, or -1 when it typed
// none or (window) the character arrives separately through keyTyped. numLock: keypad digits type.
void keyPressed(int scancode, int character, bool numLock);
void keyReleased(int scancode);
// A typed character (window text input), code page 437.
void keyTyped(uint8_t character);
// What a key that types no character gives the console input (see consoleCodeForScancode).
void consoleKeyCode(int code);

// One event of any source (the window, a key script, a player over the network), applied to the
// key state, the console input or the pause. Every source comes through here.
struct InputEvent {
    enum Kind { KeyDown, KeyUp, Typed, PadAdded, PadRemoved, PadPress, PadRelease, PadAxisMove, PauseOn, PauseOff };
    Kind kind = KeyDown;
    int scancode = -1;   // keys: the physical key
    int character = -1;  // KeyDown: the character it types, -1 = none or given by Typed; Typed: CP437
    bool numLock = false;
    bool repeat = false;  // KeyDown sent again by a held key
    int pad = 0;          // pads: the source's id of the pad
    int control = 0;      // PadPress/PadRelease: the button, PadAxisMove: the axis (layer/pads.h)
    int value = 0;        // PadAxisMove: -32768..32767
};
void applyInputEvent(const InputEvent& event);
// While set (a network game), every event of this machine's sources goes there instead: it takes
// effect later, at the same pump point on every machine. nullptr: applied at once again.
void captureInputEvents(void (*capture)(const InputEvent& event));

// The console input queue (the keyboard buffer of the machine): characters, or 0 then a scan code.
void consoleInputPush(uint8_t code);
bool consoleInputPop(uint8_t& code);
bool consoleInputEmpty();
void consoleInputClear();
