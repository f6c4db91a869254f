/*
 * Moves whole files between disk and memory in binary mode, so no byte is translated. Both writers
 * share one routine that aborts on failure, while the readers signal nothing and return whatever
 * they could read.
 */
#include "tests/support/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void write(const std::string& path, const void* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    // An empty vector may hand over a null pointer, so fwrite is skipped at size 0. fclose is
    // checked too, since buffered bytes may fail only when flushed.
    if (!f || (size > 0 && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
        fprintf(stderr, "writeBytes: %s: %s\n", path.c_str(), strerror(errno));
        abort();
    }
}

}  // namespace

std::string readText(const std::string& path) {
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return text;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    fclose(f);
    return text;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string text = readText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) { write(path, bytes.data(), bytes.size()); }

void writeText(const std::string& path, const std::string& text) { write(path, text.data(), text.size()); }
