// The picture drawn straight into the window's pixels, row by changed row, is pixel for pixel the one
// SDL's software renderer makes of the same frame: repeated by whole factors into a streaming texture,
// cleared to black and drawn linearly into the 4:3 rectangle, the pause sign over it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "layer/backends/window_input.h"
#include "layer/backends/window_surface.h"
#include "layer/frame_scale.h"
#include "layer/video.h"

namespace {

struct Size {
    int w, h;
    bool squarePixels;
};

// Window insides: small, odd, letterboxed either way, the usual desktops and full screens.
const Size Sizes[] = {
    {320, 240, false},   {321, 241, false},   {640, 480, false},   {960, 720, false},   {1001, 757, false},
    {1024, 768, false},  {1280, 720, false},  {1280, 800, false},  {1280, 1024, false}, {1366, 768, false},
    {1920, 1080, false}, {1920, 1200, false}, {2560, 1440, false}, {3840, 2160, false}, {500, 1000, false},
    {960, 600, true},    {1280, 800, true},   {1920, 1080, true},
};

// The inside's pixels as red, green and blue (what the display shows of each).
std::vector<uint32_t> pixelsOf(SDL_Surface* s) {
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint8_t r, g, b;
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            out[static_cast<size_t>(y) * s->w + x] = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        }
    }
    return out;
}

// What SDL's software renderer shows in an inside of this size.
std::vector<uint32_t> rendererPicture(const Size& size, const uint8_t* screen, const uint32_t lookup[256],
                                      bool paused) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    const PictureRect r = pictureRectFor(size.w, size.h, size.squarePixels);
    const FrameFactors f = frameFactorsFor(r.w, r.h);
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           ScreenWidth * f.across, ScreenHeight * f.down);
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(frame, nullptr, &pixels, &pitch);
    scaleFrame(screen, lookup, f, pixels, pitch);
    SDL_UnlockTexture(frame);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect picture{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(renderer, frame, nullptr, &picture);
    if (paused) drawPauseSign(renderer, picture);
    SDL_RenderFlush(renderer);
    std::vector<uint32_t> out = pixelsOf(target);
    SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return out;
}

// Where two pictures first differ, for the failure message.
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width) {
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i]) {
            char text[96];
            snprintf(text, sizeof text, "first difference at %d,%d: %06x, not %06x", static_cast<int>(i % width),
                     static_cast<int>(i / width), got[i], want[i]);
            return text;
        }
    return "same";
}

class WindowPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("picture", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        windowSurfacePrepare();
        ASSERT_TRUE(windowSurfaceStart(window));
        std::mt19937 random(7);
        screen.resize(ScreenBytes);
        for (uint8_t& p : screen) p = static_cast<uint8_t>(random());
        // Neighbours of every kind: equal, near and far in each byte.
        for (uint32_t& c : lookup) c = 0xFF000000u | (random() & 0xFFFFFFu);
        lookup[0] = 0xFF000000u;
        lookup[255] = 0xFFFFFFFFu;
    }
    void TearDown() override {
        windowSurfaceStop();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The window's inside at this size after the screen went through windowSurfacePresent.
    std::vector<uint32_t> present(const Size& size, const uint8_t* shown, const bool* changed, bool everything,
                                  bool paused = false) {
        SDL_SetWindowSize(window, size.w, size.h);
        windowSurfacePresent(window, shown, lookup, changed, everything, size.squarePixels, paused);
        SDL_Surface* s = SDL_GetWindowSurface(window);
        EXPECT_EQ(s->w, size.w);
        EXPECT_EQ(s->h, size.h);
        return pixelsOf(s);
    }

    SDL_Window* window = nullptr;
    std::vector<uint8_t> screen;
    uint32_t lookup[256];
    bool none[ScreenHeight] = {};
};

TEST_F(WindowPicture, WholePictureIsTheSoftwareRenderersAtEverySize) {
    for (const Size& size : Sizes) {
        const std::vector<uint32_t> want = rendererPicture(size, screen.data(), lookup, false);
        const std::vector<uint32_t> got = present(size, screen.data(), none, true);
        ASSERT_TRUE(got == want) << size.w << "x" << size.h << (size.squarePixels ? " square" : "") << ": "
                                 << firstDifference(got, want, size.w);
    }
}

TEST_F(WindowPicture, ChangedRowsAloneMakeTheSamePictureAsDrawingItAll) {
    // Rows at the edges, lone rows, neighbours (mixed into the same output rows) and a block.
    const int changedRows[] = {0, 1, 57, 58, 99, 120, 121, 122, 123, 124, 125, 126, 160, 198, 199};
    for (const Size& size : {Sizes[3], Sizes[4], Sizes[10], Sizes[16]}) {
        present(size, screen.data(), none, true);
        std::vector<uint8_t> next = screen;
        bool changed[ScreenHeight] = {};
        for (int row : changedRows) {
            changed[row] = true;
            for (int x = 0; x < ScreenWidth; ++x) next[row * ScreenWidth + x] ^= static_cast<uint8_t>(x * 31 + row);
        }
        const std::vector<uint32_t> want = rendererPicture(size, next.data(), lookup, false);
        const std::vector<uint32_t> got = present(size, next.data(), changed, false);
        ASSERT_TRUE(got == want) << size.w << "x" << size.h << ": " << firstDifference(got, want, size.w);
        // And back, as a moving sprite leaves its place.
        const std::vector<uint32_t> back = present(size, screen.data(), changed, false);
        ASSERT_TRUE(back == rendererPicture(size, screen.data(), lookup, false)) << size.w << "x" << size.h;
    }
}

TEST_F(WindowPicture, ANewSizeDrawsItAllWithItsBars) {
    // After a resize the caller knows of no change; the bars and picture of the new size still come.
    present(Sizes[5], screen.data(), none, true);
    for (const Size& size : {Sizes[10], Sizes[14], Sizes[0]}) {
        const std::vector<uint32_t> got = present(size, screen.data(), none, false);
        ASSERT_TRUE(got == rendererPicture(size, screen.data(), lookup, false)) << size.w << "x" << size.h;
    }
}

TEST_F(WindowPicture, PauseSignIsTheRenderersAndGoesAgainWhole) {
    for (const Size& size : {Sizes[3], Sizes[10]}) {
        present(size, screen.data(), none, true);
        const std::vector<uint32_t> paused = present(size, screen.data(), none, false, true);
        const std::vector<uint32_t> want = rendererPicture(size, screen.data(), lookup, true);
        ASSERT_TRUE(paused == want) << size.w << "x" << size.h << ": " << firstDifference(paused, want, size.w);
        // Pausing ends with a redraw of it all (the caller's everything).
        const std::vector<uint32_t> after = present(size, screen.data(), none, true);
        ASSERT_TRUE(after == rendererPicture(size, screen.data(), lookup, false)) << size.w << "x" << size.h;
    }
}

}  // namespace
