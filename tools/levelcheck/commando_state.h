// What of commando 1 the checker's searches keep per state, and how a state is put back into the game's
// record before a frame is run from it.
#pragma once
#include <cstdint>

#include "play/game_state.h"

// What of a commando decides his future movement; everything else (grenade, spark, score) does not.
struct Compact {
    float x, velocityX;
    int16_t y, jumpTimer;
    uint8_t jumpKeyLatch, facing;
};

struct StateKey {
    uint64_t a, b;
    bool operator==(const StateKey&) const = default;
};

Compact compactOf(const PlayerState& p);
// players[0] becomes the template with the state's fields (velocityY is 0 between frames).
void restoreState(const PlayerState& templateState, const Compact& c);
// Two states with the same key move alike; facing is left out, it only picks the sprite and blocks throwing.
StateKey keyOf(const Compact& c);
uint64_t hashOf(const StateKey& k);

// Pickups change LevelMap under the box; the few pixels a frame can collect are put back afterwards so that
// every branch of a search sees the same map.
struct MapPatch {
    long first[8];
    uint8_t bytes[8][8];
};
void savePatch(MapPatch& m, float x, float y);
void restorePatch(const MapPatch& m);
// Calls seen(offset) for every pixel of the patch that the frame changed (a pickup collected).
template <typename F>
void forChangedPixels(const MapPatch& m, const uint8_t* map, F seen) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (map[m.first[r] + c] != m.bytes[r][c]) seen(m.first[r] + c);
}
