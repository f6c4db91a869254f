// The window back end (SDL2): one resizable window, the real clock, key events by key position,
// and the audio device. The frame is shown sharp and at 4:3: each pixel repeated a whole number of
// times per axis on the CPU into one streaming texture, then one linear scale into the letterboxed
// 4:3 rectangle. Where that would be drawn on the CPU anyway (OpenGL only a software rasterizer, or
// no accelerated renderer), the same picture goes straight into the window's own pixels, and only the
// rows that changed are drawn and sent again.
#include <SDL2/SDL.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "codepage/cp437.h"
#include "layer/backends/backends.h"
#include "layer/backends/window_input.h"
#include "layer/backends/window_surface.h"
#include "layer/frame_scale.h"
#include "layer/harness/png_shot.h"
#include "layer/key_events.h"
#include "layer/palette.h"
#include "layer/pause.h"
#include "layer/video.h"

// The game's icon, 64x64 RGBA, made by the icon tool from data/icon/dorvanto.icon.
extern const int window_icon_size;
extern const uint8_t window_icon_rgba[];

namespace {

bool squarePixels = false;
bool fullscreen = false;
uint64_t startTicks = 0;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
// The frame, already repeated by frameFactors; made anew when the window's size asks for others.
SDL_Texture* frame = nullptr;
FrameFactors frameFactors{0, 0};
// Whether frame holds the whole picture shown last, so that only changed rows need to go up again.
bool frameFilled = false;
// Drawing into the window's own pixels instead of through renderer and frame.
bool ownPixels = false;
bool windowShown = false;
bool redrawNeeded = true;
uint64_t lastPresent = 0;
int refreshRate = 60;
uint8_t shownScreen[ScreenBytes];
bool changedRows[ScreenHeight];
PaletteEntry shownRegisters[256];
SDL_AudioDeviceID audioDevice = 0;
AudioMixFunction mixer = nullptr;
void* mixerUser = nullptr;

// DORVANTO_WINDOW_STATS=MS (the window cost benchmark): from MS on the platform's clock the presents
// and the CPU time of the whole process are counted, and at the way out one line on stderr gives them,
// with the time from the program's start to its first frame that is not all black.
const auto programStart = std::chrono::steady_clock::now();
struct WindowStats {
    bool wanted = false;
    uint64_t fromMs = 0;
    bool counting = false;
    uint64_t countFromMs = 0;
    double cpuAtStart = 0;
    long presents = 0;
    double firstPictureMs = -1;
    double firstPictureCpuMs = -1;  // the CPU time the process took to get there
};
WindowStats stats;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void countPresent(const uint32_t lookup[256]) {
    if (!stats.wanted) return;
    if (stats.firstPictureMs < 0) {
        for (int i = 0; i < ScreenBytes; ++i)
            if ((lookup[shownScreen[i]] & 0xFFFFFFu) != 0) {
                stats.firstPictureMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
                stats.firstPictureCpuMs = cpuSeconds() * 1000.0;
                break;
            }
    }
    const uint64_t now = SDL_GetTicks64() - startTicks;
    if (!stats.counting && now >= stats.fromMs) {
        stats.counting = true;
        stats.countFromMs = now;
        stats.cpuAtStart = cpuSeconds();
        return;
    }
    if (stats.counting) ++stats.presents;
}

void reportStats() {
    if (!stats.wanted) return;
    const double seconds = static_cast<double>(SDL_GetTicks64() - startTicks - stats.countFromMs) / 1000.0;
    const double cpu = stats.counting ? cpuSeconds() - stats.cpuAtStart : 0;
    fprintf(stderr,
            "window stats: %.3f s counted, %.3f s of CPU, %ld presents, first picture at %.1f ms, %.1f ms of CPU "
            "to it\n",
            stats.counting ? seconds : 0.0, cpu, stats.presents, stats.firstPictureMs, stats.firstPictureCpuMs);
}

void readRefreshRate() {
    SDL_DisplayMode mode;
    // Virtual displays report 0.
    refreshRate =
        (window && SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) ? mode.refresh_rate : 60;
}

bool start(const PlatformOptions& options, const char*& failure) {
    squarePixels = options.squarePixels;
    fullscreen = options.fullscreen;
    // Ctrl+C and SIGTERM are ours: they end the game through its shutdown path.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        static std::string reason;
        reason = std::string("cannot open a window (") + SDL_GetError() + "); --headless runs without one";
        failure = reason.c_str();
        return false;
    }
    // Without a display SDL falls back to an invisible driver; a player would face a silent game.
    // Those drivers serve only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) && !(asked && *asked)) {
        SDL_Quit();
        failure = "cannot open a window (no display); --headless runs without one";
        return false;
    }
    startTicks = SDL_GetTicks64();
    if (const char* from = getenv("DORVANTO_WINDOW_STATS"); from && *from) {
        stats.wanted = true;
        stats.fromMs = strtoull(from, nullptr, 10);
    }
    windowInputStart();
    return true;
}

