#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "layer/random.h"
#include "layer/scan_codes.h"
#include "play/frame.h"
#include "play/level_colours.h"
#include "play/level_setup.h"
#include "tests/play/play_fixture.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/temp_folder.h"

namespace {

// A 320x200 picture as a PCX file, with a palette of every shade of grey.
void writePicture(const std::string& name, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 256);
    writePcx(name, pixels, 320, 200, palette);
}

class LevelSetUp : public DrawnPlayField {
  protected:
    // A picture of one colour with a marker pixel for commando 1 at (x, y) on a floor.
    static std::vector<uint8_t> picture(uint8_t colour, int markerX, int markerY) {
        std::vector<uint8_t> p(ScreenBytes, colour);
        p[markerY * 320 + markerX] = StartMarkers[0];
        return p;
    }
    InTempFolder here;  // the pictures are read by their plain names
};

TEST_F(LevelSetUp, BriefingTextFollowsModeAndTheSecretLevel) {
    levelIndex = 3;
    EXPECT_STREQ(takeBriefingText(), LevelTable[3].briefing);
    gameSettings.gameMode = Battle;
    EXPECT_STREQ(takeBriefingText(), BattleBriefing);
    EXPECT_EQ(levelIndex, 3);
    gameSettings.gameMode = Team;
    secretLevelPending = 1;
    levelIndex = 1;
    EXPECT_STREQ(takeBriefingText(), SecretBriefing);
    EXPECT_EQ(levelIndex, 0);
}

TEST_F(LevelSetUp, TheSecretPictureIsLoadedOverTheFirstLevel) {
    writePicture("level1.pcx", picture(200, 10, 20));
    writePicture("salaja.pcx", picture(201, 30, 40));
    secretLevelPending = 1;
    levelIndex = -1;  // the secret briefing took it below 0
    enemies.enemyCount = 7;
    loadLevelPicture();
    EXPECT_EQ(levelIndex, 0);
    EXPECT_EQ(secretLevelPending, 0);
    EXPECT_EQ(enemies.enemyCount, 0);
    EXPECT_EQ(map(100, 100), 201);
    EXPECT_EQ(back(100, 100), 201);
    EXPECT_EQ(players[0].startX, 30);
    EXPECT_EQ(players[0].startY, 40);
    EXPECT_EQ(map(30, 40), 201);  // the marker took its surroundings' colour
    EXPECT_EQ(map(100, 8), 0);
}

TEST_F(LevelSetUp, BattleLoadsTheChosenArena) {
    writePicture("S-ONE.PCX", picture(202, 50, 60));
    writePicture("S-TWO.PCX", picture(203, 70, 80));
    snprintf(ArenaList[0], NameSlot, "S-ONE.PCX");
    snprintf(ArenaList[1], NameSlot, "S-TWO.PCX");
    arenaCount = 2;
    gameSettings.gameMode = Battle;
    gameSettings.arenaIndex = 1;
    loadLevelPicture();
    EXPECT_EQ(map(100, 100), 203);
    EXPECT_EQ(players[0].startX, 70);
    arenaCount = 0;
}

TEST_F(LevelSetUp, TheFirstFrameShowsTheSeparatorTheCommandosAndTheIcons) {
    std::vector<uint8_t> p(ScreenBytes, 0);
    writePicture("level3.pcx", p);
    levelIndex = 2;
    loadLevelPicture();
    place(0, 100, 96);
    place(2, 200, 96, 0);  // out: not drawn
    showFirstFrame();
    for (int x = 0; x < 320; ++x) ASSERT_EQ(screen(x, 8), 7) << x;
    EXPECT_EQ(map(5, 8), 0);  // the separator is not part of the level
    EXPECT_EQ(screen(101, 96), 6);
    EXPECT_EQ(screen(201, 96), 0);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                ASSERT_EQ(screen(80 * k + c, r), StatusIcons[0][r][c]);
                ASSERT_EQ(back(80 * k + c, r), StatusIcons[0][r][c]);
            }
    EXPECT_EQ(drawToBackBuffer, 1);
}

