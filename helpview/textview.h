// Laying the help text out on the screen and moving through it by lines.
#pragma once

#include <cstdint>

namespace helpview {

void cls();
void redrawscreen();
void nextline();
void lastline();
void virputboth(int column, int row, std::uint8_t character, std::uint8_t attribute);
void putboth(int column, int row, std::uint8_t character, std::uint8_t attribute);

// cls, redrawscreen, then the virtual screen onto the text screen's rows 1-24.
void redraw();

// The whole text screen white on cyan and blank, as the viewer starts.
void clearTextScreen();

// Row 25: the key help on blue; its last cell is blue on blue under the cursor.
void drawStatusRow();

// The status row's text, 79 characters of code page 437.
extern const char StatusText[];

enum class KeyAction { Nothing, Redraw, Quit };

// One key code of the loop (the 0 that leads an extended key is ignored by the
// caller): moves the top line and says what the caller should do next.
KeyAction actOnKey(int code);

}  // namespace helpview
