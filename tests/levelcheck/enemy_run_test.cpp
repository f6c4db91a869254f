// Playing a path with the enemies: the random numbers are followed exactly, a trace gives away how
// many were drawn before the level, and a patroller that cuts the path off is waited out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "play/level_colours.h"
#include "layer/pcx.h"
#include "layer/random.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/play.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/levelcheck/commando_step.h"
#include "tools/levelcheck/enemy_run.h"
#include "tools/levelcheck/room_report.h"
#include "tools/levelcheck/search.h"

namespace {

constexpr uint8_t Floor = 40, Wall = 133, Exit = ExitColour, Start = StartMarkers[0],
                  VerticalPatrol = FirstEnemyMarker + 3, WandererMark = FirstEnemyMarker + 2;
constexpr int FloorRow = 180;

std::vector<uint8_t> pixels;

void fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) pixels[y * 320 + x] = colour;
}

// A corridor: the start at the left, the exit at the right end of the floor.
void corridor() {
    pixels.assign(64000, 0);
    fill(0, 9, 319, FloorRow - 1, Wall);
    fill(0, FloorRow, 319, 199, Floor);
    pixels[(FloorRow - 4) * 320 + 10] = Start;
    fill(300, FloorRow - 8, 306, FloorRow - 1, Exit);
}

std::string tempPath(const char* name) {
    static const TempFolder folder;
    return folder.file(name);
}

std::string writePicture(const char* name) {
    const std::string path = tempPath(name);
    writePcx(path, pixels, 320, 200, std::vector<uint8_t>(768, 0));
    return path;
}

std::vector<uint8_t> walkRight(int frames) { return std::vector<uint8_t>(frames, InputRight); }

TEST(RandomState, MatchesDrawingThatManyNumbers) {
    struct Case {
        uint32_t seed;
        uint64_t calls;
    };
    for (Case c : {Case{1, 0}, Case{1, 1}, Case{1, 64075}, Case{12345, 999}, Case{0xFFFFFFFFu, 100000}}) {
        seedRandom(c.seed);
        for (uint64_t i = 0; i < c.calls; ++i) nextRandom();
        const int expected[3] = {nextRandom(), nextRandom(), nextRandom()};
        seedRandom(randomStateAfter(c.seed, c.calls));
        for (int e : expected) EXPECT_EQ(nextRandom(), e) << c.seed << " after " << c.calls;
    }
}

TEST(EnemyRun, APatrollerAcrossTheWayIsWaitedOut) {
    corridor();
    // A vertical patroller in a shaft over the floor at x 150: a ceiling block above keeps it
    // going up and down across the rows the commando walks in.
    fill(140, FloorRow - 30, 160, FloorRow - 22, Floor);
    pixels[(FloorRow - 12) * 320 + 150] = VerticalPatrol;
    const std::string picture = writePicture("patrol.pcx");
    ASSERT_EQ(prepareLevelFile(picture.c_str()), "");
    const RoomReport found = checkRoom({});
    ASSERT_TRUE(found.exitFound);

    // Find a start of the walk that runs into the patroller, as the plain path may or may not.
    std::vector<uint8_t> path;
    for (int delay = 0; delay < 40 && path.empty(); ++delay) {
        std::vector<uint8_t> trial(delay, 0);
        trial.insert(trial.end(), found.wayInputs.begin(), found.wayInputs.end());
        EnemyRun run = runWithEnemies(picture.c_str(), trial, RandomStart{1}, false, 10);
        if (run.lifeLostAt) path = trial;
    }
    ASSERT_FALSE(path.empty()) << "the fixture's patroller never meets the commando";

    std::vector<uint8_t> mended = path;
    std::string report;
    uint64_t draws = 1;
    ASSERT_TRUE(mendWithWaits(picture.c_str(), mended, RandomStart{1}, false, report, draws)) << report;
    EXPECT_GT(mended.size(), path.size());
    EXPECT_EQ(draws, 0u);  // a patroller draws no random numbers
    EXPECT_TRUE(runWithEnemies(picture.c_str(), mended, RandomStart{1}, false, 0).completed);
    // The waits are only waits: without the enemy the mended path still gets there.
    ASSERT_EQ(prepareLevelFile(picture.c_str()), "");
    EXPECT_TRUE(replayReachesExit(mended));
}

