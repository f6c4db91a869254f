// Start-up, in the order the sound kit and the hiscore file need.
#include "shell/startup.h"

#include <cstdio>

#include "layer/console.h"
#include "layer/platform.h"
#include "layer/random.h"
#include "layer/sound.h"
#include "layer/video.h"
#include "shell/directory_scan.h"
#include "shell/hiscores.h"

void startUp() {
    // The PC speaker is switched off here on the old machine; nothing on this platform sounds by itself.
    seedRandomFromClock();
    scanArenasAndModules();
    soundSetDefaults();
    FILE* config = fopen("midas.cfg", "rb");
    if (!config) {
        consolePut("Run TONEPREP.EXE\r\n");
        platformExit(1);
    }
    fclose(config);
    soundLoadConfig("midas.cfg");
    soundForbidEms = 0;
    soundInit();
    soundOpenChannels(12);
    if (!readHiscoreFile()) {
        setHiscoreDefaults(hiscoreTable);
        writeHiscoreFile();
    }
    registerHiscoreSaveHook();
    if (!allocateBuffers()) {
        consolePut("Perusmuisti ei riit\x84 joukkiolle.\r\n");
        soundClose();
        platformExit(1);
    }
    consolePut("Loading Dorvanto...Please wait\r\n");
    setGraphicsMode();
}
