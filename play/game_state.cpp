/*
 * Holds the single instances of the game's records and resets them at two depths. startNewGame
 * clears the progress and hands out lives; resetLevelState clears positions and motion and derives
 * alive from those lives, so in a new game it has to run second. mapPixel puts a bounds check in
 * front of LevelMap.
 */
#include "play/game_state.h"

#include "layer/video.h"

GameSettings gameSettings;
PlayerState players[PlayerSlots];
EnemyTable enemies;
int16_t levelIndex = -1;
int16_t secretLevelPending = 0;
ModuleHandle currentMusic = nullptr;
char ArenaList[MaxArenas][NameSlot];
int16_t arenaCount = 0;
char ModuleList[MaxModules][NameSlot];
int16_t moduleCount = 0;

uint8_t mapPixel(long offset) {
    // Only offsets outside the buffer read 0: column -1 of row 5 is offset 1599 and reads the last
    // pixel of row 4.
    if (offset < 0 || offset >= ScreenBytes) return 0;
    return LevelMap[offset];
}

void startNewGame() {
    for (PlayerState& p : players) {
        p.score = 0;
        p.extraLifeCounter = 0;
        p.grenadesThrown = 0;
        p.hitCount = 0;
        p.itemsCollected = 0;
        p.lives = 0;
    }
    for (int s = 0; s < gameSettings.playerCount && s < PlayerSlots; ++s)
        players[s].lives = gameSettings.gameMode == Battle ? 10 : 6;
    // advanceLevelIndex adds one before a level is loaded, so -1 leads to level 0.
    levelIndex = -1;
    secretLevelPending = 0;
}

void resetLevelState() {
    for (EnemySlot& e : enemies.slots) {
        e.x = 0;
        e.y = 0;
        e.kind = NoEnemy;
        e.direction = -1;
    }
    for (PlayerState& p : players) {
        p.x = 0;
        p.y = TuningConstants::topRow;
        p.velocityX = 0;
        p.velocityY = 0;
        p.sparkX = 0;
        p.sparkY = 0;
        p.sparkCooldown = 0;
        p.grenadeReload = 0;
        p.startX = 0;
        p.startY = TuningConstants::topRow;
        p.jumpTimer = 0;
        p.facing = 1;
        p.grenadeX = 0;
        p.grenadeY = 0;
        p.grenadeVelocityX = 0;
        p.grenadeFractionX = 0;
        p.grenadeFractionY = 0;
        p.grenadeBounces = 0;
        p.alive = p.lives > 0 ? 1 : 0;
    }
}
