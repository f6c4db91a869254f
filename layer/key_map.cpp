// Key positions: one table from the physical key to scan code set 1, so every layout plays the same.
#include "layer/key_map.h"

#include <SDL2/SDL_scancode.h>

namespace {

struct KeyRow {
    int scancode;
    uint8_t code;
    bool extended;
    const char* name;  // key-script name, or nullptr
};

const KeyRow KeyRows[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false, "esc"},
    {SDL_SCANCODE_1, 0x02, false, "1"},
    {SDL_SCANCODE_2, 0x03, false, "2"},
    {SDL_SCANCODE_3, 0x04, false, "3"},
    {SDL_SCANCODE_4, 0x05, false, "4"},
    {SDL_SCANCODE_5, 0x06, false, "5"},
    {SDL_SCANCODE_6, 0x07, false, "6"},
    {SDL_SCANCODE_7, 0x08, false, "7"},
    {SDL_SCANCODE_8, 0x09, false, "8"},
    {SDL_SCANCODE_9, 0x0A, false, "9"},
    {SDL_SCANCODE_0, 0x0B, false, "0"},
    {SDL_SCANCODE_MINUS, 0x0C, false, "minus"},
    {SDL_SCANCODE_EQUALS, 0x0D, false, "equals"},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, "backspace"},
    {SDL_SCANCODE_TAB, 0x0F, false, "tab"},
    {SDL_SCANCODE_Q, 0x10, false, "q"},
    {SDL_SCANCODE_W, 0x11, false, "w"},
    {SDL_SCANCODE_E, 0x12, false, "e"},
    {SDL_SCANCODE_R, 0x13, false, "r"},
    {SDL_SCANCODE_T, 0x14, false, "t"},
    {SDL_SCANCODE_Y, 0x15, false, "y"},
    {SDL_SCANCODE_U, 0x16, false, "u"},
    {SDL_SCANCODE_I, 0x17, false, "i"},
    {SDL_SCANCODE_O, 0x18, false, "o"},
    {SDL_SCANCODE_P, 0x19, false, "p"},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, "leftbracket"},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, "rightbracket"},
    {SDL_SCANCODE_RETURN, 0x1C, false, "enter"},
    {SDL_SCANCODE_LCTRL, 0x1D, false, "lctrl"},
    {SDL_SCANCODE_A, 0x1E, false, "a"},
    {SDL_SCANCODE_S, 0x1F, false, "s"},
    {SDL_SCANCODE_D, 0x20, false, "d"},
    {SDL_SCANCODE_F, 0x21, false, "f"},
    {SDL_SCANCODE_G, 0x22, false, "g"},
    {SDL_SCANCODE_H, 0x23, false, "h"},
    {SDL_SCANCODE_J, 0x24, false, "j"},
    {SDL_SCANCODE_K, 0x25, false, "k"},
    {SDL_SCANCODE_L, 0x26, false, "l"},
    {SDL_SCANCODE_SEMICOLON, 0x27, false, "semicolon"},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false, "apostrophe"},
    {SDL_SCANCODE_GRAVE, 0x29, false, "grave"},
    {SDL_SCANCODE_LSHIFT, 0x2A, false, "lshift"},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false, "backslash"},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false, "nonushash"},
    {SDL_SCANCODE_Z, 0x2C, false, "z"},
    {SDL_SCANCODE_X, 0x2D, false, "x"},
    {SDL_SCANCODE_C, 0x2E, false, "c"},
    {SDL_SCANCODE_V, 0x2F, false, "v"},
    {SDL_SCANCODE_B, 0x30, false, "b"},
    {SDL_SCANCODE_N, 0x31, false, "n"},
    {SDL_SCANCODE_M, 0x32, false, "m"},
    {SDL_SCANCODE_COMMA, 0x33, false, "comma"},
    {SDL_SCANCODE_PERIOD, 0x34, false, "period"},
    {SDL_SCANCODE_SLASH, 0x35, false, "slash"},
    {SDL_SCANCODE_RSHIFT, 0x36, false, "rshift"},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, "kpmultiply"},
    {SDL_SCANCODE_LALT, 0x38, false, "lalt"},
    {SDL_SCANCODE_SPACE, 0x39, false, "space"},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false, "capslock"},
    {SDL_SCANCODE_F1, 0x3B, false, "f1"},
    {SDL_SCANCODE_F2, 0x3C, false, "f2"},
    {SDL_SCANCODE_F3, 0x3D, false, "f3"},
    {SDL_SCANCODE_F4, 0x3E, false, "f4"},
    {SDL_SCANCODE_F5, 0x3F, false, "f5"},
    {SDL_SCANCODE_F6, 0x40, false, "f6"},
    {SDL_SCANCODE_F7, 0x41, false, "f7"},
    {SDL_SCANCODE_F8, 0x42, false, "f8"},
    {SDL_SCANCODE_F9, 0x43, false, "f9"},
    {SDL_SCANCODE_F10, 0x44, false, "f10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false, "numlock"},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false, "scrolllock"},
    {SDL_SCANCODE_KP_7, 0x47, false, "kp7"},
    {SDL_SCANCODE_KP_8, 0x48, false, "kp8"},
    {SDL_SCANCODE_KP_9, 0x49, false, "kp9"},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, "kpminus"},
    {SDL_SCANCODE_KP_4, 0x4B, false, "kp4"},
    {SDL_SCANCODE_KP_5, 0x4C, false, "kp5"},
    {SDL_SCANCODE_KP_6, 0x4D, false, "kp6"},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false, "kpplus"},
    {SDL_SCANCODE_KP_1, 0x4F, false, "kp1"},
    {SDL_SCANCODE_KP_2, 0x50, false, "kp2"},
    {SDL_SCANCODE_KP_3, 0x51, false, "kp3"},
    {SDL_SCANCODE_KP_0, 0x52, false, "kp0"},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false, "kpperiod"},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, "nonusbackslash"},
    {SDL_SCANCODE_F11, 0x57, false, "f11"},
    {SDL_SCANCODE_F12, 0x58, false, "f12"},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, "kpenter"},
    {SDL_SCANCODE_RCTRL, 0x1D, true, "rctrl"},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, "kpdivide"},
    {SDL_SCANCODE_RALT, 0x38, true, "ralt"},
    {SDL_SCANCODE_HOME, 0x47, true, "home"},
    {SDL_SCANCODE_UP, 0x48, true, "up"},
    {SDL_SCANCODE_PAGEUP, 0x49, true, "pageup"},
    {SDL_SCANCODE_LEFT, 0x4B, true, "left"},
    {SDL_SCANCODE_RIGHT, 0x4D, true, "right"},
    {SDL_SCANCODE_END, 0x4F, true, "end"},
    {SDL_SCANCODE_DOWN, 0x50, true, "down"},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true, "pagedown"},
    {SDL_SCANCODE_INSERT, 0x52, true, "insert"},
    {SDL_SCANCODE_DELETE, 0x53, true, "delete"},
    // Sends no make code of its own (a prefixed sequence the game never reads): the platform's pause key.
    {SDL_SCANCODE_PAUSE, 0, false, "pause"},
};

