// The story and key-help screen (title key "2").
#pragma once

void showStoryScreen();
// Fills every black pixel of the screen with the BackBuffer pixel at the same place.
void overlayBackBuffer();
