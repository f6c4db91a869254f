// The game's one pseudo-random generator, as the run-time library's rand().
#pragma once
#include <cstdint>

// Seeds from the clock in seconds, or from the platform's fixed seed when one was given.
void seedRandomFromClock();
void seedRandom(uint32_t seed);
// 0..32767
int nextRandom();
// How many numbers nextRandom has given since the last seeding: the seed and this count are the
// generator's whole state, so a trace can say where the sequence stood.
uint32_t randomDraws();
