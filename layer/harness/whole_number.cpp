/*
 * Turns a string of decimal digits into a number within a limit, writing value only once every
 * character has passed.
 */
#include "layer/harness/whole_number.h"

bool parseWholeNumber(const std::string& text, uint64_t limit, uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > limit) return false;
    }
    value = v;
    return true;
}
