/*
 * Turns UTF-8 text into code page 437 bytes, one source line at a time. convertText cuts out the
 * lines, drops comments and passes the rest to convertLine, which decodes each character and
 * appends its byte, or a colour escape, to one shared buffer. The first error ends the conversion
 * and is returned without any bytes. The size of a help file is checked last, on the finished
 * output.
 */
#include "tools/text/text_convert.h"

#include <array>
#include <cstdio>
#include <vector>

#include "codepage/cp437.h"

namespace textconv {

namespace {

// The position is the colour number written into the escapes, so the order matters; the first
// eight also serve as backgrounds.
constexpr std::array<std::string_view, 16> ColourNames = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",      "brown",  "lightgrey",
    "darkgrey", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white"};

// Decodes one UTF-8 character at s[at]; false for a malformed one.
bool nextCodePoint(std::string_view s, std::size_t& at, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    int length = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        length = 1;
        c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        c = b0 & 0x07;
    } else {
        return false;
    }
    // Must come before the loop, which would otherwise read past the end of a character cut short.
    if (at + length > s.size()) return false;
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3F);
    }
    // Indexed by length: the least value that needs that many bytes. C0 AF decodes to 0x2F, below
    // 0x80, so this overlong form is refused, as are surrogates and values past 10FFFF.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    at += length;
    out = c;
    return true;
}

std::string describe(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

ConvertResult failure(int line, std::string message) {
    ConvertResult r;
    r.line = line;
    r.error = std::move(message);
    return r;
}

// Converts one source line (without its line end) and appends it to out.
bool convertLine(std::string_view line, int lineNumber, TextKind kind, std::string& out, ConvertResult& error) {
    std::size_t at = 0;
    std::size_t shown = 0;  // characters the line shows, escapes not counted
    while (at < line.size()) {
        // Counts shown characters, not bytes or escapes: a tab right after "{red}" is reported at
        // column 1.
        const std::size_t column = shown + 1;
        char32_t c = 0;
        if (!nextCodePoint(line, at, c)) {
            error = failure(lineNumber, "malformed UTF-8");
            return false;
        }
        if (kind == TextKind::EndText && c == U'{') {
            // A doubled brace is tested before the search for "}", or "{{" would be read as the
            // start of a colour name.
            if (at < line.size() && line[at] == '{') {
                ++at;
                out += '{';
                ++shown;
                continue;
            }
            const std::size_t close = line.find('}', at);
            if (close == std::string_view::npos) {
                error = failure(lineNumber,
                                "a colour name opened with \"{\" is never closed (write \"{{\" for the brace itself)");
                return false;
            }
            std::string_view name = line.substr(at, close - at);
            at = close + 1;
            const bool background = name.starts_with("bg:");
            if (background) name.remove_prefix(3);
            const int colour = colourByName(name);
            if (colour < 0) {
                error = failure(lineNumber, "unknown colour \"" + std::string(name) + "\"");
                return false;
            }
            if (background) {
                if (colour > 7) {
                    error = failure(lineNumber,
                                    "background colour \"" + std::string(name) + "\" is not one of the first eight");
                    return false;
                }
                // {bg:blue} becomes `+1. The limit of 7 above keeps the colour a single digit.
                out += '`';
                out += '+';
                out += static_cast<char>('0' + colour);
            } else {
                out += '`';
                // Colours from 10 up become letters: yellow is 14, so {yellow} gives `e.
                out += static_cast<char>(colour < 10 ? '0' + colour : 'a' + colour - 10);
            }
            continue;
        }
        if (kind == TextKind::EndText && c == U'`') {
            error = failure(lineNumber, "a backquote would start a colour escape; write colours as {name}");
            return false;
        }
        // Tested ahead of the general check, which would also refuse a tab, to give a more helpful
        // message.
        if (c == U'\t') {
            error =
                failure(lineNumber, "a tab at column " + std::to_string(column) + " would show as nothing; use spaces");
            return false;
        }
        const int byte = unicodeToCp437(c);
        // Both sides are tested: c refuses control characters whatever byte they map to, and byte
        // refuses results in the control range or below zero.
        if (c < 0x20 || c == 0x7F || byte < 32 || byte == 127) {
            error = failure(lineNumber, "character " + describe(c) + " at column " + std::to_string(column) +
                                            " is not printable text in code page 437");
            return false;
        }
        out += static_cast<char>(byte);
        ++shown;
    }
    // Exactly 78 shown characters pass. Colour escapes may make the output line longer than that.
    if (shown > MaxLineLength) {
        error = failure(lineNumber,
                        "line of " + std::to_string(shown) + " characters, more than " + std::to_string(MaxLineLength));
        return false;
    }
    return true;
}

}  // namespace

int colourByName(std::string_view name) {
    for (std::size_t i = 0; i < ColourNames.size(); ++i) {
        if (ColourNames[i] == name) return static_cast<int>(i);
    }
    // Second spellings of lightgrey only; names must match exactly, so "darkgray" or "Red" gives
    // -1.
    if (name == "grey" || name == "gray") return 7;
    return -1;
}

ConvertResult convertText(std::string_view source, TextKind kind) {
    ConvertResult result;
    std::string out;
    int lineNumber = 0;
    std::size_t start = 0;
    // A line end at the very end of the source starts no further empty line.
    while (start < source.size()) {
        ++lineNumber;
        std::size_t end = source.find('\n', start);
        const bool hasLineEnd = end != std::string_view::npos;
        if (!hasLineEnd) end = source.size();
        std::string_view line = source.substr(start, end - start);
        // Drops a single CR; one left anywhere else in the line is refused as a control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = hasLineEnd ? end + 1 : source.size();
        // Skipped after counting, so later errors keep their source line numbers. A comment is
        // never decoded or measured, and leaves no empty line behind.
        if (line.starts_with("%%")) continue;
        ConvertResult error;
        if (!convertLine(line, lineNumber, kind, out, error)) return error;
        // A last line without a line end stays without one in the output.
        if (hasLineEnd) out += "\r\n";
    }
    if (kind == TextKind::HelpFile && out.size() > HelpFileLimit) {
        return failure(0, "the help file would be " + std::to_string(out.size()) +
                              " bytes; the help viewer holds only the first " + std::to_string(HelpFileLimit));
    }
    result.ok = true;
    result.bytes = std::move(out);
    return result;
}

}  // namespace textconv
