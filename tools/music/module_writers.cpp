/*
 * Picks a format by the last four characters of the output name, lowercased, so SONG.MOD works; a
 * shorter name or any other ending throws before anything is built.
 */
#include "tools/music/module_writers.h"

#include <cctype>
#include <stdexcept>

namespace music {

std::vector<uint8_t> writeModuleFor(const Song& song, const std::string& fileName) {
    std::string ext = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : "";
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".s3m") return writeS3m(song);
    if (ext == ".mod") return writeMod(song);
    if (ext == ".mtm") return writeMtm(song);
    throw std::runtime_error("the output must end in .s3m, .mod or .mtm");
}

}  // namespace music
