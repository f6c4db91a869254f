// The hiscore screen (title key "3" and after every game) and the name entry after a Team game.
#include <cstring>

#include "layer/console.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/scan_codes.h"
#include "layer/video.h"
#include "play/current_music.h"
#include "play/game_state.h"
#include "shell/hiscores.h"

void showHiscoreTable() {
    startCurrentMusic("naks.s3m");
    fadeOut(5);
    clearScreen(0);
    loadPcx("hiscore.pcx");
    textColour(12);
    gotoXY(17, 10);
    consolePut("Tiimipeli");
    for (int i = 0; i < HiscoreRows; ++i) {
        const HiscoreEntry& row = hiscoreTable.rows[i];
        gotoXY(14, 11 + i);
        textColour(13);
        consolePrintf("%03i ", static_cast<int>(static_cast<int16_t>(row.score)));
        textColour(5);
        // One byte at a time, so a zero byte shows as a blank cell instead of ending the name.
        for (int c = 0; c < HiscoreNameLength; ++c) consolePrintf("%c", row.name[c]);
    }
    fadeIn(5);
    // Polled without a pause; each look is a pump point of the platform, so the window stays alive.
    while (!keyAvailable()) {
    }
    discardKeys();
    fadeToGrey(5);
    fadeOut(5);
    stopCurrentMusic();
    writeHiscoreFile();
}

namespace {
void typeName(HiscoreEntry& row) {
    int length = 0;
    for (;;) {
        const int code = readKey();
        if (code == ConsoleKey::Enter) return;
        if (code > 31 && length < HiscoreNameLength) {
            row.name[length] = static_cast<char>(code);
            consolePrintf("%c", code);
            ++length;
        } else if (code == ConsoleKey::Backspace && length > 0) {
            row.name[length - 1] = ' ';
            consolePut("\b \b");
            --length;
        }
    }
}

void takeRow(int player, int k) {
    blackPalette();
    clearScreen(0);
    loadPcx("hiscore.pcx");
    gotoXY(11, 7);
    textColour(13);
    consolePut("Player ");
    textColour(15);
    consolePrintf("%i ", player + 1);
    textColour(13);
    consolePut(" Scoring!");
    fadeIn(5);
    const uint16_t score = static_cast<uint16_t>(players[player].score);
    gotoXY(11, 10);
    textColour(5);
    consolePrintf("%04i ", static_cast<int>(players[player].score));
    textColour(13);
    for (int j = HiscoreRows - 2; j >= k; --j) hiscoreTable.rows[j + 1] = hiscoreTable.rows[j];
    hiscoreTable.rows[k].score = score;
    memset(hiscoreTable.rows[k].name, ' ', HiscoreNameLength);
    typeName(hiscoreTable.rows[k]);
    fadeOut(5);
}
}  // namespace

void enterHiscores() {
    for (int p = 0; p < PlayerSlots; ++p) {
        for (int k = 0; k < HiscoreRows; ++k) {
            if (gameSettings.gameMode != Team) continue;
            // Unsigned, so a score past 32767 still beats every smaller one; a tie keeps the old entry.
            if (static_cast<uint16_t>(players[p].score) <= hiscoreTable.rows[k].score) continue;
            takeRow(p, k);
            break;
        }
    }
}
