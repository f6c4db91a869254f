/*
 * Makes 8-bit PCX pictures: pixels are run-length coded, wrapped in a header and an optional
 * palette, and handed to writeBytes. The wrapper does not compare corners, data and palette with
 * each other, so a test can pass parts that disagree.
 */
#include "tests/support/pcx_writer.h"

#include "tests/support/files.h"

namespace {

void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<uint8_t> pcxFile(int xMin, int yMin, int xMax, int yMax, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& palette) {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;  // maker
    file[1] = 5;   // version with a 256-colour palette
    file[2] = 1;   // run-length coded
    file[3] = 8;   // bits a pixel
    put16(file, 4, xMin);
    put16(file, 6, yMin);
    put16(file, 8, xMax);
    put16(file, 10, yMax);
    put16(file, 12, 72);
    put16(file, 14, 72);
    file[65] = 1;  // planes
    // The corners are inclusive, so 0 to 69 makes a line of 70 bytes.
    put16(file, 66, xMax - xMin + 1);
    put16(file, 68, 1);  // colour palette
    file.insert(file.end(), data.begin(), data.end());
    if (!palette.empty()) {
        file.push_back(0x0C);
        file.insert(file.end(), palette.begin(), palette.end());
    }
    return file;
}

std::vector<uint8_t> pcxEncode(const std::vector<uint8_t>& pixels, int width, int height) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; y++) {
        const uint8_t* line = pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width;) {
            const uint8_t v = line[x];
            int n = 1;
            while (x + n < width && line[x + n] == v && n < 63) n++;
            // A byte with both top bits set reads as a count, so even a single pixel from 0xC0 up
            // needs the prefix 0xC1. A row of 70 pixels of 0xC5 becomes FF C5 C7 C5, runs of 63
            // and 7.
            if (n > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
            out.push_back(v);
            x += n;
        }
    }
    return out;
}

void writePcx(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
              const std::vector<uint8_t>& palette) {
    writeBytes(path, pcxFile(0, 0, width - 1, height - 1, pcxEncode(pixels, width, height), palette));
}

std::vector<uint8_t> paletteFromRegisters(const std::vector<uint8_t>& registers) {
    std::vector<uint8_t> bytes;
    // Repeating the top two bits at the bottom stretches 0..63 over the full range: 63 gives 252 |
    // 3 = 255, and 1 gives 4.
    for (const uint8_t v : registers) bytes.push_back(static_cast<uint8_t>((v << 2) | (v >> 4)));
    return bytes;
}
