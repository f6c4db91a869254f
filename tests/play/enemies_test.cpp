// The enemies: distances, the five kinds' steps, contact with the commandos.
#include <gtest/gtest.h>

#include "layer/random.h"
#include "play/enemies.h"
#include "tests/play/play_fixture.h"

namespace {

// Runs single frames of the enemy step and compares positions, directions, lives and drawn pixels
// with exact values. A typical case resets the field, places commandos, paints level pixels, fills
// enemy slots, fixes the wanderer's next random draw if one is needed, and then calls
// updateEnemies. All of this lives in global tables, so a loop over cases has to call SetUp
// itself; otherwise one case would leak into the next. Level colour 60 blocks an enemy's step,
// while 200 leaves it free but still affects climbing and turning.
constexpr uint8_t Wall = 60;

class Enemies : public DrawnPlayField {};

// The root is cut, not rounded: 36 and 36 give 50.91 and so 50, while 36 and 37 give 51.62 and so
// 51. The chasers' wake limit depends on this.
TEST(PixelDistance, TruncatesTheRootOfTheSquares) {
    struct Case {
        int x1, y1, x2, y2;
        int16_t d;
    } cases[] = {{0, 0, 3, 4, 5},    {10, 10, 9, 9, 1}, {0, 0, 50, 0, 50},    {0, 0, 36, 36, 50},
                 {0, 0, 36, 37, 51}, {-5, 0, 5, 0, 10}, {319, 199, 0, 0, 375}};
    for (const Case& c : cases) EXPECT_EQ(pixelDistance(c.x1, c.y1, c.x2, c.y2), c.d) << c.x2 << "," << c.y2;
}

// Slots 0 and 1 are both 20 pixels away and slot 1 wins. With nobody alive the index is still 0, a
// valid slot, so only the distance of 1000 tells a caller that there is no target.
TEST_F(Enemies, NearestPlayerPrefersTheHigherSlotOnATieAndSkipsTheOut) {
    gameSettings.playerCount = 3;
    place(0, 80, 100);
    place(1, 120, 100);
    place(2, 100, 150);
    NearestPlayer n = nearestPlayer(100, 100);
    EXPECT_EQ(n.index, 1);
    EXPECT_EQ(n.distance, 20);
    players[1].alive = 0;
    n = nearestPlayer(100, 100);
    EXPECT_EQ(n.index, 0);
    for (PlayerState& p : players) p.alive = 0;
    n = nearestPlayer(100, 100);
    EXPECT_EQ(n.index, 0);
    EXPECT_EQ(n.distance, 1000);
}

TEST_F(Enemies, ChasersWakeAtFiftyPixels) {
    struct Case {
        EnemyKind kind;
        float playerX;
        // The expected x after one frame. The sum is made in double and then cut to float, because
        // the slot stores a float and the comparison is exact.
        float x;
    } cases[] = {
        {SlowChaser, 150, static_cast<float>(100.0 + 0.33)},
        {SlowChaser, 151, 100},
        {FastChaser, 150, static_cast<float>(100.0 + 0.6)},
        {FastChaser, 151, 100},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once for the whole test, so each case calls it again to start
        // from a fresh field.
        SetUp();
        place(0, c.playerX, 100);
        enemy(0, c.kind, 100, 100);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.x) << c.playerX;
        // 100.33 and 100.6 both truncate to 100, so the sprite's centre is at 101,101 whether the
        // chaser moved or not.
        EXPECT_EQ(back(101, 101), c.kind == SlowChaser ? 15 : 13);  // drawn either way
    }
}

TEST_F(Enemies, AChaserFollowsTheHigherSlotOfTwoAtEqualDistance) {
    gameSettings.playerCount = 2;
    place(0, 80, 100);
    place(1, 120, 100);
    enemy(0, SlowChaser, 100, 100);
    updateEnemies();
    EXPECT_GT(enemies.slots[0].x, 100);
}

TEST_F(Enemies, AChaserStepsOnBothAxesInOneFrameAndKeepsItsSum) {
    place(0, 130, 130);
    enemy(0, SlowChaser, 100, 100);
    double x = 100, y = 100;
    // Rounding to float after every step copies how the position is stored. Adding up in double
    // alone would drift from it. The commando starts 42 pixels away, within the wake distance.
    for (int i = 0; i < 10; ++i) {
        updateEnemies();
        x = static_cast<float>(x + 0.33);
        y = static_cast<float>(y + 0.33);
        ASSERT_EQ(enemies.slots[0].x, static_cast<float>(x)) << i;
        ASSERT_EQ(enemies.slots[0].y, static_cast<float>(y)) << i;
    }
}

