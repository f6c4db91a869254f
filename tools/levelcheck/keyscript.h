// Turns the checker's per-frame inputs into a key script for the headless game (`--keys`).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KeyScriptTiming {
    long firstFrameMs = 0;  // virtual time at which the level's first frame has ended (its trace "t")
    int frameMs = 14;       // speed + 1 ms of wait plus the emulated frame cost
    bool holdFire = true;   // fire held throughout: a grenade leaves whenever one is ready
};

// Events for frame i's input are placed half a frame before frame i ends, so that they are held when
// the frame reads its keys and not a frame earlier. Ends with every key released.
std::string keyScriptFor(const std::vector<uint8_t>& inputs, const KeyScriptTiming& timing);