uint32_t millis() { return static_cast<uint32_t>(SDL_GetTicks64() - startTicks); }

void pass(int ms) {
    // Short slices, so that events and presents are handled while a long wait runs.
    if (ms > 0) SDL_Delay(static_cast<Uint32>(std::min(ms, 4)));
}

// What the last wait slept beyond its deadline; the next wait is that much shorter, so a run of
// short waits (a fade's 64 steps of 3 ms) keeps its total length. Time spent working between
// waits is never taken back.
uint64_t oversleep = 0;
uint64_t lastWaitEnd = 0;

void wait(int ms, bool (*pump)()) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t length = static_cast<uint64_t>(ms) * frequency / 1000u;
    // What is owed belongs to a run of waits; after a pause of its own it is forgotten.
    if (SDL_GetPerformanceCounter() - lastWaitEnd > frequency / 50u) oversleep = 0;
    const uint64_t credit = std::min(oversleep, length);
    oversleep -= credit;
    uint64_t deadline = SDL_GetPerformanceCounter() + length - credit;
    // A pause inside the wait does not count against it: the wait resumes where it stood.
    auto pumpAndResume = [&]() {
        const uint64_t before = SDL_GetPerformanceCounter();
        if (pump()) {
            deadline += SDL_GetPerformanceCounter() - before;
            oversleep = 0;
        }
    };
    pumpAndResume();
    for (;;) {
        const uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) {
            // At most 25 ms owed: enough to pay back one slow present (a software renderer takes
            // 10-20 ms, which would stretch a fade of 3 ms steps by a fifth), yet never a real stall.
            oversleep = std::min(oversleep + (now - deadline), frequency / 40u);
            lastWaitEnd = now;
            return;
        }
        const uint64_t leftUs = (deadline - now) * 1000000u / frequency;
        // Long stretches in slices of a few milliseconds, so events and presents go on; the last
        // part in one short sleep. Never a busy loop.
        if (leftUs > 2000)
            SDL_Delay(static_cast<Uint32>(std::min<uint64_t>(4, leftUs / 1000 - 1)));
        else
            std::this_thread::sleep_for(std::chrono::microseconds(leftUs));
        pumpAndResume();
    }
}

uint64_t lastPoll = 0;

void pollTick() {
    const uint64_t now = SDL_GetTicks64();
    if (now == lastPoll) SDL_Delay(1);
    lastPoll = SDL_GetTicks64();
}

void setWindowIcon() {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(window_icon_rgba), window_icon_size, window_icon_size,
                                           32, window_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

bool renderDriverAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked && *asked;
}

// A machine with no graphics device to drive (no DRM node, no NVIDIA device) has only a software
// rasterizer behind OpenGL: then OpenGL is not even started, which would take longer than all the
// rest of the start-up together just to find that out.
bool noGraphicsDevice() {
#ifdef __linux__
    struct stat node;
    return stat("/dev/dri", &node) != 0 && stat("/dev/nvidiactl", &node) != 0;
#else
    return false;
#endif
}

// Whether the renderer SDL chose draws on the CPU after all: Mesa's software rasterizers behind
// OpenGL (virtual machines, remote desktops, machines without a graphics driver), SDL's software
// renderer or another without acceleration. A renderer asked for by name (SDL_RENDER_DRIVER) is kept.
bool drawsInSoftware(SDL_Renderer* chosen) {
    if (renderDriverAsked()) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(chosen, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    if (!info.name || strncmp(info.name, "opengl", 6) != 0) return false;
    // The OpenGL renderers leave their context current once made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    const unsigned GlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(GlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (strstr(name, soft)) return true;
    return false;
}

// The streaming texture for these factors (linear, for the one scale to the window); false when it
// cannot be had, the old one then stays.
bool makeFrameTexture(FrameFactors factors) {
    SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          ScreenWidth * factors.across, ScreenHeight * factors.down);
    if (!made) return false;
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    if (frame) SDL_DestroyTexture(frame);
    frame = made;
    frameFactors = factors;
    frameFilled = false;
    return true;
}

