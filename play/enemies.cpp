/*
 * Runs the enemies for one frame: updateEnemies takes the slots in order and erases, moves,
 * clamps, redraws and contact-tests each before going on to the next, so later slots react to
 * where earlier ones have just gone. A position is the float top-left corner of a 3x3 picture, and
 * moves are judged by the map pixel beside that corner and by enemiesInBox, which keeps enemies
 * from piling up. Drawing goes through putPixel, so the caller chooses the target with
 * drawToBackBuffer beforehand, as playFrame does.
 */
#include "play/enemies.h"

#include <cmath>
#include <initializer_list>

#include "layer/random.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/player.h"
#include "play/scoring.h"

namespace TC = TuningConstants;

// Indexed by kind - 1, then row, then column, so the pictures must stay in the order of the kinds
// from SlowChaser to HorizontalPatroller.
const uint8_t EnemySprites[5][3][3] = {
    {{8, 7, 8}, {7, 15, 7}, {8, 7, 8}}, {{8, 5, 8}, {5, 13, 5}, {8, 5, 8}}, {{15, 7, 7}, {7, 8, 7}, {7, 7, 15}},
    {{5, 7, 5}, {5, 15, 5}, {5, 7, 5}}, {{5, 5, 5}, {7, 15, 7}, {5, 5, 5}},
};

