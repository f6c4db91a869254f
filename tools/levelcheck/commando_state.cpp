#include "tools/levelcheck/commando_state.h"

#include <cstring>

#include "layer/video.h"

Compact compactOf(const PlayerState& p) {
    return {p.x, p.velocityX, static_cast<int16_t>(p.y), p.jumpTimer, p.jumpKeyLatch, p.facing};
}

void restoreState(const PlayerState& templateState, const Compact& c) {
    players[0] = templateState;
    players[0].x = c.x;
    players[0].y = c.y;
    players[0].velocityX = c.velocityX;
    players[0].velocityY = 0;
    players[0].jumpTimer = c.jumpTimer;
    players[0].jumpKeyLatch = c.jumpKeyLatch;
    players[0].facing = c.facing;
}

StateKey keyOf(const Compact& c) {
    uint32_t xb, vb;
    std::memcpy(&xb, &c.x, 4);
    std::memcpy(&vb, &c.velocityX, 4);
    return {xb | (uint64_t(vb) << 32),
            uint64_t(uint16_t(c.y)) | (uint64_t(uint16_t(c.jumpTimer)) << 16) | (uint64_t(c.jumpKeyLatch) << 32)};
}

uint64_t hashOf(const StateKey& k) {
    uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull + (k.a >> 29));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 27);
}

// The pickup scan reads 4x4 pixels from the box's top-left corner after the lift, which moves the box up
// to two rows: rows y-3 .. y+4 and columns x-2 .. x+5 cover it with a margin.
void savePatch(MapPatch& m, float x, float y) {
    const long column = static_cast<long>(x) - 2, top = static_cast<long>(y) - 3;
    for (int r = 0; r < 8; ++r) {
        long first = (top + r) * 320 + column;
        // Near the picture's edges a row is moved inside it: the game writes nothing outside.
        if (first < 0) first = 0;
        if (first > ScreenBytes - 8) first = ScreenBytes - 8;
        m.first[r] = first;
        std::memcpy(m.bytes[r], LevelMap + first, 8);
    }
}

void restorePatch(const MapPatch& m) {
    for (int r = 7; r >= 0; --r) std::memcpy(LevelMap + m.first[r], m.bytes[r], 8);
}
