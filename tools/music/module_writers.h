// Tracker module writers: Scream Tracker 3 (S3M), ProTracker (MOD) and MultiTracker (MTM).
// Each synthesizes the instruments at the rate its format plays them and throws
// std::runtime_error when the song does not fit the format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/music/song.h"

namespace music {

std::vector<uint8_t> writeS3m(const Song& song);
std::vector<uint8_t> writeMod(const Song& song);
std::vector<uint8_t> writeMtm(const Song& song);

// Picks the writer from the file name's extension (".s3m", ".mod", ".mtm", any case).
std::vector<uint8_t> writeModuleFor(const Song& song, const std::string& fileName);

// Rates at which each format plays a sample at its natural pitch (our C-4).
constexpr double S3mRate = 16744.0;                    // C2Spd: a C-4 cycle is 64 samples
constexpr double ModRate = 7093789.2 / (2.0 * 214.0);  // period 214, PAL clock
constexpr double MtmRate = 16726.0;                    // pitch 36, twice MultiTracker's base rate

}  // namespace music
