#include "layer/backends/window_surface.h"

#include <cstring>
#include <vector>

#include "layer/backends/window_input.h"
#include "layer/frame_scale.h"
#include "layer/video.h"

namespace {

// The pixels drawn on last; a new surface (the window resized) is drawn whole.
SDL_Surface* drawnOn = nullptr;
int drawnWidth = 0;
int drawnHeight = 0;
void* drawnPixels = nullptr;
SmoothScale scale;
// SDL's software renderer over the window's pixels, for the pause sign alone: the same blending as
// when that renderer drew everything.
SDL_Renderer* signRenderer = nullptr;
std::vector<SDL_Rect> sent;

void forgetSurface() {
    if (signRenderer) SDL_DestroyRenderer(signRenderer);
    signRenderer = nullptr;
    drawnOn = nullptr;
    drawnPixels = nullptr;
}

}  // namespace

void windowSurfacePrepare() {
    // SDL would otherwise hand the window's pixels to an OpenGL texture each present; the user's own
    // SDL_FRAMEBUFFER_ACCELERATION still wins.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool windowSurfaceStart(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    const SDL_PixelFormat* f = surface->format;
    // Four bytes of eight bits each, mixed byte by byte.
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           f->format != SDL_PIXELFORMAT_ARGB2101010;
}

void windowSurfacePresent(SDL_Window* window, const uint8_t* screen, const uint32_t lookup[256],
                          const bool* changedRows, bool everything, bool squarePixels, bool paused) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        forgetSurface();
        return;
    }
    if (surface != drawnOn || surface->w != drawnWidth || surface->h != drawnHeight || surface->pixels != drawnPixels) {
        forgetSurface();
        drawnOn = surface;
        drawnWidth = surface->w;
        drawnHeight = surface->h;
        drawnPixels = surface->pixels;
        everything = true;
    }
    const PictureRect r = pictureRectFor(surface->w, surface->h, squarePixels);
    if (r.w > 0 && r.h > 0 && (scale.width != r.w || scale.height != r.h)) {
        scale = smoothScaleFor(r.w, r.h, frameFactorsFor(r.w, r.h));
        everything = true;
    }
    // The sign dims what is under it: drawn on a fresh picture each time.
    if (paused) everything = true;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] =
            SDL_MapRGBA(surface->format, (lookup[i] >> 16) & 0xFF, (lookup[i] >> 8) & 0xFF, lookup[i] & 0xFF, 0xFF);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        // Nothing drawn: the next picture is drawn whole.
        forgetSurface();
        return;
    }
    sent.clear();
    if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (r.w > 0 && r.h > 0) {
        uint8_t* origin =
            static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(r.y) * surface->pitch + r.x * 4;
        if (everything) {
            drawSmoothRows(scale, screen, colours, 0, r.h, origin, surface->pitch);
        } else {
            // Runs of output rows that show a changed screen row.
            for (int y = 0; y < r.h;) {
                auto shows = [&](int row) {
                    const SmoothTap t = scale.rows[static_cast<size_t>(row)];
                    return changedRows[t.first] || changedRows[t.second];
                };
                if (!shows(y)) {
                    ++y;
                    continue;
                }
                const int from = y;
                while (y < r.h && shows(y)) ++y;
                drawSmoothRows(scale, screen, colours, from, y, origin, surface->pitch);
                sent.push_back(SDL_Rect{r.x, r.y + from, r.w, y - from});
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (paused && r.w > 0 && r.h > 0) {
        if (!signRenderer) signRenderer = SDL_CreateSoftwareRenderer(surface);
        if (signRenderer) {
            drawPauseSign(signRenderer, SDL_Rect{r.x, r.y, r.w, r.h});
            SDL_RenderFlush(signRenderer);
        }
    }
    if (everything)
        SDL_UpdateWindowSurface(window);
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
}

void windowSurfaceStop() {
    forgetSurface();
    scale = SmoothScale{};
}
