// A small PNG writer (zlib for the deflate stream and the checksums).
#include "layer/harness/png_shot.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "layer/video.h"

namespace {

// Builds the whole PNG in memory and writes it to disk in one go. The signature comes first, then
// the chunks in the order the format needs: header, palette, packed pixels, end mark. Lengths,
// checksums and picture sizes all go out high byte first.
void be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so its start is noted here.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    be32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool writePngShot(const char* fileName, const uint8_t* pixels, const PaletteEntry* registers) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    be32(header, ScreenWidth);
    be32(header, ScreenHeight);
    // Eight bits per pixel, palette colour, and no interlacing.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    chunk(png, "IHDR", header);
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; i++) {
        palette.push_back(widenColour(registers[i].red));
        palette.push_back(widenColour(registers[i].green));
        palette.push_back(widenColour(registers[i].blue));
    }
    chunk(png, "PLTE", palette);
    std::vector<uint8_t> raw;
    raw.reserve((ScreenWidth + 1) * ScreenHeight);
    for (int y = 0; y < ScreenHeight; y++) {
        // Each row starts with its filter type, 0 for unfiltered.
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * ScreenWidth, pixels + (y + 1) * ScreenWidth);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    // Cuts the worst-case buffer to the length compress2 reported, or stray bytes would follow the
    // stream.
    packed.resize(packedSize);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    FILE* file = fopen(fileName, "wb");
    if (!file) return false;
    const bool ok = fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing comes first in the test so that it happens even after a short write.
    return fclose(file) == 0 && ok;
}
