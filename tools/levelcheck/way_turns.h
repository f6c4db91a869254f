// How often a way turns back on itself: across (left against right) and up against down, each turn
// counted once the commando has gone TurnDistance pixels the other way, so that a step back to line up
// a jump is no turn.
#pragma once
#include <vector>

constexpr int TurnDistance = 24;
// A shortest way that turns back more often than this, across or up and down, is walked back and forth
// along the same few things: padding, not a room.
constexpr int MaxTurns = 16;

struct WayTurns {
    int across = 0;
    int upDown = 0;
};

// positions: LevelMap offsets (y * 320 + x) of the box, frame by frame.
WayTurns turnsOf(const std::vector<int>& positions);