TEST_F(Enemies, ChasersStandStillWithNobodyAlive) {
    // The commando is only 10 pixels away but has no lives, so distance cannot be what holds the
    // chaser back.
    place(0, 110, 100, 0);
    enemy(0, FastChaser, 100, 100);
    updateEnemies();
    EXPECT_EQ(enemies.slots[0].x, 100);
    EXPECT_EQ(enemies.slots[0].y, 100);
}

TEST_F(Enemies, AChaserIsBlockedByWallsAndByOtherEnemies) {
    place(0, 130, 100);
    paint(101, 100, 1, 1, Wall);  // right of slot 0's top-left pixel
    enemy(0, SlowChaser, 100, 100);
    enemy(1, SlowChaser, 101, 120);  // slot 1 is blocked by slot 2 standing in its box
    enemy(2, Wanderer, 103, 121);
    // Clears any level colour near slot 1, so that only slot 2 can stop it. Slot 2 at 103,121 lies
    // in the three-pixel box that a step right would enter.
    paint(101, 119, 5, 5, 0);
    updateEnemies();
    EXPECT_EQ(enemies.slots[0].x, 100);
    EXPECT_EQ(enemies.slots[1].x, 101);
}

TEST_F(Enemies, AChaserClimbsBesideHighColours) {
    place(0, 130, 100);
    paint(101, 100, 1, 1, 200);  // free and high: test A steps, test E climbs
    enemy(0, SlowChaser, 100, 100);
    // The commando is on the same row, so no chasing step changes y. The move from 100 to 99 can
    // only be the climb.
    updateEnemies();
    EXPECT_EQ(enemies.slots[0].x, static_cast<float>(100.0 + 0.33));
    EXPECT_EQ(enemies.slots[0].y, 99);
}

TEST_F(Enemies, TheWandererTestsThePixelOfItsFloatMapIndex) {
    // At y = 10.75 a step right reads offset 5 + 3440 + 1, column 246 of row 10, not column 6.
    struct Case {
        uint8_t column6, column246;
        float x;
    } cases[] = {{Wall, 0, 5.75f}, {0, Wall, 5.0f}};
    for (const Case& c : cases) {
        SetUp();
        paint(6, 10, 1, 1, c.column6);
        paint(246, 10, 1, 1, c.column246);
        // No lives, so the commando takes no part; the wanderer moves by its random draw alone.
        place(0, 200, 150, 0);
        enemy(0, Wanderer, 5.0f, 10.75f);
        nextDrawIs(0);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.x);
        EXPECT_EQ(enemies.slots[0].y, 10.75f);
    }
}

// The draw picks the direction: 0 right, 1 left, 2 down, 3 up. Each step is 0.75 of a pixel.
TEST_F(Enemies, WandererStepsInAllFourDirections) {
    struct Case {
        int r;
        float x, y;
    } cases[] = {{0, 100.75f, 100}, {1, 99.25f, 100}, {2, 100, 100.75f}, {3, 100, 99.25f}};
    for (const Case& c : cases) {
        SetUp();
        enemy(0, Wanderer, 100, 100);
        nextDrawIs(c.r);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.x) << c.r;
        EXPECT_EQ(enemies.slots[0].y, c.y) << c.r;
    }
}