const KeyRow* rowFor(int scancode) {
    for (const KeyRow& row : KeyRows)
        if (row.scancode == scancode) return &row;
    return nullptr;
}

}  // namespace

Set1Key set1ForScancode(int scancode) {
    const KeyRow* row = rowFor(scancode);
    if (!row) return {0, false};
    return {row->code, row->extended};
}

int scancodeForKeyName(const std::string& name) {
    for (const KeyRow& row : KeyRows)
        if (row.name && name == row.name) return row.scancode;
    return -1;
}

int characterForScancode(int scancode, bool shift) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return (shift ? 'A' : 'a') + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode == SDL_SCANCODE_SPACE) return ' ';
    if (scancode == SDL_SCANCODE_MINUS) return '-';
    if (scancode == SDL_SCANCODE_COMMA) return shift ? ';' : ',';
    if (scancode == SDL_SCANCODE_PERIOD) return shift ? ':' : '.';
    // The Finnish keyboard's letters right of L.
    if (scancode == SDL_SCANCODE_SEMICOLON) return shift ? 153 : 148;   // Ö ö
    if (scancode == SDL_SCANCODE_APOSTROPHE) return shift ? 142 : 132;  // Ä ä
    return -1;
}

int scancodeForCharacter(uint8_t c, bool& shift) {
    shift = false;
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        return SDL_SCANCODE_A + (c - 'A');
    }
    if (c >= 'a' && c <= 'z') return SDL_SCANCODE_A + (c - 'a');
    if (c >= '1' && c <= '9') return SDL_SCANCODE_1 + (c - '1');
    switch (c) {
        case '0': return SDL_SCANCODE_0;
        case ' ': return SDL_SCANCODE_SPACE;
        case '-': return SDL_SCANCODE_MINUS;
        case ',': return SDL_SCANCODE_COMMA;
        case '.': return SDL_SCANCODE_PERIOD;
        case ';': shift = true; return SDL_SCANCODE_COMMA;
        case ':': shift = true; return SDL_SCANCODE_PERIOD;
        case 148: return SDL_SCANCODE_SEMICOLON;
        case 153: shift = true; return SDL_SCANCODE_SEMICOLON;
        case 132: return SDL_SCANCODE_APOSTROPHE;
        case 142: shift = true; return SDL_SCANCODE_APOSTROPHE;
        default: return -1;
    }
}

int consoleCodeForScancode(int scancode, bool numLock) {
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        default: break;
    }
    const KeyRow* row = rowFor(scancode);
    if (!row) return -1;
    const bool functionKey = row->code >= 0x3B && row->code <= 0x44;
    const bool keypadDigit = !row->extended && row->code >= 0x47 && row->code <= 0x53 && row->code != 0x4A &&
                             row->code != 0x4E;
    if (functionKey || row->extended) {
        if (row->code == 0x1D || row->code == 0x38 || row->code == 0x35) return -1;  // right Ctrl/Alt, keypad /
        return 0x100 | row->code;
    }
    if (keypadDigit && !numLock) return 0x100 | row->code;
    return -1;
}
