/*
 * Turns the screen of colour indices into 32-bit pixels, either by repeating each pixel a whole
 * number of times or by blending neighbours to fit any size. frameFactorsFor chooses the repeat
 * counts, and smoothScaleFor works them and the output size into a table of sample positions that
 * drawSmoothRows then reads for each pixel. The repeated frame is not built for the smooth way;
 * the table refers straight to screen pixels. Nothing is kept between calls, so the caller holds
 * the SmoothScale and makes a new one when the size or factors change.
 */
#include "layer/frame_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "layer/video.h"

// Rounds up, so the repeated frame covers the output until the limit of 16: 1000x700 gives (1000 +
// 319) / 320 = 4 across and (700 + 199) / 200 = 4 down. A size of 0 or less counts as 1.
FrameFactors frameFactorsFor(int width, int height) {
    const int across = (std::max(width, 1) + ScreenWidth - 1) / ScreenWidth;
    const int down = (std::max(height, 1) + ScreenHeight - 1) / ScreenHeight;
    return {std::clamp(across, 1, 16), std::clamp(down, 1, 16)};
}

void scaleFrame(const uint8_t* screen, const uint32_t lookup[256], FrameFactors factors, void* out, int pitchBytes) {
    scaleFrameRows(screen, lookup, factors, 0, ScreenHeight, out, pitchBytes);
}

// The output for the first row drawn goes to the very start of out, so a caller drawing part of
// the frame passes the address of that part. Rows outside the screen are left out.
void scaleFrameRows(const uint8_t* screen, const uint32_t lookup[256], FrameFactors factors, int fromRow, int toRow,
                    void* out, int pitchBytes) {
    // The pixels alone, without the padding that pitchBytes may include, so the padding stays
    // untouched.
    const size_t rowBytes = static_cast<size_t>(ScreenWidth) * factors.across * sizeof(uint32_t);
    uint8_t* line = static_cast<uint8_t*>(out);
    for (int y = std::max(fromRow, 0); y < std::min(toRow, ScreenHeight); ++y) {
        const uint8_t* source = screen + y * ScreenWidth;
        uint32_t* first = reinterpret_cast<uint32_t*>(line);
        if (factors.across == 1) {
            for (int x = 0; x < ScreenWidth; ++x) first[x] = lookup[source[x]];
        } else {
            uint32_t* at = first;
            for (int x = 0; x < ScreenWidth; ++x) {
                const uint32_t colour = lookup[source[x]];
                for (int k = 0; k < factors.across; ++k) *at++ = colour;
            }
        }
        line += pitchBytes;
        // The other rows of this source row are copies of the first.
        for (int k = 1; k < factors.down; ++k, line += pitchBytes) memcpy(line, first, rowBytes);
    }
}

PictureRect pictureRectFor(int width, int height, bool squarePixels) {
    const int aspectW = squarePixels ? 8 : 4;
    const int aspectH = squarePixels ? 5 : 3;
    PictureRect r;
    // Compares the two shapes by cross multiplication, in 64 bits so that large sizes cannot
    // overflow. For 1920x1080 at 4:3, 5760 > 4320: the height fills the window, the width becomes
    // 1440 and x is 240. A narrower window is filled across, with the bars above and below.
    if (static_cast<int64_t>(width) * aspectH > static_cast<int64_t>(height) * aspectW) {
        r.h = height;
        r.w = height * aspectW / aspectH;
    } else {
        r.w = width;
        r.h = width * aspectH / aspectW;
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

namespace {

// SDL's sample positions along one axis: 16.16 fixed point from the first output pixel's centre,
// clamped to the first and last source pixel at the ends; the source is the screen repeated factor times.
std::vector<SmoothTap> axisTaps(int screenPixels, int factor, int outputPixels) {
    const int sourcePixels = screenPixels * factor;
    // Source pixels per output pixel. 960 source pixels on 800 give 78643, about 1.2. The first
    // position is then half a step less half a pixel, 6554 or about 0.1.
    const int step =
        static_cast<int>((static_cast<uint32_t>(sourcePixels) << 16) / static_cast<uint32_t>(outputPixels));
    const int64_t half = static_cast<int64_t>(step) * 0x8000;
    int position = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
    std::vector<SmoothTap> taps(static_cast<size_t>(outputPixels));
    const auto last = static_cast<uint16_t>(screenPixels - 1);
    for (SmoothTap& tap : taps) {
        // Happens when enlarging: with a step below one, the first centres lie before the centre
        // of the first source pixel.
        if (position < 0) {
            tap = {0, 0, 0};
        } else {
            const uint32_t index = static_cast<uint32_t>(position) >> 16;
            // The sample after this one would lie past the end, so the last screen pixel is used
            // alone.
            if (index > static_cast<uint32_t>(sourcePixels - 2)) {
                tap = {last, last, 0};
            } else {
                // Dividing by the factor leads from the repeated frame back to the screen. With
                // factor 3, indices 0 and 1 both give pixel 0 twice, and index 2 gives pixels 0
                // and 1, so blending is confined to the seams.
                const auto first = static_cast<uint16_t>(index / static_cast<uint32_t>(factor));
                const auto second = static_cast<uint16_t>((index + 1) / static_cast<uint32_t>(factor));
                // The top seven bits of the fraction: a half, 0x8000, becomes 64 of 128.
                const auto weight = static_cast<uint8_t>((static_cast<uint32_t>(position) >> 9) & 127u);
                // Two samples of the same screen pixel mix to that pixel whatever the weight.
                tap = first == second ? SmoothTap{first, first, 0} : SmoothTap{first, second, weight};
            }
        }
        position += step;
    }
    return taps;
}

// The four bytes of a colour, each in 16 bits of its own.
uint64_t spread(uint32_t c) {
    return (c & 0xFFu) | (static_cast<uint64_t>(c & 0xFF00u) << 8) | (static_cast<uint64_t>(c & 0xFF0000u) << 16) |
           (static_cast<uint64_t>(c & 0xFF000000u) << 24);
}

// Two colours mixed byte by byte, b by weight/128 (never more than 255*128 in a 16-bit lane).
uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 128u - weight;
    // Bytes 0 and 2 are done together, and the mask removes the bits that the shift pushes down
    // into the neighbouring lane. Bytes 1 and 3 are first moved down by 8, as the top byte times
    // 128 would not fit where it stands.
    const uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 7) & 0x00FF00FFu;
    const uint32_t odd = ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) >> 7) & 0x00FF00FFu;
    return even | (odd << 8);
}

}  // namespace

