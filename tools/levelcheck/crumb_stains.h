// Where a collected pickup leaves a dot that shows: the game paints a collected pickup pixel in the
// colour it leaves behind (black for a crumb, water for one in water), so a crumb on a pale wall
// leaves a black spot for the rest of the level. A crumb on a dark shadow, wood grain or a rug hides it.
#pragma once
#include <cstdint>
#include <vector>

#include "layer/palette.h"

// How bright a palette entry looks, 0..255.
int luminanceOf(const PaletteEntry& c);

// A pickup pixel stains when the colour it leaves is at least this much darker or lighter than the mean
// of the pixels around it that are no pickups themselves. Chosen by looking at the house's rooms: a black
// dot on dark green or slate wallpaper, dark wood or a shadow (up to about 75) reads as part of the
// pattern; on a rope, pine, beige, pale tiles, enamel or bubbles (80 and more) it is a hole in the picture.
constexpr int StainContrast = 80;

// 320x200, 1 at each pickup pixel (below the status line) that leaves a stain, 0 elsewhere.
std::vector<long> crumbStainsOf(const uint8_t* map, const PaletteEntry* palette);
// The contrast of one pickup pixel's leftover against its surroundings (see StainContrast); -1 for a
// pixel that is no pickup.
int stainContrastAt(const uint8_t* map, const PaletteEntry* palette, int x, int y);
