#include "helpview/keys.h"

namespace helpview {

namespace {

constexpr std::uint8_t EscByte = 27;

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
        case 'Z': return 15;  // shift+tab
        case '~':
            switch (number) {
                case 1:
                case 7: return 71;  // home
                case 2: return 82;  // insert
                case 3: return 83;  // delete
                case 4:
                case 8: return 79;   // end
                case 5: return 73;   // page up
                case 6: return 81;   // page down
                case 11: return 59;  // F1-F4 of rxvt and the vt terminals
                case 12: return 60;
                case 13: return 61;
                case 14: return 62;
                case 15: return 63;  // F5
                case 17: return 64;
                case 18: return 65;
                case 19: return 66;
                case 20: return 67;
                case 21: return 68;   // F10
                case 23: return 133;  // F11
                case 24: return 134;  // F12
                default: return -1;
            }
        default: return -1;
    }
}

// The scan code the console gives for Alt and this key, or -1.
int altScanFor(std::uint8_t key) {
    // Scan codes of the letters a-z and the digits 1-9, 0 as Alt keys.
    static constexpr std::uint8_t Letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (key >= 'a' && key <= 'z') return Letters[key - 'a'];
    if (key >= 'A' && key <= 'Z') return Letters[key - 'A'];
    if (key >= '1' && key <= '9') return 120 + (key - '1');
    switch (key) {
        case '0': return 129;
        case '-': return 130;
        case '=': return 131;
        case ']': return 27;
        case ';': return 39;
        case '\'': return 40;
        case '`': return 41;
        case '\\': return 43;
        case ',': return 51;
        case '.': return 52;
        case '/': return 53;
        case 13: return 28;   // enter
        case 127: return 14;  // backspace
        case 9: return 165;   // tab
        default: return -1;
    }
}

// The console's own scan codes for a key held with Ctrl, Alt or Shift. The
// terminal's modifier number is 1 plus 1 for Shift, 2 for Alt, 4 for Ctrl.
int withModifiers(int scan, int modifier) {
    if (modifier < 2) return scan;
    const int bits = modifier - 1;
    const bool functionKey = scan >= 59 && scan <= 68;
    if (bits & 4) {
        if (functionKey) return scan + 35;  // Ctrl+F1 is 94
        switch (scan) {
            case 72: return 141;
            case 80: return 145;
            case 75: return 115;
            case 77: return 116;
            case 71: return 119;
            case 79: return 117;
            case 73: return 132;
            case 81: return 118;
            case 82: return 146;
            case 83: return 147;
            case 133: return 137;
            case 134: return 138;
            default: return scan;
        }
    }
    if (bits & 2) {
        if (functionKey) return scan + 45;  // Alt+F1 is 104
        switch (scan) {
            case 72: return 152;
            case 80: return 160;
            case 75: return 155;
            case 77: return 157;
            case 71: return 151;
            case 79: return 159;
            case 73: return 153;
            case 81: return 161;
            case 82: return 162;
            case 83: return 163;
            case 133: return 139;
            case 134: return 140;
            default: return scan;
        }
    }
    // Shift changes only the function keys; the arrows and page keys stay as they are.
    if (functionKey) return scan + 25;  // Shift+F1 is 84
    if (scan == 133) return 135;
    if (scan == 134) return 136;
    return scan;
}

}  // namespace

DecodedKey decodeKey(const std::uint8_t* bytes, std::size_t n, bool moreMayCome) {
    if (n == 0) return nothing(0);
    const std::uint8_t b = bytes[0];
    if (b != EscByte) {
        if (b == 127) return plain(1, 8);  // the terminal's backspace
        if (b == 10) return plain(1, 13);  // a terminal that sends LF for Enter
        return plain(1, b);
    }
    if (n == 1) return moreMayCome ? nothing(0) : plain(1, EscByte);
    const std::uint8_t kind = bytes[1];
    if (kind != '[' && kind != 'O') {
        // Esc and a key in one read is how a terminal sends Alt with that key; the
        // PC's console gives Alt keys as 0 and a scan code of their own, none of
        // which the viewer acts on. Anything else: the Esc key, then that byte.
        const int scan = altScanFor(kind);
        if (scan < 0) return plain(1, EscByte);
        return extended(2, static_cast<std::uint8_t>(scan));
    }
    // A control sequence: parameter bytes (numbers split by ';', a ':' starting
    // a sub-parameter, the private marks '<', '=', '>', '?'), intermediate bytes
    // (space to '/'), then one final byte. The first number tells the key, the
    // second its Shift, Alt and Ctrl.
    std::size_t i = 2;
    int numbers[2] = {0, 0};
    int index = 0;
    bool subParameter = false;
    bool privateMarks = false;
    while (i < n && bytes[i] >= 0x30 && bytes[i] <= 0x3F) {
        const std::uint8_t p = bytes[i];
        if (p >= '0' && p <= '9') {
            if (index < 2 && !subParameter && numbers[index] < 1000) {
                numbers[index] = numbers[index] * 10 + (p - '0');
            }
        } else if (p == ';') {
            ++index;
            subParameter = false;
        } else if (p == ':') {
            subParameter = true;
        } else {
            privateMarks = true;
        }
        ++i;
    }
    bool intermediates = false;
    while (i < n && bytes[i] >= 0x20 && bytes[i] <= 0x2F) {
        intermediates = true;
        ++i;
    }
    if (i >= n) {
        // Unfinished: wait for the rest, or give up and take the Esc key alone.
        return moreMayCome ? nothing(0) : plain(1, EscByte);
    }
    const std::uint8_t final = bytes[i];
    if (final < 0x40 || final > 0x7E) {
        // Not a sequence after all.
        return plain(1, EscByte);
    }
    // The Linux console's F1-F5: Esc [ [ and a letter A-E.
    if (kind == '[' && final == '[' && i == 2) {
        if (n < 4) return moreMayCome ? nothing(0) : plain(1, EscByte);
        const std::uint8_t letter = bytes[3];
        if (letter < 'A' || letter > 'E') return nothing(4);
        return extended(4, static_cast<std::uint8_t>(59 + letter - 'A'));
    }
    const int scan = (intermediates || privateMarks) ? -1 : scanFor(final, numbers[0]);
    if (scan < 0) return nothing(i + 1);
    return extended(i + 1, static_cast<std::uint8_t>(withModifiers(scan, numbers[1])));
}

}  // namespace helpview
