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

// The console input queue (the keyboard buffer of the machine): characters, or 0 then a scan code.
void consoleInputPush(uint8_t code);
bool consoleInputPop(uint8_t& code);
bool consoleInputEmpty();
void consoleInputClear();
// Gives the keyboard back at once, without waiting for the keys to be released (the ways out).
void releaseKeyboard();
