// The enemies: one step of all of them per frame, their sprites and the measures they move by.
#pragma once
#include <cstdint>

// One 3x3 picture per kind, SlowChaser first; every pixel is drawn.
extern const uint8_t EnemySprites[5][3][3];

// Erases, moves, draws and tests every enemy for contact, slot 0 upward.
void updateEnemies();
// With draw false, paints the slot's 3x3 block back from LevelMap; with draw true, its kind's picture.
void drawEnemy(int slot, bool draw);
// Enemies other than the current slot whose top-left corner lies in the 3x3 square from (x, y).
uint8_t enemiesInBox(int x, int y, int currentSlot);
int16_t pixelDistance(int x1, int y1, int x2, int y2);

struct NearestPlayer {
    int index;
    int16_t distance;
};
// The nearest living commando; among equal distances the higher slot; (0, 1000) when none lives.
NearestPlayer nearestPlayer(int x, int y);
