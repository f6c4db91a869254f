/*
 * Checks how scanMarkers turns marker pixels into commando starts and enemy slots, then checks the
 * briefing colours and level texts. The marker tests paint LevelMap and BackBuffer, run
 * scanMarkers, and read players, enemies and the buffers. The fixture clears this shared state
 * first, so an unpainted pixel is 0. The last two tests need no fixture, as they read only a
 * function result and tables.
 */
#include <gtest/gtest.h>

#include "play/level_setup.h"
#include "tests/play/play_fixture.h"

namespace {

using Markers = PlayField;

// Draws a start marker at (x, y) with the given left, right, below and above neighbours.
void neighbours(int x, int y, uint8_t left, uint8_t right, uint8_t below, uint8_t above) {
    // Only LevelMap gets the neighbours, so a 40 in BackBuffer shows that its new colour also
    // comes from LevelMap. Nothing is clipped here.
    LevelMap[y * 320 + x - 1] = left;
    LevelMap[y * 320 + x + 1] = right;
    LevelMap[(y + 1) * 320 + x] = below;
    LevelMap[(y - 1) * 320 + x] = above;
}

TEST_F(Markers, StartMarkerTakesTheSurroundingColourOnlyWhenAllFourAgree) {
    struct Case {
        uint8_t left, right, below, above, result;
    } cases[] = {
        {40, 40, 40, 40, 40},       // inside a solid area
        {200, 200, 200, 200, 200},  // inside free scenery
        {0, 0, 0, 0, 0},            // left is 0
        {40, 40, 40, 41, 0},        // above differs
        {40, 41, 40, 40, 0},        // right differs
        {40, 40, 41, 41, 0},        // below and above agree but not with left
        {0, 40, 40, 40, 0},         // the other three agree, but the left one is 0
    };
    for (const Case& c : cases) {
        // The fixture resets once per test, not per case. Without this, players[0] would keep 50
        // and 100 from the case before.
        SetUp();
        LevelMap[100 * 320 + 50] = StartMarkers[0];
        BackBuffer[100 * 320 + 50] = StartMarkers[0];
        neighbours(50, 100, c.left, c.right, c.below, c.above);
        scanMarkers();
        EXPECT_EQ(map(50, 100), c.result) << int(c.left) << " " << int(c.above);
        EXPECT_EQ(back(50, 100), c.result);
        EXPECT_EQ(players[0].startX, 50);
        EXPECT_EQ(players[0].startY, 100);
        EXPECT_EQ(players[0].x, 50);
        EXPECT_EQ(players[0].y, 100);
    }
}

TEST_F(Markers, EachColourMarksItsOwnCommando) {
    paint(10, 20, 1, 1, StartMarkers[0]);
    paint(30, 40, 1, 1, StartMarkers[1]);
    paint(50, 60, 1, 1, StartMarkers[2]);
    scanMarkers();
    const float expected[3][2] = {{10, 20}, {30, 40}, {50, 60}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(players[s].startX, expected[s][0]);
        EXPECT_EQ(players[s].startY, expected[s][1]);
    }
}

// The scan runs row by row, left to right: (200, 50), (10, 60), then (20, 60). Each overwrites the
// start before it, so the last one remains.
TEST_F(Markers, TheLastMarkerVisitedWinsAndAllAreRemoved) {
    paint(200, 50, 1, 1, StartMarkers[0]);
    paint(10, 60, 1, 1, StartMarkers[0]);
    paint(20, 60, 1, 1, StartMarkers[0]);
    scanMarkers();
    EXPECT_EQ(players[0].startX, 20);
    EXPECT_EQ(players[0].startY, 60);
    EXPECT_EQ(map(200, 50), 0);
    EXPECT_EQ(map(10, 60), 0);
    EXPECT_EQ(map(20, 60), 0);
}

TEST_F(Markers, EnemyMarkerIsTheCentreOfItsSprite) {
    paint(100, 50, 1, 1, enemyMarker(SlowChaser));
    paint(10, 150, 1, 1, enemyMarker(HorizontalPatroller));
    scanMarkers();
    ASSERT_EQ(enemies.enemyCount, 2);
    EXPECT_EQ(enemies.slots[0].kind, SlowChaser);
    // The slot holds the sprite's top-left corner, one pixel left of and above the marker: 100 - 1
    // = 99, 50 - 1 = 49.
    EXPECT_EQ(enemies.slots[0].x, 99.0f);
    EXPECT_EQ(enemies.slots[0].y, 49.0f);
    EXPECT_EQ(enemies.slots[0].direction, -1);
    EXPECT_EQ(enemies.slots[1].kind, HorizontalPatroller);
    EXPECT_EQ(map(100, 50), 0);
    EXPECT_EQ(back(10, 150), 0);
}

TEST_F(Markers, ABlockOfMarkersGivesOneEnemyPerPixelInScanOrder) {
    paint(100, 50, 3, 3, enemyMarker(Wanderer));
    scanMarkers();
    ASSERT_EQ(enemies.enemyCount, 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(enemies.slots[i].kind, Wanderer);
        // Slots fill along a row first: i = 5 is the marker at (102, 51), so x = 99 + 2 = 101 and
        // y = 49 + 1 = 50.
        EXPECT_EQ(enemies.slots[i].x, 99 + i % 3);
        EXPECT_EQ(enemies.slots[i].y, 49 + i / 3);
    }
}

TEST_F(Markers, MarkersPastTheSixtiethAreErasedWithoutAnEnemy) {
    // i / 70 is 0 throughout, so all 62 markers lie in row 20, from x = 10 to 10 + 244 = 254. Row
    // 100 is scanned later, so slot 59 still goes to a fast chaser.
    for (int i = 0; i < 62; ++i) paint(10 + 4 * i % 300, 20 + i / 70 * 10, 1, 1, enemyMarker(FastChaser));
    paint(100, 100, 1, 1, enemyMarker(VerticalPatroller));  // the 63rd
    scanMarkers();
    EXPECT_EQ(enemies.enemyCount, 60);
    EXPECT_EQ(enemies.slots[59].kind, FastChaser);
    for (int i = 0; i < ScreenBytes; ++i)
        ASSERT_FALSE(LevelMap[i] >= FirstEnemyMarker && LevelMap[i] <= LastEnemyMarker) << i;
    EXPECT_EQ(map(100, 100), 0);
}

TEST_F(Markers, MarkersInTheStatusRowsStillCountAndTheRowsAreCleared) {
    // The fill comes first because it would paint over the two markers. It covers rows 0 to 8; row
    // 9 gets another colour to show that clearing stops there.
    paint(0, 0, 320, 9, 77);
    paint(5, 3, 1, 1, StartMarkers[1]);
    paint(50, 8, 1, 1, enemyMarker(FastChaser));
    paint(0, 9, 320, 1, 78);
    scanMarkers();
    EXPECT_EQ(players[1].startX, 5);
    EXPECT_EQ(players[1].startY, 3);
    ASSERT_EQ(enemies.enemyCount, 1);
    EXPECT_EQ(enemies.slots[0].y, 7);
    for (int i = 0; i < 9 * 320; ++i) {
        ASSERT_EQ(LevelMap[i], 0) << i;
        ASSERT_EQ(BackBuffer[i], 0) << i;
    }
    EXPECT_EQ(map(0, 9), 78);
}

TEST_F(Markers, NeighboursWrapThroughTheBufferAndStopAtItsEnds) {
    // Column 0: the left neighbour is the last pixel of the row above.
    paint(0, 50, 1, 1, StartMarkers[0]);
    // Offset 50 * 320 - 1 = 15999 is also 49 * 320 + 319, so this pixel counts as the left
    // neighbour and all four agree on 40.
    paint(319, 49, 1, 1, 40);
    paint(1, 50, 1, 1, 40);
    paint(0, 51, 1, 1, 40);
    paint(0, 49, 1, 1, 40);
    // The very last pixel: nothing to its right or below, read as 0.
    paint(319, 199, 1, 1, StartMarkers[2]);
    // Left and above are 40 but the other two read 0, so the four disagree and the marker becomes
    // 0.
    paint(318, 199, 1, 1, 40);
    paint(319, 198, 1, 1, 40);
    scanMarkers();
    EXPECT_EQ(map(0, 50), 40);
    EXPECT_EQ(map(319, 199), 0);
    EXPECT_EQ(players[2].startX, 319);
    EXPECT_EQ(players[2].startY, 199);
}

// From the left the colour rises by one every 15 pixels: 149 / 15 = 9 gives 29, 150 / 15 = 10
// gives 30. The cases 174 and 175 pin where it starts to fall.
TEST(BriefingColour, RunsFromTwentyAtTheEdgesToThirtyInTheMiddle) {
    struct Case {
        int x;
        uint8_t colour;
    } cases[] = {{0, 20}, {14, 20}, {15, 21}, {149, 29}, {150, 30}, {160, 30}, {174, 30}, {175, 29}, {318, 20}};
    for (const Case& c : cases) EXPECT_EQ(briefingColour(c.x), c.colour) << c.x;
}

TEST(LevelTexts, TitleLinesAreTheGameOwnBytesAndLinesFitTheScreen) {
    EXPECT_STREQ(std::string(LevelTable[0].briefing).substr(0, 33).c_str(),
                 "     - KENTT\x8E 1: KEITTI\x99 osa 1-\r\n");
    EXPECT_EQ(std::string(LevelTable[10].briefing).substr(0, 36),
              "  - KENTT\x8E 11: P\x8E\x8E\x99K\x99TTI (Koira) -\r\n");
    EXPECT_EQ(std::string(BattleBriefing).substr(0, 31), "               - BATTLEPELI -\r\n");
    EXPECT_EQ(std::string(SecretBriefing).substr(0, 20), "         - SALAINEN ");
    const std::string secret = SecretBriefing;
    EXPECT_EQ(secret.substr(secret.size() - 4), " -\r\n");
    const char* pictures[] = {"level1.pcx", "level2.pcx", "level3.pcx", "level4.pcx",  "level5.pcx", "level6.pcx",
                              "level7.pcx", "level8.pcx", "level9.pcx", "level10.pcx", "level11.pcx"};
    const char* music[] = {"tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m",   "tanssiva.s3m", "kuivoo.s3m", "tanssiva.s3m",
                           "dorvanto.s3m", "kuivoo.s3m",   "tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m"};
    for (int i = 0; i < StoryLevelCount; ++i) {
        EXPECT_STREQ(LevelTable[i].picture, pictures[i]);
        EXPECT_STREQ(LevelTable[i].music, music[i]);
        // Every line ends in CR LF and fits the 40 columns; a title and two to five story lines.
        const std::string text = LevelTable[i].briefing;
        int lines = 0;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines)
            EXPECT_LE(end - start, 40u) << i;
        // start has stopped just past the last CR LF, so equality means no unterminated text
        // follows.
        EXPECT_EQ(start, text.size()) << i;
        EXPECT_GE(lines, 3) << i;
        EXPECT_LE(lines, 6) << i;
    }
}

}  // namespace
