// Physical keys (their USB HID usage numbers, layer/usb_keys.h) and what the PC keyboard sent for them.
#pragma once
#include <cstdint>
#include <string>

struct Set1Key {
    uint8_t code;   // make code of scan code set 1, 0 = a key the PC keyboard did not have
    bool extended;  // sent after an 0xE0 prefix (grey cursor keys, keypad Enter, right Ctrl/Alt...)
};

Set1Key set1ForScancode(int scancode);
// The scancode of a key-script key name ("esc", "a", "kp8", ...), or -1.
int scancodeForKeyName(const std::string& name);
// The scancode of the key that types this code page 437 character on a Finnish keyboard, or -1;
// shift tells whether a Shift key is needed.
int scancodeForCharacter(uint8_t cp437, bool& shift);
// The character a key types (US/Finnish positions for letters, digits and space), or -1.
int characterForScancode(int scancode, bool shift);
// What the console input receives for a key that types no character: Esc, Enter, Backspace, Tab
// as their control codes (a value 1..255), arrows, Home, function keys and the keypad as 0 followed by
// the scan code (returned as 0x100 | code); -1 when the key gives nothing there.
int consoleCodeForScancode(int scancode, bool numLock);