TEST_F(LevelSetUp, TheBriefingIsRecolouredInItsRowsAndAKeyStillHeldEndsItAtOnce) {
    std::vector<uint8_t> p(ScreenBytes, 0);
    p[59 * 320 + 318] = 77;  // last recoloured column of the last recoloured row
    p[59 * 320 + 319] = 77;  // the last column is left alone
    p[60 * 320 + 100] = 77;  // and so is row 60
    writePicture("joukkio.pcx", p);
    levelIndex = 0;
    press(Scan::Right);
    keysDown = 1;
    showBriefing();
    EXPECT_EQ(screen(318, 59), 20);
    EXPECT_EQ(screen(319, 59), 77);
    EXPECT_EQ(screen(100, 60), 77);
    int textPixels = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 319; ++x)
            if (screen(x, y) != 0) {
                ++textPixels;
                ASSERT_EQ(screen(x, y), briefingColour(x)) << x << "," << y;
            }
    EXPECT_GT(textPixels, 100);
    EXPECT_EQ(drawToBackBuffer, 1);
    keysDown = 0;
}

TEST(LevelIndex, AdvancesByOneAndWrapsToTheFirstLevel) {
    const int16_t cases[][2] = {{-2, 0}, {-1, 0}, {0, 1}, {9, 10}, {10, 0}};
    for (const auto& c : cases) {
        levelIndex = c[0];
        advanceLevelIndex();
        EXPECT_EQ(levelIndex, c[1]) << c[0];
    }
}

