// The game's keyboard state while a game runs: which keys (scan code set 1) are held now.
#pragma once
#include <cstdint>

extern volatile uint8_t KeyState[128];
extern volatile int8_t keysDown;

// While installed, key events update KeyState and never reach the console input.
void installKeyboard();
// Waits (pumping) until no key is held, then gives the keyboard back to the console.
void restoreKeyboard();
bool keyboardInstalled();
// Gives the keyboard back at once, without waiting for the keys to be released (the ways out).
void releaseKeyboard();
// Every entry let go and every holder forgotten, at once: a network game has ended, and the keys the
// others held will never come up.
void keyboardForgetAll();
// One byte as the keyboard data port would deliver it (0xE0 prefix, make code, or make code | 0x80).
void keyboardHandler(uint8_t portByte);

// Other holders of entries beside the keyboard (the pads, players over the network): an entry is 1
// while the keyboard or any of them holds it, so a pad and a key on the same entry never cancel out.
void keyEntryHold(uint8_t code);
void keyEntryLetGo(uint8_t code);

// No lost taps. The platform brackets its event handling with these; a release that arrives there
// for an entry that went down since the game last looked at the keys leaves the entry at 1 until
// the game has looked once more, so a tap shorter than a frame is still seen. Calls from outside a
// pump (tests of single steps) act at once.
void keyEventsBegin();
void keyEventsEnd();
// The game is about to look at the keys (after a frame copy, or a poll in a waiting loop).
void keyStateLooked();
