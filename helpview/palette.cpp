/*
 * Emulates the colour registers behind the 16 text colours: AttrToDac picks a register, whose
 * 6-bit levels are widened to 8 bits for the terminal. The registers are all black until
 * resetDacRegisters fills them, so that call comes first.
 */
#include "helpview/palette.h"

namespace helpview {

const std::uint8_t AttrToDac[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

Rgb6 dacRegisters[256];

void resetDacRegisters() {
    // The text mode's 64 defaults: bits 0-2 add two thirds of blue, green, red,
    // bits 3-5 one third of each.
    for (int i = 0; i < 256; ++i) {
        const int v = i & 63;
        auto level = [v](int high, int low) {
            return static_cast<std::uint8_t>(((v >> high) & 1) * 42 + ((v >> low) & 1) * 21);
        };
        // Register 20 has bits 4 and 2 set: red 42, green 21, blue 0, which is brown.
        dacRegisters[i] = Rgb6{level(2, 5), level(1, 4), level(0, 3)};
    }
}

void setpal16(int colour, int red, int green, int blue) {
    if (colour < 0 || colour > 15) return;
    // Keeps the low six bits, so 64 wraps to 0 instead of stopping at 63.
    auto clip = [](int v) { return static_cast<std::uint8_t>(v & 63); };
    dacRegisters[AttrToDac[colour]] = Rgb6{clip(red), clip(green), clip(blue)};
}

Rgb6 textColour(int colour) { return dacRegisters[AttrToDac[colour & 15]]; }

// Adding 31 rounds to the nearest value: 42 gives 170 and 21 gives 85.
std::uint8_t to8bit(std::uint8_t v6) { return static_cast<std::uint8_t>(((v6 & 63) * 255 + 31) / 63); }

namespace {

// The terminal's 16 colours as xterm shows them by default, in ANSI order.
struct Rgb8 {
    int r, g, b;
};
constexpr Rgb8 Ansi16Rgb[16] = {
    {0, 0, 0},     {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238}, {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {92, 92, 255}, {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

}  // namespace

int nearestAnsi16(Rgb6 colour) {
    const int r = to8bit(colour.r), g = to8bit(colour.g), b = to8bit(colour.b);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = r - Ansi16Rgb[i].r, dg = g - Ansi16Rgb[i].g, db = b - Ansi16Rgb[i].b;
        const long d = dr * dr + dg * dg + db * db;
        // On a tie the lower index stays. Brown (170, 85, 0) ends at 1, red, with distance 8450.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace helpview
