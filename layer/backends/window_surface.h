// Drawing the frame straight into the window's own pixels, for desktops where drawing is done on the
// CPU anyway (OpenGL only a software rasterizer, or no accelerated renderer at all): the same picture
// SDL's software renderer makes of the repeated frame, but only the rows that changed are scaled
// again and sent to the display.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>

// Before the window's pixels are first asked for: on X11 they go to the display as they are, not
// through a renderer of SDL's own (which would be the software rasterizer again).
void windowSurfacePrepare();
// Whether the window's pixels can be had, 32 bits each; if not, a renderer has to draw.
bool windowSurfaceStart(SDL_Window* window);
// Shows screen (320x200 colour indices) through lookup (256 colours as 0xAARRGGBB) in the 4:3
// rectangle. changedRows (one flag per screen row) say which rows differ from the picture the window
// holds; everything draws it all, bars and all (a new size, a window shown again). With paused the
// pause sign goes over it.
void windowSurfacePresent(SDL_Window* window, const uint8_t* screen, const uint32_t lookup[256],
                          const bool* changedRows, bool everything, bool squarePixels, bool paused);
void windowSurfaceStop();
