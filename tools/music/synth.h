// Turns an instrument recipe into an 8-bit sample. Everything here is a pure function of the
// recipe, so the same source always gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/music/song.h"

namespace music {

struct Sample {
    std::vector<int8_t> data;
    bool loop = false;
    size_t loopStart = 0;
    size_t loopEnd = 0;  // exclusive
};

// The recipe a wave starts from before the source's own settings are applied.
Instrument presetFor(Wave wave);

// Makes the sound so that, played back at `rate` samples a second, it sounds at the pitch of
// `naturalNote`. With `evenLoop` the loop start and length are even (ProTracker counts words).
Sample synthesize(const Instrument& ins, double rate, int naturalNote, bool evenLoop);

}  // namespace music
