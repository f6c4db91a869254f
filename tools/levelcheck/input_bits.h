// Commando 1's keys as the checker holds them: one bit a key, the names its listings use, and the one
// place that puts them into KeyState.
#pragma once
#include <cstdint>

// One frame's keys of commando 1, as held when his input is read at the end of the frame.
enum InputBits : uint8_t {
    InputLeft = 1,
    InputRight = 2,
    InputUp = 4,
    InputDown = 8,
    InputJump = 16,
};

struct InputName {
    uint8_t bit;
    const char* name;       // in the checker's listings
    const char* scriptKey;  // in a key script of the headless game
};
constexpr InputName InputNames[] = {
    {InputLeft, "left", "left"}, {InputRight, "right", "right"}, {InputUp, "up", "up"},
    {InputDown, "down", "down"}, {InputJump, "jump", "enter"},
};
// The key script's name of commando 1's fire key.
constexpr const char* FireScriptKey = "backspace";

// KeyState holds exactly these keys of commando 1 (and fire when asked), nothing else.
void holdKeys(uint8_t input, bool fire = false);
