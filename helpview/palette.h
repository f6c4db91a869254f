// The VGA colour registers of the text mode and the colours a terminal shows for them.
#pragma once

#include <cstdint>

namespace helpview {

struct Rgb6 {
    std::uint8_t r, g, b;  // 0..63, as the colour registers hold them
};

// Which colour register each of the 16 text colours uses.
extern const std::uint8_t AttrToDac[16];

// The 256 colour registers; the first 64 start as the text mode's defaults.
extern Rgb6 dacRegisters[256];

void resetDacRegisters();

// (colour 0-15, red, green, blue 0-63): sets the register that text colour uses.
void setpal16(int colour, int red, int green, int blue);

// The colour a text colour (0-15) shows now.
Rgb6 textColour(int colour);

// 6-bit register value to 8-bit terminal value.
std::uint8_t to8bit(std::uint8_t v6);

// The standard terminal colour (0-15, in ANSI order: 0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 the bright ones) nearest
// to a colour.
int nearestAnsi16(Rgb6 colour);

}  // namespace helpview
