// The commandos: their sprites and keys, the per-frame move against LevelMap and the keyboard reading.
#pragma once
#include <cstdint>

// One 3x4 picture per facing (0 left, 1 right, 2 climbing or swimming), rows top first; 0 is transparent.
extern const uint8_t PlayerSprites[3][4][3];

// Scan codes (index into KeyState) of each commando's keys.
struct KeyBinding {
    uint8_t left, right, up, down, jump, fire;
};
extern const KeyBinding KeyBindings[3];

// Solid pixels along one edge of the box: 1 top row, 2 the column right of it, 3 the row below it,
// 4 the column left of it. Any other direction counts 0.
// The four edges of the commando's 3x4 box that edgeCount looks along: its own top row, the column
// right of it, the row below it, the column left of it.
enum class Edge { Top = 1, Right, Bottom, Left };
int edgeCount(int player, Edge edge);
// Pixels of colour k inside the 3x4 box.
int colourCount(int player, uint8_t colour);

// The per-frame update: grenade, spark, lifts, colour zones, pickups and dangers, gravity, the move,
// sliding, limits and pushing apart. Returns true when the commando reached the level exit in a Team game
// (the frame must then stop at once); false otherwise, also when he lost a life.
bool updatePlayer(int player);
// Turns the held keys into speeds, a jump or a throw for the next frame.
void readPlayerInput(int player);

void drawPlayer(int player);
// Paints the box back from LevelMap.
void erasePlayer(int player);
