// The finer rules of the grenade: ceiling bounces and their limit, walls against a still grenade, the
// exact steps of the accumulators and of gravity, the hit boxes, and where the explosion lands.
#include <gtest/gtest.h>

#include "layer/scan_codes.h"
#include "play/grenade.h"
#include "play/player.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t Wall = 50;

class GrenadeRules : public PlayField {
protected:
    void SetUp() override {
        PlayField::SetUp();
        drawToBackBuffer = 1;
    }
    static PlayerState& launch(int x, int y, float vx, float vy, float fx = 0, float fy = 0) {
        PlayerState& g = players[0];
        g.grenadeX = static_cast<int16_t>(x);
        g.grenadeY = static_cast<int16_t>(y);
        g.grenadeVelocityX = vx;
        g.grenadeVelocityY = vy;
        g.grenadeFractionX = fx;
        g.grenadeFractionY = fy;
        return g;
    }
    // The screen holds the explosion centred at (cx, cy) and nothing else; never on rows 0..9.
    static void expectOnlyExplosionAt(int cx, int cy) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int r = y - (cy - 10), c = x - (cx - 10);
                const uint8_t want = y > 9 && r >= 0 && r < 20 && c >= 0 && c < 20 ? ExplosionSprite[r][c] : 0;
                ASSERT_EQ(screen(x, y), want) << "at " << x << "," << y << " for " << cx << "," << cy;
            }
    }
};

TEST_F(GrenadeRules, ACeilingBounceSendsItDownAndCountsLikeAFloorBounce) {
    paint(0, 59, 320, 1, Wall);
    PlayerState& g = launch(100, 60, 0, -1);
    updateGrenade(0);
    // First move: ceiling, +0.9, no move yet. Second: ceiling again, +0.8, and the accumulator passes 1.
    EXPECT_EQ(g.grenadeBounces, 2);
    EXPECT_EQ(g.grenadeY, 61);
    EXPECT_EQ(g.grenadeVelocityY, static_cast<float>(static_cast<double>(BounceSpeeds.ceiling[1]) + 0.05));
}

TEST_F(GrenadeRules, WithSixBouncesSpentACeilingNoLongerTurnsIt) {
    paint(0, 59, 320, 1, Wall);
    PlayerState& g = launch(100, 60, 0, -1);
    g.grenadeBounces = 6;
    updateGrenade(0);
    EXPECT_EQ(g.grenadeY, 0);  // straight up into the ceiling
    EXPECT_EQ(g.grenadeBounces, 6);
    EXPECT_EQ(screen(100, 59), ExplosionSprite[10][10]);
}

TEST_F(GrenadeRules, AWallBesideAStillGrenadeDoesNotStartIt) {
    paint(99, 50, 1, 40, Wall);
    paint(101, 50, 1, 40, Wall);
    PlayerState& g = launch(100, 70, 0, -2);
    updateGrenade(0);
    EXPECT_EQ(g.grenadeX, 100);
    EXPECT_EQ(g.grenadeVelocityX, 0);
    EXPECT_EQ(g.grenadeY, 68);
}

TEST_F(GrenadeRules, AnAccumulatorOfExactlyMinusOneMovesAtOnce) {
    // A removed enemy whose box holds only the pixel of the first step, (101, 49).
    enemies.enemyCount = 1;
    enemies.slots[0] = EnemySlot{99, 47, NoEnemy, -1};
    PlayerState& g = launch(100, 50, 1, -0.5f, 0, -0.5f);
    updateGrenade(0);
    EXPECT_EQ(g.grenadeY, 0);
    EXPECT_EQ(g.score, 7);
    EXPECT_EQ(g.hitCount, 1);
    expectOnlyExplosionAt(101, 49);
}

TEST_F(GrenadeRules, GravityStopsAtOneAndIsAddedInDouble) {
    PlayerState& g = launch(160, 60, 0, 1);
    updateGrenade(0);
    EXPECT_EQ(g.grenadeVelocityY, 1.0f);
    EXPECT_EQ(g.grenadeY, 62);

    SetUp();
    PlayerState& h = launch(160, 150, 0, -1);
    float expected = -1;
    for (int frame = 0; frame < 10; ++frame) {
        updateGrenade(0);
        for (int step = 0; step < 2; ++step)
            if (expected < 1) expected = static_cast<float>(static_cast<double>(expected) + 0.05);
        ASSERT_GT(h.grenadeY, 0);
    }
    // After twenty steps the float sum of 0.05f would be one unit off.
    EXPECT_EQ(h.grenadeVelocityY, expected);
}

