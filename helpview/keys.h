// Terminal key bytes to the DOS console's key codes: a plain key gives its
// character code, an extended key (arrows, page keys, ...) gives 0 and then its
// scan code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace helpview {

struct DecodedKey {
    std::size_t consumed;  // bytes used; 0 when the bytes so far may be the start of a sequence
    int count;             // key codes produced: 0, 1 or 2
    std::uint8_t codes[2];
};

// Decodes the first key in bytes[0..n). With moreMayCome, an Esc or an unfinished
// sequence at the end asks for more bytes (consumed 0); without it a lone Esc is
// the Esc key. Unknown sequences are swallowed and give no code.
DecodedKey decodeKey(const std::uint8_t* bytes, std::size_t n, bool moreMayCome);

}  // namespace helpview
