// The PCX loader: one pass straight from the file into putPixel and LevelMap, palette into StoredPalette.
#include "layer/pcx.h"

#include <cstdint>
#include <cstdio>

#include "layer/file_places.h"
#include "layer/palette.h"
#include "layer/platform.h"
#include "layer/video.h"

namespace {

int readWord(FILE* file) {
    const int low = fgetc(file);
    const int high = fgetc(file);
    if (low == EOF || high == EOF) return -1;
    return low | (high << 8);
}

}  // namespace

// What bad files give (the pictures of the game are all 320x200):
// - a picture wider or taller than 320x200 is decoded in full, but only its pixels inside 320x200
//   are drawn and stored; the rest are dropped (LevelMap keeps the layout of its 320 columns);
// - a run that passes the picture's end stores only the pixels that still belong to the picture;
// - data that end early leave the rest of the picture as it was;
// - a header with xMax < xMin or yMax < yMin gives an empty picture;
// - a file too short to hold the header and a 768-byte palette leaves StoredPalette as it was.
void loadPcx(const char* fileName) {
    FILE* file = fopen(gameFilePath(fileName).c_str(), "rb");
    if (!file) platformExit(1);

    uint8_t leading[4];
    const bool haveHeader = fread(leading, 1, 4, file) == 4;
    int words[6] = {0, 0, -1, -1, 0, 0};
    for (int& w : words) w = haveHeader ? readWord(file) : -1;
    const int64_t width = static_cast<int64_t>(words[2]) - words[0] + 1;
    const int64_t height = static_cast<int64_t>(words[3]) - words[1] + 1;
    const bool sane = haveHeader && words[0] >= 0 && words[1] >= 0 && words[2] >= 0 && words[3] >= 0 &&
                      width > 0 && height > 0;

    if (sane && fseek(file, 128, SEEK_SET) == 0) {
        const int64_t pixels = width * height;
        int64_t x = 0;
        int64_t y = 0;
        auto store = [&](uint8_t v) {
            if (y >= height) return;  // past the picture's end
            if (x < ScreenWidth && y < ScreenHeight) {
                putPixel(static_cast<int>(x), static_cast<int>(y), v);
                if (LevelMap) LevelMap[y * ScreenWidth + x] = v;
            }
            if (++x > width - 1) {
                x = 0;
                y++;
            }
        };
        while (y * width + x < pixels) {
            const int b = fgetc(file);
            if (b == EOF) break;
            if ((b & 0xC0) == 0xC0) {
                const int count = b & 0x3F;
                const int v = fgetc(file);
                if (v == EOF) break;
                for (int i = 0; i < count; i++) store(static_cast<uint8_t>(v));
            } else {
                store(static_cast<uint8_t>(b));
            }
        }
    }

    if (fseek(file, 0, SEEK_END) == 0 && ftell(file) >= 128 + 768 && fseek(file, -768, SEEK_END) == 0) {
        uint8_t palette[768];
        if (fread(palette, 1, sizeof palette, file) == sizeof palette) {
            for (int i = 0; i < 256; i++) {
                StoredPalette[i].red = palette[i * 3] / 4;
                StoredPalette[i].green = palette[i * 3 + 1] / 4;
                StoredPalette[i].blue = palette[i * 3 + 2] / 4;
            }
        }
    }
    fclose(file);
}
