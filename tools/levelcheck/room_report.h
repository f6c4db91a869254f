// The proofs of a story room beyond "the exit can be reached": from every start marker, no dead end, every
// pickup in reach, the shortest ways, and which of the special colours the room needs or uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/board_stacks.h"
#include "tools/levelcheck/way_turns.h"

// A special colour group of the level rules, as the rooms name them.
enum class Mechanic : uint8_t { Springs, Climbing, Conveyors, Deadly, NoGravity, Water, Slide };
constexpr int MechanicCount = 7;

struct MechanicInfo {
    Mechanic mechanic;
    const char* name;
    std::vector<uint8_t> colours;
};
const MechanicInfo& mechanicInfo(Mechanic m);
// "springs", "climbing", ... ; false for a name that is none of them.
bool mechanicByName(const std::string& name, Mechanic& m);

// A rectangle of box positions (top-left corners) with what was found there.
struct Area {
    int x0, y0, x1, y1;
    long count;
};
// 8-connected groups of the marked positions (320x200, a count each), largest first.
std::vector<Area> areasOfMarks(const std::vector<long>& marks);
std::string describeAreas(const std::vector<Area>& areas, const char* unit);
std::string describeStacks(const std::vector<BoardStack>& stacks);
// The fault of pickups whose collected pixels would leave a dot that shows: how many and where.
std::string crumbStainFault(long stainPixels, long pickupPixels, const std::vector<Area>& stains);

struct MechanicUse {
    Mechanic mechanic;
    long pixels = 0;       // of its colours in the picture
    long framesOnWay = 0;  // frames of commando 1's shortest way with one of them in the box (deadly: a life
                           // lost to it is at most DangerFrames away)
    bool needed = false;   // no way to the exit without it (see the report's text for each kind)
};
// A frame of the way counts as feeling deadly matter when it is this close to a life lost in it.
constexpr int DangerFrames = 50;

struct RoomReport {
    bool exitFound = false;      // commando 1 reaches the exit
    bool limitReached = false;   // the states ran past the limit: the proofs are not complete
    long states = 0;
    long shortestFrames[3] = {-1, -1, -1};  // per start marker; -1 without a way (or a marker)
    std::vector<uint8_t> wayInputs;         // commando 1's shortest way, keys of frames 1, 2, ...
    std::vector<Area> deadEnds;             // no way out but Esc
    std::vector<Area> traps;                // resting places where only a lost life gets out
    std::vector<Area> unreachablePickups;
    long pickupPixels = 0;
    std::vector<Area> crumbStains;          // pickup pixels whose leftover shows on what is around them
    long crumbStainPixels = 0;
    std::vector<MechanicUse> mechanics;     // those the picture holds
    std::vector<BoardStack> stacks;         // boards stacked close one under another
    WayTurns turns;                         // of commando 1's shortest way
    std::vector<std::string> faults;        // one line each; a strict check fails on any
    // 320x200 by box position: 1 reached, 2 a dead end, 3 a trap; and by pixel, 4 a pickup out of reach,
    // 5 a pickup that leaves a stain.
    std::vector<uint8_t> picture;
};

struct RoomCheckOptions {
    long stateLimit = 6000000;
    std::vector<Mechanic> own;  // the room's own new mechanics: each must be needed
    bool allowPadding = false;  // stacked boards and a way that turns back too often: reported, not a fault
};

// On the level prepared by prepareLevelFile / prepareLevelMap.
RoomReport checkRoom(const RoomCheckOptions& options);

// Frames at the game's speed 1, as the checker counts them, in seconds.
double secondsOf(long frames);
