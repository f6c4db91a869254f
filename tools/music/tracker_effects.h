// The effect column as ProTracker and MultiTracker share it.
#pragma once

#include <vector>

#include "tools/music/song.h"

namespace music {

struct Effect {
    unsigned command = 0, param = 0;
};

// One effect per cell of `pattern`, row by row: the loop jump, note-off as volume 0, the cell's
// own effect, a set-volume for notes that are not at the instrument's own volume, and - when
// `opening` - the song's speed and tempo in free cells of the first row. Where a note wants both
// its volume and an effect, the effects that shape how the note starts (glide, delay, cut,
// retrigger, offset) win, and the volume wins over the ones that go on (vibrato, slides,
// arpeggio). Throws std::runtime_error when the jump or the speed and tempo do not fit.
// A cell's own effect as ProTracker writes it, and as Scream Tracker 3 does (command 1 = A).
Effect protrackerEffect(Fx fx, int param);
Effect s3mEffect(Fx fx, int param);

std::vector<Effect> protrackerEffects(const Pattern& pattern, const Song& song, bool opening);

}  // namespace music
