// The grenade: throws, flight, bounces, hits and the explosion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "layer/scan_codes.h"
#include "play/grenade.h"
#include "play/player.h"
#include "tests/play/play_fixture.h"

namespace {

// Puts grenades on a painted field, advances them with updateGrenade or updatePlayer, and checks
// the results in players, enemies, Screen and BackBuffer. Two fixtures share the work: one paints
// a floor and mostly starts from real throws, the other sets a flight's numbers directly to reach
// single rules. One updateGrenade call makes two steps, and a step moves at most one row, with the
// rest kept in grenadeFractionY. A grenadeY of 0 means that no grenade is out, so loops and checks
// read it as the end of a flight. State is global, so tests that loop over cases call SetUp again
// before each one.
constexpr uint8_t Floor = 50;
constexpr uint8_t Fire = Scan::Backspace, Up = Scan::Up, Down = Scan::Down;

// Adds a floor 20 rows deep from row 100 to the base field. A commando placed at row 96 throws
// from row 98, so one free row, 99, lies between the grenade and the floor.
class Grenades : public PlayField {
  protected:
    void SetUp() override {
        PlayField::SetUp();
        paint(0, 100, 320, 20, Floor);
        drawToBackBuffer = 1;
    }
    // Flies p's grenade frame by frame until it ends; returns the frames it flew.
    static int flyOut(int p, int* highest = nullptr, int* bounces = nullptr) {
        // The limit of 1000 frames keeps a grenade that never ends from hanging the test. The loop
        // stops as soon as the row is 0, because one more updateGrenade would clear the bounce
        // count that is handed back.
        int frames = 0;
        if (highest) *highest = players[p].grenadeY;
        while (players[p].grenadeY > 0 && frames < 1000) {
            updateGrenade(p);
            ++frames;
            // Rows grow downwards, so the highest point is the smallest row. The 0 that marks the
            // end of the flight is left out, or it would pass for the top of the picture.
            if (highest && players[p].grenadeY > 0) *highest = std::min<int>(*highest, players[p].grenadeY);
            if (bounces) *bounces = players[p].grenadeBounces;
        }
        return frames;
    }
    // The row of the explosion drawn on the screen around column x: its bright centre pixels, colour 15.
    static int explosionCentreRow(int x) {
        // Searching from the bottom finds the lowest row with three bright pixels first. That is
        // sprite row 8, and the centre is sprite row 10, hence the 2 added: a match on row 98
        // gives centre row 100.
        for (int y = 199; y >= 0; --y)
            if (screen(x - 1, y) == 15 && screen(x, y) == 15 && screen(x - 2, y) == 15) return y + 2;
        // No row on the screen can be -1, so a missing explosion fails the comparison in the
        // calling test.
        return -1;
    }
};

TEST_F(Grenades, ThrowStartsFromTheMiddleOfTheBoxInTheChosenDirection) {
    struct Case {
        uint8_t facing;
        bool up, down;
        float vx, vy;
    } cases[] = {
        {1, false, false, 1, -1}, {0, false, false, -1, -1}, {1, true, false, 0, -2},
        {0, false, true, 0, 2},   {1, true, true, 0, 2},  // down wins
    };
    // SetUp puts the throw counter back to 0, which is why each case can expect exactly one throw.
    for (const Case& c : cases) {
        SetUp();
        place(0, 100.5f, 96);
        players[0].facing = c.facing;
        if (c.up) press(Up);
        if (c.down) press(Down);
        throwGrenade(0);
        EXPECT_EQ(players[0].grenadesThrown, 1u);
        // The column is one right of the box's left edge with the fraction dropped: 100.5 gives
        // 101, as 100 does in the other tests. The row is two below the top, 96 + 2 = 98.
        EXPECT_EQ(players[0].grenadeX, 101);
        EXPECT_EQ(players[0].grenadeY, 98);
        EXPECT_EQ(players[0].grenadeVelocityX, c.vx);
        EXPECT_EQ(players[0].grenadeVelocityY, c.vy);
    }
}

TEST_F(Grenades, TheFireKeyThrowsOnlyWhenReloadedFacingSidewaysAndWithNoGrenadeOut) {
    // The first case meets all the conditions and each of the others breaks just one: a reload one
    // frame short, a facing of 2, which is neither left (0) nor right (1), and a grenade already
    // out on row 50.
    struct Case {
        int16_t reload;
        uint8_t facing;
        int16_t grenadeY;
        bool thrown;
    } cases[] = {{30, 1, 0, true}, {29, 1, 0, false}, {30, 2, 0, false}, {30, 0, 50, false}};
    for (const Case& c : cases) {
        SetUp();
        place(0, 100, 96);
        players[0].grenadeReload = c.reload;
        players[0].facing = c.facing;
        players[0].grenadeY = c.grenadeY;
        press(Fire);
        readPlayerInput(0);
        EXPECT_EQ(players[0].grenadesThrown, c.thrown ? 1u : 0u) << c.reload << " " << int(c.facing);
    }
}

TEST_F(Grenades, ReloadCountsThirtyFramesFromTheEndOfTheFlight) {
    place(0, 100, 96);
    players[0].grenadeReload = 30;
    press(Fire);
    press(Down);
    readPlayerInput(0);
    ASSERT_EQ(players[0].grenadesThrown, 1u);
    release(Fire);
    int frames = 0;
    // updatePlayer moves the grenade as well as counting the reload, so no separate updateGrenade
    // call is needed here.
    while (players[0].grenadeY > 0) {
        updatePlayer(0);
        ++frames;
        ASSERT_LT(frames, 200);
    }
    // The reload stays at 0 during the flight, and the update that ends the flight already counts
    // as its first frame.
    EXPECT_EQ(players[0].grenadeReload, 1);
    press(Fire);
    // The 28 updates take the reload from 1 to 29 with the fire key held down. The next read of
    // the keys still throws nothing; one more update makes it 30, and the read after that throws.
    for (int i = 0; i < 28; ++i) {
        readPlayerInput(0);
        updatePlayer(0);
    }
    readPlayerInput(0);
    EXPECT_EQ(players[0].grenadeReload, 29);
    EXPECT_EQ(players[0].grenadesThrown, 1u);
    updatePlayer(0);
    readPlayerInput(0);
    EXPECT_EQ(players[0].grenadesThrown, 2u);
}

TEST_F(Grenades, AForwardThrowArcsBouncesSixTimesAndSinksIntoTheFloor) {
    place(0, 100, 96);
    throwGrenade(0);
    std::vector<float> bounceSpeeds;
    int lastBounces = 0, lastX = 0;
    for (int frame = 0; frame < 500 && players[0].grenadeY > 0; ++frame) {
        // Taken before the update, so after the loop it holds the column from which the last frame
        // began.
        lastX = players[0].grenadeX;
        updateGrenade(0);
        // A frame has two steps and the count may rise in both, so this can miss a speed in
        // between. bounceSpeeds may therefore be shorter than the bounce count.
        if (players[0].grenadeBounces != lastBounces) {
            lastBounces = players[0].grenadeBounces;
            bounceSpeeds.push_back(players[0].grenadeVelocityY);
        }
    }
    ASSERT_EQ(players[0].grenadeY, 0);
    EXPECT_EQ(players[0].grenadeBounces, 6);
    EXPECT_GT(lastX, 101);
    // The explosion is drawn on the screen only, centred in the floor row it sank into.
    EXPECT_EQ(explosionCentreRow(players[0].grenadeX), 100);
    EXPECT_FALSE(bounceSpeeds.empty());
    EXPECT_EQ(back(players[0].grenadeX, 99), 0);  // no grenade pixel left behind
}

TEST_F(Grenades, BounceSpeedsAreTheTables) {
    // Negative speeds go up. Each bounce is weaker than the one before by 0.1, and the ceiling
    // table holds the same sizes with the sign turned, so it sends the grenade down.
    const float floor[6] = {-0.9f, -0.8f, -0.7f, -0.6f, -0.5f, -0.4f};
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(BounceSpeeds.floor[b], floor[b]);
        EXPECT_EQ(BounceSpeeds.ceiling[b], -floor[b]);
    }
}

