// What the main flow calls to run a level.
#pragma once
#include <cstdint>

enum class FrameOutcome { Continue, GameOver, LevelComplete, SecretJump, Abandon };

// Resets the level, starts its music, shows the briefing, loads the picture and puts the first frame up.
void setUpLevel();
// One frame of play.
FrameOutcome runFrame();
// The slide-up between two story levels.
void screenWipe();
