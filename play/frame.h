// One frame of play and the status line in the top eight rows.
#pragma once
#include <cstdint>

#include "play/play.h"

// The grenade icon of the status line: [0] not ready, [1] ready; every pixel is drawn, 0 included.
extern const uint8_t StatusIcons[2][8][8];

// Redraws lives, scores and grenade icons of all three slots, and turns 200 extra-life points into a life.
void drawStatusLine();
// Draws one icon with its top-left pixel at (x, y) through putPixel.
void drawStatusIcon(int x, int y, bool ready);

// How many frames have been run since the program started (the trace numbers them from 1).
extern uint32_t framesRun;
