// Screenshots: the 320x200 frame as an indexed PNG with the colour registers as its palette.
#pragma once
#include <cstdint>

#include "layer/palette.h"

// A 6-bit register value widened to 8 bits, as the DAC's output does.
inline uint8_t widenColour(uint8_t six) { return static_cast<uint8_t>((six << 2) | (six >> 4)); }

bool writePngShot(const char* fileName, const uint8_t* pixels, const PaletteEntry* registers);
