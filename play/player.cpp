/*
 * Moves, draws and erases one commando, a 3x4 pixel box tested against the colours of LevelMap.
 * readPlayerInput turns held keys into speed, facing, a jump timer or a throw, and updatePlayer
 * uses these up: grenade and spark first, then jump, zones, gravity, movement and limits.
 * edgeCount and colourCount supply the tests, the first for solid pixels along a side, the second
 * for zone pixels inside the box. Speeds are cleared at the end of an update that runs through,
 * except sideways on slide colour, so walking needs fresh input for each one.
 */
#include "play/player.h"

#include "layer/keyboard.h"
#include "layer/scan_codes.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/grenade.h"
#include "play/level_colours.h"
#include "play/scoring.h"

namespace TC = TuningConstants;

const uint8_t PlayerSprites[3][4][3] = {
    {{0, 6, 0}, {12, 6, 6}, {6, 6, 6}, {0, 6, 0}},
    {{0, 6, 0}, {6, 6, 12}, {6, 6, 6}, {0, 6, 0}},
    {{0, 6, 0}, {6, 6, 6}, {6, 6, 6}, {0, 6, 0}},
};

const KeyBinding KeyBindings[3] = {
    {Scan::Left, Scan::Right, Scan::Up, Scan::Down, Scan::Enter, Scan::Backspace},
    {Scan::A, Scan::D, Scan::W, Scan::S, Scan::Tab, Scan::Grave},
    {Scan::J, Scan::L, Scan::I, Scan::K, Scan::B, Scan::N},
};

namespace {

// The spark drawn over the water.
constexpr uint8_t SparkColour = 9;

// Each jump frame lifts two pixels while gravity takes one back, except in the first frame from
// solid ground, where there is no fall. A full key jump in free air thus rises 2 + 29 = 31 pixels.
constexpr int16_t KeyJumpFrames = 30;
constexpr int16_t LowSpringFrames = 60;
constexpr int16_t HighSpringFrames = 90;
constexpr int16_t SparkPause = 30;
constexpr int16_t ReloadFrames = 30;

bool held(uint8_t scanCode) { return KeyState[scanCode] != 0; }

// Each float sum is formed in double and rounded once when stored.
void addTo(float& field, double amount) { field = static_cast<float>(static_cast<double>(field) + amount); }

bool canSwimOrClimb(int p) { return colourCount(p, WaterColour) >= SwimPixels || colourCount(p, ClimbColour) > 0; }

constexpr int PushPasses = 4;

// Four sweeps over the box per other commando, each test on the position as already moved, so that
// a deep overlap is worked off within one update. Only p moves; the level and the limits are not checked.
void pushApart(int p) {
    PlayerState& me = players[p];
    for (int q = 0; q < PlayerSlots; ++q) {
        if (q == p || players[q].alive == 0) continue;
        const PlayerState& other = players[q];
        for (int pass = 0; pass < PushPasses; ++pass) {
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 3; ++c) {
                    // Both coordinates are read afresh for each pixel. With me at (100, 50) and
                    // the other at (101, 50), the pixel at (101, 50) moves me to (99, 49), a later
                    // one to (98, 48), and then the boxes no longer overlap.
                    double px = static_cast<double>(me.x) + c;
                    double py = static_cast<double>(me.y) + r;
                    if (px >= other.x && other.x + static_cast<double>(TC::boxLastColumn) >= px && py >= other.y &&
                        other.y + 3.0 >= py) {
                        if (me.x <= other.x) addTo(me.x, -TC::pushStep);
                        if (me.x > other.x) addTo(me.x, 1.0);
                        if (me.y <= other.y) addTo(me.y, -TC::pushStep);
                        if (me.y > other.y) addTo(me.y, 1.0);
                    }
                }
            }
        }
    }
}

void updateSpark(int p) {
    PlayerState& pl = players[p];
    if (pl.sparkCooldown > 0) --pl.sparkCooldown;
    // A spark position of (0, 0) means there is none, so one spark at a time rises from the box's
    // top-left corner.
    if (colourCount(p, WaterColour) >= DeepWaterPixels && pl.sparkX == 0 && pl.sparkY == 0 && pl.sparkCooldown == 0) {
        pl.sparkX = static_cast<int16_t>(pl.x);
        pl.sparkY = static_cast<int16_t>(pl.y);
    }
    if (pl.sparkX > 0 && pl.sparkY > 0) {
        // The level's pixel goes back before the spark climbs one row; once the row above is not
        // water, the spark ends and the pause begins.
        putPixel(pl.sparkX, pl.sparkY, mapPixelAt(pl.sparkX, pl.sparkY));
        --pl.sparkY;
        if (mapPixelAt(pl.sparkX, pl.sparkY) == WaterColour) {
            putPixel(pl.sparkX, pl.sparkY, SparkColour);
        } else {
            pl.sparkX = 0;
            pl.sparkY = 0;
            pl.sparkCooldown = SparkPause;
        }
    }
}

}  // namespace

