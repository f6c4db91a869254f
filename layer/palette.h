// The 256 colour registers (6-bit RGB) and the fades that every screen change goes through.
#pragma once
#include <cstdint>

struct PaletteEntry {
    uint8_t red, green, blue;  // 0..63
};

extern PaletteEntry StoredPalette[256];
extern int16_t rotateLow, rotateHigh;

void setPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
void getPaletteEntry(int index, uint8_t& red, uint8_t& green, uint8_t& blue);
void blackPalette();
void applyStoredPalette();
void fadeIn(int16_t delayMs);
void fadeOut(int16_t delayMs);
void fadeToGrey(int16_t delayMs);
void rotatePalette();

// What the display shows: the registers as they stand (read by the platform when presenting).
const PaletteEntry* colourRegisters();
