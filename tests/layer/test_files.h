// Helpers of the layer tests: scratch files, PCX fixtures, running the probe program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh scratch folder for this test (removed and made again).
std::string scratchFolder(const std::string& name);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);
std::vector<uint8_t> readFile(const std::string& path);

// A PCX file: a 128-byte header for the given corners, the data bytes as given, then the palette
// marker and 768 palette bytes (when palette is not empty).
std::vector<uint8_t> pcxFile(int xMin, int yMin, int xMax, int yMax, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& palette);
// Run-length codes one row-ordered picture as a well-behaved writer does (runs within rows).
std::vector<uint8_t> pcxEncode(const std::vector<uint8_t>& pixels, int width, int height);

struct ProbeRun {
    int status;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};
// Runs layer_probe with the scenario and platform arguments in the folder, with extra environment.
ProbeRun runProbe(const std::string& folder, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {});

// The same with stdout and stderr on a pseudo-terminal: everything the program wrote to it.
std::string runProbeOnTerminal(const std::string& folder, const std::vector<std::string>& arguments, int& status);

struct PngPicture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> indices;  // one palette index a pixel
    std::vector<uint8_t> palette;  // 3 bytes an entry
};
PngPicture readIndexedPng(const std::string& path);
