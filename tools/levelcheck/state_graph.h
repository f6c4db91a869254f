// Every state commando 1 can get into from the start markers, frame by frame with the game's own movement
// code over every useful combination of his keys, and the frames that lead from one to the next. The
// proofs of a room (dead ends, pickups, the shortest way, the mechanics) and of an arena read this graph.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/levelcheck/commando_state.h"

// Where a frame can lead besides another state.
enum EdgeEnd : int32_t {
    ToExit = -1,    // the level exit took him
    ToFall = -2,    // a life lost by falling out of the bottom of the picture
    ToDeadly = -3,  // a life lost in deadly matter
};

struct ExploreOptions {
    long stateLimit = 6000000;
    // A frame that leaves the box holding one of these colours ends its branch, as if it were a wall: the
    // search then finds the ways that avoid them.
    std::vector<uint8_t> avoid;
};

struct StateGraph {
    std::vector<Compact> states;
    // The frames from state i are edgeTo[edgeBegin[i] .. edgeBegin[i + 1]), each with the keys held; the
    // same successor is listed once (with the first keys found for it).
    std::vector<uint32_t> edgeBegin;
    std::vector<int32_t> edgeTo;
    std::vector<uint8_t> edgeInput;
    // Per commando slot: the state after the first frame, or an EdgeEnd when the first frame already
    // ended it; NoStart when the picture has no start marker for the slot.
    static constexpr int32_t NoStart = -100;
    int32_t start[3] = {NoStart, NoStart, NoStart};
    bool limitReached = false;
    std::vector<uint8_t> collected;  // 320x200: 1 where some frame collected the pickup pixel
};

// Explores from the start marker of every slot in `slots` (0, 1, 2) of the level prepared by
// prepareLevelFile / prepareLevelMap; LevelMap as it is now (a caller may have changed colours) and left
// as it was found.
StateGraph exploreStates(const ExploreOptions& options, const std::vector<int>& slots = {0, 1, 2});

// Frames from every state to the nearest of the given ends (reverse breadth-first search over the graph);
// -1 where none can be reached.
std::vector<int32_t> framesToEnds(const StateGraph& g, const std::vector<int32_t>& ends);

// Frames from `from` to every state (breadth-first over the graph); `from` itself counts `first`, -1 where
// it cannot get.
std::vector<int32_t> framesFrom(const StateGraph& g, int32_t from, int32_t first = 0);

// The shortest way from `from` to one of the ends: the states on it (from first) and the keys of each frame
// after the first; the way ends with a frame into the end. Empty when there is none.
struct Way {
    std::vector<int32_t> states;
    std::vector<uint8_t> inputs;
    int32_t end = 0;
    bool found = false;
};
Way shortestWay(const StateGraph& g, int32_t from, const std::vector<int32_t>& ends);

// True when the commando in this state stands still with no key held: the frame without keys leads
// back to the same state.
bool isResting(const StateGraph& g, int32_t state);

// Where the box's top-left corner is, as a map offset (clamped into the picture).
int positionOf(const Compact& c);