// Two clamps follow each other. The side clamp acts only above row 8 in number and sets x to 318
// or 0. The row clamp then lifts a y above 0 but short of 9 to 9 with direction 1, or pulls a y
// past 196 back to 196. So x -0.5, y 8.5 ends at 0,9, but x -0.5, y 5 keeps its x.
TEST_F(Enemies, ClampsKeepEnemiesInTheFieldToTheirExactEdges) {
    // A chaser shares its truncated spot with a commando who has no lives left: it wakes but has nowhere
    // to go, so only the clamps move it. The patrollers step and are clamped where they arrive.
    struct Case {
        const char* what;
        EnemyKind kind;
        float x, y;
        int16_t direction;
        float cx, cy;
        int16_t cdirection;
    } cases[] = {
        {"right of 319", SlowChaser, 320.5f, 50, -1, 318, 50, -1},
        {"left of 0", SlowChaser, -0.5f, 50, -1, 0, 50, 1},
        {"no side clamp at y <= 8", SlowChaser, -0.5f, 5, -1, -0.5f, 9, 1},
        {"below row 196", SlowChaser, 100, 197.5f, -1, 100, 196, -1},
        {"y 0 is never clamped down", SlowChaser, 100, 0, -1, 100, 0, -1},
        {"row 8 at the right", SlowChaser, 317.5f, 8, -1, 317.5f, 9, 1},
        {"left of 0 at y 8.5: the side clamp acts above row 8, then the row clamp", HorizontalPatroller, -0.5f, 8.5f,
         -1, 0, 9, 1},
        {"arriving exactly on row 196 is not past it: the direction stays", VerticalPatroller, 100, 195, 1, 100, 196,
         1},
        {"on row 196 going down: it turns", VerticalPatroller, 100, 196, 1, 100, 196, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.kind == SlowChaser) {
            place(0, c.x, c.y, 0);
            players[0].alive = 1;
        }
        enemy(0, c.kind, c.x, c.y, c.direction);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.cx) << c.what;
        EXPECT_EQ(enemies.slots[0].y, c.cy) << c.what;
        EXPECT_EQ(enemies.slots[0].direction, c.cdirection) << c.what;
    }
}

TEST_F(Enemies, AnEnemyExactlyOnTheFirstOrLastColumnTurnsBeforeItMoves) {
    // At y 5 no side clamp would catch a wrong step afterwards.
    struct Case {
        float x;
        int16_t direction;
        float movedX;
    } cases[] = {{0.0f, -1, 1}, {319.0f, 1, 318}, {0.5f, -1, -0.5f}};
    // The turn needs an exact match with the edge: from 0 the patroller goes to 1, but from 0.5 it
    // steps out to -0.5. The row clamp moves y from 5 to 9 in every case.
    for (const Case& c : cases) {
        SetUp();
        enemy(0, HorizontalPatroller, c.x, 5, c.direction);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.movedX) << c.x;
        EXPECT_EQ(enemies.slots[0].y, 9) << c.x;
    }
}

TEST_F(Enemies, AHorizontalPatrollerTurnsAtAWall) {
    paint(50, 50, 1, 1, Wall);
    enemy(0, HorizontalPatroller, 55, 50);
    // The patroller turns in the same frame in which it arrives next to the wall: the fourth
    // update brings it to 51 and already leaves direction 1, so no frame is spent waiting there.
    const float xs[] = {54, 53, 52, 51, 52, 53};
    const int16_t directions[] = {-1, -1, -1, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, xs[i]) << i;
        EXPECT_EQ(enemies.slots[0].direction, directions[i]) << i;
    }
}

// With walls on both sides no step is possible. The direction must be 1 after each frame, not
// alternate. The contact tests further down use such a patroller as an enemy that stays put.
TEST_F(Enemies, AVerticalPatrollerHemmedInNeverMovesAndEndsOnPlusOne) {
    paint(100, 49, 1, 1, Wall);
    paint(100, 51, 1, 1, Wall);
    enemy(0, VerticalPatroller, 100, 50);
    for (int i = 0; i < 3; ++i) {
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].y, 50);
        EXPECT_EQ(enemies.slots[0].direction, 1);
    }
}

TEST_F(Enemies, AnEnemyAheadTurnsAPatrollerOnlyOnANonZeroColour) {
    // The step is blocked in both cases, so x stays 55. On colour 0 the patroller waits and keeps
    // its direction; on 200 it turns round.
    struct Case {
        uint8_t ahead;
        int16_t direction;
    } cases[] = {{0, -1}, {200, 1}};
    for (const Case& c : cases) {
        SetUp();
        paint(54, 50, 1, 1, c.ahead);
        enemy(0, HorizontalPatroller, 55, 50);
        // The blocker needs a higher slot than the patroller. The same update parks it at 0,0, and
        // this must come after slot 0 has tested its box.
        enemy(1, NoEnemy, 54, 52);  // removed, but still where it died: the box test sees it
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, 55);
        EXPECT_EQ(enemies.slots[0].direction, c.direction);
        EXPECT_EQ(enemies.slots[1].x, 0);  // its own step then parks it
        EXPECT_EQ(enemies.slots[1].y, 0);
    }
}

