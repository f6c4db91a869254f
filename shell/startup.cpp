// Start-up, in the order the sound kit and the hiscore file need.
#include "shell/startup.h"

#include <cstdio>
#include <string>

#include "layer/console.h"
#include "layer/file_places.h"
#include "layer/platform.h"
#include "layer/random.h"
#include "layer/sound.h"
#include "layer/video.h"
#include "shell/directory_scan.h"
#include "shell/hiscores.h"

namespace {
// The data folder and the player's folders, before anything is read.
void findFolders() {
    FilePlaces places;
    std::string error;
    if (!findFilePlaces(currentPlaceInputs(), places, error)) {
        fprintf(stderr, "dorvanto: %s\n", error.c_str());
        platformExit(1);
    }
    setFilePlaces(places);
    // A folder that cannot be made shows up when the hiscore table cannot be written into it.
    makePlayerDataFolder(error);
}
}  // namespace

void startUp() {
    findFolders();
    // The PC speaker is switched off here on the old machine; nothing on this platform sounds by itself.
    seedRandomFromClock();
    scanArenasAndModules();
    soundSetDefaults();
    const std::string configPath = soundConfigPath();
    FILE* config = configPath.empty() ? nullptr : fopen(configPath.c_str(), "rb");
    if (!config) {
        consolePut("Run TONEPREP.EXE\r\n");
        platformExit(1);
    }
    fclose(config);
    soundLoadConfig(configPath.c_str());
    soundForbidEms = 0;
    soundInit();
    soundOpenChannels(12);
    // The tunes the game cannot play are found once the title is on show (see runTitleScreen):
    // reading all of them takes longer than the rest of the start-up together.
    loadHiscoresAtStartUp(playerFilePath("dorvanto.dat").c_str());
    if (!allocateBuffers()) {
        consolePut("Perusmuisti ei riit\x84 joukkiolle.\r\n");
        soundClose();
        platformExit(1);
    }
    consolePut("Loading Dorvanto...Please wait\r\n");
    setGraphicsMode();
}
