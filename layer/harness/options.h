// The platform's command line, read once at start-up. The game's own code reads none of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layer/net/net_session.h"

struct ShotRequest {
    uint32_t atMs;
    std::string fileName;
};

struct PlatformOptions {
    bool headless = false;
    int frameCostMs = 12;
    bool squarePixels = false;
    bool fullscreen = false;
    bool hasSeed = false;
    uint32_t seed = 0;
    std::string keysFile;
    std::vector<ShotRequest> shots;
    bool hasUntil = false;
    uint32_t untilMs = 0;
    std::string traceFile;
    std::string audioOutFile;
    std::string dataFolder;
    // --host / --join, --peers, --net-delay, --port-file.
    NetOptions net;
    bool help = false;
    bool version = false;
};

// Fills options from argv[1..]. On a bad option or value returns false with a one-line reason.
bool parseOptions(int argc, char** argv, PlatformOptions& options, std::string& error);
// The text that --help prints.
const char* optionsHelpText();
