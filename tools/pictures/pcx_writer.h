// Writes 256-colour PCX pictures the way the game's loader and the usual paint programs read them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;  // 0..255, as stored in the file
    bool operator==(const Rgb&) const = default;
};

// Version 5, 8 bits, one plane, even bytes per line, runs of 1..63 that never cross a row,
// values of 192 and above always written as a run, then 0x0C and the 768-byte palette.
std::vector<uint8_t> encodePcx(const uint8_t* pixels, int width, int height, const Rgb palette[256]);

// Returns false (and leaves no half-written file behind) when the file cannot be written.
bool writePcx(const std::string& path, const uint8_t* pixels, int width, int height, const Rgb palette[256]);
