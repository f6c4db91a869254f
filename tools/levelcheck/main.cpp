// levelcheck: proves with the game's own physics that a story room can be played through: commando 1
// reaches the exit, and (reported, and enforced with --strict) no dead ends from any start marker, every
// pickup in reach, the room's own mechanics needed, every special colour needed or used on the way.
//   levelcheck LEVEL.pcx [--strict] [--allow-padding] [--needs MECHANIC]... [--inputs] [--limit N] [--reached F.ppm]
//              [--keys FILE (--first-frame MS | --trace TRACE --level L [--after MS]) [--frame-ms N]
//               [--seed N [--draws K]]]
//   levelcheck --arena S-NAME.pcx [--strict] [--limit N] [--reached F.ppm]
// proves a Battle arena instead: a 320x200 picture with its palette, every start able to get to the
// others, no resting place safe from every opponent's grenade, each start about equally exposed.
// Exit status 0 when the room holds, 1 when it does not (or the picture is unusable), 2 on bad usage.
// With --seed, the key script is first played here with the enemies and the game's random numbers
// (K draws after the seed, or as many as the trace shows before the level's first frame), and waits
// are put in where an enemy would take a life. With --trace the level's first frame (the first run of
// levelIndex L in the trace that starts after MS) gives the key script's timing. After writing the keys
// it prints one line for scripts: "keys: first_ms=.. frame_ms=.. draws_before=.. draws_in_level=.. frames=..".
//   levelcheck --read-trace TRACE --level L [--after MS]
// prints that run of the trace as one line of shell assignments:
// "first_ms=.. last_ms=.. frame_ms=.. frames=.. outcome=.. draws_at_first=..".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layer/video.h"
#include "play/game_state.h"
#include "tools/levelcheck/arena_check.h"
#include "tools/levelcheck/enemy_run.h"
#include "tools/levelcheck/keyscript.h"
#include "tools/levelcheck/report_output.h"
#include "tools/levelcheck/room_report.h"
#include "tools/levelcheck/search.h"
#include "tools/levelcheck/trace_reader.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: levelcheck --arena S-NAME.pcx [--strict] [--limit STATES] [--reached FILE.ppm]\n"
                 "       levelcheck --read-trace TRACE --level L [--after MS]\n"
                 "       levelcheck LEVEL.pcx [--strict] [--allow-padding] [--needs MECHANIC]... [--inputs] [--limit STATES] "
                 "[--reached FILE.ppm]\n"
                 "                  [--keys FILE (--first-frame MS | --trace TRACE --level L [--after MS]) "
                 "[--frame-ms N] [--seed N [--draws K]]]\n"
                 "  MECHANIC: springs climbing conveyors deadly nogravity water slide everything\n");
    return 2;
}

bool parseNumber(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0;
}

// The build checks "levelN.pcx.new" before it takes its place: the report names the picture itself.
std::string shownName(const char* path) {
    std::string name = path;
    if (size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0) name.resize(name.size() - 4);
    return name;
}

bool loadSegment(const char* trace, long level, long after, TraceSegment& segment) {
    std::vector<TraceFrame> frames;
    std::string problem;
    if (!readTrace(trace, frames, problem)) {
        std::fprintf(stderr, "levelcheck: %s\n", problem.c_str());
        return false;
    }
    if (!findSegment(frames, static_cast<int>(level), after, segment)) {
        std::fprintf(stderr, "levelcheck: %s: no frames of level index %ld after %ld ms\n", trace, level, after);
        return false;
    }
    return true;
}

int printSegment(const char* trace, long level, long after) {
    TraceSegment s;
    if (!loadSegment(trace, level, after, s)) return 1;
    std::printf("first_ms=%ld last_ms=%ld frame_ms=%ld frames=%zu outcome=%s draws_at_first=%ld\n", s.firstMs,
                s.lastMs, s.frameMs, s.last - s.first + 1, s.outcome.c_str(), s.drawsAtFirst);
    return 0;
}

