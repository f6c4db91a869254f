// The one place where the checker calls the game's movement code: a frame of commando 1 alone.
#pragma once
#include <cstdint>

struct StepOutcome {
    bool exitReached = false;
    bool lifeLost = false;
};

// Sets the game records up for a one-player Team level (settings, lives, level state); LevelMap must
// hold the picture with its markers. Runs the marker scan.
void setUpSearchLevel();
// The same, with the enemies kept, for a run of the whole frame (setUpSearchLevel leaves them out).
void setUpFullLevel();
// The first frame's update, before any key has been read.
StepOutcome firstFrame();
// The input of one frame (keys held at its end), then the next frame's update.
StepOutcome stepFrame(uint8_t input);
// True where the up and down keys do something (climbing zone, or water around the box).
bool verticalKeysWork();
