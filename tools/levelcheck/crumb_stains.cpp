/*
 * Marks the pickup pixels whose leftover colour would stand out from the picture around them. Each
 * one's leftover brightness is compared with the rounded mean of its neighbours that are no
 * pickups, and the difference is held against a threshold.
 */
#include "tools/levelcheck/crumb_stains.h"

#include <cstdlib>

#include "play/level_colours.h"

namespace {
constexpr int Width = 320, Height = 200, FirstRow = 9;

// The mean brightness of the non-pickup pixels within `reach` of (x, y); -1 when there are none.
int surroundingLuminance(const uint8_t* map, const PaletteEntry* palette, int x, int y, int reach) {
    long sum = 0, count = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((!dx && !dy) || nx < 0 || nx >= Width || ny < FirstRow || ny >= Height) continue;
            const uint8_t c = map[ny * Width + nx];
            if (pickupLeaves(c) >= 0) continue;
            sum += luminanceOf(palette[c]);
            ++count;
        }
    return count ? static_cast<int>((sum + count / 2) / count) : -1;
}
}  // namespace

// The weights add up to 1000, so three channels of 63 give 63000 * 255 / 63000 = 255.
int luminanceOf(const PaletteEntry& c) { return (299 * c.red + 587 * c.green + 114 * c.blue) * 255 / 63000; }

int stainContrastAt(const uint8_t* map, const PaletteEntry* palette, int x, int y) {
    const int left = pickupLeaves(map[y * Width + x]);
    if (left < 0 || y < FirstRow) return -1;
    // Inside a clump of crumbs the nearest wall is a little further out.
    int around = surroundingLuminance(map, palette, x, y, 1);
    if (around < 0) around = surroundingLuminance(map, palette, x, y, 2);
    // With nothing but pickups within two pixels there is nothing to compare with: contrast 0, so
    // no stain, while -1 stays reserved for pixels that are not judged.
    if (around < 0) return 0;
    return std::abs(around - luminanceOf(palette[left]));
}

std::vector<long> crumbStainsOf(const uint8_t* map, const PaletteEntry* palette) {
    std::vector<long> marks(Width * Height, 0);
    for (int y = FirstRow; y < Height; ++y)
        for (int x = 0; x < Width; ++x) marks[y * Width + x] = stainContrastAt(map, palette, x, y) >= StainContrast;
    return marks;
}
