// The finer rules of the enemy step: each chaser test at its limits, the wanderer's blocked steps,
// the contact box, parking removed enemies and the clamps at their exact edges.
#include <gtest/gtest.h>

#include "layer/random.h"
#include "play/enemies.h"
#include "tests/play/play_fixture.h"

namespace {

constexpr uint8_t Wall = 60;
constexpr uint8_t High = 200;  // free, and high enough for a chaser to climb beside

class EnemyRules : public PlayField {
protected:
    void SetUp() override {
        PlayField::SetUp();
        drawToBackBuffer = 1;
    }
};

float sum(float a, double b) { return static_cast<float>(static_cast<double>(a) + b); }

TEST_F(EnemyRules, EachChaserTestAtItsLimits) {
    struct Pixel {
        int dx, dy;
        uint8_t colour;
    };
    struct Case {
        const char* what;
        EnemyKind kind;
        float ex, ey, px, py;
        Pixel pixel;
        bool blocker;  // a removed enemy at (ex, ey + 3), inside only the box of test G
        float x, y;
        int16_t direction;
    } cases[] = {
        {"A steps right below column 317", SlowChaser, 316, 100, 319, 100, {0, 0, 0}, false, sum(316, 0.33), 100, -1},
        {"A stops at column 317", SlowChaser, 317, 100, 319, 100, {0, 0, 0}, false, 317, 100, -1},
        {"B never steps left of column 0", SlowChaser, 0, 5, -5, 5, {0, 0, 0}, false, 0, 9, 1},
        {"C steps down from row 9", SlowChaser, 100, 9, 100, 30, {0, 0, 0}, false, 100, sum(9, 0.33), -1},
        {"D steps up from row 196", SlowChaser, 100, 196, 100, 170, {0, 0, 0}, false, 100, sum(196, -0.33), -1},
        {"D not from row 197", SlowChaser, 100, 197, 100, 170, {0, 0, 0}, false, 100, 196, -1},
        {"E climbs from row 9", SlowChaser, 100, 9, 110, 9, {1, 0, High}, false, sum(100, 0.33), 9, 1},
        {"F needs a high colour", SlowChaser, 100, 100, 90, 100, {-1, 0, 0}, false, sum(100, -0.33), 100, -1},
        {"F climbs beside it", SlowChaser, 100, 100, 90, 100, {-1, 0, High}, false, sum(100, -0.33), 99, -1},
        {"G drops back under a high colour, then H steps a whole pixel", SlowChaser, 100, 100, 110, 90,
         {0, -1, High}, false, sum(sum(100, 0.33), 1.0), sum(sum(100, -0.33), 1.0), -1},
        {"G is stopped by an enemy below, removed or not", SlowChaser, 100, 100, 110, 90, {0, -1, High}, true,
         sum(100, 0.33), sum(100, -0.33), -1},
        // Near 0 the double step and the float step round apart.
        {"the slow step is a double", SlowChaser, 1, 100, 0, 80, {0, 0, 0}, false, sum(1, -0.33), sum(100, -0.33), -1},
        {"the fast step is a double", FastChaser, 1, 100, 0, 80, {0, 0, 0}, false, sum(1, -0.6), sum(100, -0.6), -1},
    };
    for (const Case& c : cases) {
        SetUp();
        place(0, c.px, c.py);
        enemy(0, c.kind, c.ex, c.ey);
        if (c.pixel.colour != 0)
            paint(static_cast<int>(c.ex) + c.pixel.dx, static_cast<int>(c.ey) + c.pixel.dy, 1, 1, c.pixel.colour);
        if (c.blocker) enemy(1, NoEnemy, c.ex, c.ey + 3);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.x) << c.what;
        EXPECT_EQ(enemies.slots[0].y, c.y) << c.what;
        EXPECT_EQ(enemies.slots[0].direction, c.direction) << c.what;
        EXPECT_EQ(players[0].lives, 3) << c.what;
    }
}

TEST_F(EnemyRules, AWandererStaysWhenItsPixelOrItsBoxIsTaken) {
    struct Case {
        int r;
        float x, y;
        int wallX, wallY;          // the tested pixel, or -1
        float blockerX, blockerY;  // a removed enemy in the box of the step, or -1
        float movedX, movedY;
    } cases[] = {
        {0, 100, 100, 101, 100, -1, -1, 100, 100},
        {1, 100, 100, 99, 100, -1, -1, 100, 100},
        {2, 100, 100, 100, 101, -1, -1, 100, 100},
        {3, 100, 100, 100, 99, -1, -1, 100, 100},
        {3, 100, 100, 99, 99, -1, -1, 100, 99.25f},  // the pixel beside the tested one does not block
        {2, 100, 100, -1, -1, 100, 102, 100, 100},    // an enemy in the box below
        // The box starts at trunc(x - 1) = 0, not at trunc(x) - 1 = -1.
        {1, 0.75f, 100, -1, -1, 2.5f, 100, 0.75f, 100},
        // The box starts at trunc(x + 1) = 0; the enemy then stays left of 0 and is clamped.
        {0, -0.5f, 50, -1, -1, 0.5f, 50, 0, 50},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.wallX >= 0) paint(c.wallX, c.wallY, 1, 1, Wall);
        enemy(0, Wanderer, c.x, c.y);
        if (c.blockerX >= 0) enemy(1, NoEnemy, c.blockerX, c.blockerY);
        nextDrawIs(c.r);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.movedX) << c.r << " " << c.x;
        EXPECT_EQ(enemies.slots[0].y, c.movedY) << c.r << " " << c.x;
    }
}

