/*
 * Flies one grenade per commando, using the grenade fields of that commando's PlayerState as its
 * whole state. throwGrenade sets position and speed; updateGrenade then erases the pixel, runs up
 * to two calls of stepGrenade and draws it again. Each step bounces, moves, applies gravity and
 * finally looks for a wall, a commando or an enemy. A grenadeY of 0 or less means that no grenade
 * is flying, so each explosion or hit ends the flight by setting it to 0.
 */
#include "play/grenade.h"

#include "layer/keyboard.h"
#include "layer/video.h"
#include "play/enemies.h"
#include "play/game_state.h"
#include "play/player.h"
#include "play/scoring.h"

namespace TC = TuningConstants;

// Negative speeds go up and positive ones down, so a floor sends the grenade up and a ceiling
// sends it down, more weakly each time: 0.9 for the first bounce, 0.4 for the sixth.
const BounceSpeedTable BounceSpeeds = {
    {TC::floorBounce[0], TC::floorBounce[1], TC::floorBounce[2], TC::floorBounce[3], TC::floorBounce[4],
     TC::floorBounce[5]},
    {TC::ceilingBounce[0], TC::ceilingBounce[1], TC::ceilingBounce[2], TC::ceilingBounce[3], TC::ceilingBounce[4],
     TC::ceilingBounce[5]},
};

namespace {
constexpr uint8_t o = 0, R = 4, c = 12, e = 14, f = 15;
constexpr int MaxBounces = 6;
constexpr uint8_t GrenadeColour = 7;
}  // namespace

// The last two rows are all zero, so the visible picture is 18 rows high and ends at row cy + 7.
const uint8_t ExplosionSprite[20][20] = {
    {o, o, o, o, R, R, R, R, R, R, R, R, R, R, R, R, o, o, o, o},
    {o, o, o, R, R, c, c, c, c, c, c, c, c, c, c, R, R, o, o, o},
    {o, o, R, R, c, R, c, c, c, c, c, c, c, c, c, c, R, R, o, o},
    {o, o, R, c, R, c, c, c, c, c, c, c, c, c, c, c, c, R, o, o},
    {o, R, c, R, c, c, c, c, c, c, c, c, c, c, c, c, c, c, R, o},
    {o, R, c, c, c, c, c, c, c, e, e, c, c, c, c, c, c, c, R, o},
    {R, c, R, c, c, c, c, c, e, e, e, e, c, c, c, c, c, c, c, R},
    {R, R, c, c, c, c, c, e, e, f, f, e, e, c, c, c, c, c, c, R},
    {R, c, R, c, c, c, c, e, f, f, f, f, e, e, c, c, c, c, c, R},
    {R, R, c, R, c, c, c, e, e, f, f, e, e, e, c, c, c, c, c, R},
    {R, c, R, c, c, c, c, e, e, e, e, e, e, c, c, c, c, c, c, R},
    {R, R, c, c, c, c, c, c, e, e, e, e, c, c, c, c, c, c, c, R},
    {o, R, R, R, c, c, c, c, c, e, c, c, c, c, c, c, c, c, R, o},
    {o, o, R, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, R, o},
    {o, o, R, R, R, c, c, c, c, c, c, c, c, c, c, c, c, R, R, o},
    {o, o, o, R, R, c, c, c, c, c, c, c, c, c, c, c, R, R, o, o},
    {o, o, o, o, R, R, c, c, c, c, c, c, c, c, c, R, R, o, o, o},
    {o, o, o, o, o, R, R, R, R, R, R, R, R, R, R, R, o, o, o, o},
    {},
    {},
};

void throwGrenade(int p) {
    PlayerState& pl = players[p];
    ++pl.grenadesThrown;
    // The flight starts inside the thrower's own 3x4 box, in its middle column and third row;
    // playerHit has to skip the thrower for that reason.
    pl.grenadeX = static_cast<int16_t>(static_cast<double>(pl.x) + 1.0);
    pl.grenadeY = static_cast<int16_t>(static_cast<double>(pl.y) + TC::throwDrop);
    pl.grenadeVelocityX = pl.facing == 0 ? -TC::throwSpeed : TC::throwSpeed;
    pl.grenadeVelocityY = TC::throwLift;
    if (KeyState[KeyBindings[p].up]) {
        pl.grenadeVelocityX = 0;
        pl.grenadeVelocityY = TC::upwardThrow;
    }
    // Tested after up, so down wins when both keys are held.
    if (KeyState[KeyBindings[p].down]) {
        pl.grenadeVelocityX = 0;
        pl.grenadeVelocityY = TC::downwardThrow;
    }
}

void drawExplosion(int cx, int cy) {
    // putPixel draws to the target this flag selects, so the caller's choice is saved here and put
    // back at the end.
    const uint8_t drawingTo = drawToBackBuffer;
    drawToBackBuffer = 0;
    for (int r = cy - 10; r <= cy + 9; ++r)
        for (int col = cx - 10; col <= cx + 9; ++col) {
            const uint8_t colour = ExplosionSprite[r - (cy - 10)][col - (cx - 10)];
            if (r > 9 && colour != 0) putPixel(col, r, colour);
        }
    drawToBackBuffer = drawingTo;
}

