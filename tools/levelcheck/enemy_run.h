// Plays a level with its enemies, frame by frame through the game's own frame, the way the real
// program would with the same keys and the same random numbers; and mends a path that an enemy
// cuts short by waiting at a safe spot until the way is clear.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/trace_reader.h"

struct EnemyRun {
    bool completed = false;
    int frames = 0;        // frames played
    int lifeLostAt = 0;    // first frame in which a life was lost, 0 if none
    uint64_t draws = 0;    // random numbers drawn (one per wanderer and frame)
};

// The state of the game's random generator when the level's first frame starts.
struct RandomStart {
    uint32_t state = 1;
};

// The generator after `calls` draws from `seed` (the draws the title and menus make before a level).
uint32_t randomStateAfter(uint32_t seed, uint64_t calls);

// The random numbers the first frame of the picture draws: one per wanderer (-1 when it cannot be loaded).
long firstFrameDraws(const char* picture);
// How many numbers the game had drawn when the traced level's first frame began: the trace counts them
// up to the end of that frame. False (with the reason) when the trace cannot tell.
bool drawsBeforeLevel(const char* picture, const TraceSegment& level, uint64_t& draws, std::string& problem);

// Plays the picture with its enemies; the fire key is held throughout when holdFire.
EnemyRun runWithEnemies(const char* picture, const std::vector<uint8_t>& inputs, RandomStart random,
                        bool holdFire, int framesAfter);

// Inserts waits (frames without keys, where the commando stands still) before the first lost life
// until the whole path runs through. False when no such waits are found.
bool mendWithWaits(const char* picture, std::vector<uint8_t>& inputs, RandomStart random, bool holdFire,
                   std::string& report, uint64_t& draws);