int edgeCount(int p, Edge edge) {
    const PlayerState& pl = players[p];
    const double x = pl.x, y = pl.y;
    int count = 0;
    switch (edge) {
        // The top test reads the box's own first row, while the other three read the pixels just
        // outside the box.
        case Edge::Top:
            for (int c = 0; c < 3; ++c) count += solid(mapPixel(mapIndex(x + c, y)));
            break;
        case Edge::Right:
            for (int r = 0; r < 4; ++r) count += solid(mapPixel(mapIndex(x + TC::boxRight, y + r)));
            break;
        case Edge::Bottom:
            for (int c = 0; c < 3; ++c) count += solid(mapPixel(mapIndex(x + c, y + TC::boxBelow)));
            break;
        case Edge::Left:
            for (int r = 0; r < 4; ++r) count += solid(mapPixel(mapIndex(x + TC::boxLeft, y + r)));
            break;
        default:
            break;
    }
    return count;
}

int colourCount(int p, uint8_t colour) {
    const PlayerState& pl = players[p];
    int count = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            count += mapPixel(mapIndex(static_cast<double>(pl.x) + c, static_cast<double>(pl.y) + r)) == colour;
    return count;
}

void drawPlayer(int p) {
    const PlayerState& pl = players[p];
    // Other values fall back to the third sprite, so the index stays inside the table.
    const uint8_t facing = pl.facing < 3 ? pl.facing : 2;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (uint8_t colour = PlayerSprites[facing][r][c])
                putPixel(static_cast<int>(static_cast<double>(pl.x) + c), static_cast<int>(static_cast<double>(pl.y) + r),
                         colour);
}

void erasePlayer(int p) {
    const PlayerState& pl = players[p];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // Restores the level under the box's present position, so it has to be called before
            // the commando moves.
            const double x = static_cast<double>(pl.x) + c, y = static_cast<double>(pl.y) + r;
            putPixel(static_cast<int>(x), static_cast<int>(y), mapPixel(mapIndex(x, y)));
        }
}

