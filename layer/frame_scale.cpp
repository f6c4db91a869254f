#include "layer/frame_scale.h"

#include <algorithm>
#include <cstring>

#include "layer/video.h"

FrameFactors frameFactorsFor(int width, int height) {
    const int across = (std::max(width, 1) + ScreenWidth - 1) / ScreenWidth;
    const int down = (std::max(height, 1) + ScreenHeight - 1) / ScreenHeight;
    return {std::clamp(across, 1, 16), std::clamp(down, 1, 16)};
}

void scaleFrame(const uint8_t* screen, const uint32_t lookup[256], FrameFactors factors, void* out, int pitchBytes) {
    const size_t rowBytes = static_cast<size_t>(ScreenWidth) * factors.across * sizeof(uint32_t);
    uint8_t* line = static_cast<uint8_t*>(out);
    for (int y = 0; y < ScreenHeight; ++y) {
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