TEST_F(GrenadeRules, HitBoxesOfCommandosAndEnemies) {
    struct Case {
        const char* what;
        bool enemy;
        float tx, ty;  // the target's top-left
        int gx, gy;    // the grenade, which does not move in its first step
        bool hit;
    } cases[] = {
        {"commando, right margin", false, 100, 100, 103, 100, true},
        {"commando, past it", false, 100, 100, 104, 100, false},
        {"commando, bottom margin", false, 100, 100, 100, 104, true},
        {"commando, below it", false, 100, 100, 100, 105, false},
        {"commando, left of it", false, 100, 100, 99, 100, false},
        {"commando at a fraction", false, 100.5f, 100, 103, 100, true},
        {"commando at a fraction, left", false, 100.5f, 100, 100, 100, false},
        {"enemy, right edge", true, 100, 100, 102, 100, true},
        {"enemy, past it", true, 100, 100, 103, 100, false},
        {"enemy, bottom edge", true, 100, 100, 100, 102, true},
        {"enemy, below it", true, 100, 100, 100, 103, false},
        {"enemy at a fraction", true, 99.5f, 100, 101, 100, true},
        {"enemy at a fraction, left", true, 99.5f, 100, 99, 100, false},
    };
    for (const Case& c : cases) {
        SetUp();
        gameSettings.playerCount = 2;
        gameSettings.gameMode = Battle;
        place(0, 20, 20);
        if (c.enemy) {
            enemies.enemyCount = 1;
            enemies.slots[0] = EnemySlot{c.tx, c.ty, SlowChaser, -1};
        } else {
            place(1, c.tx, c.ty, 2);
        }
        PlayerState& g = launch(c.gx, c.gy, 0, 0);
        updateGrenade(0);
        if (c.hit) {
            EXPECT_EQ(g.grenadeY, 0) << c.what;
            EXPECT_EQ(g.score, c.enemy ? 7 : 10) << c.what;
        } else {
            EXPECT_EQ(g.grenadeY, c.gy) << c.what;  // 0.05 of gravity: still on its row
            EXPECT_EQ(g.score, 0) << c.what;
        }
    }
}

TEST_F(GrenadeRules, WhereTheFlightEndsTheExplosionIsCentred) {
    struct Case {
        const char* what;
        int x, y;
        float vx, vy, fy;
        int cx, cy;
    } cases[] = {
        {"row 200", 100, 199, 0, 1, 0.5f, 100, 200},
        {"column 320", 319, 100, 1, 0, 0, 320, 100},
        {"column -1", 0, 100, -1, 0, 0, -1, 100},
        {"into the floor past a bounce", 100, 150, 0, 1, 2.0f, 100, 152},
        {"just below the status rows", 100, 15, 0, 1, 2.0f, 100, 17},
    };
    for (const Case& c : cases) {
        SetUp();
        paint(0, 152, 320, 1, Wall);
        paint(0, 17, 320, 1, Wall);
        launch(c.x, c.y, c.vx, c.vy, 0, c.fy);
        updateGrenade(0);
        EXPECT_EQ(players[0].grenadeY, 0) << c.what;
        expectOnlyExplosionAt(c.cx, c.cy);
    }
}

TEST_F(GrenadeRules, TheOldPixelIsPaintedBackFromTheLevel) {
    paint(100, 50, 1, 1, 201);
    BackBuffer[50 * 320 + 100] = 7;
    PlayerState& g = launch(100, 50, 1, 0);
    updateGrenade(0);
    EXPECT_EQ(back(100, 50), 201);
    EXPECT_EQ(back(g.grenadeX, g.grenadeY), 7);
}

TEST_F(GrenadeRules, WithNoGrenadeOutTheBouncesAndAccumulatorsAreCleared) {
    PlayerState& g = launch(100, 0, 1, 0.5f, 0.5f, -0.25f);
    g.grenadeBounces = 4;
    g.grenadeReload = 12;
    updateGrenade(0);
    EXPECT_EQ(g.grenadeBounces, 0);
    EXPECT_EQ(g.grenadeFractionX, 0);
    EXPECT_EQ(g.grenadeFractionY, 0);
    EXPECT_EQ(g.grenadeReload, 12);  // only a flying grenade holds the reload at 0
}

TEST_F(GrenadeRules, StraightDownOnAFloorSpendsBouncesInConsecutiveSteps) {
    paint(0, 100, 320, 20, Wall);
    PlayerState& g = launch(101, 98, 0, 2);
    updateGrenade(0);
    // Down one row, then the floor below: the first speed.
    EXPECT_EQ(g.grenadeY, 99);
    EXPECT_EQ(g.grenadeBounces, 1);
    EXPECT_EQ(g.grenadeVelocityY, static_cast<float>(static_cast<double>(BounceSpeeds.floor[0]) + 0.05));
    updateGrenade(0);
    // Still just above the floor in both steps: the second and third speeds, and up one row.
    EXPECT_EQ(g.grenadeY, 98);
    EXPECT_EQ(g.grenadeBounces, 3);
    EXPECT_EQ(g.grenadeVelocityY, static_cast<float>(static_cast<double>(BounceSpeeds.floor[2]) + 0.05));
}

TEST_F(GrenadeRules, EachCommandoAimsWithHisOwnUpAndDownKeys) {
    struct Case {
        uint8_t key;
        float vx, vy;
    } cases[] = {{Scan::W, 0, -2}, {Scan::S, 0, 2}, {Scan::Up, 1, -1}, {Scan::Down, 1, -1}};  // W, S; the arrows are slot 0's
    for (const Case& c : cases) {
        SetUp();
        place(1, 100, 96);
        press(c.key);
        throwGrenade(1);
        EXPECT_EQ(players[1].grenadeVelocityX, c.vx) << int(c.key);
        EXPECT_EQ(players[1].grenadeVelocityY, c.vy) << int(c.key);
    }
}

}  // namespace
