// Key positions: one table from the physical key to scan code set 1, so every layout plays the same.
#include "layer/key_map.h"

#include "layer/usb_keys.h"

namespace {

// Translates between physical key numbers, set 1 codes, key-script names, typed characters and the
// codes the console input receives. The code, name and console lookups scan the table below from
// the top, and the first matching row wins. The two character functions do not use the table: they
// work from ranges and literals, and mirror each other, so a change in one needs the same change
// in the other. Nothing here keeps state between calls.
struct KeyRow {
    int scancode;
    uint8_t code;
    bool extended;
    const char* name;  // key-script name, or nullptr
};

// A code alone does not identify a row: 0x47 is both keypad 7 (plain) and Home (extended), and
// 0x2B stands for two keys. Lookups therefore go by scancode or by name, and a second row with the
// same scancode or name would never be reached.
const KeyRow KeyRows[] = {
    {UsbKey::Escape, 0x01, false, "esc"},
    {UsbKey::Digit1, 0x02, false, "1"},
    {UsbKey::Digit2, 0x03, false, "2"},
    {UsbKey::Digit3, 0x04, false, "3"},
    {UsbKey::Digit4, 0x05, false, "4"},
    {UsbKey::Digit5, 0x06, false, "5"},
    {UsbKey::Digit6, 0x07, false, "6"},
    {UsbKey::Digit7, 0x08, false, "7"},
    {UsbKey::Digit8, 0x09, false, "8"},
    {UsbKey::Digit9, 0x0A, false, "9"},
    {UsbKey::Digit0, 0x0B, false, "0"},
    {UsbKey::Minus, 0x0C, false, "minus"},
    {UsbKey::Equals, 0x0D, false, "equals"},
    {UsbKey::Backspace, 0x0E, false, "backspace"},
    {UsbKey::Tab, 0x0F, false, "tab"},
    {UsbKey::Q, 0x10, false, "q"},
    {UsbKey::W, 0x11, false, "w"},
    {UsbKey::E, 0x12, false, "e"},
    {UsbKey::R, 0x13, false, "r"},
    {UsbKey::T, 0x14, false, "t"},
    {UsbKey::Y, 0x15, false, "y"},
    {UsbKey::U, 0x16, false, "u"},
    {UsbKey::I, 0x17, false, "i"},
    {UsbKey::O, 0x18, false, "o"},
    {UsbKey::P, 0x19, false, "p"},
    {UsbKey::LeftBracket, 0x1A, false, "leftbracket"},
    {UsbKey::RightBracket, 0x1B, false, "rightbracket"},
    {UsbKey::Return, 0x1C, false, "enter"},
    {UsbKey::LeftCtrl, 0x1D, false, "lctrl"},
    {UsbKey::A, 0x1E, false, "a"},
    {UsbKey::S, 0x1F, false, "s"},
    {UsbKey::D, 0x20, false, "d"},
    {UsbKey::F, 0x21, false, "f"},
    {UsbKey::G, 0x22, false, "g"},
    {UsbKey::H, 0x23, false, "h"},
    {UsbKey::J, 0x24, false, "j"},
    {UsbKey::K, 0x25, false, "k"},
    {UsbKey::L, 0x26, false, "l"},
    {UsbKey::Semicolon, 0x27, false, "semicolon"},
    {UsbKey::Apostrophe, 0x28, false, "apostrophe"},
    {UsbKey::Grave, 0x29, false, "grave"},
    {UsbKey::LeftShift, 0x2A, false, "lshift"},
    {UsbKey::Backslash, 0x2B, false, "backslash"},
    {UsbKey::NonUsHash, 0x2B, false, "nonushash"},
    {UsbKey::Z, 0x2C, false, "z"},
    {UsbKey::X, 0x2D, false, "x"},
    {UsbKey::C, 0x2E, false, "c"},
    {UsbKey::V, 0x2F, false, "v"},
    {UsbKey::B, 0x30, false, "b"},
    {UsbKey::N, 0x31, false, "n"},
    {UsbKey::M, 0x32, false, "m"},
    {UsbKey::Comma, 0x33, false, "comma"},
    {UsbKey::Period, 0x34, false, "period"},
    {UsbKey::Slash, 0x35, false, "slash"},
    {UsbKey::RightShift, 0x36, false, "rshift"},
    {UsbKey::KeypadMultiply, 0x37, false, "kpmultiply"},
    {UsbKey::LeftAlt, 0x38, false, "lalt"},
    {UsbKey::Space, 0x39, false, "space"},
    {UsbKey::CapsLock, 0x3A, false, "capslock"},
    {UsbKey::F1, 0x3B, false, "f1"},
    {UsbKey::F2, 0x3C, false, "f2"},
    {UsbKey::F3, 0x3D, false, "f3"},
    {UsbKey::F4, 0x3E, false, "f4"},
    {UsbKey::F5, 0x3F, false, "f5"},
    {UsbKey::F6, 0x40, false, "f6"},
    {UsbKey::F7, 0x41, false, "f7"},
    {UsbKey::F8, 0x42, false, "f8"},
    {UsbKey::F9, 0x43, false, "f9"},
    {UsbKey::F10, 0x44, false, "f10"},
    {UsbKey::NumLock, 0x45, false, "numlock"},
    {UsbKey::ScrollLock, 0x46, false, "scrolllock"},
    {UsbKey::Keypad7, 0x47, false, "kp7"},
    {UsbKey::Keypad8, 0x48, false, "kp8"},
    {UsbKey::Keypad9, 0x49, false, "kp9"},
    {UsbKey::KeypadMinus, 0x4A, false, "kpminus"},
    {UsbKey::Keypad4, 0x4B, false, "kp4"},
    {UsbKey::Keypad5, 0x4C, false, "kp5"},
    {UsbKey::Keypad6, 0x4D, false, "kp6"},
    {UsbKey::KeypadPlus, 0x4E, false, "kpplus"},
    {UsbKey::Keypad1, 0x4F, false, "kp1"},
    {UsbKey::Keypad2, 0x50, false, "kp2"},
    {UsbKey::Keypad3, 0x51, false, "kp3"},
    {UsbKey::Keypad0, 0x52, false, "kp0"},
    {UsbKey::KeypadPeriod, 0x53, false, "kpperiod"},
    {UsbKey::NonUsBackslash, 0x56, false, "nonusbackslash"},
    {UsbKey::F11, 0x57, false, "f11"},
    {UsbKey::F12, 0x58, false, "f12"},
    {UsbKey::KeypadEnter, 0x1C, true, "kpenter"},
    {UsbKey::RightCtrl, 0x1D, true, "rctrl"},
    {UsbKey::KeypadDivide, 0x35, true, "kpdivide"},
    {UsbKey::RightAlt, 0x38, true, "ralt"},
    {UsbKey::Home, 0x47, true, "home"},
    {UsbKey::Up, 0x48, true, "up"},
    {UsbKey::PageUp, 0x49, true, "pageup"},
    {UsbKey::Left, 0x4B, true, "left"},
    {UsbKey::Right, 0x4D, true, "right"},
    {UsbKey::End, 0x4F, true, "end"},
    {UsbKey::Down, 0x50, true, "down"},
    {UsbKey::PageDown, 0x51, true, "pagedown"},
    {UsbKey::Insert, 0x52, true, "insert"},
    {UsbKey::Delete, 0x53, true, "delete"},
    // Sends no make code of its own (a prefixed sequence the game never reads): the platform's pause key.
    {UsbKey::Pause, 0, false, "pause"},
};

// The pointer leads into the constant table, so it stays valid and the caller has nothing to free.
const KeyRow* rowFor(int scancode) {
    for (const KeyRow& row : KeyRows)
        if (row.scancode == scancode) return &row;
    return nullptr;
}

}  // namespace