// A level begins the same whatever happened in the level before: commandos caught mid-jump, sliding,
// in water or with a grenade in flight, enemies anywhere, leave nothing behind. Only what belongs to
// the whole game goes on: lives, scores and counters, the jump key's latch and the grenade's fall.
class LevelStart : public LevelSetUp {
  protected:
    static constexpr uint8_t Floor = 50;
    // Commandos 1 and 2 have start markers, commando 3 none; a chaser, a wanderer and a patroller.
    void SetUp() override {
        LevelSetUp::SetUp();
        freshState();
        std::vector<uint8_t> p(ScreenBytes, 0);
        for (int y = 100; y < 200; ++y)
            for (int x = 0; x < 320; ++x) p[y * 320 + x] = Floor;
        p[96 * 320 + 40] = StartMarkers[0];
        p[96 * 320 + 120] = StartMarkers[1];
        p[90 * 320 + 250] = enemyMarker(SlowChaser);
        p[60 * 320 + 160] = enemyMarker(Wanderer);
        p[96 * 320 + 290] = enemyMarker(HorizontalPatroller);
        writePicture("level1.pcx", p);
    }
    // The state of a program that has played nothing yet, in a three-commando story game.
    void freshState() {
        PlayField::SetUp();
        gameSettings.playerCount = 3;
        levelIndex = 0;
        drawToBackBuffer = 1;
    }
    // What a player sees of the level, frame by frame: where everyone is, each grenade, who is in,
    // lives and scores, and the screen. Commando 1 holds fire from the first frame and walks right
    // from frame 40; commando 3 holds jump a while, then walks right.
    static std::vector<std::string> play(int frames) {
        std::vector<std::string> seen;
        for (int f = 0; f < frames; ++f) {
            KeyState[Scan::Backspace] = 1;
            KeyState[Scan::Right] = f >= 40;
            KeyState[Scan::B] = f >= 5 && f < 15;
            KeyState[Scan::L] = f >= 15;
            runFrame();
            std::ostringstream line;
            line << "frame " << f << ":";
            for (const PlayerState& pl : players)
                line << " (" << pl.x << "," << pl.y << " grenade " << pl.grenadeX << "," << pl.grenadeY << " in "
                     << int(pl.alive) << " lives " << pl.lives << " score " << pl.score << ")";
            for (int e = 0; e < enemies.enemyCount; ++e)
                line << " [" << int(enemies.slots[e].kind) << " " << enemies.slots[e].x << "," << enemies.slots[e].y
                     << "]";
            uint64_t screenSum = 0;
            for (int i = 0; i < ScreenBytes; ++i) screenSum = screenSum * 31 + Screen[i];
            line << " screen " << screenSum;
            seen.push_back(line.str());
        }
        for (auto& k : KeyState) k = 0;
        return seen;
    }
    // The level begins as the game begins it, but for the music and the briefing: reset, the picture and its
    // markers, the first frame.
    static void startLevel() {
        resetLevelState();
        drawToBackBuffer = 1;  // as the briefing leaves it
        loadLevelPicture();
        showFirstFrame();
        seedRandom(11);
    }
    // What a whole game carries from level to level.
    static void setKept(int p, int16_t lives, int16_t score, uint8_t latch, float grenadeFall) {
        PlayerState& pl = players[p];
        pl.lives = lives;
        pl.score = score;
        pl.extraLifeCounter = static_cast<int16_t>(score % 200);
        pl.grenadesThrown = static_cast<uint32_t>(score + 1);
        pl.itemsCollected = static_cast<int16_t>(score + 2);
        pl.hitCount = static_cast<int16_t>(score + 3);
        pl.jumpKeyLatch = latch;
        pl.grenadeVelocityY = grenadeFall;
    }
    static void setAllKept() {
        setKept(0, 2, 180, 0, 1.5f);
        setKept(1, 0, 75, 1, -2.0f);  // out of lives: out of the next level too
        setKept(2, 1, 9, 0, 0.25f);
    }
    // A level played for a while, then left with everyone in the middle of something.
    void playALevelAndLeaveItMidway() {
        for (int p = 0; p < PlayerSlots; ++p) players[p].lives = 5;
        startLevel();
        place(2, 200, 96, 5);
        play(70);
        for (PlayerState& pl : players) {
            pl.x += 13;
            pl.y -= 20;
            pl.startX = 300;
            pl.startY = 20;
            pl.velocityX = 0.75f;
            pl.velocityY = -1.5f;
            pl.facing = 0;
            pl.jumpTimer = 17;
            pl.grenadeReload = 30;
            pl.grenadeX = 150;
            pl.grenadeY = 50;
            pl.grenadeVelocityX = -2.5f;
            pl.grenadeFractionX = 0.5f;
            pl.grenadeFractionY = -0.5f;
            pl.grenadeBounces = 3;
            pl.sparkX = 70;
            pl.sparkY = 80;
            pl.sparkCooldown = 12;
            pl.alive = 1;
        }
        for (EnemySlot& e : enemies.slots) e = EnemySlot{77, 66, Wanderer, 1};
        enemies.enemyCount = MaxEnemies;
    }
    // Every field of a commando, for comparing two of them whole.
    static std::string all(const PlayerState& p) {
        std::ostringstream s;
        s << p.x << " " << p.y << " " << p.startX << " " << p.startY << " " << p.velocityX << " " << p.velocityY << " "
          << int(p.facing) << " " << p.jumpTimer << " " << int(p.jumpKeyLatch) << " " << p.grenadeReload << " "
          << p.grenadeX << " " << p.grenadeY << " " << p.grenadeVelocityX << " " << p.grenadeVelocityY << " "
          << p.grenadeFractionX << " " << p.grenadeFractionY << " " << int(p.grenadeBounces) << " " << p.sparkX << " "
          << p.sparkY << " " << p.sparkCooldown << " " << p.lives << " " << int(p.alive) << " " << p.score << " "
          << p.extraLifeCounter << " " << p.grenadesThrown << " " << p.itemsCollected << " " << p.hitCount;
        return s.str();
    }
};

