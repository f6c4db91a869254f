#include "play/scoring.h"

#include "layer/video.h"
#include "play/frame.h"
#include "play/game_state.h"
#include "play/level_colours.h"
#include "play/player.h"

namespace TC = TuningConstants;

void awardPoints(int p, int16_t points) {
    players[p].score = static_cast<int16_t>(players[p].score + points);
    players[p].extraLifeCounter = static_cast<int16_t>(players[p].extraLifeCounter + points);
}

void collectPickups(int p) {
    PlayerState& pl = players[p];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const long at = mapIndex(static_cast<double>(pl.x) + c, static_cast<double>(pl.y) + r);
            // Outside the picture mapPixel reads 0, which collects nothing, so nothing is written there.
            const int leaves = pickupLeaves(mapPixel(at));
            if (leaves >= 0) {
                LevelMap[at] = static_cast<uint8_t>(leaves);
                awardPoints(p, PickupPoints);
                ++pl.itemsCollected;
            }
        }
}

void takeOutPlayer(int p) {
    PlayerState& pl = players[p];
    pl.lives = 0;
    pl.alive = 0;
    putPixel(pl.grenadeX, pl.grenadeY, mapPixelAt(pl.grenadeX, pl.grenadeY));
}

void loseLife(int p, LifeLoss form) {
    PlayerState& pl = players[p];
    if (form == LifeLoss::Grenade) ++pl.hitCount;
    erasePlayer(p);
    --pl.lives;
    if (pl.lives <= 0) {
        pl.alive = 0;
        putPixel(pl.grenadeX, pl.grenadeY, mapPixelAt(pl.grenadeX, pl.grenadeY));
    }
    switch (form) {
        case LifeLoss::Fall:
            if (pl.lives > 0) {
                pl.x = pl.startX;
                pl.y = pl.startY;
                pl.velocityX = 0;
                pl.velocityY = 0;
                if (pl.y < TC::topRow) pl.y = TC::topRow;
            }
            // The lives were tested above, before this status line awards an extra life: when the same
            // frame's points reach one while the fall takes the last life, he is out all the same, and the
            // line shows the life he has won ("01"), which brings him back at the next level start.
            drawStatusLine();
            break;
        case LifeLoss::Grenade:
            pl.x = pl.startX;
            pl.y = pl.startY;
            break;
        case LifeLoss::Enemy:
            pl.x = pl.startX;
            pl.y = pl.startY;
            pl.jumpTimer = 0;
            break;
    }
}
