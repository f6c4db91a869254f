// Lays the song's sections out as the patterns a tracker file stores: one pattern per section
// that is played, the order list over them, and the jump back to the loop point on the last row.
#pragma once

#include <vector>

#include "tools/music/song.h"

namespace music {

struct Arrangement {
    std::vector<Pattern> patterns;
    std::vector<int> order;  // pattern numbers
};

Arrangement arrange(const Song& song);

// The octave shift (a multiple of 12) that brings every note of `instrument` (1-based) into
// lo..hi, the range a format can write, choosing the one that puts the instrument's notes
// nearest our C-4 on average. The sample is then made to sound at C-4 + shift, and notes are
// written shifted down by it. Throws std::runtime_error when no shift fits.
int fitTranspose(const Song& song, const Arrangement& arr, int instrument, int lo, int hi);

}  // namespace music
