// The frame as the window shows it: Screen through the colour registers, each pixel repeated a whole
// number of times across and down, so that the one smooth scale to the window's 4:3 rectangle only
// ever shrinks and the picture stays as sharp as the display allows.
#pragma once
#include <cstdint>
#include <vector>

struct FrameFactors {
    int across;
    int down;
};

// The smallest whole factors per axis that cover a picture rectangle of width x height (each 1..16).
FrameFactors frameFactorsFor(int width, int height);

// Writes the 320x200 screen (palette indices) through lookup (256 ARGB values) into out, a picture of
// 320*across by 200*down ARGB pixels whose rows are pitchBytes apart.
void scaleFrame(const uint8_t* screen, const uint32_t lookup[256], FrameFactors factors, void* out, int pitchBytes);
// The same for screen rows [fromRow, toRow) alone; out is where the first of them goes.
void scaleFrameRows(const uint8_t* screen, const uint32_t lookup[256], FrameFactors factors, int fromRow, int toRow,
                    void* out, int pitchBytes);

// Where the picture goes in a window's inside of width x height: the largest 4:3 rectangle (8:5 with
// square pixels), in the middle, black bars beside or above and below it.
struct PictureRect {
    int x, y, w, h;
};
PictureRect pictureRectFor(int width, int height, bool squarePixels);

// The frame repeated by whole factors and then scaled smoothly to a picture of width x height, worked
// out straight from the screen, so that only the rows whose screen rows changed need drawing again.
// The result is, bit for bit, what SDL's software scaler (SDL_SoftStretchLinear, with its SSE2
// arithmetic: 7-bit weights, the vertical sum kept whole until the horizontal one) makes of the
// repeated frame; each output pixel mixes at most two screen pixels across and two down.
struct SmoothTap {
    uint16_t first;   // screen column (or row)
    uint16_t second;  // its neighbour, mixed in by weight/128; weight 0 takes first alone
    uint8_t weight;
};
struct SmoothScale {
    int width = 0;
    int height = 0;
    FrameFactors factors{0, 0};
    std::vector<SmoothTap> columns;  // one per output column
    std::vector<SmoothTap> rows;     // one per output row
};

SmoothScale smoothScaleFor(int width, int height, FrameFactors factors);

// Writes output rows [from, to) of the scaled picture into out (its row 0 first, rows pitchBytes apart),
// each pixel 32 bits; lookup gives the 256 colours in the output's own byte order, since every byte is
// mixed alike.
void drawSmoothRows(const SmoothScale& scale, const uint8_t* screen, const uint32_t lookup[256], int from, int to,
                    void* out, int pitchBytes);