TEST_F(Grenades, EachFloorBounceTakesTheNextSpeed) {
    // Straight down on the spot: every bounce is a floor bounce and the column never changes.
    place(0, 100, 96);
    press(Down);
    throwGrenade(0);
    std::vector<float> speeds;
    int seen = 0;
    for (int step = 0; step < 1000 && players[0].grenadeY > 0; ++step) {
        updateGrenade(0);
        // The count is noted only while the grenade still flies, so the sixth bounce has to come
        // before the frame that ends the flight.
        if (players[0].grenadeBounces > seen && players[0].grenadeY > 0) seen = players[0].grenadeBounces;
        EXPECT_EQ(players[0].grenadeX, 101);
    }
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(explosionCentreRow(101), 100);
}

TEST_F(Grenades, StraightUpClimbsFortyOnePixelsAndGoesIntoTheFloorAtTheFirstBounce) {
    place(0, 100, 96);
    press(Up);
    throwGrenade(0);
    int highest = 0, bounces = 0;
    flyOut(0, &highest, &bounces);
    // The throw starts at 2 rows a step upwards and loses 0.05 with each step. The speeds 2.00,
    // 1.95 and so on down to 0.05 add up to 41, and what a step cannot move waits in the
    // accumulator, so the top is row 98 - 41 = 57.
    EXPECT_EQ(98 - highest, 41);
    EXPECT_EQ(bounces, 1);
    EXPECT_EQ(explosionCentreRow(101), 100);
}

