// The --keys script of headless runs: key events at times of the virtual clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layer/key_events.h"

struct KeyScriptEvent {
    uint32_t atMs;
    int scancode;   // the physical key, or -1 for a character no key types
    bool down;
    int character;  // code page 437 character the key press types, -1 = none given (the key decides)
    // A pad or pause event instead of a key, given whole.
    bool other = false;
    InputEvent event{};
};

// Parses the whole script. Events come out ordered by time (lines in file order at equal times).
// A bad line: false, with its number (from 1) and a reason.
bool parseKeyScript(const std::string& text, std::vector<KeyScriptEvent>& events, int& badLine,
                    std::string& reason);
