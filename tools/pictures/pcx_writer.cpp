/*
 * Builds a complete 256-colour PCX file in memory and then stores it in one go. encodePcx lays
 * down the 128-byte header, the run-length coded rows and the palette in file order; writePcx puts
 * those bytes on disk and reports whether all of them arrived.
 */
#include "tools/pictures/pcx_writer.h"

#include <cstdio>

namespace {

// Stores the low byte first, as PCX requires: 319 becomes 3F 01. The buffer must already reach
// past at + 1.
void putWord(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<uint8_t> encodePcx(const uint8_t* pixels, int width, int height, const Rgb palette[256]) {
    // Rounds up to an even count, so a width of 319 gives 320 bytes. The extra byte stays 0
    // because line starts zeroed and only width bytes are copied in.
    const int bytesPerLine = (width + 1) & ~1;
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version with the 256-colour palette
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel
    putWord(out, 4, 0);
    putWord(out, 6, 0);
    // The header holds the last column and row, not the size.
    putWord(out, 8, width - 1);
    putWord(out, 10, height - 1);
    putWord(out, 12, 72);
    putWord(out, 14, 72);
    out[0x41] = 1;  // planes
    putWord(out, 0x42, bytesPerLine);
    putWord(out, 0x44, 1);
    putWord(out, 0x46, width);
    putWord(out, 0x48, height);

    std::vector<uint8_t> line(bytesPerLine, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) line[x] = pixels[y * width + x];
        // Each row is encoded on its own: some readers restart their decoder at every line.
        for (int x = 0; x < bytesPerLine;) {
            const uint8_t v = line[x];
            int n = 1;
            while (x + n < bytesPerLine && line[x + n] == v && n < 63) ++n;
            // A byte with its top two bits set is read as a run count, so a lone value of 0xC0 or
            // more needs a count too. Five pixels of 7 become C5 07, one 200 becomes C1 C8, and
            // one 7 stays 07.
            if (n > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
            out.push_back(v);
            x += n;
        }
    }
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        out.push_back(palette[i].red);
        out.push_back(palette[i].green);
        out.push_back(palette[i].blue);
    }
    return out;
}

bool writePcx(const std::string& path, const uint8_t* pixels, int width, int height, const Rgb palette[256]) {
    const std::vector<uint8_t> bytes = encodePcx(pixels, width, height, palette);
    // Opening empties a file that already exists, so after a failed write the earlier content is
    // gone too.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at closing, so a failure there counts as a failed
    // write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}
