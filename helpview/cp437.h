// Code page 437, the character set of the PC's text mode.
#pragma once

#include <cstdint>
#include <string>

namespace helpview {

extern const char32_t Cp437ToUnicode[256];

// The UTF-8 form of what the text mode shows for a byte.
std::string cp437ToUtf8(std::uint8_t byte);

// The byte showing a character, or -1 when code page 437 has none.
int unicodeToCp437(char32_t c);

}  // namespace helpview
