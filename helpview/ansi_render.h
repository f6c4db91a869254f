// Turning the emulated text screen into terminal output.
#pragma once

#include <cstdint>
#include <string>

namespace helpview {

enum class ColourDepth { Ansi16, TrueColour };

// COLORTERM "truecolor" or "24bit" (any case) means 24-bit colour; anything else,
// or nothing, the 16 standard colours.
ColourDepth colourDepthFor(const char* colorterm);

// The SGR sequence that selects a cell attribute's colours as the registers show them.
std::string attributeSgr(std::uint8_t attribute, ColourDepth depth);

// The whole 80x25 screen from the terminal's top left corner, each row placed by a
// cursor move, with the cursor left on (column, row) counted from 0; it is left
// hidden where the cell's foreground shows the same colour as its background.
std::string renderTextScreen(const std::uint8_t* screen, ColourDepth depth, int cursorColumn, int cursorRow);

}  // namespace helpview
