// The screen holds what the rooms, the players and the enemies look like at every frame; the random
// generator and the keys are what the next frame is made of.
#include "layer/net/net_state_hash.h"

#include <cstring>

#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/random.h"
#include "layer/video.h"

namespace {

// Eight bytes a step: a whole screen at every pump point costs little.
uint64_t mix(uint64_t h, const uint8_t* bytes, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < length; i++) h = (h ^ bytes[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace

uint64_t netGameStateHash() {
    uint64_t h = 0xCBF29CE484222325ull;
    h = mix(h, Screen, ScreenBytes);
    h = mix(h, reinterpret_cast<const uint8_t*>(colourRegisters()), 256 * sizeof(PaletteEntry));
    const uint32_t draws = randomDraws();
    h = mix(h, reinterpret_cast<const uint8_t*>(&draws), sizeof draws);
    uint8_t keys[129];
    for (int i = 0; i < 128; i++) keys[i] = KeyState[i];
    keys[128] = static_cast<uint8_t>(keysDown);
    return mix(h, keys, sizeof keys);
}
