// The statistics screen: four counters per player over "gamestat.pcx", which carries the labels.
#include "layer/console.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "shell/end_screens.h"

void showStatistics() {
    drawToBackBuffer = 0;
    clearScreen(0);
    blackPalette();
    loadPcx("gamestat.pcx");
    textColour(5);
    for (int p = 0; p < gameSettings.playerCount && p < PlayerSlots; ++p) {
        const PlayerState& player = players[p];
        gotoXY(9 + 13 * p, 9);
        consolePrintf("%04i", player.score);
        gotoXY(10 + 13 * p, 13);
        consolePrintf("%03lu", static_cast<unsigned long>(player.grenadesThrown));
        gotoXY(9 + 13 * p, 18);
        consolePrintf("%04i", player.itemsCollected);
        gotoXY(11 + 13 * p, 24);
        consolePrintf("%02i", player.hitCount);
    }
    fadeIn(5);
    // A key still held from the game must not end this screen.
    restoreKeyboard();
    while (!keyAvailable()) delayMs(10);
    discardKeys();
    fadeOut(5);
}
