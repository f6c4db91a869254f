// A small program over the layer for the tests that need a whole run: the first argument picks a
// scripted sequence, the rest is the platform's own command line.
#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layer/backends/backends.h"
#include "layer/console.h"
#include "layer/fatal.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/platform.h"
#include "layer/random.h"
#include "layer/video.h"

namespace {

void firstHook() { printf("first hook\n"); }
void secondHook() {
    printf("second hook\n");
    platformExit(7);
}
void errorHook() { fprintf(stderr, "hook ran\n"); }

void mixRamp(int16_t* frames, int count, void* user) {
    int* counter = static_cast<int*>(user);
    for (int i = 0; i < count; i++) {
        frames[2 * i] = static_cast<int16_t>(*counter);
        frames[2 * i + 1] = static_cast<int16_t>(-*counter);
        ++*counter;
    }
}

void waitForever() {
    for (;;) delayMs(10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const char* scenario = argv[1];
    // The platform sees the program name and everything after the scenario.
    argv[1] = argv[0];
    platformStart(argc - 1, argv + 1, {.window = &WindowBackend, .modules = &OpenmptModules});

    if (!strcmp(scenario, "text")) {
        consolePut("Run TONEPREP.EXE\r\n");
        platformExit(0);
    }
    if (!strcmp(scenario, "colours")) {
        textColour(14);
        consolePut("A");
        textColour(7);
        consolePut("B\r\n");
        consolePrintf("%c%c\r\n", 132, 148);
        platformExit(0);
    }
    if (!strcmp(scenario, "leftcolour")) {
        // Ends with a colour still set, and moves the cursor.
        gotoXY(5, 3);
        textColour(12);
        textBackground(1);
        consolePut("x");
        platformExit(0);
    }
    if (!strcmp(scenario, "trace")) {
        // Writes to the trace stream and leaves its flushing to the way out.
        FILE* trace = platformTraceStream();
        if (!trace) return 67;
        fprintf(trace, "{\"frame\":1}\n");
        delayMs(100);
        fprintf(trace, "{\"frame\":2}\n");
        for (;;) platformPump();
    }
    if (!strcmp(scenario, "textmode")) {
        // Text drawn in the graphics mode, then the way back to text mode and one word after it.
        allocateBuffers();
        setGraphicsMode();
        gotoXY(10, 5);
        consolePut("x");
        setTextMode();
        consolePut("Bye");
        platformExit(0);
    }
    if (!strcmp(scenario, "hooks")) {
        platformAtExit(firstHook);
        platformAtExit(secondHook);
        platformExit(0);
    }
    if (!strcmp(scenario, "fatal")) {
        platformAtExit(errorHook);
        allocateBuffers();
        setGraphicsMode();
        installKeyboard();
        fatalError("Unknown module format");
    }
    if (!strcmp(scenario, "missing")) {
        platformAtExit(errorHook);
        allocateBuffers();
        setGraphicsMode();
        loadPcx("no-such-picture.pcx");
        return 0;
    }
    if (!strcmp(scenario, "picture")) {
        // The picture to show comes from the environment: the command line is the platform's.
        const char* file = getenv("PROBE_PICTURE");
        if (!file || !allocateBuffers()) return 65;
        setGraphicsMode();
        blackPalette();
        loadPcx(file);
        fadeIn(3);
        waitForever();
    }
    if (!strcmp(scenario, "fade")) {
        // One fade with 1 ms steps from time 0, so a shot at MS shows the registers after MS steps.
        const char* kind = getenv("PROBE_FADE");
        if (!kind || !allocateBuffers()) return 65;
        setGraphicsMode();
        blackPalette();
        // PROBE_FADE_MS: another step pause (the window's timing), 1 ms by default.
        const char* stepText = getenv("PROBE_FADE_MS");
        const int16_t step = static_cast<int16_t>(stepText ? atoi(stepText) : 1);
        const uint32_t start = platformMillis();
        if (!strcmp(kind, "in")) {
            StoredPalette[0] = {63, 10, 0};
            StoredPalette[1] = {20, 50, 60};
            setPaletteEntry(1, 40, 40, 40);
            fadeIn(step);
        } else if (!strcmp(kind, "out")) {
            setPaletteEntry(0, 63, 63, 63);
            fadeOut(step);
        } else {
            setPaletteEntry(0, 30, 0, 0);
            fadeToGrey(step);
        }
        // The console draws into the screen in the graphics mode; the test reads stdout.
        printf("fade took %u\n", platformMillis() - start);
        waitForever();
    }
    if (!strcmp(scenario, "random")) {
        // Random pixels every 10 ms; typed keys are printed on the graphics console.
        if (!allocateBuffers()) return 65;
        seedRandomFromClock();
        setGraphicsMode();
        for (;;) {
            for (int i = 0; i < 50; i++) putPixel(nextRandom() % 320, nextRandom() % 200, static_cast<uint8_t>(nextRandom()));
            while (keyAvailable()) {
                const int key = readKey();
                gotoXY(1, 1);
                consolePrintf("key %3d", key);
            }
            delayMs(10);
        }
    }
    if (!strcmp(scenario, "restore")) {
        // Holds the handler until a key goes down, then gives it back and says when that happened.
        installKeyboard();
        while (keysDown == 0) platformPump();
        consolePrintf("down at %u\n", platformMillis());
        restoreKeyboard();
        consolePrintf("restored at %u\n", platformMillis());
        platformExit(0);
    }
    if (!strcmp(scenario, "keys")) {
        // Prints every console key code until Esc.
        for (;;) {
            const int key = readKey();
            consolePrintf("%d ", key);
            if (key == 27) break;
        }
        consolePut("\n");
        platformExit(0);
    }
    if (!strcmp(scenario, "held")) {
        // While the handler is installed, prints the held entries at each change, until Esc is held.
        installKeyboard();
        int lastCount = -1;
        while (!KeyState[1]) {
            if (keysDown != lastCount) {
                lastCount = keysDown;
                consolePrintf("%u:", platformMillis());
                for (int i = 0; i < 128; i++)
                    if (KeyState[i]) consolePrintf(" %d", i);
                consolePut("\n");
            }
            platformPump();
        }
        // The console saw none of it.
        consolePrintf("console %s\n", keyAvailable() ? "has keys" : "empty");
        platformExit(0);
    }
    if (!strcmp(scenario, "audio")) {
        static int counter = 0;
        if (!platformAudioOpen(8000, 256, mixRamp, &counter)) return 66;
        waitForever();
    }
    if (!strcmp(scenario, "signal")) {
        // A signal only sets a flag; the next pump point ends the run through the shutdown path.
        platformAtExit(errorHook);
        raise(SIGTERM);
        consolePut("after the signal\n");
        waitForever();
    }
    if (!strcmp(scenario, "close")) {
        // The window's close button, as the window system reports it (run with a dummy video driver).
        platformAtExit(errorHook);
        allocateBuffers();
        setGraphicsMode();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        waitForever();
    }
    if (!strcmp(scenario, "windowkeys")) {
        // Key events as the window system delivers them (run with a dummy video driver): typed text,
        // a grey arrow, Alt+Enter (the full-screen switch, not a key for the game), Esc.
        allocateBuffers();
        setGraphicsMode();
        auto key = [](Uint32 type, SDL_Scancode code, Uint16 mod) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.scancode = code;
            e.key.keysym.mod = mod;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        };
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        strcpy(text.text.text, "a\xc3\xa4\xe2\x82\xac");  // a, ä and a euro sign the code page lacks
        SDL_PushEvent(&text);
        key(SDL_KEYDOWN, SDL_SCANCODE_UP, 0);
        key(SDL_KEYUP, SDL_SCANCODE_UP, 0);
        key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
        key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
        key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NUM);  // NumLock on: the digit comes as text only
        key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0);
        for (;;) {
            const int code = readKey();
            printf("%d ", code);
            if (code == 27) break;
        }
        // With the handler installed the same events reach only KeyState.
        installKeyboard();
        key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, 0);
        SDL_PushEvent(&text);
        delayMs(10);
        printf("| %d %d %s\n", KeyState[28], keysDown, keyAvailable() ? "keys" : "none");
        fflush(stdout);
        platformExit(0);
    }
    if (!strcmp(scenario, "windowframe")) {
        // The window as the window system sees it (run with a dummy video driver): its smallest inside,
        // and full screen switched by F11 and by Alt+Enter, keys the game never sees.
        allocateBuffers();
        setGraphicsMode();
        installKeyboard();
        SDL_Window* window = nullptr;
        for (Uint32 id = 0; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
        if (!window) {
            printf("no window\n");
            platformExit(1);
        }
        int w = 0, h = 0;
        SDL_GetWindowMinimumSize(window, &w, &h);
        printf("min %dx%d", w, h);
        auto full = [&]() { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ? " full" : " window"; };
        auto press = [&](SDL_Scancode code, Uint16 mod) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = code;
            e.key.keysym.mod = mod;
            e.key.state = SDL_PRESSED;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
            delayMs(10);
            printf("%s", full());
        };
        printf("%s", full());
        press(SDL_SCANCODE_F11, 0);
        press(SDL_SCANCODE_F11, 0);
        press(SDL_SCANCODE_RETURN, KMOD_LALT);
        press(SDL_SCANCODE_F11, 0);
        // F11 held: the repeats switch nothing.
        SDL_Event repeat{};
        repeat.type = SDL_KEYDOWN;
        repeat.key.keysym.scancode = SDL_SCANCODE_F11;
        repeat.key.state = SDL_PRESSED;
        SDL_PushEvent(&repeat);
        repeat.key.repeat = 1;
        SDL_PushEvent(&repeat);
        SDL_PushEvent(&repeat);
        delayMs(10);
        printf("%s | %d\n", full(), keysDown);
        fflush(stdout);
        platformExit(0);
    }
    if (!strcmp(scenario, "clock")) {
        // Prints the virtual time after a wait, a poll and a frame copy.
        allocateBuffers();
        delayMs(250);
        consolePrintf("%u ", platformMillis());
        platformPump();
        consolePrintf("%u ", platformMillis());
        copyToScreen(9);
        consolePrintf("%u\n", platformMillis());
        platformExit(0);
    }
    return 64;
}
