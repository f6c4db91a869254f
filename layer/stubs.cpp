// Temporary stand-ins until the platform layer lands; each goes as its real file arrives.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layer/console.h"
#include "layer/fatal.h"
#include "layer/font.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/platform.h"
#include "layer/random.h"
#include "layer/video.h"

// The definitions from here to setTextMode share their names with those in layer/video.cpp, so a
// program links one or the other; both together clash as duplicate symbols.
uint8_t Screen[ScreenBytes];
uint8_t* LevelMap;
uint8_t* BackBuffer;
uint8_t drawToBackBuffer;
int16_t videoMode = TextMode;
// calloc hands both buffers over zeroed, unlike the malloc in layer/video.cpp, so a read before
// the first fill gives 0.
bool allocateBuffers() {
    LevelMap = static_cast<uint8_t*>(calloc(ScreenBytes, 1));
    BackBuffer = static_cast<uint8_t*>(calloc(ScreenBytes, 1));
    return LevelMap && BackBuffer;
}
void putPixel(int x, int y, uint8_t colour) {
    if (x < 0 || x > 319 || y < 0 || y > 199 || videoMode != GraphicsMode) return;
    (drawToBackBuffer ? BackBuffer : Screen)[y * 320 + x] = colour;
}
// Reads the visible frame even while drawToBackBuffer sends putPixel to BackBuffer. The caller
// keeps x and y on the screen.
uint8_t getPixel(int x, int y) { return videoMode == GraphicsMode ? Screen[y * 320 + x] : 0; }
void drawLine(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void clearScreen(uint8_t colour) {
    if (videoMode == GraphicsMode) memset(Screen, colour, ScreenBytes);
}
// firstRow must lie in 0 to 200. With playFrame's 9 the copy starts at byte 2880 and takes 191
// rows, 61120 bytes, so the status line above stays on the screen.
void copyToScreen(int firstRow) {
    memcpy(Screen + firstRow * 320, BackBuffer + firstRow * 320, (200 - firstRow) * 320);
}
void setGraphicsMode() { videoMode = GraphicsMode; }
void setTextMode() { videoMode = TextMode; }

PaletteEntry StoredPalette[256];
int16_t rotateLow, rotateHigh;
// The colours in force, kept apart from StoredPalette: blackPalette clears only this copy, so a
// later fadeIn can bring the stored colours back.
static PaletteEntry registers[256];
void setPaletteEntry(int i, uint8_t r, uint8_t g, uint8_t b) { registers[i] = {r, g, b}; }
void getPaletteEntry(int i, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = registers[i].red;
    g = registers[i].green;
    b = registers[i].blue;
}
void blackPalette() { memset(registers, 0, sizeof registers); }
void applyStoredPalette() { memcpy(registers, StoredPalette, sizeof registers); }
// Both fades take no time and ignore their argument; they jump straight to the end state.
void fadeIn(int16_t) { applyStoredPalette(); }
void fadeOut(int16_t) { blackPalette(); }
void fadeToGrey(int16_t) {}
void rotatePalette() {}
const PaletteEntry* colourRegisters() { return registers; }

const uint8_t FontGlyphs[95][7] = {};
const uint16_t FontWidths[95] = {};
uint8_t fontColour = 15;
int8_t fontColourStep = 0;
void drawGlyph(int16_t, int16_t, uint8_t) {}
void drawText(int16_t, int16_t, const char*) {}

void loadPcx(const char*) {}

volatile uint8_t KeyState[128];
volatile int8_t keysDown;
static bool installed;
void installKeyboard() { installed = true; }
void restoreKeyboard() { installed = false; }
bool keyboardInstalled() { return installed; }
void keyboardHandler(uint8_t) {}

void gotoXY(int, int) {}
void textColour(int) {}
void textBackground(int) {}
void consolePrintf(const char*, ...) {}
void consolePut(const char*) {}
void clearConsole() {}
void consoleError(const char* format, ...) {
    va_list a;
    va_start(a, format);
    vfprintf(stderr, format, a);
    va_end(a);
}
bool keyAvailable() { return false; }
int readKey() { return 27; }
void discardKeys() {}
void delayMs(int) {}

static uint32_t seedValue = 1;
void seedRandomFromClock() { seedRandom(1); }
void seedRandom(uint32_t s) { seedValue = s; }
int nextRandom() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Bits 16 to 30 form the
    // result, 0 to 32767: seed 1 becomes 22695478, which yields 346.
    seedValue = seedValue * 22695477u + 1u;
    return static_cast<int>((seedValue >> 16) & 0x7fff);
}

void platformStart(int, char**) {}
void platformPump() {}
static uint32_t fakeClock;
uint32_t platformMillis() { return fakeClock; }
// Only sleeping moves the clock, so timing repeats from run to run, and a loop that waits on
// platformMillis must call this to end.
void platformSleep(int ms) { fakeClock += ms; }
void platformFrameCost() {}
int platformFrameCostMs() { return 12; }
bool platformFixedSeed(uint32_t&) { return false; }
bool platformHeadless() { return true; }
FILE* platformTraceStream() { return nullptr; }
void platformAtExit(void (*)()) {}
void platformExit(int status) { exit(status); }
void platformShowGraphics() {}
void platformShowText() {}
void platformTextOut(const char*, int, int, int) {}
void platformTextClear() {}
// The mix function is dropped and never called, so no audio thread exists and the lock calls below
// can be empty.
bool platformAudioOpen(int, int, AudioMixFunction, void*) { return false; }
void platformAudioClose() {}
void platformAudioLock() {}
void platformAudioUnlock() {}

// Must not return: startMusic, for one, goes on to use a null player if it does.
void fatalError(const char* message) {
    consoleError("Error: %s\n", message);
    platformExit(1);
}
