// The checker's one trace reader: the game's own line format, runs of frames per level, and a clear
// complaint about a line that is not a trace line.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"
#include "tools/levelcheck/trace_reader.h"

namespace {

// A line as the game writes it (the format the play tests pin down).
const char* const GameLine =
    "{\"t\":1234,\"frame\":77,\"level\":3,\"outcome\":\"LevelComplete\",\"players\":[{\"x\":10.5,\"y\":20,"
    "\"lives\":6,\"alive\":1,\"score\":12,\"facing\":1,\"jumpTimer\":0,\"grenadeX\":0,\"grenadeY\":0,\"hitCount\":0,"
    "\"itemsCollected\":3}],\"enemies\":[{\"kind\":3,\"x\":5.75,\"y\":10.25,\"direction\":1},{\"kind\":0,\"x\":0,"
    "\"y\":0,\"direction\":-1}],\"held\":[1,77],\"draws\":3}";

TEST(TraceReader, ReadsTheGamesOwnLine) {
    TraceFrame f;
    std::string problem;
    ASSERT_TRUE(parseTraceLine(GameLine, f, problem)) << problem;
    EXPECT_EQ(f.t, 1234);
    EXPECT_EQ(f.frame, 77);
    EXPECT_EQ(f.level, 3);
    EXPECT_EQ(f.outcome, "LevelComplete");
    EXPECT_EQ(f.draws, 3);
    // A fatal check, because the lines below index into enemies and would read past the end if an
    // entry were lost.
    ASSERT_EQ(f.enemies.size(), 2u);
    EXPECT_EQ(f.enemies[0].kind, 3);
    EXPECT_DOUBLE_EQ(f.enemies[0].x, 5.75);
    EXPECT_DOUBLE_EQ(f.enemies[0].y, 10.25);
    EXPECT_EQ(f.enemies[1].direction, -1);
}

TEST(TraceReader, RefusesWhatIsNotATraceLine) {
    TraceFrame f;
    std::string problem;
    // Each string fails at a different point: no text, an unclosed object, missing fields, an
    // array instead of an object, a number where outcome needs text, and a complete object with
    // text after it.
    for (const char* bad : {"", "{", "{\"t\":1}", "[1,2]", "{\"t\":1,\"frame\":1,\"level\":0,\"outcome\":2}",
                            "{\"t\":1,\"frame\":1,\"level\":0,\"outcome\":\"Continue\"} trailing"}) {
        EXPECT_FALSE(parseTraceLine(bad, f, problem)) << bad;
        EXPECT_FALSE(problem.empty());
    }
    const TempFolder folder;
    const std::string path = folder.file("bad-trace.json");
    std::ofstream(path) << GameLine << "\nnot json\n";
    std::vector<TraceFrame> frames;
    EXPECT_FALSE(readTrace(path, frames, problem));
    EXPECT_NE(problem.find(", line 2: "), std::string::npos) << problem;
    EXPECT_FALSE(readTrace(path + ".missing", frames, problem));
}

// Builds a trace from level and outcome pairs. The clock advances before it is stored, so frames
// fall at 114, 128, 142 and so on, and draws repeats the time so a test can tell which frame a
// value came from.
std::vector<TraceFrame> frames(std::initializer_list<std::pair<int, const char*>> levels) {
    std::vector<TraceFrame> out;
    long t = 100;
    for (auto [level, outcome] : levels) {
        TraceFrame f;
        f.t = t += 14;
        f.level = level;
        f.outcome = outcome;
        f.draws = t;
        out.push_back(f);
    }
    return out;
}

TEST(TraceReader, SplitsTheRunsOfEachLevel) {
    // Level 0, the secret jump, the secret level (index 0 again) completed, then level 1.
    const auto trace = frames({{0, "Continue"}, {0, "SecretJump"}, {0, "Continue"}, {0, "Continue"},
                               {0, "LevelComplete"}, {1, "Continue"}, {1, "Continue"}});
    // Level numbers alone would merge frames 0 to 4. The SecretJump outcome must end the first
    // run, giving frames 0-1, 2-4 and 5-6.
    const std::vector<TraceSegment> runs = segmentsOf(trace);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].outcome, "SecretJump");
    EXPECT_EQ(runs[1].first, 2u);
    EXPECT_EQ(runs[1].last, 4u);
    EXPECT_EQ(runs[1].outcome, "LevelComplete");
    EXPECT_EQ(runs[1].frameMs, 14);
    EXPECT_EQ(runs[1].drawsAtFirst, trace[2].t);
    EXPECT_EQ(runs[2].level, 1);
    TraceSegment s;
    // At 128 the first run is on its last frame, so the search must pass over it and find the run
    // starting at 142.
    ASSERT_TRUE(findSegment(trace, 0, trace[1].t, s));
    EXPECT_EQ(s.first, 2u);
    // At 170 the second level 0 run has already begun, and no later one follows.
    EXPECT_FALSE(findSegment(trace, 0, trace[4].t, s));
    EXPECT_FALSE(findSegment(trace, 5, 0, s));
}

}  // namespace
