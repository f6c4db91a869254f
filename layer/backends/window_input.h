// The window's input besides the keyboard: game pads through SDL's game controller API, and the
// focus and minimising of the window, which pause the game.
#pragma once
#include <SDL2/SDL.h>

// Opens the game controller subsystem (pads already plugged in arrive as events). A machine
// without one still plays with the keyboard.
void windowInputStart();
// Handles the event when it is one of these; false for every other event.
bool windowInputEvent(const SDL_Event& event);
// The window was hidden for text mode or shown again: while hidden, focus changes pause nothing.
void windowInputShown(bool shown);
void windowInputStop();
// The "paused" sign over the picture (the game's own screen is left as it is).
void drawPauseSign(SDL_Renderer* renderer, const SDL_Rect& picture);
