// The display modes, the frame and its two off-screen buffers, and the pixel primitives.
#include "layer/video.h"

#include <cstdlib>
#include <cstring>

#include "layer/console.h"
#include "layer/palette_internal.h"
#include "layer/platform.h"

uint8_t Screen[ScreenBytes];
uint8_t* LevelMap;
uint8_t* BackBuffer;
uint8_t drawToBackBuffer = 0;
int16_t videoMode = TextMode;

bool allocateBuffers() {
    // Neither buffer is cleared here: their users fill them first. They live for the whole run.
    if (!LevelMap) LevelMap = static_cast<uint8_t*>(malloc(ScreenBytes));
    if (!LevelMap) return false;
    if (!BackBuffer) BackBuffer = static_cast<uint8_t*>(malloc(ScreenBytes));
    return BackBuffer != nullptr;
}

void putPixel(int x, int y, uint8_t colour) {
    if (x < 0 || x > ScreenWidth - 1 || y < 0 || y > ScreenHeight - 1 || videoMode != GraphicsMode) return;
    uint8_t* target = drawToBackBuffer ? BackBuffer : Screen;
    if (!target) return;
    target[(y << 8) + (y << 6) + x] = colour;
}

uint8_t getPixel(int x, int y) {
    if (videoMode != GraphicsMode) return 0;
    // Callers stay inside the screen; a stray read gives 0 rather than memory beyond the frame.
    if (x < 0 || x > ScreenWidth - 1 || y < 0 || y > ScreenHeight - 1) return 0;
    return Screen[y * ScreenWidth + x];
}

void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int stepX = (dx > 0) - (dx < 0);
    const int stepY = (dy > 0) - (dy < 0);
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx > ady;
    const int longSide = xMajor ? adx : ady;
    const int shortSide = xMajor ? ady : adx;
    int err = longSide / 2;
    int x = x1;
    int y = y1;
    for (int i = 0; i <= longSide; i++) {
        putPixel(x, y, colour);
        err += shortSide;
        if (err >= longSide) {
            err -= longSide;
            x += stepX;
            y += stepY;
        } else if (xMajor) {
            x += stepX;
        } else {
            y += stepY;
        }
    }
}

void clearScreen(uint8_t colour) {
    if (videoMode != GraphicsMode) return;
    memset(Screen, colour, ScreenBytes);
}

void copyToScreen(int firstRow) {
    if (firstRow < 0) firstRow = 0;
    if (firstRow < ScreenHeight && BackBuffer)
        memcpy(Screen + firstRow * ScreenWidth, BackBuffer + firstRow * ScreenWidth,
               static_cast<size_t>(ScreenHeight - firstRow) * ScreenWidth);
    // The frame's drawing time on the machine of the time; also a pump point.
    platformFrameCost();
}

void setGraphicsMode() {
    // Setting a mode clears the display memory and loads the default colours.
    memset(Screen, 0, ScreenBytes);
    resetColourRegisters();
    videoMode = GraphicsMode;
    // The mode switch also puts the console cursor back at the top left.
    clearConsole();
    platformShowGraphics();
}

void setTextMode() {
    resetColourRegisters();
    videoMode = TextMode;
    platformShowText();
    // Setting the text mode blanks the text screen and homes the cursor: what follows (the end
    // text) starts at the top of an empty terminal, as it did on the machine of the time.
    clearConsole();
}