// The sizes are raised to at least 1 because axisTaps divides by them; the factors must be at
// least 1 for the same reason.
SmoothScale smoothScaleFor(int width, int height, FrameFactors factors) {
    SmoothScale scale;
    scale.width = std::max(width, 1);
    scale.height = std::max(height, 1);
    scale.factors = factors;
    scale.columns = axisTaps(ScreenWidth, factors.across, scale.width);
    scale.rows = axisTaps(ScreenHeight, factors.down, scale.height);
    return scale;
}

void drawSmoothRows(const SmoothScale& scale, const uint8_t* screen, const uint32_t lookup[256], int from, int to,
                    void* out, int pitchBytes) {
    uint32_t colours[ScreenWidth];
    uint64_t sums[ScreenWidth];  // per byte: top * (128 - weight) + bottom * weight
    from = std::max(from, 0);
    to = std::min(to, scale.height);
    for (int y = from; y < to; ++y) {
        const SmoothTap row = scale.rows[static_cast<size_t>(y)];
        // Counted from the top of the picture, so out is the start of the whole picture even when
        // from is above 0, unlike in scaleFrameRows.
        uint32_t* line =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y) * pitchBytes);
        const uint8_t* top = screen + row.first * ScreenWidth;
        if (row.weight == 0) {
            // One screen row: its colours, mixed only across.
            for (int x = 0; x < ScreenWidth; ++x) colours[x] = lookup[top[x]];
            for (int x = 0; x < scale.width; ++x) {
                const SmoothTap c = scale.columns[static_cast<size_t>(x)];
                line[x] = c.weight == 0 ? colours[c.first] : mix(colours[c.first], colours[c.second], c.weight);
            }
            continue;
        }
        const uint8_t* bottom = screen + row.second * ScreenWidth;
        // The vertical blend is made once for each screen column and then shared by all output
        // pixels that use it. The sums stay undivided here: bytes 100 and 200 at weight 64 give
        // 19200.
        const uint64_t keep = 128u - row.weight;
        for (int x = 0; x < ScreenWidth; ++x)
            sums[x] = spread(lookup[top[x]]) * keep + spread(lookup[bottom[x]]) * row.weight;
        for (int x = 0; x < scale.width; ++x) {
            const SmoothTap c = scale.columns[static_cast<size_t>(x)];
            const uint64_t a = sums[c.first];
            uint32_t pixel = 0;
            if (c.weight == 0) {
                // The row weights add up to 128, so a shift by 7 gives the byte back: 19200
                // becomes 150.
                for (int lane = 0; lane < 4; ++lane)
                    pixel |= static_cast<uint32_t>(((a >> (16 * lane)) & 0xFFFFu) >> 7) << (8 * lane);
            } else {
                const uint64_t b = sums[c.second];
                const uint32_t k = 128u - c.weight;
                for (int lane = 0; lane < 4; ++lane) {
                    const uint32_t va = static_cast<uint32_t>((a >> (16 * lane)) & 0xFFFFu);
                    const uint32_t vb = static_cast<uint32_t>((b >> (16 * lane)) & 0xFFFFu);
                    // Two blends of 128 each make 16384, hence the shift by 14. Dividing once at
                    // the end avoids rounding twice, and the largest sum, 255 * 128 * 128, fits
                    // easily in 32 bits.
                    pixel |= ((va * k + vb * c.weight) >> 14) << (8 * lane);
                }
            }
            line[x] = pixel;
        }
    }
}
