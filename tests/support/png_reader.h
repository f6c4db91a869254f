// Screenshots as the harness writes them (8-bit indexed PNG), read back with libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ok is false for a missing file or one that is not 8-bit indexed.
struct PngPicture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> indices;  // one palette index a pixel
    std::vector<uint8_t> palette;  // 3 bytes an entry
};
PngPicture readIndexedPng(const std::string& path);
