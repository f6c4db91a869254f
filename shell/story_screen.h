// The story and key-help screen (title key "2").
#pragma once

#include <cstdint>

// The six lines of the story in the game's font, and where each starts on its row.
constexpr int StoryLineCount = 6;
extern const char* const StoryLines[StoryLineCount];
extern const int16_t StoryLineX[StoryLineCount];

void showStoryScreen();
// Fills every black pixel of the screen with the BackBuffer pixel at the same place.
void overlayBackBuffer();