namespace {

// In pixels. A chaser exactly this far away still moves; one farther off stands still but is drawn
// and can still hurt.
constexpr int ChaseRange = 50;

bool freeColour(uint8_t colour) { return !solid(colour); }
bool highColour(uint8_t colour) { return colour >= FirstEnemyMarker; }
int trunc(float v) { return static_cast<int>(v); }
int trunc(double v) { return static_cast<int>(v); }
void addTo(float& field, double amount) { field = static_cast<float>(static_cast<double>(field) + amount); }

void moveChaser(int slot, int target) {
    EnemySlot& en = enemies.slots[slot];
    const double step = en.kind == SlowChaser ? TC::slowChaserStep : TC::fastChaserStep;
    // Every test reads these snapshots, not the position an earlier test already changed.
    const int ex = trunc(en.x), ey = trunc(en.y);
    const int px = trunc(players[target].x), py = trunc(players[target].y);
    // Offset of the corner in a map 320 pixels wide: (10, 20) gives 6410. Adding 1 looks right,
    // adding 320 looks one row down.
    const long o = static_cast<long>(ey) * 320 + ex;
    // The enemy's own slot is left out, since a box shifted one pixel left or up would contain its
    // own corner and block the move.
    auto n = [slot](int a, int b) { return enemiesInBox(a, b, slot); };

    // Column 317 is the last where a picture three pixels wide fits on the screen.
    if (ex < px && ex < 317 && freeColour(mapPixel(o + 1)) && n(ex + 1, ey) == 0) addTo(en.x, step);
    if (ex > px && ex > 0 && freeColour(mapPixel(o - 1)) && n(ex - 1, ey) == 0) addTo(en.x, -step);
    if (ey < py && ey > 8 && freeColour(mapPixel(o + 320)) && n(ex, ey + 1) == 0) addTo(en.y, step);
    if (ey > py && ey < 197 && freeColour(mapPixel(o - 320)) && n(ex, ey - 1) == 0) addTo(en.y, -step);
    // Climbing: a high colour beside the chaser on the target's side, with a free pixel above,
    // lifts it whatever the target's height. This can add to the upward step just taken.
    if (ex < px && ey > 8 && highColour(mapPixel(o + 1)) && freeColour(mapPixel(o - 320)) && n(ex, ey - 1) == 0)
        addTo(en.y, -TC::enemyClimbStep);
    if (ex > px && ey > 8 && highColour(mapPixel(o - 1)) && freeColour(mapPixel(o - 320)) && n(ex, ey - 1) == 0)
        addTo(en.y, -TC::enemyClimbStep);
    // The target is above but a high colour is overhead, so the chaser backs down a whole pixel,
    // and moves right as well if the target lies that way.
    if (ey > py && highColour(mapPixel(o - 320)) && freeColour(mapPixel(o + 320)) && n(ex, ey + 1) == 0) {
        addTo(en.y, 1.0);
        if (ex < px && ex < 317 && freeColour(mapPixel(o + 1)) && n(ex + 1, ey) == 0) addTo(en.x, 1.0);
    }
}

void moveWanderer(int slot) {
    EnemySlot& en = enemies.slots[slot];
    const double x = en.x, y = en.y;
    // One draw per wanderer per frame, even when the chosen way is blocked and it stays put;
    // another draw here would shift the random sequence for all later users.
    switch (nextRandom() % 4) {
        case 0:
            if (freeColour(mapPixel(mapIndex(x, y, 1))) && enemiesInBox(trunc(x + 1), trunc(en.y), slot) == 0)
                addTo(en.x, TC::wandererStep);
            break;
        case 1:
            if (freeColour(mapPixel(mapIndex(x, y, -1))) && enemiesInBox(trunc(x - 1), trunc(en.y), slot) == 0)
                addTo(en.x, -static_cast<double>(TC::wandererStep));
            break;
        case 2:
            if (freeColour(mapPixel(mapIndex(x, y, 320))) && enemiesInBox(trunc(en.x), trunc(y + 1), slot) == 0)
                addTo(en.y, TC::wandererStep);
            break;
        default:
            if (freeColour(mapPixel(mapIndex(x, y, -320))) && enemiesInBox(trunc(en.x), trunc(y - 1), slot) == 0)
                addTo(en.y, -static_cast<double>(TC::wandererStep));
            break;
    }
}

// The pixel ahead of a patroller and its box test, on one side (+1 or -1) of its axis.
struct Ahead {
    uint8_t colour;
    uint8_t others;
};
Ahead lookAhead(int slot, int side) {
    const EnemySlot& en = enemies.slots[slot];
    const double x = en.x, y = en.y;
    if (en.kind == VerticalPatroller)
        return {mapPixel(mapIndex(x, y, 320L * side)), enemiesInBox(trunc(x), trunc(y + side), slot)};
    return {mapPixel(mapIndex(x, y, side)), enemiesInBox(trunc(x + side), trunc(y), slot)};
}

void movePatroller(int slot) {
    EnemySlot& en = enemies.slots[slot];
    // A reference to the one coordinate that changes, so the same code serves both axes.
    float& along = en.kind == VerticalPatroller ? en.y : en.x;
    for (int side : {1, -1}) {
        if (en.direction != side) continue;
        const Ahead a = lookAhead(slot, side);
        if (freeColour(a.colour) && a.others == 0) addTo(along, side * static_cast<double>(TC::patrolStep));
    }
    // Turning looks from the new position; a free pixel of colour 0 never turns, even with an enemy there.
    for (int side : {1, -1}) {
        // A patroller just turned from 1 to -1 is tested again on the second pass, and turns back
        // to 1 if that side is blocked too.
        if (en.direction != side) continue;
        const Ahead a = lookAhead(slot, side);
        if (a.colour != 0 && (solid(a.colour) || a.others > 0)) en.direction = static_cast<int16_t>(-side);
    }
}

void clampEnemy(EnemySlot& en) {
    if (en.x < 0 && en.y > TC::enemySideClampMinY) {
        en.x = 0;
        en.direction = 1;
    }
    if (en.x > TC::enemyRightLimit && en.y > TC::enemySideClampMinY) {
        en.x = TC::enemyRightClamp;
        en.direction = -1;
    }
    // A y of exactly 0 is left alone, as updateEnemies parks emptied slots at (0, 0).
    if (en.y < TC::topRow && en.y > 0) {
        en.y = TC::topRow;
        en.direction = 1;
    }
    if (en.y > TC::enemyBottomLimit) {
        en.y = TC::enemyBottomLimit;
        en.direction = -1;
    }
}

void touchPlayers(int slot) {
    EnemySlot& en = enemies.slots[slot];
    for (int p = 0; p < gameSettings.playerCount && p < PlayerSlots; ++p) {
        PlayerState& pl = players[p];
        // The middle pixel of the picture, not its corner, has to touch: an enemy at (10, 20)
        // tests (11, 21).
        const double cx = static_cast<double>(en.x) + 1, cy = static_cast<double>(en.y) + 1;
        if (cx >= pl.x && cx <= pl.x + static_cast<double>(TC::boxRight) && cy >= pl.y &&
            cy <= pl.y + static_cast<double>(TC::boxBelow) && pl.lives > 0) {
            loseLife(p, LifeLoss::Enemy);
            // The loop goes on, so one enemy can cost several overlapping players a life. Its
            // picture stays until the next updateEnemies erases it.
            en.kind = NoEnemy;
        }
    }
}

}  // namespace

