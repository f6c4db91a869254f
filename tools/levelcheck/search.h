// The level checker's search: drives commando 1 with the game's own movement code, frame by frame,
// over every useful combination of his keys, until the level exit takes him (enemies left out).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/input_bits.h"

struct SearchResult {
    bool found = false;
    bool limitReached = false;      // gave up before the reachable states ran out
    std::vector<uint8_t> inputs;    // keys of frames 1, 2, ...; the exit takes him in frame inputs.size() + 1
    long statesVisited = 0;
    int exitX = 0, exitY = 0;       // where the box stood when the exit took him
    std::vector<uint8_t> reached;   // 320x200: 1 where the box's top-left corner has been
};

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

// Searches from commando 1's start. LevelMap is left as it was found.
SearchResult searchExit(long stateLimit);

// Replays inputs from the start with the real code; true when the exit takes him in the frame
// after the last input, without a life lost on the way.
bool replayReachesExit(const std::vector<uint8_t>& inputs);

// For each frame n = 1 .. inputs.size() + 1 (index n - 1): true when, after that frame's update, the
// commando would stand still with no key held, so that waiting there changes nothing of the path.
std::vector<uint8_t> standingFrames(const std::vector<uint8_t>& inputs);

// One line per held key change: "frame N: +right +jump -left".
std::string describeInputs(const std::vector<uint8_t>& inputs);
