// The commandos' one weapon: a single-pixel grenade that flies two steps a frame, and its explosion.
#pragma once
#include <cstdint>

// New vertical speed after a bounce, by the bounces made so far (0..5).
struct BounceSpeedTable {
    float floor[6];
    float ceiling[6];
};
extern const BounceSpeedTable BounceSpeeds;

// 20x20 picture flashed onto the screen; 0 is transparent.
extern const uint8_t ExplosionSprite[20][20];

void throwGrenade(int player);
// Runs the flight of the player's grenade for one frame (nothing but clearing when none flies).
void updateGrenade(int player);
// One of the flight's two steps a frame; false when the step ended the flight (an explosion or a hit).
bool stepGrenade(int player);
// Draws the explosion straight onto the screen around (cx, cy), never on rows 0..9; the drawing
// target is left as it was.
void drawExplosion(int cx, int cy);