TEST_F(Grenades, WallsTurnTheGrenadeWithoutUsingBounces) {
    paint(0, 100, 320, 20, 0);
    paint(104, 40, 1, 20, Floor);
    paint(96, 40, 1, 20, Floor);
    // The commando is placed out of the game and away from the walls; only his grenade matters
    // here.
    place(0, 200, 150, 0);
    PlayerState& g = players[0];
    g.grenadeX = 102;
    g.grenadeY = 50;
    g.grenadeVelocityX = 1;
    // From -0.3 the speed rises by 0.05 a step. In ten steps the grenade climbs about one row and
    // comes back, so it stays between the walls, which cover rows 40 to 59.
    g.grenadeVelocityY = -0.3f;
    // In the first frame it reaches 103, finds the wall at 104 and steps back to 102. In the
    // fourth it reaches 97, finds the wall at 96 and steps back to 98.
    const int16_t expectedX[] = {102, 100, 98, 98, 100};  // two steps a frame
    for (int16_t x : expectedX) {
        updateGrenade(0);
        EXPECT_EQ(g.grenadeX, x);
    }
    EXPECT_EQ(g.grenadeBounces, 0);
    // Colour 7 is the grenade's own pixel in the back buffer.
    EXPECT_EQ(back(100, g.grenadeY), 7);
}

TEST_F(Grenades, LeavingThePictureExplodesAtThatPoint) {
    paint(0, 100, 320, 20, 0);
    struct Case {
        int16_t x, y;
        float vx, vy, fy;
        int litX, litY;
    } cases[] = {
        {319, 100, 1, 0, 0, 310, 100},   // column 320: the part inside the screen is drawn
        {100, 1, 0, -1, -0.5f, -1, -1},  // row 0 after the first step, row -1 after the second: all of
                                         // the explosion lies above row 10 and none of it is drawn
    };
    for (const Case& c : cases) {
        SetUp();
        // SetUp has just painted the floor again, so it must be cleared anew for each case.
        paint(0, 100, 320, 20, 0);
        PlayerState& g = players[0];
        g.grenadeX = c.x;
        g.grenadeY = c.y;
        g.grenadeVelocityX = c.vx;
        g.grenadeVelocityY = c.vy;
        // In the second case -0.5 - 1 = -1.5 moves one row up to row 0 and leaves -0.5. With
        // gravity the speed is then -0.95, which makes -1.45 and moves on to row -1, outside the
        // picture.
        g.grenadeFractionY = c.fy;
        updateGrenade(0);
        EXPECT_EQ(g.grenadeY, 0);
        // A litX of -1 marks a case in which nothing is expected to be drawn.
        if (c.litX >= 0) {
            EXPECT_EQ(screen(c.litX, c.litY), 4) << c.x;
        }
        for (int x = 0; x < 320; ++x) ASSERT_EQ(screen(x, 9), 0);
    }
}

