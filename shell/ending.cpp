// The ending after the eleventh level: its own picture and music until a key.
#include "layer/console.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/video.h"
#include "play/current_music.h"
#include "shell/end_screens.h"

void showEnding() {
    drawToBackBuffer = 0;
    fadeOut(5);
    startCurrentMusic("hirvar.s3m");
    clearScreen(0);
    blackPalette();
    loadPcx("lopetus.pcx");
    restoreKeyboard();
    discardKeys();
    fadeIn(5);
    while (!keyAvailable()) delayMs(10);
    discardKeys();
    stopCurrentMusic();
}
