// The fuzz targets' one helper: the input as a file, for the readers that take a file name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Writes the bytes to a file of this process (in TMPDIR) and returns its name, which holds until the next call.
inline const char* inputAsFile(const uint8_t* data, size_t size, const char* suffix = "") {
    static std::string name;
    const char* folder = getenv("TMPDIR");
    name = std::string(folder && *folder ? folder : "/tmp") + "/dorvanto-fuzz-" + std::to_string(getpid()) + suffix;
    FILE* file = fopen(name.c_str(), "wb");
    if (!file) abort();
    if (size > 0 && fwrite(data, 1, size, file) != size) abort();
    if (fclose(file) != 0) abort();
    return name.c_str();
}
