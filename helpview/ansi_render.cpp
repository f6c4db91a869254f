#include "helpview/ansi_render.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "helpview/cp437.h"
#include "helpview/palette.h"
#include "helpview/state.h"

namespace helpview {

ColourDepth colourDepthFor(const char* colorterm) {
    if (colorterm == nullptr) return ColourDepth::Ansi16;
    std::string lower;
    for (const char* p = colorterm; *p != '\0'; ++p) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return (lower == "truecolor" || lower == "24bit") ? ColourDepth::TrueColour : ColourDepth::Ansi16;
}

std::string attributeSgr(std::uint8_t attribute, ColourDepth depth) {
    const Rgb6 fg = textColour(attribute & 15);
    const Rgb6 bg = textColour(attribute >> 4);
    char buf[64];
    if (depth == ColourDepth::TrueColour) {
        std::snprintf(buf, sizeof buf, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", to8bit(fg.r), to8bit(fg.g), to8bit(fg.b),
                      to8bit(bg.r), to8bit(bg.g), to8bit(bg.b));
    } else {
        const int f = nearestAnsi16(fg);
        const int b = nearestAnsi16(bg);
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dm", f < 8 ? 30 + f : 90 + f - 8, b < 8 ? 40 + b : 100 + b - 8);
    }
    return buf;
}

std::string renderTextScreen(const std::uint8_t* screen, ColourDepth depth, int cursorColumn, int cursorRow) {
    std::string out;
    out.reserve(16384);
    out += "\x1b[?25l";  // no cursor flicker while drawing
    for (int row = 0; row < Rows; ++row) {
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%d;1H", row + 1);
        out += move;
        std::string current;
        for (int column = 0; column < Columns; ++column) {
            const std::uint8_t* cell = screen + (row * Columns + column) * 2;
            std::string sgr = attributeSgr(cell[1], depth);
            if (sgr != current) {
                out += sgr;
                current = std::move(sgr);
            }
            out += cp437ToUtf8(cell[0]);
        }
    }
    out += "\x1b[0m";
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", cursorRow + 1, cursorColumn + 1);
    out += move;
    // The text mode draws its cursor in the foreground colour of the cell under it,
    // so on a cell whose colours are equal (the status row's last one) it cannot be
    // seen; a terminal draws its own, so it is shown only where the PC's would be.
    const std::uint8_t attribute = screen[(cursorRow * Columns + cursorColumn) * 2 + 1];
    const Rgb6 fg = textColour(attribute & 15);
    const Rgb6 bg = textColour(attribute >> 4);
    if (fg.r != bg.r || fg.g != bg.g || fg.b != bg.b) out += "\x1b[?25h";
    return out;
}

}  // namespace helpview
