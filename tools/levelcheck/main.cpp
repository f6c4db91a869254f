// levelcheck: proves that commando 1 can reach the level exit of a picture with the game's own physics.
//   levelcheck LEVEL.pcx [--inputs] [--limit N] [--reached F.ppm]
//              [--keys FILE --first-frame MS [--frame-ms N] [--seed N (--draws K | --calibrate TRACE)]]
// Exit status 0 when the exit is reachable, 1 when it is not (or the picture is unusable), 2 on bad usage.
// With --seed, the key script is first played here with the enemies and the game's random numbers
// (K draws after the seed, or as many as a traced run shows), and waits are put in where an enemy
// would take a life.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layer/palette.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "tools/levelcheck/enemy_run.h"
#include "tools/levelcheck/keyscript.h"
#include "tools/levelcheck/search.h"

namespace {
// The level in grey with every place the commando's box has stood in red: shows where a way is missing.
bool writeReachedPicture(const char* fileName, const SearchResult& r) {
    FILE* f = std::fopen(fileName, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n320 200\n255\n");
    for (int i = 0; i < ScreenBytes; ++i) {
        const PaletteEntry& c = StoredPalette[LevelMap[i]];
        int grey = (c.red + c.green + c.blue) * 4 / 3 / 2;
        unsigned char rgb[3] = {uint8_t(grey), uint8_t(grey), uint8_t(grey)};
        if (solid(LevelMap[i])) rgb[2] = uint8_t(grey / 2 + 100);
        if (!r.reached.empty() && r.reached[i]) rgb[0] = 255, rgb[1] = rgb[2] = 0;
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: levelcheck LEVEL.pcx [--keys FILE --first-frame MS [--frame-ms N]] [--inputs] "
                 "[--limit STATES] [--reached FILE.ppm] [--seed N (--draws K | --calibrate TRACE)]\n");
    return 2;
}

bool parseNumber(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0;
}
}  // namespace

int main(int argc, char** argv) {
    const char* picture = nullptr;
    const char* keysFile = nullptr;
    long firstFrame = -1, frameMs = 14, limit = 6000000;
    bool printInputs = false;
    const char* reachedFile = nullptr;
    const char* calibrationTrace = nullptr;
    long seed = -1, draws = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--keys" && hasValue) keysFile = argv[++i];
        else if (a == "--first-frame" && hasValue) {
            if (!parseNumber(argv[++i], firstFrame)) return usage();
        } else if (a == "--frame-ms" && hasValue) {
            if (!parseNumber(argv[++i], frameMs) || frameMs < 2) return usage();
        } else if (a == "--limit" && hasValue) {
            if (!parseNumber(argv[++i], limit) || limit < 1) return usage();
        } else if (a == "--inputs") printInputs = true;
        else if (a == "--reached" && hasValue) reachedFile = argv[++i];
        else if (a == "--calibrate" && hasValue) calibrationTrace = argv[++i];
        else if (a == "--seed" && hasValue) {
            if (!parseNumber(argv[++i], seed) || seed < 0) return usage();
        } else if (a == "--draws" && hasValue) {
            if (!parseNumber(argv[++i], draws) || draws < 0) return usage();
        }
        else if (a[0] != '-' && !picture) picture = argv[i];
        else return usage();
    }
    if (!picture || (keysFile && firstFrame < 0)) return usage();
    if ((seed >= 0) != (draws >= 0 || calibrationTrace != nullptr)) return usage();

    std::string problem = prepareLevelFile(picture);
    if (!problem.empty()) {
        std::fprintf(stderr, "levelcheck: %s: %s\n", picture, problem.c_str());
        return 1;
    }
    SearchResult r = searchExit(limit);
    if (reachedFile && !writeReachedPicture(reachedFile, r)) {
        std::fprintf(stderr, "levelcheck: cannot write %s\n", reachedFile);
        return 1;
    }
    if (!r.found) {
        std::fprintf(stderr, "levelcheck: %s: the exit cannot be reached by commando 1 (%s after %ld states)\n",
                     picture, r.limitReached ? "search limit reached" : "every reachable place tried",
                     r.statesVisited);
        return 1;
    }
    if (!replayReachesExit(r.inputs)) {
        std::fprintf(stderr, "levelcheck: %s: the path found does not hold when replayed with pickups taken\n",
                     picture);
        return 1;
    }
    std::printf("%s: exit reached in %zu frames (%.1f s at speed 1), %ld states searched\n", picture,
                r.inputs.size() + 1, (r.inputs.size() + 1) * 14 / 1000.0, r.statesVisited);
    if (printInputs) std::fputs(describeInputs(r.inputs).c_str(), stdout);
    if (seed >= 0) {
        uint64_t calls = static_cast<uint64_t>(draws);
        std::string problem;
        if (calibrationTrace && !calibrateFromTrace(calibrationTrace, static_cast<uint32_t>(seed), calls, problem)) {
            // Without wanderers nothing in the level draws a random number: any count does.
            std::printf("%s: %s; counting none\n", calibrationTrace, problem.c_str());
            calls = 0;
        }
        RandomStart random{randomStateAfter(static_cast<uint32_t>(seed), calls)};
        std::string report;
        uint64_t drawsInLevel = 0;
        const bool mended = mendWithWaits(picture, r.inputs, random, true, report, drawsInLevel);
        std::printf("with the enemies (%llu draws before the level): %s%s", static_cast<unsigned long long>(calls),
                    mended ? "the path holds\n" : "no way past them found\n", report.c_str());
        if (mended) std::printf("random draws during the level: %llu\n", static_cast<unsigned long long>(drawsInLevel));
        if (!mended) return 1;
    }
    if (keysFile) {
        KeyScriptTiming timing;
        timing.firstFrameMs = firstFrame;
        timing.frameMs = static_cast<int>(frameMs);
        FILE* f = std::fopen(keysFile, "w");
        if (!f) {
            std::fprintf(stderr, "levelcheck: cannot write %s\n", keysFile);
            return 1;
        }
        std::fputs(keyScriptFor(r.inputs, timing).c_str(), f);
        std::fclose(f);
    }
    return 0;
}
