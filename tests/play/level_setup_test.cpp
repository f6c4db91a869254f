#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "layer/scan_codes.h"
#include "play/frame.h"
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

class LevelSetUp : public PlayField {
  protected:
    void SetUp() override {
        PlayField::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous = here;
        ASSERT_EQ(chdir(folder.path.c_str()), 0);
        drawToBackBuffer = 1;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous.c_str()), 0);
        PlayField::TearDown();
    }
    // A picture of one colour with a marker pixel for commando 1 at (x, y) on a floor.
    static std::vector<uint8_t> picture(uint8_t colour, int markerX, int markerY) {
        std::vector<uint8_t> p(ScreenBytes, colour);
        p[markerY * 320 + markerX] = 251;
        return p;
    }
    TempFolder folder;
    std::string previous;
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

}  // namespace
