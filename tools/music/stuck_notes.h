// Finds looped notes that go on sounding where the source asked for nothing: the last note of
// a phrase ringing through a section that does not write its channel, or into the loop.
#pragma once

#include <string>
#include <vector>

#include "tools/music/song.h"

namespace music {

struct StuckNote {
    int channel = 0;
    int order = 0;  // where it should have stopped: the first row nobody asked for
    int row = 0;
    double seconds = 0;  // how long it rings on from there, up to once through the song and its loop
};

// Plays the order through, and on through the loop once, keeping each channel's note.
std::vector<StuckNote> findStuckNotes(const Song& song);

// "channel 1 at order 4 row 62 rings on 8.2 s"
std::string describe(const Song& song, const StuckNote& note);

}  // namespace music