int checkArenaFile(const char* picture, long limit, bool strict, const char* reachedFile) {
    const std::string name = shownName(picture);
    std::vector<std::string> faults;
    if (std::string shape = pictureShapeProblem(picture); !shape.empty()) faults.push_back(shape);
    if (std::string problem = prepareLevelFile(picture, true); !problem.empty()) {
        std::fprintf(stderr, "levelcheck: %s: %s\n", picture, problem.c_str());
        return 1;
    }
    const ArenaReport r = checkArena(limit);
    if (reachedFile && !writeArenaPicture(reachedFile, r)) {
        std::fprintf(stderr, "levelcheck: cannot write %s\n", reachedFile);
        return 1;
    }
    faults.insert(faults.end(), r.faults.begin(), r.faults.end());
    auto shown = [](long frames) {
        char text[32] = "never";
        if (frames >= 0) std::snprintf(text, sizeof text, "%.1f s", secondsOf(frames));
        return std::string(text);
    };
    std::printf("%s: exposure at the starts, three players: %s, %s, %s; two players: %s, %s; %ld states\n",
                name.c_str(), shown(r.exposure[0]).c_str(), shown(r.exposure[1]).c_str(), shown(r.exposure[2]).c_str(),
                shown(r.duelExposure[0]).c_str(), shown(r.duelExposure[1]).c_str(), r.states);
    std::printf("%s: resting places: %ld, %ld, %ld\n", name.c_str(), r.restingPlaces[0], r.restingPlaces[1],
                r.restingPlaces[2]);
    if (r.pickupPixels) printCrumbStains(name, r.crumbStainPixels, r.pickupPixels, r.crumbStains);
    for (const std::string& f : faults) std::printf("%s: FAULT: %s\n", name.c_str(), f.c_str());
    if (faults.empty()) return 0;
    std::printf("%s: %zu fault%s%s\n", name.c_str(), faults.size(), faults.size() == 1 ? "" : "s",
                strict ? "" : " (reported only: the arena is not checked strictly)");
    return strict ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    const char* picture = nullptr;
    const char* keysFile = nullptr;
    long firstFrame = -1, frameMs = -1, limit = 6000000, level = -1, after = 0;
    bool printInputs = false, strict = false, arena = false;
    const char* reachedFile = nullptr;
    const char* trace = nullptr;
    const char* readTraceFile = nullptr;
    long seed = -1, draws = -1;
    RoomCheckOptions options;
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
        else if (a == "--strict") strict = true;
        else if (a == "--allow-padding") options.allowPadding = true;
        else if (a == "--arena") arena = true;
        else if (a == "--needs" && hasValue) {
            const std::string name = argv[++i];
            Mechanic m;
            if (name == "everything") {
                for (int k = 0; k < MechanicCount; ++k) options.own.push_back(static_cast<Mechanic>(k));
            } else if (mechanicByName(name, m)) options.own.push_back(m);
            else return usage();
        } else if (a == "--reached" && hasValue) reachedFile = argv[++i];
        else if (a == "--trace" && hasValue) trace = argv[++i];
        else if (a == "--read-trace" && hasValue) readTraceFile = argv[++i];
        else if (a == "--level" && hasValue) {
            if (!parseNumber(argv[++i], level) || level < 0) return usage();
        } else if (a == "--after" && hasValue) {
            if (!parseNumber(argv[++i], after)) return usage();
        }
        else if (a == "--seed" && hasValue) {
            if (!parseNumber(argv[++i], seed) || seed < 0) return usage();
        } else if (a == "--draws" && hasValue) {
            if (!parseNumber(argv[++i], draws) || draws < 0) return usage();
        }
        else if (a[0] != '-' && !picture) picture = argv[i];
        else return usage();
    }
    if (readTraceFile) {
        if (picture || level < 0) return usage();
        return printSegment(readTraceFile, level, after);
    }
    if (!picture || (trace != nullptr) != (level >= 0) || (trace && firstFrame >= 0)) return usage();
    if (keysFile && firstFrame < 0 && !trace) return usage();
    if (seed >= 0 && draws < 0 && !trace) return usage();
    if (arena) {
        if (keysFile || seed >= 0 || printInputs || trace || !options.own.empty()) return usage();
        return checkArenaFile(picture, limit, strict, reachedFile);
    }
    if (draws >= 0 && seed < 0) return usage();
    TraceSegment traced;
    if (trace) {
        if (!loadSegment(trace, level, after, traced)) return 1;
        firstFrame = traced.firstMs;
        if (frameMs < 0 && traced.frameMs > 0) frameMs = traced.frameMs;
    }
    if (frameMs < 0) frameMs = 14;

    std::string problem = prepareLevelFile(picture);
    if (!problem.empty()) {
        std::fprintf(stderr, "levelcheck: %s: %s\n", picture, problem.c_str());
        return 1;
    }
    options.stateLimit = limit;
    const std::string name = shownName(picture);
    const RoomReport report = checkRoom(options);
    if (reachedFile && !writeReachedPicture(reachedFile, report)) {
        std::fprintf(stderr, "levelcheck: cannot write %s\n", reachedFile);
        return 1;
    }
    printRoomReport(name, report);
    if (!report.exitFound) {
        std::fprintf(stderr, "levelcheck: %s: the exit cannot be reached by commando 1 (%s after %ld states)\n",
                     picture, report.limitReached ? "search limit reached" : "every reachable place tried",
                     report.states);
        return 1;
    }
    std::vector<uint8_t> inputs = report.wayInputs;
    if (!replayReachesExit(inputs)) {
        std::fprintf(stderr, "levelcheck: %s: the path found does not hold when replayed with pickups taken\n",
                     picture);
        return 1;
    }
    if (!report.faults.empty()) {
        std::printf("%s: %zu fault%s%s\n", name.c_str(), report.faults.size(), report.faults.size() == 1 ? "" : "s",
                    strict ? "" : " (reported only: the room is not checked strictly)");
        if (strict) return 1;
    }
    if (printInputs) std::fputs(describeInputs(inputs).c_str(), stdout);
    uint64_t calls = 0, drawsInLevel = 0;
    if (seed >= 0) {
        calls = static_cast<uint64_t>(draws);
        if (draws < 0) {
            std::string problem;
            if (!drawsBeforeLevel(picture, traced, calls, problem)) {
                std::fprintf(stderr, "levelcheck: %s: %s\n", trace, problem.c_str());
                return 1;
            }
        }
        RandomStart random{randomStateAfter(static_cast<uint32_t>(seed), calls)};
        std::string report;
        const bool mended = mendWithWaits(picture, inputs, random, true, report, drawsInLevel);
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
        std::fputs(keyScriptFor(inputs, timing).c_str(), f);
        std::fclose(f);
        std::printf("keys: first_ms=%ld frame_ms=%ld draws_before=%llu draws_in_level=%llu frames=%zu\n", firstFrame,
                    frameMs, static_cast<unsigned long long>(calls), static_cast<unsigned long long>(drawsInLevel),
                    inputs.size() + 1);
    }
    return 0;
}