TEST_F(EnemyRules, ContactIsTheEnemyCentreInsideTheBoxOneWiderAndTallerThanTheCommando) {
    struct Case {
        float x, y;
        bool touches;
    } cases[] = {
        {99, 99, true},   {98.5f, 100, false}, {102, 100, true},   {102.5f, 100, false},
        {100, 103, true}, {100, 103.5f, false}, {100, 98.5f, false},
    };
    for (const Case& c : cases) {
        SetUp();
        place(0, 100, 100, 2);
        players[0].startX = 20;
        players[0].startY = 30;
        // A vertical patroller hemmed in above and below stands still.
        LevelMap[mapIndex(c.x, c.y, -320)] = Wall;
        LevelMap[mapIndex(c.x, c.y, 320)] = Wall;
        enemy(0, VerticalPatroller, c.x, c.y);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.x);
        EXPECT_EQ(players[0].lives, c.touches ? 1 : 2) << c.x << "," << c.y;
        EXPECT_EQ(enemies.slots[0].kind, c.touches ? NoEnemy : VerticalPatroller) << c.x << "," << c.y;
        EXPECT_EQ(players[0].x, c.touches ? 20 : 100);
    }
}

TEST_F(EnemyRules, TheCommandoTouchedIsErasedOverTheEnemySprite) {
    place(0, 100, 100, 2);
    paint(100, 100, 3, 4, 201);  // what the commando's box shows once erased
    LevelMap[99 * 320 + 99 - 320] = Wall;
    LevelMap[99 * 320 + 99 + 320] = Wall;
    enemy(0, VerticalPatroller, 99, 99);
    updateEnemies();
    ASSERT_EQ(enemies.slots[0].kind, NoEnemy);
    EXPECT_EQ(back(99, 99), EnemySprites[3][0][0]);  // outside the commando's box the sprite stays
    EXPECT_EQ(back(101, 99), EnemySprites[3][0][2]);
    EXPECT_EQ(back(100, 100), 201);  // inside it the erase painted the level back
    EXPECT_EQ(back(101, 101), 201);
}

TEST_F(EnemyRules, ARemovedEnemyIsErasedAndParkedWhenEitherCoordinateIsAboveZero) {
    struct Case {
        float x, y;
        bool parked;
    } cases[] = {{0, 50, true}, {50, 0, true}, {50, 50, true}, {-1, -1, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        SetUp();
        paint(0, 0, 320, 200, 0);
        enemy(0, NoEnemy, c.x, c.y);
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                if (x + k >= 0 && y + r >= 0) BackBuffer[(y + r) * 320 + x + k] = 99;
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.parked ? 0 : c.x) << c.x << "," << c.y;
        EXPECT_EQ(enemies.slots[0].y, c.parked ? 0 : c.y) << c.x << "," << c.y;
        if (c.parked) {
            EXPECT_EQ(back(x + 1, y + 1), 0) << c.x << "," << c.y;
        }
    }
}

TEST_F(EnemyRules, ClampsAtTheirExactEdges) {
    struct Case {
        EnemyKind kind;
        float x, y;
        int16_t direction;
        float cx, cy;
        int16_t cdirection;
    } cases[] = {
        // Left of 0 at y 8.5: the side clamp acts above row 8, then the row clamp.
        {HorizontalPatroller, -0.5f, 8.5f, -1, 0, 9, 1},
        // Arriving exactly on row 196 is not past it: the direction stays.
        {VerticalPatroller, 100, 195, 1, 100, 196, 1},
        {VerticalPatroller, 100, 196, 1, 100, 196, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        enemy(0, c.kind, c.x, c.y, c.direction);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(enemies.slots[0].y, c.cy) << c.x << "," << c.y;
        EXPECT_EQ(enemies.slots[0].direction, c.cdirection) << c.x << "," << c.y;
    }
}

TEST_F(EnemyRules, AVerticalPatrollerWaitsForAnEnemyBelowItOnAFreePixel) {
    struct Case {
        uint8_t ahead;
        int16_t direction;
    } cases[] = {{0, 1}, {High, -1}};
    for (const Case& c : cases) {
        SetUp();
        paint(100, 51, 1, 1, c.ahead);
        enemy(0, VerticalPatroller, 100, 50, 1);
        enemy(1, NoEnemy, 100, 52);  // removed, still where it died
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].y, 50) << int(c.ahead);
        EXPECT_EQ(enemies.slots[0].direction, c.direction) << int(c.ahead);
    }
}

}  // namespace