void createWindow() {
    const int baseHeight = squarePixels ? 200 : 240;
    SDL_Rect usable{0, 0, 1280, 960};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The largest whole multiple that leaves some desktop around the window.
    int factor = std::min(usable.w * 9 / 10 / 320, usable.h * 9 / 10 / baseHeight);
    factor = std::max(factor, 1);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Dorvanto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * factor,
                              baseHeight * factor, flags);
    if (!window) return;
    // No vsync: a present must never hold up a wait (also when the environment asks for it).
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    if (!renderDriverAsked() && noGraphicsDevice()) {
        windowSurfacePrepare();
        ownPixels = windowSurfaceStart(window);
    }
    if (!ownPixels) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return;
        if (drawsInSoftware(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            windowSurfacePrepare();
            ownPixels = windowSurfaceStart(window);
            // Else SDL's software renderer, or keep the window with any: a slow picture beats none.
            if (!ownPixels) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            if (!ownPixels && !renderer) renderer = SDL_CreateRenderer(window, -1, 0);
            if (!ownPixels && !renderer) return;
        }
    }
    // After the renderer, which may make the window anew for its own kind of drawing: room for the
    // whole 4:3 picture at its smallest, square pixels or not, and the game's icon.
    SDL_SetWindowMinimumSize(window, 320, 240);
    setWindowIcon();
    if (renderer) makeFrameTexture(frameFactorsFor(1, 1));
    readRefreshRate();
    // The game has no use for a mouse: no pointer over its picture.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
}

void showGraphics() {
    if (!window) {
        createWindow();
        if (!window || (!ownPixels && (!renderer || !frame))) {
            // Playing blind is no use: say why and leave through the shutdown path.
            fprintf(stderr, "cannot open a window (%s); --headless runs without one\n", SDL_GetError());
            platformExit(1);
        }
    } else {
        SDL_ShowWindow(window);
    }
    windowShown = window != nullptr;
    windowInputShown(windowShown);
    redrawNeeded = true;
}

void showText() {
    if (window) SDL_HideWindow(window);
    windowShown = false;
    windowInputShown(false);
}

void pauseChanged(bool paused) {
    // The device plays silence meanwhile; the music goes on from where it held.
    if (audioDevice) SDL_PauseAudioDevice(audioDevice, paused ? 1 : 0);
    redrawNeeded = true;
}

SDL_Rect pictureRect() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const PictureRect r = pictureRectFor(w, h, squarePixels);
    return {r.x, r.y, r.w, r.h};
}

// everything: the whole picture, else only the rows in changedRows.
void render(bool everything) {
    uint32_t lookup[256];
    for (int i = 0; i < 256; i++) {
        const PaletteEntry& e = shownRegisters[i];
        lookup[i] = 0xFF000000u | (static_cast<uint32_t>(widenColour(e.red)) << 16) |
                    (static_cast<uint32_t>(widenColour(e.green)) << 8) | widenColour(e.blue);
    }
    if (ownPixels) {
        windowSurfacePresent(window, shownScreen, lookup, changedRows, everything, squarePixels, gamePaused());
        countPresent(lookup);
        return;
    }
    const SDL_Rect target = pictureRect();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (target.w <= 0 || target.h <= 0) {
        SDL_RenderPresent(renderer);
        return;
    }
    const FrameFactors wanted = frameFactorsFor(target.w, target.h);
    if (wanted.across != frameFactors.across || wanted.down != frameFactors.down) {
        // Too large a texture for this renderer: the largest that works along the way down.
        FrameFactors tried = wanted;
        while (!makeFrameTexture(tried) && (tried.across > 1 || tried.down > 1))
            tried = {std::max(1, tried.across / 2), std::max(1, tried.down / 2)};
    }
    // The texture keeps what it was given: only runs of changed rows go up again.
    const bool whole = everything || !frameFilled;
    // Until all of it went up: a lock that fails halfway leaves the texture to be sent whole next time.
    frameFilled = false;
    for (int from = 0; from < ScreenHeight;) {
        if (!whole && !changedRows[from]) {
            ++from;
            continue;
        }
        int to = from + 1;
        while (to < ScreenHeight && (whole || changedRows[to])) ++to;
        const SDL_Rect band{0, from * frameFactors.down, ScreenWidth * frameFactors.across,
                            (to - from) * frameFactors.down};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(frame, &band, &pixels, &pitch) != 0) return;
        scaleFrameRows(shownScreen, lookup, frameFactors, from, to, pixels, pitch);
        SDL_UnlockTexture(frame);
        from = to;
    }
    frameFilled = true;
    SDL_RenderCopy(renderer, frame, nullptr, &target);
    if (gamePaused()) drawPauseSign(renderer, target);
    SDL_RenderPresent(renderer);
    countPresent(lookup);
}

