// iconmake: the game's icon from its readable source, at the sizes the desktop and the window need.
//   iconmake SOURCE.icon [--png SIZE FILE.png]... [--cpp SIZE NAME FILE.cpp]...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/icon/icon_source.h"

namespace {
// Status 2 tells a wrong command line from status 1, a file that could not be read, parsed or
// written.
int usage() {
    std::fprintf(stderr, "usage: iconmake SOURCE.icon [--png SIZE FILE.png]... [--cpp SIZE NAME FILE.cpp]...\n");
    return 2;
}

// The whole text must be a number: "32x" stops at the x and is refused, and an empty text reads as
// 0 and fails the range. On false, size keeps its value.
bool sizeOf(const char* text, int& size) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end || value < 1 || value > 1024) return false;
    size = static_cast<int>(value);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IconImage image;
    std::string error;
    if (!parseIconSource(text, image, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Outputs are made in order, so those before a faulty argument are already written. Each is
    // scaled from the parsed image, not from the one before, so no loss adds up.
    for (int i = 2; i < argc;) {
        const std::string what = argv[i];
        int size = 0;
        // The count is tested before the arguments are touched; a missing file name or a bad size
        // ends in the usage text.
        if (what == "--png" && i + 2 < argc && sizeOf(argv[i + 1], size)) {
            if (!writeIconPng(argv[i + 2], scaleIcon(image, size))) {
                std::fprintf(stderr, "%s: cannot write\n", argv[i + 2]);
                return 1;
            }
            i += 3;
        } else if (what == "--cpp" && i + 3 < argc && sizeOf(argv[i + 1], size)) {
            if (!writeIconSource(argv[i + 3], argv[i + 2], scaleIcon(image, size))) {
                std::fprintf(stderr, "%s: cannot write\n", argv[i + 3]);
                return 1;
            }
            i += 4;
        } else {
            return usage();
        }
    }
    return 0;
}