TEST(EnemyRun, NoWaitHelpsAgainstAnEnemyThatNeverMoves) {
    corridor();
    // A vertical patroller boxed in right on the walking rows: it can never get out of the way.
    fill(148, FloorRow - 8, 152, FloorRow - 8, Floor);
    pixels[(FloorRow - 2) * 320 + 150] = VerticalPatrol;
    const std::string picture = writePicture("stuck.pcx");
    std::vector<uint8_t> path = walkRight(320);
    EnemyRun run = runWithEnemies(picture.c_str(), path, RandomStart{1}, false, 0);
    ASSERT_GT(run.lifeLostAt, 0);
    std::string report;
    uint64_t draws = 0;
    EXPECT_FALSE(mendWithWaits(picture.c_str(), path, RandomStart{1}, false, report, draws));
    EXPECT_NE(report.find("no wait"), std::string::npos) << report;
}

TEST(EnemyRun, TheTraceTellsTheDrawsBeforeTheLevel) {
    corridor();
    // Wanderers in open air, far from the commando, each drawing one number a frame.
    for (int k = 0; k < 4; ++k) pixels[(60 + 20 * k) * 320 + 80 + 40 * k] = WandererMark;
    const std::string picture = writePicture("wanderers.pcx");
    EXPECT_EQ(firstFrameDraws(picture.c_str()), 4);
    // The title draws some numbers, then the level's frames are traced with the running count.
    const uint64_t before = 4321;
    seedRandom(7);
    for (uint64_t i = 0; i < before; ++i) nextRandom();
    loadPcx(picture.c_str());
    setUpFullLevel();
    const std::string tracePath = tempPath("wanderers.json");
    {
        std::ofstream trace(tracePath);
        trace << "{\"t\":5,\"frame\":1,\"level\":-1,\"outcome\":\"Continue\",\"draws\":12}\n";
        for (int frame = 1; frame <= 3; ++frame) {
            runFrame();
            trace << "{\"t\":" << 1000 + frame * 14 << ",\"frame\":" << frame
                  << ",\"level\":0,\"outcome\":\"Continue\",\"draws\":" << randomDraws() << "}\n";
        }
    }
    std::vector<TraceFrame> frames;
    std::string problem;
    ASSERT_TRUE(readTrace(tracePath, frames, problem)) << problem;
    TraceSegment level;
    ASSERT_TRUE(findSegment(frames, 0, 0, level));
    EXPECT_EQ(level.firstMs, 1014);
    EXPECT_EQ(level.frameMs, 14);
    uint64_t draws = 0;
    ASSERT_TRUE(drawsBeforeLevel(picture.c_str(), level, draws, problem)) << problem;
    EXPECT_EQ(draws, before);
    // The generator the checker builds from that count goes on exactly as the game's did.
    seedRandom(randomStateAfter(7, draws + 3 * 4));
    const int next = nextRandom();
    seedRandom(7);
    for (uint64_t i = 0; i < before + 12; ++i) nextRandom();
    EXPECT_EQ(nextRandom(), next);
    // A trace from before the count was written cannot tell.
    std::ofstream(tracePath) << "{\"t\":1,\"frame\":1,\"level\":0,\"outcome\":\"Continue\",\"enemies\":[]}\n";
    ASSERT_TRUE(readTrace(tracePath, frames, problem));
    ASSERT_TRUE(findSegment(frames, 0, 0, level));
    EXPECT_FALSE(drawsBeforeLevel(picture.c_str(), level, draws, problem));
}

}  // namespace
