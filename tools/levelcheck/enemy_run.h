// Plays a level with its enemies, frame by frame through the game's own frame, the way the real
// program would with the same keys and the same random numbers; and mends a path that an enemy
// cuts short by waiting at a safe spot until the way is clear.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// Finds how many draws were made before the first frame of a traced run (one JSON line per frame),
// from the wanderers' first steps. False when the trace has too little to go on.
bool calibrateFromTrace(const std::string& traceFile, uint32_t seed, uint64_t& calls, std::string& problem);

// Plays the picture with its enemies; the fire key is held throughout when holdFire.
EnemyRun runWithEnemies(const char* picture, const std::vector<uint8_t>& inputs, RandomStart random,
                        bool holdFire, int framesAfter);

// Inserts waits (frames without keys, where the commando stands still) before the first lost life
// until the whole path runs through. False when no such waits are found.
bool mendWithWaits(const char* picture, std::vector<uint8_t>& inputs, RandomStart random, bool holdFire,
                   std::string& report, uint64_t& draws);
