/*
 * Replays a list of inputs against the level's enemies and repairs it where an enemy takes a life.
 * Each replay loads the picture, sets the level up and seeds the generator anew, so equal inputs
 * can be compared from equal starts. The repair replays many variants with a wait put in and keeps
 * the one that gets furthest. The generator's state at the level's start comes from jumping ahead
 * by the number of earlier draws, which is worked out from a trace.
 */
#include "tools/levelcheck/enemy_run.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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

}  // namespace

uint32_t randomStateAfter(uint32_t seed, uint64_t calls) {
    // Compose the generator's affine step with itself: state -> a * state + c.
    uint32_t a = 1, c = 0, stepA = Multiplier, stepC = Increment;
    // Each round handles one bit of the count, so even a huge count takes at most 64 rounds: 5
    // calls apply the one-step and the four-step map. Overflow wraps at 32 bits, as the
    // generator's arithmetic needs.
    while (calls) {
        if (calls & 1) {
            a = a * stepA;
            c = c * stepA + stepC;
        }
        // stepC has to be doubled before stepA is squared, because it needs the old stepA.
        stepC = stepC * stepA + stepC;
        stepA = stepA * stepA;
        calls >>= 1;
    }
    return a * seed + c;
}

long firstFrameDraws(const char* picture) {
    if (!LevelMap && !allocateBuffers()) return -1;
    loadPcx(picture);
    setUpFullLevel();
    long draws = 0;
    for (int e = 0; e < enemies.enemyCount; ++e) draws += enemies.slots[e].kind == Wanderer;
    return draws;
}

bool drawsBeforeLevel(const char* picture, const TraceSegment& level, uint64_t& draws, std::string& problem) {
    if (level.drawsAtFirst < 0) {
        problem = "the trace does not say how many random numbers were drawn";
        return false;
    }
    const long own = firstFrameDraws(picture);
    if (own < 0 || own > level.drawsAtFirst) {
        problem = "the trace's first frame drew fewer random numbers than the picture's wanderers would";
        return false;
    }
    // With 130 numbers drawn by the end of the first frame and 3 wanderers, 127 came before it.
    draws = static_cast<uint64_t>(level.drawsAtFirst - own);
    return true;
}

EnemyRun runWithEnemies(const char* picture, const std::vector<uint8_t>& inputs, RandomStart random,
                        bool holdFire, int framesAfter) {
    EnemyRun run;
    if (!LevelMap && !allocateBuffers()) return run;
    loadPcx(picture);
    setUpFullLevel();
    // Seeded after the set-up, so that the first frame starts from exactly this state.
    seedRandom(random.state);
    // An input acts in the frame after the one that reads it, hence the extra frame. 100 inputs
    // and 60 frames after them make at most 161.
    const int total = static_cast<int>(inputs.size()) + 1 + framesAfter;
    for (int n = 1; n <= total; ++n) {
        holdKeys(n - 1 < static_cast<int>(inputs.size()) ? inputs[n - 1] : 0, holdFire);
        const int16_t lives = players[0].lives;
        for (int e = 0; e < enemies.enemyCount; ++e) run.draws += enemies.slots[e].kind == Wanderer;
        const FrameOutcome outcome = runFrame();
        run.frames = n;
        // Tested before the lives: a frame that reaches the exit counts as completed even if it
        // also costs a life.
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

// Each round adopts the wait that delays the first lost life most, and the next round goes on from
// there. On failure, inputs keeps the waits of earlier rounds.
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
        // The replay has used the shared map and game records, so the level is prepared again
        // before the standing frames are looked up.
        prepareLevelFile(picture);
        const std::vector<uint8_t> standing = standingFrames(inputs);
        std::vector<uint8_t> best;
        long bestProgress = lost;
        int tried = 0, lastTried = lost + 100;
        // Goes back from the lost life over standing frames at least 6 apart. For a life lost at
        // frame 500 that is 499 down to 101, with at most 16 places of 10 waits each.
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
                // The wait itself is no gain: after 50 frames of waiting, a life lost at 550
                // instead of 500 counts as 500, one lost at 570 as 520.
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