// The box runs from the given corner up to, but not including, 3 more: 10 and 12.9 are in, 13 and
// 9.5 are out. The last argument is the slot to leave out, and -1 leaves out none. This test has
// no fixture, so it resets the table itself.
TEST(EnemiesInBox, IsOneSidedAndSkipsTheCurrentSlot) {
    enemies = EnemyTable{};
    enemies.enemyCount = 4;
    enemies.slots[0] = {10, 10, SlowChaser, -1};
    enemies.slots[1] = {12.9f, 12, NoEnemy, -1};  // kind is not looked at
    enemies.slots[2] = {13, 10, Wanderer, -1};    // x + 3 is outside
    enemies.slots[3] = {9.5f, 10, Wanderer, -1};  // left of x
    EXPECT_EQ(enemiesInBox(10, 10, -1), 2);
    EXPECT_EQ(enemiesInBox(10, 10, 0), 1);
    // From 9 the box ends before 12, so only slot 3 at 9.5 is left.
    EXPECT_EQ(enemiesInBox(9, 9, 0), 1);
}

// One enemy touches two commandos in one frame and both pay. Slot 0 has a life to spare and
// returns to its start with the jump cleared; slot 1 loses its last and drops out; slot 2 is 100
// pixels off and keeps both lives.
TEST_F(Enemies, ContactCostsEveryOverlappingCommandoALife) {
    gameSettings.playerCount = 3;
    place(0, 100, 100, 2);
    place(1, 100, 100, 1);
    place(2, 200, 100, 2);
    players[0].startX = 10;
    players[0].startY = 20;
    players[0].jumpTimer = 12;
    players[1].grenadeX = 150;
    players[1].grenadeY = 60;
    BackBuffer[60 * 320 + 150] = 7;
    paint(150, 60, 1, 1, 33);
    // Set after the level's 33 is painted, so finding 33 here later proves that the grenade pixel
    // was wiped.
    BackBuffer[60 * 320 + 150] = 7;
    enemy(0, Wanderer, 99, 100);
    drawToBackBuffer = 1;
    nextDrawIs(0);
    updateEnemies();
    EXPECT_EQ(enemies.slots[0].kind, NoEnemy);
    EXPECT_EQ(players[0].lives, 1);
    EXPECT_EQ(players[0].x, 10);
    EXPECT_EQ(players[0].y, 20);
    EXPECT_EQ(players[0].jumpTimer, 0);
    EXPECT_EQ(players[1].lives, 0);
    EXPECT_EQ(players[1].alive, 0);
    EXPECT_EQ(back(150, 60), 33);  // the last life's grenade pixel is wiped
    EXPECT_EQ(players[2].lives, 2);
    EXPECT_EQ(enemies.slots[0].x, 99.75f);
    EXPECT_EQ(back(99, 100), 15);  // the sprite stays until the next enemy step
    // Removal takes two updates: the first only changes the kind, the second erases the sprite and
    // parks the slot at 0,0.
    updateEnemies();
    EXPECT_EQ(enemies.slots[0].x, 0);
    EXPECT_EQ(enemies.slots[0].y, 0);
    EXPECT_EQ(back(99, 100), 0);
}

TEST_F(Enemies, SpritesAreDrawnWholeAndErasedFromTheLevel) {
    paint(20, 20, 3, 3, 201);
    drawToBackBuffer = 1;
    for (int kind = 1; kind <= 5; ++kind) {
        // The fractions check that drawing truncates: 20.9 and 20.2 both land on 20. Each kind is
        // erased before the next is drawn, and the erase must bring back the level's 201, not
        // black.
        enemy(0, static_cast<EnemyKind>(kind), 20.9f, 20.2f);
        drawEnemy(0, true);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(back(20 + c, 20 + r), EnemySprites[kind - 1][r][c]);
        drawEnemy(0, false);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(back(20 + c, 20 + r), 201);
    }
    EXPECT_EQ(EnemySprites[2][0][0], 15);
    EXPECT_EQ(EnemySprites[4][1][1], 15);
}

TEST_F(Enemies, AnEnemyAboveThePictureReadsAndWritesNothingOutside) {
    enemy(0, Wanderer, 100, -3);
    // At y -2 the map index is negative for each column reached, so those pixels must count as
    // free. The patroller turns on column 0 in the first frame and then gains one column per
    // frame, ending on 20.
    enemy(1, HorizontalPatroller, 0, -2);
    drawToBackBuffer = 1;
    for (int i = 0; i < 20; ++i) updateEnemies();
    EXPECT_EQ(enemies.slots[1].y, -2);  // never clamped down from above row 0
    EXPECT_EQ(enemies.slots[1].x, 20);
}

}  // namespace

