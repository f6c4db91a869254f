// The 8x8 code page 437 character set of the graphics-mode console (all 256 codes).
#pragma once
#include <cstdint>

extern const uint8_t ConsoleFont[256][8];