TEST_F(Grenades, AGrenadeTheTwoStepsLeaveOnRowZeroVanishesQuietly) {
    paint(0, 100, 320, 20, 0);
    PlayerState& g = players[0];
    g.grenadeX = 100;
    g.grenadeY = 1;
    g.grenadeVelocityY = -1;
    g.grenadeFractionY = 0.5f;  // -0.5 after the first step, -1.45 after the second: one row up
    updateGrenade(0);
    // Row 0 is still inside the picture, so there is no explosion, but it is also the mark for no
    // grenade, so the flight is over.
    EXPECT_EQ(g.grenadeY, 0);
    for (int i = 0; i < ScreenBytes; ++i) ASSERT_EQ(Screen[i], 0);
}

// One mode with what a hit is worth there: the thrower's points and the count added to the
// victim's hitCount.
struct HitCase {
    GameMode mode;
    int16_t throwerScore, victimHits;
};
class PlayerHits : public Grenades, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PlayerHits, AHitCostsTheVictimALifeAndScoresOnlyInBattle) {
    const HitCase c = GetParam();
    gameSettings.gameMode = c.mode;
    gameSettings.playerCount = 2;
    place(0, 100, 96);
    place(1, 103, 96, 2);
    players[1].startX = 20;
    players[1].startY = 50;
    players[1].jumpTimer = 17;
    players[1].velocityX = 1;
    // The grenade starts at column 101 and moves one column a step, so the second step of the
    // single frame reaches column 103, the left edge of the victim's box.
    throwGrenade(0);
    updateGrenade(0);
    EXPECT_EQ(players[0].grenadeY, 0);
    EXPECT_EQ(players[0].score, c.throwerScore);
    EXPECT_EQ(players[0].extraLifeCounter, c.throwerScore);
    EXPECT_EQ(players[0].hitCount, 0);
    EXPECT_EQ(players[1].hitCount, c.victimHits);
    // The victim had 2 lives. He loses one and is put back at his start place, (20, 50).
    EXPECT_EQ(players[1].lives, 1);
    EXPECT_EQ(players[1].x, 20);
    EXPECT_EQ(players[1].y, 50);
    EXPECT_EQ(players[1].jumpTimer, 17);  // the grenade form keeps the lift and the speeds
    EXPECT_EQ(players[1].velocityX, 1);
}
INSTANTIATE_TEST_SUITE_P(Modes, PlayerHits, ::testing::Values(HitCase{Battle, 10, 1}, HitCase{Team, 0, 1}));

TEST_F(Grenades, TheLastLifeTakenByAGrenadePutsTheVictimOutAndWipesHisGrenade) {
    gameSettings.playerCount = 3;
    place(0, 100, 96);
    place(1, 200, 96, 0);  // out: grenades pass through him
    place(2, 103, 96, 1);
    players[2].grenadeX = 150;
    players[2].grenadeY = 60;
    // The victim's grenade is only written into his state, not flown, so its pixel is drawn by
    // hand to give the wipe something to remove.
    BackBuffer[60 * 320 + 150] = 7;
    throwGrenade(0);
    updateGrenade(0);
    EXPECT_EQ(players[2].lives, 0);
    EXPECT_EQ(players[2].alive, 0);
    EXPECT_EQ(back(150, 60), 0);
}

// The places are those of the player hit test, but the player count is not raised to 2. The
// grenade crosses the second commando's box and flies on.
TEST_F(Grenades, NoPlayerHitsInAOnePlayerGame) {
    place(0, 100, 96);
    place(1, 103, 96, 2);
    throwGrenade(0);
    updateGrenade(0);
    EXPECT_GT(players[0].grenadeY, 0);
    EXPECT_EQ(players[1].lives, 2);
}

