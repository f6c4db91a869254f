// The effect column as ProTracker and MultiTracker share it.
#pragma once

#include <vector>

#include "tools/music/song.h"

namespace music {

struct Effect {
  unsigned command = 0, param = 0;
};

// One effect per cell of `pattern`, row by row: the loop jump, note-off as volume 0, a set-volume
// for notes that are not at the instrument's own volume, and - when `opening` - the song's speed
// and tempo in free cells of the first row. Throws std::runtime_error when they do not fit.
std::vector<Effect> protrackerEffects(const Pattern& pattern, const Song& song, bool opening);

}  // namespace music
