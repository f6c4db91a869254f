// Preparing a picture for the level checker as the game sets a level up, and replaying a way found in it
// with the game's own movement code (commando 1 alone, enemies left out).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/input_bits.h"

// Loads a level picture into LevelMap and sets commando 1 up as a one-player Team level would.
// Returns an empty string, or what is wrong (missing file, no start marker, no exit colour).
// With `arena`, as a Battle arena instead: all three start markers needed, the exit colour not.
std::string prepareLevelFile(const char* fileName, bool arena = false);
// The same for a picture already drawn into LevelMap (markers still in it).
std::string prepareLevelMap(bool arena = false);

// The prepared picture (markers removed) back into LevelMap, after a caller changed colours in it.
void restoreLevelMap();

// True when the picture prepared last had a start marker for the commando slot (0, 1, 2).
bool hasStartMarker(int slot);

// Replays inputs from the start with the real code; true when the exit takes him in the frame
// after the last input, without a life lost on the way.
bool replayReachesExit(const std::vector<uint8_t>& inputs);

// For each frame n = 1 .. inputs.size() + 1 (index n - 1): true when, after that frame's update, the
// commando would stand still with no key held, so that waiting there changes nothing of the path.
std::vector<uint8_t> standingFrames(const std::vector<uint8_t>& inputs);

// One line per held key change: "frame N: +right +jump -left".
std::string describeInputs(const std::vector<uint8_t>& inputs);
