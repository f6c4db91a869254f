/*
 * Swaps byte 0 for a space, since U+0000 would print nothing visible.
 */
#include "helpview/cp437.h"

#include "codepage/cp437.h"

namespace helpview {

std::string cp437ToUtf8(std::uint8_t byte) {
    std::string out;
    appendUtf8(out, byte == 0 ? U' ' : cp437ToUnicode(byte));
    return out;
}

}  // namespace helpview
