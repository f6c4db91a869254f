// The title's drifting background: a texture in BackBuffer with its own colours 100..163.
#pragma once
#include <cstdint>

// The window into BackBuffer that the title shows, and where it drifts. Kept for the whole run.
extern int16_t titleViewX, titleViewY;
extern int16_t titleTargetX, titleTargetY;
extern int16_t titleAnimCounter;

void buildTitleTexture();
void titleAnimStep();
