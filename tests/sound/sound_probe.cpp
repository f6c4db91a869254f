// A test-only program: starts the sound kit in the game's start-up order, then plays modules as told.
//   sound_probe ACTION... -- PLATFORM-OPTIONS...
// Actions: play:FILE:MS (start, let it play MS, stop), start:FILE (left playing), stop (the one last
// started), sleep:MS, close, keyboard (the game's keyboard handler installed, as during a game),
// signal:N (signal N arrives, as from elsewhere; the next pump point takes the way out).
// Ends through platformExit(0). On every way out it reports on stdout whether the kit was closed by then.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/keyboard.h"
#include "layer/platform.h"
#include "layer/sound.h"
#include "layer/sound_kit.h"

// Registered before the kit's own hook, so it runs after it (newest first).
static void reportKit() {
    printf("kit %s at exit\n", soundKitOpen() ? "still open" : "closed");
    fflush(stdout);
}

int main(int argc, char** argv) {
    int split = argc;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--") == 0) {
            split = i;
            break;
        }
    std::vector<char*> platformArgs{argv[0]};
    for (int i = split + 1; i < argc; ++i) platformArgs.push_back(argv[i]);
    platformArgs.push_back(nullptr);
    platformStart(static_cast<int>(platformArgs.size()) - 1, platformArgs.data(), {.window = &WindowBackend, .modules = &OpenmptModules});

    platformAtExit(reportKit);
    soundSetDefaults();
    soundLoadConfig("midas.cfg");
    soundForbidEms = 0;
    soundInit();
    soundOpenChannels(12);

    ModuleHandle current = nullptr;
    for (int i = 1; i < split; ++i) {
        std::string action = argv[i];
        if (action.rfind("play:", 0) == 0) {
            size_t colon = action.rfind(':');
            std::string file = action.substr(5, colon - 5);
            ModuleHandle music = startMusic(file.c_str());
            platformSleep(atoi(action.c_str() + colon + 1));
            stopMusic(music);
        } else if (action.rfind("start:", 0) == 0) {
            current = startMusic(action.c_str() + 6);
        } else if (action == "stop") {
            stopMusic(current);
        } else if (action.rfind("sleep:", 0) == 0) {
            platformSleep(atoi(action.c_str() + 6));
        } else if (action == "keyboard") {
            installKeyboard();
        } else if (action == "close") {
            soundClose();
        } else if (action.rfind("signal:", 0) == 0) {
            raise(atoi(action.c_str() + 7));
        }
    }
    platformExit(0);
}
