// A small built-in 5x7 alphabet for labels and titles drawn into pictures.
#pragma once
#include <string>

#include "tools/pictures/shapes.h"

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
constexpr int GlyphAdvance = 6;  // one column of space between letters

// The pixels of a UTF-8 text with its top-left corner at (x, y), each font pixel drawn as a
// scale x scale block. Letters are upper case (lower case is shown as upper case); '_' is a space.
// A character the font lacks is returned in missing, and nothing else is drawn for it.
Shape textShape(const std::string& text, int x, int y, int scale, std::string& missing);
int textWidth(const std::string& text, int scale);
