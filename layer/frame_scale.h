// The frame as the window shows it: Screen through the colour registers, each pixel repeated a whole
// number of times across and down, so that the one smooth scale to the window's 4:3 rectangle only
// ever shrinks and the picture stays as sharp as the display allows.
#pragma once
#include <cstdint>

struct FrameFactors {
    int across;
    int down;
};

// The smallest whole factors per axis that cover a picture rectangle of width x height (each 1..16).
FrameFactors frameFactorsFor(int width, int height);

// Writes the 320x200 screen (palette indices) through lookup (256 ARGB values) into out, a picture of
// 320*across by 200*down ARGB pixels whose rows are pitchBytes apart.
void scaleFrame(const uint8_t* screen, const uint32_t lookup[256], FrameFactors factors, void* out, int pitchBytes);
