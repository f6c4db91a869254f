// Every record of a game: the settings, the progress, three commandos, the enemy table and the constants.
// One instance of each lives for the whole run; nothing in game play allocates.
#pragma once
#include <cstdint>

#include "layer/sound.h"
#include "play/level_colours.h"

// Story levels or an arena fight. Stored in eight bits like the other settings; the names stand
// unqualified, as the game has always called them.
enum class GameMode : int8_t { Team = 0, Battle = 1 };
using enum GameMode;

struct GameSettings {
    int8_t playerCount = 1;
    GameMode gameMode = Team;
    int8_t speed = 1;
    int16_t arenaIndex = 0;
    int16_t musicIndex = 0;
};

struct PlayerState {
    float x = 0, y = 0;
    float startX = 0, startY = 0;
    float velocityX = 0, velocityY = 0;
    uint8_t facing = 0;  // 0 left, 1 right, 2 climbing or swimming
    int16_t jumpTimer = 0;
    uint8_t jumpKeyLatch = 0;
    int16_t grenadeReload = 0;
    int16_t grenadeX = 0, grenadeY = 0;
    float grenadeVelocityX = 0, grenadeVelocityY = 0;
    float grenadeFractionX = 0, grenadeFractionY = 0;
    int8_t grenadeBounces = 0;
    int16_t sparkX = 0, sparkY = 0;
    int16_t sparkCooldown = 0;
    int16_t lives = 0;
    uint8_t alive = 0;
    int16_t score = 0;
    int16_t extraLifeCounter = 0;
    uint32_t grenadesThrown = 0;
    int16_t itemsCollected = 0;
    int16_t hitCount = 0;
};

constexpr int MaxEnemies = 60;

struct EnemySlot {
    float x = 0, y = 0;
    EnemyKind kind = NoEnemy;
    int16_t direction = -1;
};

struct EnemyTable {
    int16_t enemyCount = 0;
    EnemySlot slots[MaxEnemies];
};

constexpr int PlayerSlots = 3;

// Arena pictures and Battle modules found at start-up: 8.3 names with their terminating zero.
constexpr int MaxArenas = 100;
constexpr int MaxModules = 20;
constexpr int NameSlot = 13;
extern char ArenaList[MaxArenas][NameSlot];
extern int16_t arenaCount;
extern char ModuleList[MaxModules][NameSlot];
extern int16_t moduleCount;

extern GameSettings gameSettings;
extern PlayerState players[PlayerSlots];
extern EnemyTable enemies;
extern int16_t levelIndex;
extern int16_t secretLevelPending;
extern ModuleHandle currentMusic;

// The fixed numbers game play computes with. Floats where the game stores floats, doubles where it used doubles.
namespace TuningConstants {
constexpr double slowChaserStep = 0.33;
constexpr double fastChaserStep = 0.6;
constexpr float wandererStep = 0.75f;
constexpr float patrolStep = 1.0f;
constexpr float topRow = 9.0f;
constexpr float enemySideClampMinY = 8.0f;
constexpr float enemyRightLimit = 317.0f;
constexpr float enemyRightClamp = 318.0f;
constexpr float rightmostX = 319.0f;
constexpr float enemyBottomLimit = 196.0f;
constexpr float rowWidth = 320.0f;
constexpr float boxRight = 3.0f;
constexpr float boxBelow = 4.0f;
// The column left of the box, as boxRight and boxBelow are the column right of it and the row below.
constexpr float boxLeft = -1.0f;
// The box's last column, for whether a point lies inside another commando's box.
constexpr float boxLastColumn = 2.0f;
// An enemy's hit box reaches this far right and down from its position.
constexpr float enemyBoxSpan = 2.0f;
// Walking, climbing and swimming: one pixel a frame either way; a belt carries as fast.
constexpr float walkSpeed = 1.0f;
constexpr float carrySpeed = 1.0f;
// A jump lifts him this far each frame.
constexpr float jumpRise = 2.0f;
// One step of pushing apart.
constexpr float pushStep = 1.0f;
// An enemy steps up this far to climb over a marker colour.
constexpr float enemyClimbStep = 1.0f;
// A thrown grenade: from this far below the commando's top, across and up, straight up or down.
constexpr float throwDrop = 2.0f;
constexpr float throwSpeed = 1.0f;
constexpr float throwLift = -1.0f;
constexpr float upwardThrow = -2.0f;
constexpr float downwardThrow = 2.0f;
// A grenade that meets a wall goes back the other way at this speed.
constexpr float wallBounceSpeed = 1.0f;
constexpr double grenadeGravity = 0.05;
constexpr double slideDecay = 0.04;
constexpr float walkRightLimit = 315.0f;
constexpr float fallRow = 195.0f;
constexpr float floorBounce[6] = {-0.9f, -0.8f, -0.7f, -0.6f, -0.5f, -0.4f};
constexpr float ceilingBounce[6] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
}  // namespace TuningConstants

// A LevelMap offset of a float position, computed in floating point and truncated toward zero:
// y = 10.75 lands 240 pixels further along row 10, not on row 10 at column x. A whole-pixel neighbour
// (+-1, +-320) is added before the truncation.
inline long mapIndex(double x, double y, long offset = 0) {
    return static_cast<long>(x + static_cast<double>(TuningConstants::rowWidth) * y + static_cast<double>(offset));
}

// The one way game play reads LevelMap. Probes near the picture's edges (rows above 0 or below 199, and the
// columns -1 and 320 that wrap past the first or last byte) address bytes outside the 64000 of the picture;
// those read colour 0, free and of no special meaning, and nothing outside the buffer is ever touched.
uint8_t mapPixel(long offset);
// The same by whole pixel column and row, as offset row * 320 + column.
inline uint8_t mapPixelAt(long column, long row) { return mapPixel(row * 320 + column); }

// A new game: scores, counters and lives of all three slots, levelIndex -1, no secret level pending.
void startNewGame();
// The first step of every level set-up: enemies cleared, commandos at rest at (0, 9).
void resetLevelState();