void drawEnemy(int slot, bool draw) {
    const EnemySlot& en = enemies.slots[slot];
    const int x = trunc(en.x), y = trunc(en.y);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            uint8_t colour;
            if (!draw)
                colour = mapPixelAt(x + c, y + r);
            else if (en.kind >= SlowChaser && en.kind <= HorizontalPatroller)
                colour = EnemySprites[static_cast<int>(en.kind) - 1][r][c];
            else
                continue;
            putPixel(x + c, y + r, colour);
        }
}

uint8_t enemiesInBox(int x, int y, int currentSlot) {
    uint8_t count = 0;
    for (int s = 0; s < enemies.enemyCount; ++s) {
        if (s == currentSlot) continue;
        const EnemySlot& en = enemies.slots[s];
        // Half open and in floats: a box from x = 10 takes corners from 10.0 to just under 13.
        if (x <= en.x && en.x < x + 3 && y <= en.y && en.y < y + 3) ++count;
    }
    return count;
}

int16_t pixelDistance(int x1, int y1, int x2, int y2) {
    const int dx = x1 - x2, dy = y1 - y2;
    const float sx = static_cast<float>(dx) * static_cast<float>(dx);
    const float sy = static_cast<float>(dy) * static_cast<float>(dy);
    // The fraction is cut off, so 50 across and 9 down, about 50.8, counts as 50 and is still
    // within ChaseRange.
    return static_cast<int16_t>(std::sqrt(static_cast<double>(sx) + static_cast<double>(sy)));
}

NearestPlayer nearestPlayer(int x, int y) {
    // 1000 is more than the longest distance on the screen, about 376, and more than ChaseRange,
    // so with nobody alive the chasers stand still.
    NearestPlayer best{0, 1000};
    for (int s = 0; s < gameSettings.playerCount && s < PlayerSlots; ++s) {
        if (players[s].alive == 0) continue;
        const int16_t d = pixelDistance(x, y, trunc(players[s].x), trunc(players[s].y));
        if (d <= best.distance) best = {s, d};
    }
    return best;
}

void updateEnemies() {
    for (int s = 0; s < enemies.enemyCount; ++s) {
        EnemySlot& en = enemies.slots[s];
        if (en.kind <= NoEnemy) {
            // Erases a removed enemy once; with the position then zeroed, later frames skip it.
            if (en.y > 0 || en.x > 0) {
                drawEnemy(s, false);
                en.x = 0;
                en.y = 0;
            }
            continue;
        }
        const NearestPlayer target = nearestPlayer(trunc(en.x), trunc(en.y));
        const bool chaser = en.kind == SlowChaser || en.kind == FastChaser;
        if (!(chaser && target.distance > ChaseRange)) {
            drawEnemy(s, false);
            if (en.x == 0.0f) en.direction = 1;
            if (en.x == TC::rightmostX) en.direction = -1;
            switch (en.kind) {
                case SlowChaser:
                case FastChaser: moveChaser(s, target.index); break;
                case Wanderer: moveWanderer(s); break;
                default: movePatroller(s); break;
            }
            clampEnemy(en);
        }
        // Idle chasers are redrawn too, because erasing a neighbour may have painted map over
        // them.
        drawEnemy(s, true);
        touchPlayers(s);
    }
}