void presentIfDue() {
    if (!windowShown || (!ownPixels && (!renderer || !frame))) return;
    // Nothing to see: drawn whole when it shows again.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
        redrawNeeded = true;
        return;
    }
    const uint64_t now = SDL_GetTicks64();
    if (!redrawNeeded && (now - lastPresent) * static_cast<uint64_t>(refreshRate) < 1000u) return;
    // A picture the same as the one on show is not sent again.
    const bool everything = redrawNeeded || memcmp(shownRegisters, colourRegisters(), sizeof shownRegisters) != 0;
    bool changed = everything;
    for (int y = 0; y < ScreenHeight; ++y) {
        const size_t at = static_cast<size_t>(y) * ScreenWidth;
        changedRows[y] = memcmp(shownScreen + at, Screen + at, ScreenWidth) != 0;
        changed = changed || changedRows[y];
    }
    if (!changed) return;
    memcpy(shownScreen, Screen, ScreenBytes);
    memcpy(shownRegisters, colourRegisters(), sizeof shownRegisters);
    redrawNeeded = false;
    lastPresent = now;
    render(everything);
}

void toggleFullscreen() {
    if (!window) return;
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    redrawNeeded = true;
}

void pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (windowInputEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT: platformQuitRequested(0); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
                    readRefreshRate();
                redrawNeeded = true;
                break;
            case SDL_KEYDOWN: {
                const SDL_Scancode sc = e.key.keysym.scancode;
                // Alt+Enter, and F11 as elsewhere on this desktop, switch full screen; the game never sees them.
                if (((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) ||
                    sc == SDL_SCANCODE_F11) {
                    if (!e.key.repeat) toggleFullscreen();
                    break;
                }
                InputEvent key;
                key.kind = InputEvent::KeyDown;
                key.scancode = sc;
                key.numLock = (e.key.keysym.mod & KMOD_NUM) != 0;
                key.repeat = e.key.repeat != 0;
                applyInputEvent(key);
                break;
            }
            case SDL_KEYUP: {
                InputEvent key;
                key.kind = InputEvent::KeyUp;
                key.scancode = e.key.keysym.scancode;
                applyInputEvent(key);
                break;
            }
            case SDL_TEXTINPUT: {
                const std::string text = e.text.text;
                size_t pos = 0;
                while (pos < text.size()) {
                    const int c = unicodeToCp437(nextUtf8(text, pos));
                    if (c <= 0) continue;
                    InputEvent typed;
                    typed.kind = InputEvent::Typed;
                    typed.character = c;
                    applyInputEvent(typed);
                }
                break;
            }
            default: break;
        }
    }
}

void audioCallback(void*, Uint8* stream, int length) {
    memset(stream, 0, static_cast<size_t>(length));
    if (mixer) mixer(reinterpret_cast<int16_t*>(stream), length / 4, mixerUser);
}

void audioClose() {
    if (audioDevice) {
        SDL_CloseAudioDevice(audioDevice);
        audioDevice = 0;
    }
    mixer = nullptr;
}

bool audioOpen(int rate, int bufferFrames, AudioMixFunction mix, void* user) {
    audioClose();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    int samples = 1;
    while (samples < bufferFrames && samples < 32768) samples <<= 1;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(samples);
    want.callback = audioCallback;
    mixer = mix;
    mixerUser = user;
    // No changes allowed: SDL converts to what the device takes.
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audioDevice) {
        mixer = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void audioLock() {
    if (audioDevice) SDL_LockAudioDevice(audioDevice);
}
void audioUnlock() {
    if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}

void shutdown() {
    reportStats();
    audioClose();
    windowInputStop();
    windowSurfaceStop();
    ownPixels = false;
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    frame = nullptr;
    frameFactors = {0, 0};
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

}  // namespace

const PlatformBackend WindowBackend = {
    .start = start,
    .millis = millis,
    .pass = pass,
    .wait = wait,
    .pollTick = pollTick,
    .pollEvents = pollEvents,
    .presentIfDue = presentIfDue,
    .showGraphics = showGraphics,
    .showText = showText,
    .pauseChanged = pauseChanged,
    .audioOpen = audioOpen,
    .audioClose = audioClose,
    .audioLock = audioLock,
    .audioUnlock = audioUnlock,
    .shutdown = shutdown,
};
