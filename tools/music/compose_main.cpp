// compose-music SOURCE OUTPUT: reads a song source and writes the module; the output's
// extension (.s3m, .mod, .mtm) picks the format.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/music/module_writers.h"
#include "tools/music/song_parser.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: compose-music SOURCE OUTPUT.s3m|.mod|.mtm\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    // Parsing and writing both report failure by throwing, so one handler prefixes the message
    // with the source's name.
    try {
        music::Song song = music::parseSong(text.str());
        bytes = music::writeModuleFor(song, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    // Opened only once the whole module is in memory: a song that fails to parse or fit leaves an
    // existing output file as it was.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        // A partly written file is deleted, so it can't be taken for a finished module.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
