// What decides a commando's fortune in a level: points, pickups and the ways of losing a life.
#pragma once
#include <cstdint>

constexpr int16_t PickupPoints = 1;
constexpr int16_t EnemyHitPoints = 7;
constexpr int16_t PlayerHitPoints = 10;

// Adds to both the score and the count toward the next extra life.
void awardPoints(int player, int16_t points);
// Collects the pickup pixels of the 4x4 area at the commando (one column wider than his box).
void collectPickups(int player);

enum class LifeLoss {
    Fall,     // fell out of the picture or stands in deadly matter
    Grenade,  // hit by another commando's grenade
    Enemy,    // touched by an enemy
};
void loseLife(int player, LifeLoss form);
// Out of the game at once, with no life lost to anything in it (his machine has left a network Battle).
void takeOutPlayer(int player);
