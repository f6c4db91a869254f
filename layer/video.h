// The 320x200 256-colour display, the two off-screen buffers and the pixel primitives.
#pragma once
#include <cstdint>

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenBytes = ScreenWidth * ScreenHeight;

constexpr int16_t TextMode = 3;
constexpr int16_t GraphicsMode = 19;

// The visible frame: whatever is written here is what the player sees at the next pump point.
extern uint8_t Screen[ScreenBytes];
// Allocated once at start-up (see allocateBuffers) and never freed.
extern uint8_t* LevelMap;
extern uint8_t* BackBuffer;

extern uint8_t drawToBackBuffer;
extern int16_t videoMode;

// Returns false when either block cannot be had (LevelMap is requested first).
bool allocateBuffers();

void putPixel(int x, int y, uint8_t colour);
uint8_t getPixel(int x, int y);
void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void clearScreen(uint8_t colour);
void copyToScreen(int firstRow);
void setGraphicsMode();
void setTextMode();
