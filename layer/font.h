// The game's own small proportional font (7 rows, 2..7 columns), drawn straight into Screen.
#pragma once
#include <cstdint>

extern const uint8_t FontGlyphs[95][7];
extern const uint16_t FontWidths[95];
extern uint8_t fontColour;
extern int8_t fontColourStep;

void drawGlyph(int16_t x, int16_t y, uint8_t c);
void drawText(int16_t x, int16_t y, const char* text);
