// The game's own keyboard state while a game runs: which keys (scan code set 1) are held now.
#pragma once
#include <cstdint>

extern volatile uint8_t KeyState[128];
extern volatile int8_t keysDown;

// While installed, key events update KeyState and never reach the console input.
void installKeyboard();
// Waits (pumping) until no key is held, then gives the keyboard back to the console.
void restoreKeyboard();
bool keyboardInstalled();
// One byte as the keyboard data port would deliver it (0xE0 prefix, make code, or make code | 0x80).
void keyboardHandler(uint8_t portByte);
