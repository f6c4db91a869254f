// The game state every machine of a network game must share, as one number: what is on the screen
// and in the colour registers, where the random generator stands, and the keys held.
#pragma once
#include <cstdint>

uint64_t netGameStateHash();
