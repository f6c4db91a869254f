// The one reader of the game's --trace files (one JSON object a line, written after every frame) for the
// level checker and the scripts that drive it.
#pragma once
#include <string>
#include <vector>

struct TraceEnemy {
    int kind = 0;
    double x = 0, y = 0;
    int direction = 0;
};

struct TraceFrame {
    long t = 0;           // virtual milliseconds when the frame ended
    long frame = 0;
    int level = 0;        // levelIndex
    std::string outcome;  // "Continue", "LevelComplete", "SecretJump", ...
    long draws = -1;      // random numbers drawn since the seed, -1 when the line does not say
    std::vector<TraceEnemy> enemies;
};

// False (and `problem` says why) for a line that is not a trace line.
bool parseTraceLine(const std::string& line, TraceFrame& out, std::string& problem);
// Every line of the file; false when it cannot be read or a line is not a trace line.
bool readTrace(const std::string& fileName, std::vector<TraceFrame>& frames, std::string& problem);

// A run of frames of one level: it ends where the level index changes or a frame leaves the level
// (LevelComplete, SecretJump, GameOver, Abandon).
struct TraceSegment {
    int level = 0;
    size_t first = 0, last = 0;  // indices into the frames
    long firstMs = 0, lastMs = 0;
    long frameMs = 0;            // between the first two frames; 0 with only one
    std::string outcome;         // of the last frame
    long drawsAtFirst = -1;      // the first frame's "draws"
};
std::vector<TraceSegment> segmentsOf(const std::vector<TraceFrame>& frames);
// The first segment of the level whose first frame ended after `afterMs`; false when there is none.
bool findSegment(const std::vector<TraceFrame>& frames, int level, long afterMs, TraceSegment& out);
