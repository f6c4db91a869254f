// The icon's readable source (data/icon/*.icon) and its scaling to other sizes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct IconImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row by row, 4 bytes a pixel, straight (not premultiplied) alpha
};

// Parses the source text; false with "line N: reason" on the first fault.
bool parseIconSource(const std::string& text, IconImage& image, std::string& error);
// The image at size x size: every target pixel is the area-weighted mean of the source pixels it
// covers, colours weighted by their alpha. A whole multiple of the size keeps every pixel sharp.
IconImage scaleIcon(const IconImage& image, int size);
// An 8-bit RGBA PNG file.
bool writeIconPng(const std::string& fileName, const IconImage& image);
// A C++ source defining `const int NAME_size` and `const uint8_t NAME_rgba[]` for the image.
bool writeIconSource(const std::string& fileName, const std::string& name, const IconImage& image);