TEST_F(Grenades, AnEnemyHitScoresSevenAndARemovedEnemyIsStillHit) {
    place(0, 100, 96);
    // The first step takes the grenade from (101, 98) to (102, 97), the bottom left corner of this
    // enemy's box, which covers columns 102 to 104 and rows 95 to 97.
    enemy(0, Wanderer, 102, 95);
    throwGrenade(0);
    updateGrenade(0);
    EXPECT_EQ(players[0].grenadeY, 0);
    EXPECT_EQ(players[0].score, 7);
    EXPECT_EQ(players[0].hitCount, 1);
    EXPECT_EQ(enemies.slots[0].kind, NoEnemy);
    players[0].grenadeReload = 30;
    throwGrenade(0);
    // The same flight meets the same slot, whose kind is now NoEnemy, and scores another 7: the
    // hit depends on the slot's place and not on its kind.
    updateGrenade(0);
    EXPECT_EQ(players[0].score, 14);
    EXPECT_EQ(players[0].hitCount, 2);
}

TEST_F(Grenades, TheExplosionLandsOnTheScreenBelowRowNineOnly) {
    // Whichever buffer the caller draws to, the explosion goes onto the screen and the caller's
    // target is left as it was.
    for (uint8_t target : {1, 0}) {
        // Without clearing, the explosion of the first pass would satisfy the checks of the
        // second.
        memset(Screen, 0, ScreenBytes);
        drawToBackBuffer = target;
        // The sprite's corner is ten up and ten left of the centre, at (90, 2). Its first eight
        // rows would fall on rows 2 to 9 and are cut off, so row 10 shows sprite row 8.
        drawExplosion(100, 12);
        for (int x = 0; x < 320; ++x) ASSERT_EQ(screen(x, 9), 0);
        EXPECT_EQ(screen(90, 10), 4);  // sprite row 8, column 0
        EXPECT_EQ(screen(99, 10), 15);
        EXPECT_EQ(screen(90, 2 + 19), 0);
        EXPECT_EQ(drawToBackBuffer, target);
        // The back buffer still equals the level, so no part of the explosion went into it, even
        // when it was the caller's target.
        for (int i = 0; i < ScreenBytes; ++i) ASSERT_EQ(BackBuffer[i], LevelMap[i]);
    }
}

}  // namespace

// The finer rules of the grenade: ceiling bounces and their limit, walls against a still grenade, the
// exact steps of the accumulators and of gravity, the hit boxes, and where the explosion lands.
namespace {

constexpr uint8_t Wall = 50;

// Paints no floor of its own, so each test adds only the walls it needs and an open field stays
// free of bounces.
class GrenadeRules : public DrawnPlayField {
  protected:
    // Puts commando 0's grenade in flight without a throw, so speeds and accumulators can start at
    // any value. Bounces, reload and score are not touched; they are as SetUp or the test left
    // them.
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
                // The sprite is 20 by 20 and its pixel [10][10] lies on the centre, so a centre of
                // 100 covers 90 to 109. The range checks on r and c come before the sprite is
                // read.
                const int r = y - (cy - 10), c = x - (cx - 10);
                const uint8_t want = y > 9 && r >= 0 && r < 20 && c >= 0 && c < 20 ? ExplosionSprite[r][c] : 0;
                // A failed ASSERT leaves only this function, at the first wrong pixel; the calling
                // test goes on.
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
    // The two speeds add up to 0.9 + 0.8 = 1.7 in the accumulator, enough for one row down. The
    // gravity added in between does not count, because the second bounce replaces the speed.
    EXPECT_EQ(g.grenadeY, 61);
    EXPECT_EQ(g.grenadeVelocityY, static_cast<float>(static_cast<double>(BounceSpeeds.ceiling[1]) + 0.05));
}

TEST_F(GrenadeRules, WithSixBouncesSpentACeilingNoLongerTurnsIt) {
    paint(0, 59, 320, 1, Wall);
    PlayerState& g = launch(100, 60, 0, -1);
    // Six is the whole table. With none left the grenade is not turned, enters row 59 and explodes
    // there.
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
    // The first step moves one row and leaves -1 in the accumulator; the second adds -1.95 and
    // again moves just one row.
    EXPECT_EQ(g.grenadeY, 68);
}

TEST_F(GrenadeRules, AnAccumulatorOfExactlyMinusOneMovesAtOnce) {
    // A removed enemy whose box holds only the pixel of the first step, (101, 49).
    enemies.enemyCount = 1;
    // The box covers columns 99 to 101 and rows 47 to 49. If an accumulator of exactly -1 waited a
    // step, the grenade would pass below it at (101, 50) and then right of it, and nothing would
    // be hit.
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
        // Follows the two steps of a frame, adding in double and rounding to float after each one.
        // The order matters, because the comparison below is exact.
        for (int step = 0; step < 2; ++step)
            if (expected < 1) expected = static_cast<float>(static_cast<double>(expected) + 0.05);
        ASSERT_GT(h.grenadeY, 0);
    }
    // After twenty steps the float sum of 0.05f would be one unit off.
    EXPECT_EQ(h.grenadeVelocityY, expected);
}

