// The dorpic program as the build runs it: a picture on success, nothing and the line on failure,
// and a dependency list that names the included files.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>

#include "layer/pcx.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/level_setup.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

ProgramRun runDorpic(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
    return runProgram(DORPIC_PATH, arguments, {.folder = dir.string()});
}

const char* const Room =
    "include walls.pal\n"
    "rect vgrad:wall 0 9 320 191\n"
    "layer solid\n"
    "rect floor 0 180 320 20\n"
    "start 1 40 176\n"
    "start 2 60 176\n"
    "start 3 80 176\n"
    "enemy hpatrol 200 170\n"
    "enemy fastchaser 250 100\n";

}  // namespace

TEST(DorpicProgram, WritesThePictureAndItsDependencies) {
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    std::filesystem::create_directories(dir / "shared");
    writeText(dir / "shared" / "walls.pal",
              "ramp back wall 140 147 20,20,30 90,80,100\ncolour solid floor 20 90,60,30\n");
    writeText(dir / "room.pic", Room);
    const ProgramRun run =
        runDorpic(dir, {"-I", "shared", "--depfile", "room.d", "--deptarget", "out/room.pcx", "room.pic", "room.pcx"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "room.pcx"));
    const std::string deps = readText(dir / "room.d");
    EXPECT_EQ(deps.rfind("out/room.pcx:", 0), 0u) << deps;
    EXPECT_NE(deps.find("room.pic"), std::string::npos) << deps;
    EXPECT_NE(deps.find("walls.pal"), std::string::npos) << deps;
}

TEST(DorpicProgram, AFailedPictureLeavesNoFileAndNamesTheLine) {
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    writeText(dir / "bad.pic", "colour solid wall 150 1,2,3\nstart 1 10 100\nstart 2 20 100\nstart 3 30 100\n");
    writeText(dir / "bad.pcx", "an old picture");
    const ProgramRun run = runDorpic(dir, {"bad.pic", "bad.pcx"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.pcx"));
    EXPECT_NE(run.err.find("bad.pic:1:"), std::string::npos) << run.err;
    EXPECT_EQ(runDorpic(dir, {"bad.pic"}).status, 2);
}

// The markers we write are the ones the game's own set-up finds: commandos at their start points,
// enemies of the right kinds one pixel up and left of the marker, no marker colour left behind.
TEST(DorpicProgram, TheGameFindsTheMarkersWeWrote) {
    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
    std::filesystem::create_directories(dir / "shared");
    writeText(dir / "shared" / "walls.pal",
              "ramp back wall 140 147 20,20,30 90,80,100\ncolour solid floor 20 90,60,30\n");
    writeText(dir / "room.pic", Room);
    const ProgramRun run = runDorpic(dir, {"-I", "shared", "room.pic", "room.pcx"});
    ASSERT_EQ(run.status, 0) << run.err;

    videoMode = GraphicsMode;
    drawToBackBuffer = 1;
    loadPcx((dir / "room.pcx").string().c_str());
    enemies = EnemyTable{};
    for (PlayerState& p : players) p = PlayerState{};
    scanMarkers();
    drawToBackBuffer = 0;

    EXPECT_EQ(players[0].startX, 40.0f);
    EXPECT_EQ(players[0].startY, 176.0f);
    EXPECT_EQ(players[1].startX, 60.0f);
    EXPECT_EQ(players[2].startX, 80.0f);
    ASSERT_EQ(enemies.enemyCount, 2);
    EXPECT_EQ(enemies.slots[0].kind, FastChaser);  // the scan runs row by row: the higher marker first
    EXPECT_EQ(enemies.slots[0].x, 249.0f);
    EXPECT_EQ(enemies.slots[0].y, 99.0f);
    EXPECT_EQ(enemies.slots[1].kind, HorizontalPatroller);
    for (int i = 0; i < ScreenBytes; ++i) {
        const int c = LevelMap[i];
        ASSERT_FALSE(c == 251 || c == 242 || c == 243 || (c >= 128 && c <= 132)) << "marker left at " << i;
    }
}
