#include "helpview/keys.h"

namespace helpview {

namespace {

constexpr std::uint8_t kEsc = 27;

DecodedKey plain(std::size_t consumed, std::uint8_t code) { return {consumed, 1, {code, 0}}; }
DecodedKey extended(std::size_t consumed, std::uint8_t scan) { return {consumed, 2, {0, scan}}; }
DecodedKey nothing(std::size_t consumed) { return {consumed, 0, {0, 0}}; }

// The scan code of a sequence's final letter ("A" up, ...) or of "~" with its number.
int scanFor(std::uint8_t final, int number) {
  switch (final) {
    case 'A': return 72;  // up
    case 'B': return 80;  // down
    case 'C': return 77;  // right
    case 'D': return 75;  // left
    case 'H': return 71;  // home
    case 'F': return 79;  // end
    case 'P': return 59;  // F1
    case 'Q': return 60;  // F2
    case 'R': return 61;  // F3
    case 'S': return 62;  // F4
    case '~':
      switch (number) {
        case 1: case 7: return 71;   // home
        case 2: return 82;           // insert
        case 3: return 83;           // delete
        case 4: case 8: return 79;   // end
        case 5: return 73;           // page up
        case 6: return 81;           // page down
        case 15: return 63;          // F5
        case 17: return 64;
        case 18: return 65;
        case 19: return 66;
        case 20: return 67;
        case 21: return 68;          // F10
        default: return -1;
      }
    default:
      return -1;
  }
}

}  // namespace

DecodedKey decodeKey(const std::uint8_t* bytes, std::size_t n, bool moreMayCome) {
  if (n == 0) return nothing(0);
  const std::uint8_t b = bytes[0];
  if (b != kEsc) {
    if (b == 127) return plain(1, 8);  // the terminal's backspace
    if (b == 10) return plain(1, 13);  // a terminal that sends LF for Enter
    return plain(1, b);
  }
  if (n == 1) return moreMayCome ? nothing(0) : plain(1, kEsc);
  const std::uint8_t kind = bytes[1];
  if (kind != '[' && kind != 'O') {
    // Esc followed by anything else: the Esc key, then that byte on its own.
    return plain(1, kEsc);
  }
  // Parameters (digits and ';') and then one final byte.
  std::size_t i = 2;
  int number = 0;
  bool firstNumber = true;
  while (i < n && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
    if (bytes[i] == ';') {
      firstNumber = false;
    } else if (firstNumber && number < 1000) {
      number = number * 10 + (bytes[i] - '0');
    }
    ++i;
  }
  if (i >= n) {
    // Unfinished: wait for the rest, or give up and take the Esc key alone.
    return moreMayCome ? nothing(0) : plain(1, kEsc);
  }
  const std::uint8_t final = bytes[i];
  if (final < 0x40 || final > 0x7E) {
    // Not a sequence after all.
    return plain(1, kEsc);
  }
  const int scan = scanFor(final, number);
  if (scan < 0) return nothing(i + 1);
  return extended(i + 1, static_cast<std::uint8_t>(scan));
}

}  // namespace helpview
