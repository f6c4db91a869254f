// The checker tests' rooms, painted straight into LevelMap.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "layer/video.h"

inline void fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) LevelMap[y * 320 + x] = colour;
}

// Free background from the status line down to floorRow, solid floor from there to the bottom.
inline void plainRoom(int floorRow, uint8_t wall, uint8_t floor) {
    if (!LevelMap) {
        ASSERT_TRUE(allocateBuffers());
    }
    std::memset(LevelMap, 0, ScreenBytes);
    fill(0, 9, 319, floorRow - 1, wall);
    fill(0, floorRow, 319, 199, floor);
}