TEST_F(GrenadeRules, HitBoxesOfCommandosAndEnemies) {
    // With the target at (100, 100), a commando is hit on columns 100 to 103 and rows 100 to 104,
    // an enemy on 100 to 102 both ways. A fraction moves the box without rounding: at 100.5,
    // column 100 misses and 103 still hits.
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
        // Battle is needed because the score serves as proof of the hit, and hitting a commando
        // scores nothing in Team.
        gameSettings.gameMode = Battle;
        // The thrower stands far from the target, so that only the target's box can end the
        // flight.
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
    // In the third case the accumulator is 3: one step reaches row 151 and leaves 2. The floor
    // then turns the speed to -0.9, but 2 - 0.9 = 1.1 still carries the grenade down into row 152.
    // The last case does the same from row 15.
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
        // Both walls are there in each case, but only the last two flights come near them.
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
    // The back buffer now shows the grenade while the level keeps 201, so the check can tell which
    // of them the old pixel is restored from.
    BackBuffer[50 * 320 + 100] = 7;
    PlayerState& g = launch(100, 50, 1, 0);
    updateGrenade(0);
    EXPECT_EQ(back(100, 50), 201);
    EXPECT_EQ(back(g.grenadeX, g.grenadeY), 7);
}

TEST_F(GrenadeRules, WithNoGrenadeOutTheBouncesAndAccumulatorsAreCleared) {
    // Row 0 means none is out, although speeds and accumulators still hold values. The update
    // clears the leftovers of the flight.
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
    // The first step adds 2, moves one row to 99 and leaves 1. The bounce in the second step makes
    // that 1 - 0.9 = 0.1, too little to move.
    PlayerState& g = launch(101, 98, 0, 2);
    updateGrenade(0);
    // Down one row, then the floor below: the first speed.
    EXPECT_EQ(g.grenadeY, 99);
    EXPECT_EQ(g.grenadeBounces, 1);
    EXPECT_EQ(g.grenadeVelocityY, static_cast<float>(static_cast<double>(BounceSpeeds.floor[0]) + 0.05));
    // From 0.1 the second speed gives -0.7, which does not move it; the third gives -1.4, which
    // lifts it one row.
    updateGrenade(0);
    // Still just above the floor in both steps: the second and third speeds, and up one row.
    EXPECT_EQ(g.grenadeY, 98);
    EXPECT_EQ(g.grenadeBounces, 3);
    EXPECT_EQ(g.grenadeVelocityY, static_cast<float>(static_cast<double>(BounceSpeeds.floor[2]) + 0.05));
}

TEST_F(GrenadeRules, EachCommandoAimsWithHisOwnUpAndDownKeys) {
    // The arrow keys must not change commando 1's aim, so those two cases expect the plain throw
    // to the right, (1, -1).
    struct Case {
        uint8_t key;
        float vx, vy;
    } cases[] = {
        {Scan::W, 0, -2}, {Scan::S, 0, 2}, {Scan::Up, 1, -1}, {Scan::Down, 1, -1}};  // W, S; the arrows are slot 0's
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
