/*
 * Builds a level from its picture and leads the player into it. setUpLevel runs the steps in a
 * fixed order: reset, next index, music, briefing, picture, first frame. levelIndex and
 * secretLevelPending link them: the briefing reads the pending flag and loadLevelPicture clears
 * it, so the briefing must come first. scanMarkers then turns marker pixels into start positions
 * and enemy slots, keeping LevelMap and BackBuffer alike.
 */
#include "play/level_setup.h"

#include "layer/console.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/platform.h"
#include "layer/video.h"
#include "play/current_music.h"
#include "play/frame.h"
#include "play/game_state.h"
#include "play/play.h"
#include "play/player.h"

namespace {

// A name from the lists the shell filled; an index outside them gives the empty name, which fails to load.
const char* listEntry(const char (*list)[NameSlot], int size, int index) {
    return index >= 0 && index < size ? list[index] : "";
}

void writeBoth(long offset, uint8_t colour) {
    LevelMap[offset] = colour;
    BackBuffer[offset] = colour;
}

// A start marker takes the colour around it when its four neighbours agree, else it becomes free.
uint8_t markerFill(long offset) {
    // A marker surrounded by water (254) becomes water. The row above has already been scanned, so
    // on row 9 it reads the cleared row 8, and a marker there always becomes free.
    const uint8_t left = mapPixel(offset - 1);
    if (left != 0 && mapPixel(offset + 1) == left && mapPixel(offset + 320) == left &&
        mapPixel(offset - 320) == mapPixel(offset + 320))
        return left;
    return 0;
}

}  // namespace

void showBriefing() {
    clearScreen(0);
    blackPalette();
    drawToBackBuffer = 0;
    loadPcx("joukkio.pcx");

    textColour(15);
    gotoXY(1, 1);
    consolePut(takeBriefingText());
    consolePut("\r\n");

    colourBriefingText();

    drawToBackBuffer = 1;
    fadeIn(5);
    applyStoredPalette();
    while (keysDown == 0) platformPump();
    fadeOut(5);
}

const char* takeBriefingText() {
    if (secretLevelPending != 0) {
        // The secret level does not use up a story level: after level 4 the index has advanced to
        // 5, goes back to 4 here, and the next set-up reaches 5 again.
        --levelIndex;
        return SecretBriefing;
    }
    return gameSettings.gameMode == Team ? LevelTable[levelIndex].briefing : BattleBriefing;
}

void colourBriefingText() {
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 319; ++x)
            if (getPixel(x, y) != 0) putPixel(x, y, briefingColour(x));
}

void advanceLevelIndex() {
    ++levelIndex;
    if (levelIndex < 0 || levelIndex > 10) levelIndex = 0;
}

uint8_t briefingColour(int x) {
    // Whole division gives steps of 15 columns: 0 to 14 give 20, 150 to 159 give 30, 175 gives 29
    // and 318 gives 20 again.
    if (x < 160) return static_cast<uint8_t>(x / 15 + 20);
    if (x > 160) return static_cast<uint8_t>(30 - (x - 160) / 15);
    return 30;
}

void scanMarkers() {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const long offset = static_cast<long>(y) * 320 + x;
            // Kept in a copy, since the writes below change the pixel while its old colour still
            // decides the kind of enemy.
            const uint8_t p = LevelMap[offset];
            int slot = -1;
            for (int s = 0; s < 3; ++s)
                if (p == StartMarkers[s]) slot = s;
            if (slot >= 0) {
                writeBoth(offset, markerFill(offset));
                PlayerState& pl = players[slot];
                // If a picture holds the same start marker twice, the later one in reading order
                // wins.
                pl.startX = static_cast<float>(x);
                pl.startY = static_cast<float>(y);
                pl.x = pl.startX;
                pl.y = pl.startY;
            } else if (p >= FirstEnemyMarker && p <= LastEnemyMarker) {
                // Markers past the 60th are removed from the picture but make no enemy.
                if (enemies.enemyCount < MaxEnemies) {
                    EnemySlot& e = enemies.slots[enemies.enemyCount];
                    e.kind = enemyKindOfMarker(p);
                    // One pixel up and left, so the marker becomes the centre of the enemy's hit
                    // box: a marker at column 100 gives columns 99 to 101.
                    e.x = static_cast<float>(x - 1);
                    e.y = static_cast<float>(y - 1);
                    ++enemies.enemyCount;
                }
                writeBoth(offset, 0);
            }
            if (y < 9) writeBoth(offset, 0);
        }
}

void loadLevelPicture() {
    // Taking the index back from 0 for a secret level leaves -1, which must not reach the table.
    if (levelIndex < 0) levelIndex = 0;
    loadPcx(gameSettings.gameMode == Team ? LevelTable[levelIndex].picture
                                          : listEntry(ArenaList, MaxArenas, gameSettings.arenaIndex));
    if (secretLevelPending == 1) {
        loadPcx("salaja.pcx");
        secretLevelPending = 0;
    }
    // scanMarkers appends from this count, and resetLevelState leaves it alone.
    enemies.enemyCount = 0;
    scanMarkers();
}

void showFirstFrame() {
    drawLine(0, 8, 319, 8, 7);
    for (int p = 0; p < PlayerSlots; ++p)
        if (players[p].alive == 1) drawPlayer(p);
    copyToScreen(0);

    // The icons come after the copy, so they are drawn into the screen and the back buffer
    // separately.
    drawToBackBuffer = 0;
    for (int k = 0; k < 3; ++k) drawStatusIcon(80 * k, 0, false);
    drawToBackBuffer = 1;
    for (int k = 0; k < 3; ++k) drawStatusIcon(80 * k, 0, false);
    fadeIn(3);
}

void setUpLevel() {
    resetLevelState();
    advanceLevelIndex();
    startCurrentMusic(gameSettings.gameMode == Team ? LevelTable[levelIndex].music
                                                    : listEntry(ModuleList, MaxModules, gameSettings.musicIndex));
    showBriefing();
    loadLevelPicture();
    showFirstFrame();
}
