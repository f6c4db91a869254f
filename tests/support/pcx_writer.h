// PCX files written by the tests: whole pictures of any size, and raw files with a header and data
// as given, for what a careless or broken writer would make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A 128-byte header for the given corners (8 bits a pixel, one plane, a line as wide as the picture),
// the data bytes as given, then the palette marker and the palette bytes (when palette is not empty).
std::vector<uint8_t> pcxFile(int xMin, int yMin, int xMax, int yMax, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& palette);
// Run-length codes row-ordered pixels as a well-behaved writer does: runs of at most 63, within rows.
std::vector<uint8_t> pcxEncode(const std::vector<uint8_t>& pixels, int width, int height);
// A whole picture: pixels row by row, palette 768 bytes of 8-bit components.
void writePcx(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              const std::vector<uint8_t>& palette);
// The 8-bit components of a file for 6-bit colour registers as the game keeps them (63 gives 255).
std::vector<uint8_t> paletteFromRegisters(const std::vector<uint8_t>& registers);
