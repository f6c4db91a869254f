// The fuzz targets' one helper: the input as a file, for the readers that take a file name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

// Writes the bytes to a file of this process's own temporary folder and returns its name, which holds until the
// next call.
inline const char* inputAsFile(const uint8_t* data, size_t size, const char* suffix = "") {
    static const TempFolder folder;
    static std::string name;
    name = folder.file(std::string("input") + suffix);
    writeBytes(name, std::vector<uint8_t>(data, data + size));
    return name.c_str();
}
