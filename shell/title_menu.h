// The title screen: picture, settings panel, cursor and the menu keys.
#pragma once
#include <cstdint>

extern int16_t menuCursorRow;

// Builds the title and runs its menu; returns the key that leaves it, '1' to '4'.
int runTitleScreen();
void drawSettingsPanel();
// One key code of the menu (arrows arrive as their scan codes). Returns the leaving key, or 0 to stay.
int handleMenuKey(int code);
// The value rules of one row: direction +1 for the right arrow, -1 for the left, then the Battle rule.
void changeSetting(int row, int direction);
