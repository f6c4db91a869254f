// The colours of a level picture and what each means to the commandos and enemies: the one list that
// game play, the picture compiler, the level checker and the tests read.
//
// 0 is free air. 1..127 are solid (120 is solid and slippery). 128..132 mark where the five enemy
// kinds start; 133..238 are free background the level may paint as it likes. 239..254 are the
// special zones and the commandos' start markers; 240, 250 and 255 are spare.
#pragma once
#include <cstdint>

constexpr uint8_t FreeColour = 0;
constexpr uint8_t FirstSolidColour = 1;
constexpr uint8_t LastSolidColour = 127;
constexpr uint8_t SlideColour = 120;

// The five kinds of enemy, in the order of their start markers; a removed enemy's slot keeps
// NoEnemy. Stored in eight bits in the enemy table.
enum class EnemyKind : int8_t {
    NoEnemy = 0,
    SlowChaser = 1,
    FastChaser = 2,
    Wanderer = 3,
    VerticalPatroller = 4,
    HorizontalPatroller = 5,
};
using enum EnemyKind;

// Colour FirstEnemyMarker marks where a slow chaser starts, and so on up to the horizontal
// patroller at LastEnemyMarker.
constexpr uint8_t FirstEnemyMarker = 128;
constexpr uint8_t LastEnemyMarker = 132;
// The kind a marker colour starts (FirstEnemyMarker..LastEnemyMarker), and the marker of a kind.
constexpr EnemyKind enemyKindOfMarker(uint8_t colour) { return static_cast<EnemyKind>(colour - FirstEnemyMarker + 1); }
constexpr uint8_t enemyMarker(EnemyKind kind) {
    return static_cast<uint8_t>(FirstEnemyMarker - 1 + static_cast<int>(kind));
}
constexpr uint8_t LastBackgroundColour = 238;

constexpr uint8_t NoGravityColour = 239;
constexpr uint8_t HighSpringColour = 241;
// Start markers of the commandos, slot 0, 1, 2.
constexpr uint8_t StartMarkers[3] = {251, 242, 243};
// A pickup that leaves water behind, and one that leaves free air.
constexpr uint8_t PickupToWater = 244;
constexpr uint8_t PickupToEmpty = 245;
constexpr uint8_t CarryLeftColour = 246;
constexpr uint8_t CarryRightColour = 247;
constexpr uint8_t LowSpringColour = 248;
constexpr uint8_t DeadlyColour = 249;
constexpr uint8_t ExitColour = 252;
constexpr uint8_t ClimbColour = 253;
constexpr uint8_t WaterColour = 254;
constexpr uint8_t SpareColours[3] = {240, 250, 255};

// How many pixels of a zone the commando's 3x4 box must hold for its rule to act. Every zone not
// listed here acts on a single pixel.
constexpr int ExitPixels = 2;
constexpr int DeadlyPixels = 2;
// Swimming: up, down and the jump key work in water.
constexpr int SwimPixels = 2;
// Deep enough that a jump no longer lifts him and a spark can fly from the water.
constexpr int DeepWaterPixels = 6;

inline bool solid(uint8_t colour) { return colour >= FirstSolidColour && colour <= LastSolidColour; }

// What a collected pickup pixel becomes; -1 for a colour that is no pickup.
constexpr int pickupLeaves(uint8_t colour) {
    return colour == PickupToWater ? WaterColour : colour == PickupToEmpty ? FreeColour : -1;
}
