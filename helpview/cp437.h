// How the text screen shows a byte of code page 437 in the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace helpview {

// The UTF-8 form of what the text mode shows for a byte: the shared code page table's character,
// and a blank for byte 0.
std::string cp437ToUtf8(std::uint8_t byte);

}  // namespace helpview
