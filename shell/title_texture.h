// The title's drifting background: a texture in BackBuffer with its own colours 100..163.
#pragma once
#include <cstdint>

// The window into BackBuffer that the title shows, and where it drifts. Kept for the whole run.
extern int16_t titleViewX, titleViewY;
extern int16_t titleTargetX, titleTargetY;
extern int16_t titleAnimCounter;

// Truncated Euclidean distance between two pixels.
int16_t texturePixelDistance(int x1, int y1, int x2, int y2);
void buildTitleTexture();
void titleAnimStep();