// An unknown key and the Pause row both give code 0, so a caller can test the code alone. Home
// gives {0x47, true}.
Set1Key set1ForScancode(int scancode) {
    const KeyRow* row = rowFor(scancode);
    if (!row) return {0, false};
    return {row->code, row->extended};
}

// The match is exact and case-sensitive: "esc" is found, "Esc" gives -1. The pointer is tested
// first because comparing a std::string with a null one is undefined.
int scancodeForKeyName(const std::string& name) {
    for (const KeyRow& row : KeyRows)
        if (row.name && name == row.name) return row.scancode;
    return -1;
}

// Letters and 1 to 9 are found by their distance from the first key of their run, so this needs
// those UsbKey values to be consecutive: the third letter with shift is 'A' + 2 = 'C'.
int characterForScancode(int scancode, bool shift) {
    if (scancode >= UsbKey::A && scancode <= UsbKey::Z)
        return (shift ? 'A' : 'a') + (scancode - UsbKey::A);
    if (scancode >= UsbKey::Digit1 && scancode <= UsbKey::Digit9) return '1' + (scancode - UsbKey::Digit1);
    // Zero needs its own line because the USB numbering puts it after 9, where counting on from
    // '1' would give ':'. Like the other digits, space and minus, it ignores shift.
    if (scancode == UsbKey::Digit0) return '0';
    if (scancode == UsbKey::Space) return ' ';
    if (scancode == UsbKey::Minus) return '-';
    if (scancode == UsbKey::Comma) return shift ? ';' : ',';
    if (scancode == UsbKey::Period) return shift ? ':' : '.';
    // The Finnish keyboard's letters right of L.
    if (scancode == UsbKey::Semicolon) return shift ? 153 : 148;   // Ö ö
    if (scancode == UsbKey::Apostrophe) return shift ? 142 : 132;  // Ä ä
    return -1;
}

