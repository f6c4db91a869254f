// The table of platform functions, one per back end (window or headless), chosen at start-up. The
// headless one lives in the core; the window one in layer/backends, handed over by the program.
#pragma once
#include <cstdint>

#include "layer/harness/options.h"
#include "layer/platform.h"

struct PlatformBackend {
    // Returns false with a reason when the back end cannot start.
    bool (*start)(const PlatformOptions& options, const char*& failure);
    uint32_t (*millis)();
    // Lets up to ms milliseconds pass (headless: exactly ms on the virtual clock).
    void (*pass)(int ms);
    // A whole wait on a real clock, calling pump as it goes; nullptr: the core's own loop over pass.
    // pump returns true when the game stood paused in it: the wait then goes on for what was left.
    void (*wait)(int ms, bool (*pump)());
    // One key poll: headless moves the clock on by 1 ms; the window sleeps only when polls come
    // faster than one a millisecond, so a polling loop never spins a core.
    void (*pollTick)();
    // Handles pending events: keys, window close.
    void (*pollEvents)();
    // Shows the screen if it changed and a display refresh has passed.
    void (*presentIfDue)();
    void (*showGraphics)();
    void (*showText)();
    // The game stands still from now (true) or goes on (false): the music holds, the window draws
    // its pause sign.
    void (*pauseChanged)(bool paused);
    bool (*audioOpen)(int rate, int bufferFrames, AudioMixFunction mix, void* user);
    void (*audioClose)();
    void (*audioLock)();
    void (*audioUnlock)();
    // Last step of the way out: devices and files closed.
    void (*shutdown)();
};

extern const PlatformBackend HeadlessBackend;

// The window was closed: ends the run (ignored while the program is already on its way out).
void platformQuitRequested(int status);
