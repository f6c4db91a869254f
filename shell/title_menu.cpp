// The title menu: five setting rows, a "->" cursor, arrows to change, number keys to leave.
#include "shell/title_menu.h"

#include "layer/console.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/platform.h"
#include "layer/scan_codes.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "shell/directory_scan.h"
#include "shell/title_texture.h"

int16_t menuCursorRow = 0;

namespace {
constexpr int CursorColumn = 7;
// Whether the Battle music has been rid of the tunes the game cannot play.
bool tunesChecked = false;
constexpr int FirstPanelRow = 21;

void printAt(int column, int row, int colour, const char* text) {
    gotoXY(column, row);
    textColour(colour);
    consolePut(text);
}

// The fewest commandos a mode plays with: a battle needs two.
int fewestPlayers(GameMode mode) { return mode == Battle ? 2 : 1; }

// Team mode shows the rows down to the speed, Battle mode the arena and the music as well.
int lastMenuRow(GameMode mode) { return mode == Battle ? 4 : 2; }

// Wraps a list index; an empty list stays at 0.
int16_t stepIndex(int16_t value, int direction, int16_t count) {
    int next = value + direction;
    if (direction > 0 && next >= count) next = 0;
    if (direction < 0 && next < 0) next = count > 0 ? count - 1 : 0;
    return static_cast<int16_t>(next);
}
}  // namespace

void changeSetting(int row, int direction) {
    GameSettings& s = gameSettings;
    switch (row) {
        case 0: {
            int count = s.playerCount + direction;
            if (count > 3) count = fewestPlayers(s.gameMode);
            if (count < fewestPlayers(s.gameMode)) count = 3;
            s.playerCount = static_cast<int8_t>(count);
            break;
        }
        case 1:
            // Two modes: either way goes to the other one.
            if (direction != 0) s.gameMode = s.gameMode == Team ? Battle : Team;
            break;
        case 2: {
            int speed = s.speed + direction;
            if (speed > 99) speed = 1;
            if (speed < 1) speed = 99;
            s.speed = static_cast<int8_t>(speed);
            break;
        }
        case 3: s.arenaIndex = stepIndex(s.arenaIndex, direction, arenaCount); break;
        case 4: s.musicIndex = stepIndex(s.musicIndex, direction, moduleCount); break;
        default: break;
    }
    // A battle needs at least two; going back to Team keeps the count.
    if (s.gameMode == Battle && s.playerCount == 1) s.playerCount = 2;
    // A network game has one player on each machine, no more and no fewer.
    if (const int machines = platformNetworkPlayers()) s.playerCount = static_cast<int8_t>(machines);
}

void drawSettingsPanel() {
    const GameSettings& s = gameSettings;
    printAt(9, 21, 5, "Pelaajia  : ");
    textColour(13);
    consolePrintf("%i", s.playerCount);
    printAt(9, 22, 5, "Pelimuoto : ");
    textColour(13);
    consolePut(s.gameMode == Battle ? "Battle" : "Team  ");
    printAt(9, 23, 5, "Nopeus    : ");
    textColour(13);
    consolePrintf("%02i", s.speed);
    if (s.gameMode == Battle) {
        // The 13 spaces clear a longer name left from before.
        printAt(9, 24, 5, "Kentt\x84    : ");
        printAt(21, 24, 13, "             ");
        gotoXY(21, 24);
        consolePrintf("%s", ArenaList[s.arenaIndex]);
        printAt(9, 25, 5, "Musiikki  : ");
        printAt(21, 25, 13, "             ");
        gotoXY(21, 25);
        consolePrintf("%s", ModuleList[s.musicIndex]);
    } else {
        printAt(9, 24, 5, "                         ");
        printAt(9, 25, 5, "                         ");
    }
}

int handleMenuKey(int code) {
    switch (code) {
        case '1':
        case '2':
        case '3':
        case '4': return code;
        case Scan::Down:
            if (menuCursorRow < lastMenuRow(gameSettings.gameMode)) {
                printAt(CursorColumn, FirstPanelRow + menuCursorRow, 12, "  ");
                ++menuCursorRow;
                printAt(CursorColumn, FirstPanelRow + menuCursorRow, 12, "->");
            }
            return 0;
        case Scan::Up:
            if (menuCursorRow > 0) {
                printAt(CursorColumn, FirstPanelRow + menuCursorRow, 12, "  ");
                --menuCursorRow;
                printAt(CursorColumn, FirstPanelRow + menuCursorRow, 12, "->");
            }
            return 0;
        case Scan::Right:
            changeSetting(menuCursorRow, +1);
            drawSettingsPanel();
            return 0;
        case Scan::Left:
            changeSetting(menuCursorRow, -1);
            drawSettingsPanel();
            return 0;
        default: return 0;
    }
}

int runTitleScreen() {
    blackPalette();
    clearScreen(0);
    loadPcx("paajuttu.pcx");
    // No row changes: only the rules that tie the settings together apply before they are shown.
    changeSetting(-1, 0);
    drawSettingsPanel();
    menuCursorRow = 0;
    printAt(CursorColumn, FirstPanelRow, 12, "->");
    buildTitleTexture();
    titleAnimCounter = 100;
    titleAnimStep();
    fadeIn(3);
    // Before any key can choose a tune; here, not at start-up, so that the first picture comes sooner.
    if (!tunesChecked) {
        tunesChecked = true;
        dropUnplayableModules();
    }
    for (;;) {
        if (!keyAvailable()) {
            titleAnimStep();
            delayMs(10);
            continue;
        }
        const int choice = handleMenuKey(readKey());
        if (choice) return choice;
    }
}
