// Turns a picture source into the 320x200 pixels and 256-entry palette of a PCX picture,
// refusing sources that would break the level colour rules.
#pragma once
#include <string>
#include <vector>

#include "tools/pictures/pcx_writer.h"
#include "tools/pictures/source_lines.h"

struct PlacedMarker {
    int colour;  // 251, 242, 243 (commandos 1..3) or 128..132 (enemy kinds 1..5)
    int x, y;
};

struct CompiledPicture {
    bool levelPicture = true;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 0);
    Rgb palette[256] = {};
    std::vector<PlacedMarker> markers;
    std::vector<std::string> errors;    // "file:line: message"; the picture is unusable when any
    std::vector<std::string> warnings;  // worth a look, but the picture is written
    std::vector<std::string> filesRead;
};

CompiledPicture compilePicture(const SourceText& source);

// Convenience for callers and tests.
CompiledPicture compilePictureFile(const std::string& path, const std::vector<std::string>& includeDirs);
CompiledPicture compilePictureString(const std::string& text, const std::vector<std::string>& includeDirs = {});