namespace {

bool solidAt(int column, int row) { return solid(mapPixelAt(column, row)); }

// The first other commando in the grenade's box, or -1.
int playerHit(int p, const PlayerState& g) {
    if (gameSettings.playerCount <= 1) return -1;
    for (int q = 0; q < gameSettings.playerCount && q < PlayerSlots; ++q) {
        if (q == p || players[q].alive == 0) continue;
        const PlayerState& v = players[q];
        // Both ends are included, so the box reaches one column and one row past the 3x4 sprite:
        // with v.x at 100, columns 100 to 103 count as a hit.
        if (v.x <= g.grenadeX && g.grenadeX <= static_cast<double>(v.x) + TC::boxRight && v.y <= g.grenadeY &&
            g.grenadeY <= static_cast<double>(v.y) + TC::boxBelow)
            return q;
    }
    return -1;
}

// The first enemy slot in the grenade's box, removed or not, or -1.
int enemyHit(const PlayerState& g) {
    for (int s = 0; s < enemies.enemyCount; ++s) {
        const EnemySlot& en = enemies.slots[s];
        if (en.x <= g.grenadeX && g.grenadeX <= static_cast<double>(en.x) + TC::enemyBoxSpan && en.y <= g.grenadeY &&
            g.grenadeY <= static_cast<double>(en.y) + TC::enemyBoxSpan && g.grenadeY >= 0)
            return s;
    }
    return -1;
}

}  // namespace

bool stepGrenade(int p) {
    PlayerState& g = players[p];
    // The bounce count is also the index into the six speeds, so the limit keeps the index in
    // range. After the sixth bounce floors and ceilings no longer turn the grenade, and it
    // explodes once it moves into one.
    if (solidAt(g.grenadeX, g.grenadeY + 1) && g.grenadeBounces < MaxBounces) {
        g.grenadeVelocityY = BounceSpeeds.floor[g.grenadeBounces];
        ++g.grenadeBounces;
    }
    if (solidAt(g.grenadeX, g.grenadeY - 1) && g.grenadeBounces < MaxBounces) {
        g.grenadeVelocityY = BounceSpeeds.ceiling[g.grenadeBounces];
        ++g.grenadeBounces;
    }
    if (solidAt(g.grenadeX + 1, g.grenadeY) && g.grenadeVelocityX > 0) g.grenadeVelocityX = -TC::wallBounceSpeed;
    if (solidAt(g.grenadeX - 1, g.grenadeY) && g.grenadeVelocityX < 0) g.grenadeVelocityX = TC::wallBounceSpeed;

    g.grenadeFractionX += g.grenadeVelocityX;
    g.grenadeFractionY += g.grenadeVelocityY;
    // At most one pixel is moved per axis and step, and the rest stays in the fraction. At a speed
    // of -0.95 the first step from a fraction of 0 moves nothing; the second, at -0.90, reaches
    // -1.85, moves up one pixel and keeps -0.85.
    if (g.grenadeFractionX >= 1) {
        ++g.grenadeX;
        g.grenadeFractionX -= 1;
    }
    if (g.grenadeFractionY >= 1) {
        ++g.grenadeY;
        g.grenadeFractionY -= 1;
    }
    if (g.grenadeFractionX <= -1) {
        --g.grenadeX;
        g.grenadeFractionX += 1;
    }
    if (g.grenadeFractionY <= -1) {
        --g.grenadeY;
        g.grenadeFractionY += 1;
    }
    // Gravity stops adding once the speed reaches 1, so a downward throw at 2 gains nothing from
    // it.
    if (g.grenadeVelocityY < 1)
        g.grenadeVelocityY = static_cast<float>(static_cast<double>(g.grenadeVelocityY) + TC::grenadeGravity);

    // The explicit column limits are needed because column 320 would read the first pixel of the
    // next row.
    if (solidAt(g.grenadeX, g.grenadeY) || g.grenadeX < 0 || g.grenadeX > 319 || g.grenadeY < 0 ||
        g.grenadeY > 199) {
        drawExplosion(g.grenadeX, g.grenadeY);
        g.grenadeY = 0;
        return false;
    }
    if (int q = playerHit(p, g); q >= 0) {
        if (gameSettings.gameMode == Battle) awardPoints(p, PlayerHitPoints);
        drawExplosion(g.grenadeX, g.grenadeY);
        g.grenadeY = 0;
        loseLife(q, LifeLoss::Grenade);
        return false;
    }
    if (int s = enemyHit(g); s >= 0) {
        awardPoints(p, EnemyHitPoints);
        ++g.hitCount;
        drawExplosion(g.grenadeX, g.grenadeY);
        g.grenadeY = 0;
        // The slot stays in the table and enemyCount is unchanged, so the indices of the other
        // enemies hold.
        enemies.slots[s].kind = NoEnemy;
        return false;
    }
    return true;
}

void updateGrenade(int p) {
    PlayerState& g = players[p];
    if (g.grenadeY <= 0) {
        g.grenadeFractionX = 0;
        g.grenadeFractionY = 0;
        g.grenadeBounces = 0;
        return;
    }
    // Held down for the whole flight, so the wait for the next throw only counts up once this
    // grenade is gone.
    g.grenadeReload = 0;
    // The old pixel is restored from the level before the steps change the position.
    putPixel(g.grenadeX, g.grenadeY, mapPixelAt(g.grenadeX, g.grenadeY));
    // Both steps run unless the first ends the flight; a grenade the two steps leave on row 0 is simply gone.
    for (int step = 0; step < 2; ++step)
        if (!stepGrenade(p)) break;
    if (g.grenadeY > 0) putPixel(g.grenadeX, g.grenadeY, GrenadeColour);
}