TEST_F(LevelStart, ALevelAfterAnotherIsTheSameAsTheFirstLevelOfAGame) {
    // The first level of a game, from a state nothing has played in.
    setAllKept();
    startLevel();
    std::vector<std::string> first;
    for (const PlayerState& p : players) first.push_back(all(p));
    const EnemyTable firstEnemies = enemies;
    const std::vector<std::string> firstSeen = play(120);

    // The same level after another, with the same lives and scores.
    freshState();
    playALevelAndLeaveItMidway();
    setAllKept();
    startLevel();
    for (int p = 0; p < PlayerSlots; ++p) EXPECT_EQ(all(players[p]), first[p]) << "commando " << p + 1;
    ASSERT_EQ(enemies.enemyCount, firstEnemies.enemyCount);
    for (int e = 0; e < MaxEnemies; ++e) {
        EXPECT_EQ(enemies.slots[e].kind, firstEnemies.slots[e].kind) << "slot " << e;
        EXPECT_EQ(enemies.slots[e].x, firstEnemies.slots[e].x) << "slot " << e;
        EXPECT_EQ(enemies.slots[e].y, firstEnemies.slots[e].y) << "slot " << e;
        EXPECT_EQ(enemies.slots[e].direction, firstEnemies.slots[e].direction) << "slot " << e;
    }
    const std::vector<std::string> seen = play(120);
    ASSERT_EQ(seen.size(), firstSeen.size());
    for (size_t f = 0; f < seen.size(); ++f) ASSERT_EQ(seen[f], firstSeen[f]);
}

TEST_F(LevelStart, EveryoneBeginsStillFacingRightWithNothingInFlight) {
    playALevelAndLeaveItMidway();
    setAllKept();
    startLevel();
    // Out of lives is out of the level; in, without a marker, is at the field's top left corner.
    EXPECT_EQ(players[1].alive, 0);
    EXPECT_EQ(players[2].alive, 1);
    EXPECT_EQ(players[2].x, 0);
    EXPECT_EQ(players[2].y, TuningConstants::topRow);
    // Commando 1 holds fire from the first frame: his first grenade waits for a whole reload and flies right.
    int firstThrow = -1;
    for (int f = 0; f < 40 && firstThrow < 0; ++f) {
        KeyState[Scan::Backspace] = 1;
        runFrame();
        EXPECT_EQ(players[0].x, 40) << "frame " << f;
        EXPECT_EQ(players[0].y, 96) << "frame " << f;
        EXPECT_EQ(players[2].sparkY, 0) << "frame " << f;
        if (players[0].grenadeY > 0) firstThrow = f;
        for (int p = 1; p < PlayerSlots; ++p)
            EXPECT_EQ(players[p].grenadeY, 0) << "commando " << p + 1 << ", frame " << f;
    }
    EXPECT_GE(firstThrow, 29);
    ASSERT_GE(firstThrow, 0);
    const int16_t thrownAt = players[0].grenadeX;
    runFrame();
    EXPECT_GT(players[0].grenadeX, thrownAt);
    for (auto& k : KeyState) k = 0;
}

TEST_F(LevelStart, WhatTheWholeGameCarriesGoesOn) {
    playALevelAndLeaveItMidway();
    setAllKept();
    const std::vector<PlayerState> kept(players, players + PlayerSlots);
    startLevel();
    for (int p = 0; p < PlayerSlots; ++p) {
        SCOPED_TRACE("commando " + std::to_string(p + 1));
        EXPECT_EQ(players[p].lives, kept[p].lives);
        EXPECT_EQ(players[p].score, kept[p].score);
        EXPECT_EQ(players[p].extraLifeCounter, kept[p].extraLifeCounter);
        EXPECT_EQ(players[p].grenadesThrown, kept[p].grenadesThrown);
        EXPECT_EQ(players[p].itemsCollected, kept[p].itemsCollected);
        EXPECT_EQ(players[p].hitCount, kept[p].hitCount);
        EXPECT_EQ(players[p].jumpKeyLatch, kept[p].jumpKeyLatch);
        EXPECT_EQ(players[p].grenadeVelocityY, kept[p].grenadeVelocityY);
    }
}

}  // namespace
