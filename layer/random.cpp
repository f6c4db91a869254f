// The run-time library's rand(): the classic 32-bit linear congruential generator, 15 bits out.
#include "layer/random.h"

#include <ctime>

#include "layer/platform.h"

namespace {
uint32_t state = 1;
uint32_t draws = 0;
}  // namespace

void seedRandomFromClock() {
    uint32_t seed = 0;
    if (!platformFixedSeed(seed)) seed = static_cast<uint32_t>(time(nullptr));
    seedRandom(seed);
}

void seedRandom(uint32_t seed) {
    state = seed;
    draws = 0;
}

int nextRandom() {
    state = state * 22695477u + 1u;
    ++draws;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

uint32_t randomDraws() { return draws; }
