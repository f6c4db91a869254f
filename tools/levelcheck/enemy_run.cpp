#include "tools/levelcheck/enemy_run.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "layer/keyboard.h"
#include "layer/pcx.h"
#include "layer/random.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/play.h"
#include "play/player.h"
#include "tools/levelcheck/commando_step.h"
#include "tools/levelcheck/input_bits.h"
#include "tools/levelcheck/search.h"

namespace {

constexpr uint32_t Multiplier = 22695477u;
constexpr uint32_t Increment = 1u;

// One traced frame: the wanderers' positions in slot order (other kinds as they are).
struct TracedEnemy {
    int kind;
    double x, y;
};

bool parseEnemies(const std::string& line, std::vector<TracedEnemy>& out) {
    out.clear();
    size_t at = line.find("\"enemies\":[");
    if (at == std::string::npos) return false;
    at += 11;
    while (true) {
        size_t k = line.find("{\"kind\":", at);
        size_t end = line.find(']', at);
        if (k == std::string::npos || (end != std::string::npos && k > end)) break;
        TracedEnemy e{};
        if (std::sscanf(line.c_str() + k, "{\"kind\":%d,\"x\":%lf,\"y\":%lf", &e.kind, &e.x, &e.y) != 3) return false;
        out.push_back(e);
        at = k + 1;
    }
    return true;
}

}  // namespace

uint32_t randomStateAfter(uint32_t seed, uint64_t calls) {
    // Compose the generator's affine step with itself: state -> a * state + c.
    uint32_t a = 1, c = 0, stepA = Multiplier, stepC = Increment;
    while (calls) {
        if (calls & 1) {
            a = a * stepA;
            c = c * stepA + stepC;
        }
        stepC = stepC * stepA + stepC;
        stepA = stepA * stepA;
        calls >>= 1;
    }
    return a * seed + c;
}

bool calibrateFromTrace(const std::string& traceFile, uint32_t seed, uint64_t& calls, std::string& problem) {
    std::ifstream in(traceFile);
    if (!in) {
        problem = "cannot read " + traceFile;
        return false;
    }
    // Each frame every wanderer draws one number; its step shows which (or nothing, when it was blocked).
    std::vector<int> drawn;  // 0..3, or -1 where the step does not tell
    std::vector<TracedEnemy> before, now;
    std::string line;
    bool first = true;
    int frames = 0;
    while (std::getline(in, line) && frames < 400) {
        if (!parseEnemies(line, now)) continue;
        if (first) {
            // The first frame's positions follow one step from the markers; those are not in the trace.
            first = false;
            before = now;
            continue;
        }
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
            if (before[i].kind != 3) continue;
            const double dx = now[i].x - before[i].x, dy = now[i].y - before[i].y;
            int r = -1;
            if (dx > 0.5) r = 0;
            else if (dx < -0.5) r = 1;
            else if (dy > 0.5) r = 2;
            else if (dy < -0.5) r = 3;
            drawn.push_back(r);
        }
        before = now;
        ++frames;
    }
    int known = 0;
    for (int r : drawn) known += r >= 0;
    if (known < 16) {
        problem = "the trace shows too few wanderer steps to tell the random numbers";
        return false;
    }
    // The first frame's own draws come before those of the frames compared, one per wanderer.
    size_t perFrame = 0;
    {
        std::ifstream again(traceFile);
        std::getline(again, line);
        parseEnemies(line, now);
        for (const TracedEnemy& e : now) perFrame += e.kind == 3;
    }
    // The title and the menus draw an unknown number before the level; try every count in turn.
    const uint64_t limit = 20000000;
    std::vector<uint8_t> sequence(limit + perFrame + drawn.size());
    uint32_t state = seed;
    for (uint8_t& r : sequence) {
        state = state * Multiplier + Increment;
        r = static_cast<uint8_t>(((state >> 16) & 0x7FFF) % 4);
    }
    for (uint64_t k = 0; k < limit; ++k) {
        bool match = true;
        for (size_t i = 0; i < drawn.size() && match; ++i)
            if (drawn[i] >= 0 && sequence[k + perFrame + i] != drawn[i]) match = false;
        if (match) {
            calls = k;
            return true;
        }
    }
    problem = "no run of the random generator matches the wanderers' steps";
    return false;
}

EnemyRun runWithEnemies(const char* picture, const std::vector<uint8_t>& inputs, RandomStart random,
                        bool holdFire, int framesAfter) {
    EnemyRun run;
    if (!LevelMap && !allocateBuffers()) return run;
    loadPcx(picture);
    setUpFullLevel();
    seedRandom(random.state);
    const int total = static_cast<int>(inputs.size()) + 1 + framesAfter;
    for (int n = 1; n <= total; ++n) {
        holdKeys(n - 1 < static_cast<int>(inputs.size()) ? inputs[n - 1] : 0, holdFire);
        const int16_t lives = players[0].lives;
        for (int e = 0; e < enemies.enemyCount; ++e) run.draws += enemies.slots[e].kind == Wanderer;
        const FrameOutcome outcome = runFrame();
        run.frames = n;
        if (outcome == FrameOutcome::LevelComplete) {
            run.completed = true;
            break;
        }
        if (players[0].lives < lives) {
            run.lifeLostAt = n;
            break;
        }
        if (outcome != FrameOutcome::Continue) break;
    }
    holdKeys(0, false);
    return run;
}

bool mendWithWaits(const char* picture, std::vector<uint8_t>& inputs, RandomStart random, bool holdFire,
                   std::string& report, uint64_t& draws) {
    static const int waits[] = {10, 20, 35, 50, 70, 95, 125, 160, 200, 250};
    for (int round = 0; round < 30; ++round) {
        EnemyRun run = runWithEnemies(picture, inputs, random, holdFire, 60);
        draws = run.draws;
        if (run.completed) return true;
        if (!run.lifeLostAt) {
            report += "the run ends without the exit or a lost life\n";
            return false;
        }
        const int lost = run.lifeLostAt;
        prepareLevelFile(picture);
        const std::vector<uint8_t> standing = standingFrames(inputs);
        std::vector<uint8_t> best;
        long bestProgress = lost;
        int tried = 0, lastTried = lost + 100;
        for (int n = lost - 1; n >= 1 && tried < 16 && n > lost - 400; --n) {
            if (!standing[n - 1] || lastTried - n < 6) continue;
            lastTried = n;
            ++tried;
            for (int w : waits) {
                std::vector<uint8_t> trial = inputs;
                trial.insert(trial.begin() + (n - 1), static_cast<size_t>(w), uint8_t(0));
                EnemyRun r = runWithEnemies(picture, trial, random, holdFire, 60);
                if (r.completed) {
                    inputs = trial;
                    draws = r.draws;
                    report += "waited " + std::to_string(w) + " frames after frame " + std::to_string(n) + "\n";
                    return true;
                }
                const long progress = r.lifeLostAt ? r.lifeLostAt - w : 0;
                if (progress > bestProgress) {
                    bestProgress = progress;
                    best = trial;
                }
            }
        }
        if (best.empty()) {
            report += "an enemy takes a life at frame " + std::to_string(lost) + " and no wait avoids it\n";
            return false;
        }
        report += "a wait moves the first lost life from frame " + std::to_string(lost) + " to " +
                  std::to_string(bestProgress) + "\n";
        inputs = best;
    }
    report += "gave up after 30 rounds of waits\n";
    return false;
}