bool updatePlayer(int p) {
    PlayerState& pl = players[p];

    updateGrenade(p);
    updateSpark(p);

    // These four stand for the whole update, even after the lift or a push has moved the box.
    const int top = edgeCount(p, Edge::Top);
    const int right = edgeCount(p, Edge::Right);
    const int bottom = edgeCount(p, Edge::Bottom);
    const int left = edgeCount(p, Edge::Left);

    // A cleared latch marks a spring jump, which letting go of the jump key does not cut short.
    // The high spring is tested second and wins if the box touches both.
    if (colourCount(p, LowSpringColour) > 0) {
        pl.jumpTimer = LowSpringFrames;
        pl.jumpKeyLatch = 0;
    }
    if (colourCount(p, HighSpringColour) > 0) {
        pl.jumpTimer = HighSpringFrames;
        pl.jumpKeyLatch = 0;
    }

    if (pl.jumpTimer > 0) {
        --pl.jumpTimer;
        if (colourCount(p, WaterColour) < DeepWaterPixels) {
            // On climb colour the timer still runs down but does not lift him.
            if (colourCount(p, ClimbColour) == 0) addTo(pl.y, -static_cast<double>(TC::jumpRise));
            // The lift may have put the top row into a ceiling: from row 22 to 20 with row 20
            // solid, he goes back to 21 and the jump ends.
            if (edgeCount(p, Edge::Top) > 0) {
                addTo(pl.y, 1.0);
                pl.jumpTimer = 0;
            }
            pl.velocityY = 0;
        } else {
            pl.jumpTimer = 0;
        }
    }
    if (pl.jumpTimer <= 0) {
        pl.jumpTimer = 0;
        pl.jumpKeyLatch = 1;
    }

    if (pl.grenadeReload < ReloadFrames) ++pl.grenadeReload;

    // The belts overwrite the speed set by the keys, and the left one wins when the box touches
    // both.
    if (colourCount(p, CarryRightColour) > 0) pl.velocityX = TC::carrySpeed;
    if (colourCount(p, CarryLeftColour) > 0) pl.velocityX = -TC::carrySpeed;

    if (colourCount(p, PickupToEmpty) > 0 || colourCount(p, PickupToWater) > 0) collectPickups(p);
    // Tested before the deadly colour, so a commando touching enough of both completes the level.
    // True is returned only here.
    if (gameSettings.gameMode == Team && colourCount(p, ExitColour) >= ExitPixels) return true;
    if (pl.y >= TC::fallRow || colourCount(p, DeadlyColour) >= DeadlyPixels) {
        loseLife(p, LifeLoss::Fall);
        return false;
    }

    // Uses the floor count from before the lift, so a jump from solid ground keeps its full two
    // pixels in the first frame.
    if (bottom == 0 && colourCount(p, ClimbColour) == 0 && colourCount(p, WaterColour) == 0 &&
        colourCount(p, NoGravityColour) == 0)
        addTo(pl.y, 1.0);

    if (pl.velocityX < 0 && left == 0) addTo(pl.x, pl.velocityX);
    if (pl.velocityX > 0 && right == 0) addTo(pl.x, pl.velocityX);
    if (pl.velocityY < 0 && top == 0) addTo(pl.y, pl.velocityY);
    if (pl.velocityY > 0 && bottom == 0) addTo(pl.y, pl.velocityY);

    // Off the slide colour the speed is dropped at once; on it, a speed of 1.0 falls to 0.96 after
    // one frame and fades from there.
    if (colourCount(p, SlideColour) == 0) {
        pl.velocityX = 0;
    } else {
        // Both tests run, the second on the result of the first: near 0 the speed keeps stepping around it.
        if (pl.velocityX > 0) addTo(pl.velocityX, -TC::slideDecay);
        if (pl.velocityX < 0) addTo(pl.velocityX, TC::slideDecay);
    }
    pl.velocityY = 0;

    if (pl.x < 0) pl.x = 0;
    // Rows 0 to 8 belong to the status line and its separator.
    if (pl.y < TC::topRow) pl.y = TC::topRow;
    if (pl.x > TC::rightmostX) pl.x = TC::rightmostX;

    if (gameSettings.playerCount > 1) pushApart(p);
    return false;
}

void readPlayerInput(int p) {
    PlayerState& pl = players[p];
    const KeyBinding& keys = KeyBindings[p];

    // Right wins when both keys are held, but at the right limit a held left key still works.
    if (held(keys.right) && pl.x < TC::walkRightLimit) {
        pl.facing = 1;
        pl.velocityX = TC::walkSpeed;
    } else if (held(keys.left) && pl.x > 0) {
        pl.facing = 0;
        pl.velocityX = -TC::walkSpeed;
    }
    // Facing 2 also blocks throwing, until a walk key sets a side again. With up and down both
    // held, down is tested last and sets the speed.
    if (held(keys.up) && canSwimOrClimb(p)) {
        pl.facing = 2;
        pl.velocityY = -TC::walkSpeed;
    }
    if (held(keys.down) && canSwimOrClimb(p)) {
        pl.facing = 2;
        pl.velocityY = TC::walkSpeed;
    }
    // A jump needs something to push off from: solid ground, two water pixels, or one pixel of
    // climb or no-gravity colour. The timer must be 0, so a running jump cannot be restarted.
    if (held(keys.jump) &&
        (edgeCount(p, Edge::Bottom) > 0 || colourCount(p, WaterColour) >= SwimPixels || colourCount(p, ClimbColour) > 0 ||
         colourCount(p, NoGravityColour) > 0) &&
        pl.jumpTimer == 0) {
        pl.jumpTimer = KeyJumpFrames;
        pl.jumpKeyLatch = 1;
    }
    // Letting go of the key ends a key jump early, which gives short hops; a spring has cleared
    // the latch and carries on.
    if (!held(keys.jump) && pl.jumpTimer > 0 && pl.jumpKeyLatch == 1) pl.jumpTimer = 0;
    // A grenade needs a finished reload, a sideways facing and no earlier grenade still in flight,
    // since each commando has room for only one.
    if (held(keys.fire) && pl.grenadeReload >= ReloadFrames && pl.facing < 2 && pl.grenadeY <= 0) throwGrenade(p);
    if (pl.jumpTimer == 0) pl.jumpKeyLatch = 1;
}