// The finer rules of the enemy step: each chaser test at its limits, the wanderer's blocked steps,
// the contact box and parking removed enemies.
namespace {

constexpr uint8_t High = 200;  // free, and high enough for a chaser to climb beside

class EnemyRules : public DrawnPlayField {};

// Adds in double and rounds to float once. Nest the calls where the game stores a value between
// two steps, since each store rounds again.
float sum(float a, double b) { return static_cast<float>(static_cast<double>(a) + b); }

TEST_F(EnemyRules, EachChaserTestAtItsLimits) {
    struct Pixel {
        // Offset from the enemy's truncated position; colour 0 means that nothing is painted.
        int dx, dy;
        uint8_t colour;
    };
    struct Case {
        const char* what;
        EnemyKind kind;
        float ex, ey, px, py;
        Pixel pixel;
        bool blocker;  // a removed enemy at (ex, ey + 3), inside only the box of test G
        // The expected position after all tests and clamps. In the G and H case x goes 100,
        // 100.33, 101.33 and y goes 100, 99.67, 100.67. When E climbs from row 9, the row clamp
        // puts y back to 9, so only direction 1 shows that the climb took place.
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
        {"G drops back under a high colour, then H steps a whole pixel",
         SlowChaser,
         100,
         100,
         110,
         90,
         {0, -1, High},
         false,
         sum(sum(100, 0.33), 1.0),
         sum(sum(100, -0.33), 1.0),
         -1},
        {"G is stopped by an enemy below, removed or not",
         SlowChaser,
         100,
         100,
         110,
         90,
         {0, -1, High},
         true,
         sum(100, 0.33),
         sum(100, -0.33),
         -1},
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
        // Full lives show that no contact took place, so the compared position comes from the
        // chase alone.
        EXPECT_EQ(players[0].lives, 3) << c.what;
    }
}

TEST_F(EnemyRules, AWandererStaysWhenItsPixelOrItsBoxIsTaken) {
    // A free step is 0.75, so a blocked one shows as an unchanged coordinate. In the case with x
    // 0.75, the box from 0 reaches up to 3 and holds the blocker at 2.5; a box from -1 would end
    // at 2 and miss it.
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
        {2, 100, 100, -1, -1, 100, 102, 100, 100},   // an enemy in the box below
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

// The centre is the enemy's position plus 1. For a commando at 100,100 it touches from 100 to 103
// across and from 100 to 104 down, both ends included: x 102 gives 103 and touches, 102.5 gives
// 103.5 and does not.
TEST_F(EnemyRules, ContactIsTheEnemyCentreInsideTheBoxOneWiderAndTallerThanTheCommando) {
    struct Case {
        float x, y;
        bool touches;
    } cases[] = {
        {99, 99, true},   {98.5f, 100, false},  {102, 100, true},    {102.5f, 100, false},
        {100, 103, true}, {100, 103.5f, false}, {100, 98.5f, false},
    };
    for (const Case& c : cases) {
        SetUp();
        place(0, 100, 100, 2);
        // The start lies well away from the contact, so x 20 afterwards shows that the commando
        // was sent back.
        players[0].startX = 20;
        players[0].startY = 30;
        // A vertical patroller hemmed in above and below stands still.
        LevelMap[mapIndex(c.x, c.y, -320)] = Wall;
        // mapIndex is given the fractional position, so the walls follow its rounding and not the
        // truncated row and column. A patroller that moved would shift the centre under test.
        LevelMap[mapIndex(c.x, c.y, 320)] = Wall;
        enemy(0, VerticalPatroller, c.x, c.y);
        updateEnemies();
        EXPECT_EQ(enemies.slots[0].x, c.x);
        EXPECT_EQ(players[0].lives, c.touches ? 1 : 2) << c.x << "," << c.y;
        EXPECT_EQ(enemies.slots[0].kind, c.touches ? NoEnemy : VerticalPatroller) << c.x << "," << c.y;
        EXPECT_EQ(players[0].x, c.touches ? 20 : 100);
    }
}

// The sprite covers 99 to 101 both ways and the commando's box starts at 100,100, so they share
// four pixels. Those show the level's 201 only if the commando is erased after the enemy is drawn;
// the other order would leave the sprite there.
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

// One coordinate above 0 is enough, so 0,50 and 50,0 are both parked. At -1,-1 and -1,0 neither
// is, and the slot keeps its place.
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

// The blocker at 100,52 lies in the box of a step down to 51, so y stays 50 either way. Only the
// colour ahead decides: 0 keeps direction 1, 200 turns the patroller upwards.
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
