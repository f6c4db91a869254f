// Reads a song source (see the Music section of data/README.md) and expands its higher
// notation - chord progressions, bass lines over chords, melodies, drum strings - into cells.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/music/song.h"

namespace music {

struct SongError : std::runtime_error {
    int line;
    SongError(int lineNumber, const std::string& message)
        : std::runtime_error("line " + std::to_string(lineNumber) + ": " + message), line(lineNumber) {}
};

// Throws SongError, naming the source line, for anything it cannot make sense of.
Song parseSong(const std::string& text);

// "c5", "F#3", "eb4" -> note number; -1 when the text is not a note.
int parseNoteName(const std::string& text);

}  // namespace music