// The inverse of characterForScancode: each character that function can return leads back to its
// key here, with the shift state that produces it.
int scancodeForCharacter(uint8_t c, bool& shift) {
    // Cleared before anything else, so shift is also set to a definite value when the result is
    // -1.
    shift = false;
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return UsbKey::A + (c - 'A');
    }
    if (c >= 'a' && c <= 'z') return UsbKey::A + (c - 'a');
    if (c >= '1' && c <= '9') return UsbKey::Digit1 + (c - '1');
    switch (c) {
        case '0': return UsbKey::Digit0;
        case ' ': return UsbKey::Space;
        case '-': return UsbKey::Minus;
        case ',': return UsbKey::Comma;
        case '.': return UsbKey::Period;
        case ';': shift = true; return UsbKey::Comma;
        case ':': shift = true; return UsbKey::Period;
        case 148: return UsbKey::Semicolon;
        case 153: shift = true; return UsbKey::Semicolon;
        case 132: return UsbKey::Apostrophe;
        case 142: shift = true; return UsbKey::Apostrophe;
        default: return -1;
    }
}

// These keys are settled before the table is consulted, because their rows would give something
// else: keypad Enter is extended with code 0x1C and would come out as 0x11C instead of 13.
int consoleCodeForScancode(int scancode, bool numLock) {
    switch (scancode) {
        case UsbKey::Escape: return 27;
        case UsbKey::Return:
        case UsbKey::KeypadEnter: return 13;
        case UsbKey::Backspace: return 8;
        case UsbKey::Tab: return 9;
        default: break;
    }
    const KeyRow* row = rowFor(scancode);
    if (!row) return -1;
    // F1 to F10 only. F11 (0x57) and F12 (0x58) lie outside the range and end at -1.
    const bool functionKey = row->code >= 0x3B && row->code <= 0x44;
    // The keypad block runs from 0x47 to 0x53 with minus (0x4A) and plus (0x4E) in the middle, and
    // these two are left out. The extended test keeps out the grey keys, which share the block's
    // codes.
    const bool keypadDigit = !row->extended && row->code >= 0x47 && row->code <= 0x53 && row->code != 0x4A &&
                             row->code != 0x4E;
    if (functionKey || row->extended) {
        if (row->code == 0x1D || row->code == 0x38 || row->code == 0x35) return -1;  // right Ctrl/Alt, keypad /
        // The 0x100 bit sets scan codes apart from the control codes returned above. Up gives
        // 0x148, which consoleKeyCode queues as 0 and then 0x48.
        return 0x100 | row->code;
    }
    // Without Num Lock keypad 8 gives 0x148, the same as Up. With it the result is -1, and
    // keyPressed falls back to the character that came with the event.
    if (keypadDigit && !numLock) return 0x100 | row->code;
    return -1;
}
