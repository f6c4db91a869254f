// The song compiler on any source: a song written out as a module, or an error naming a line.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tools/music/module_writers.h"
#include "tools/music/song_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    music::Song song;
    try {
        song = music::parseSong(text);
    } catch (const music::SongError& error) {
        if (error.line < 0) abort();
        return 0;
    }
    // One format per input, picked by its length: each writer synthesizes every instrument, which for a
    // whole song of the game takes seconds under the sanitizers, and the three share the parsed song.
    static const char* const names[] = {"a.s3m", "a.mod", "a.mtm"};
    try {
        music::writeModuleFor(song, names[size % 3]);
    } catch (const std::runtime_error&) {
        // The song does not fit this format: said, not crashed.
    }
    return 0;
}
