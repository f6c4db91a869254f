// The proofs of a Battle arena, with the game's own movement and grenade code: every start can get to
// every other start's region, no resting place is safe from every grenade the others can throw, and each
// start is about as exposed as the others.
#pragma once
#include <string>
#include <vector>

#include "tools/levelcheck/room_report.h"

// An exposure this much above the least exposed start's is a fault.
constexpr double ExposureSpread = 1.3;

struct ArenaReport {
    long states = 0;
    bool limitReached = false;
    // Frames until an opponent can have a grenade in the box of a commando waiting at his start, the
    // opponent's reload from the level start included: with all three in the game, and with commandos
    // 1 and 2 alone. -1 where no grenade gets there.
    long exposure[3] = {-1, -1, -1};
    long duelExposure[2] = {-1, -1};
    long restingPlaces[3] = {0, 0, 0};          // box positions where each can stand still
    std::vector<Area> safeRestingPlaces[3];     // of them, those no opponent's grenade can hit
    long pickupPixels = 0;
    long crumbStainPixels = 0;                  // pickup pixels whose leftover shows on what is around them
    std::vector<Area> crumbStains;
    std::vector<std::string> faults;
    // 320x200 by box position: bit k set where commando k + 1 gets to, 8 where a resting place is safe;
    // by pixel, 16 a pickup that leaves a stain.
    std::vector<uint8_t> picture;
};

// The problem of a PCX file that is not a 320x200 picture with a 256-colour palette at its end, or "".
std::string pictureShapeProblem(const char* fileName);

// On the arena prepared by prepareLevelFile(..., true) or prepareLevelMap(true).
ArenaReport checkArena(long stateLimit);
