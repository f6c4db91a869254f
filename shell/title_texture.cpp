// The title texture: a blue-red-blue ring pattern around the centre, smoothed, shown in a drifting window.
#include "shell/title_texture.h"

#include "layer/palette.h"
#include "layer/random.h"
#include "layer/video.h"
#include "play/enemies.h"

int16_t titleViewX = 160, titleViewY = 40;
int16_t titleTargetX = 10, titleTargetY = 10;
int16_t titleAnimCounter = 0;

void buildTitleTexture() {
    for (int i = 100; i <= 131; ++i) {
        const int n = i - 100;
        StoredPalette[i] = {static_cast<uint8_t>(2 * n), static_cast<uint8_t>(n / 4), static_cast<uint8_t>(63 - 2 * n)};
    }
    // The second half mirrors the first, so rotating 100..163 cycles without a seam.
    for (int k = 0; k <= 31; ++k) StoredPalette[132 + k] = StoredPalette[131 - k];

    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const int d = pixelDistance(x, y, 160, 100);
            const int r = nextRandom() % 3;
            BackBuffer[y * ScreenWidth + x] = static_cast<uint8_t>(d / 8 + r + 101);
        }

    // In place, so each pixel sees its already smoothed neighbours above and to the left.
    for (int y = 1; y <= 198; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const int at = y * ScreenWidth + x;
            const int sum = BackBuffer[at + ScreenWidth] + BackBuffer[at - ScreenWidth] + BackBuffer[at - 1] +
                            BackBuffer[at] + 1;
            BackBuffer[at] = static_cast<uint8_t>(sum / 4);
        }
}

void titleAnimStep() {
    const int r = nextRandom() % 2 + 1;
    if (r >= titleAnimCounter) {
        ++titleAnimCounter;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (titleViewX > titleTargetX) --titleViewX;
        if (titleViewY > titleTargetY) --titleViewY;
        if (titleViewX < titleTargetX) ++titleViewX;
        if (titleViewY < titleTargetY) ++titleViewY;
    }
    if (titleViewX == titleTargetX && titleViewY == titleTargetY) {
        titleTargetX = static_cast<int16_t>(nextRandom() % 320);
        titleTargetY = static_cast<int16_t>(nextRandom() % 65);
    }
    // Where putPixel would draw; every pixel here is on the screen, so the rows are written directly
    // (the title spends most of its time in this loop).
    uint8_t* target = videoMode != GraphicsMode ? nullptr : drawToBackBuffer ? BackBuffer : Screen;
    if (!target) {
        titleAnimCounter = 0;
        return;
    }
    for (int y = 0; y <= 134; y += 2) {
        // A plain offset: a column past 319 carries on into the next texture row.
        const uint8_t* texture = BackBuffer + (titleViewY + y / 2) * ScreenWidth + titleViewX;
        const uint8_t* row = Screen + y * ScreenWidth;
        const uint8_t* below = row + ScreenWidth;
        uint8_t* out = target + y * ScreenWidth;
        for (int x = 0; x <= 318; x += 2) {
            const uint8_t s = texture[x];
            const uint8_t here = row[x];
            if (here == 0 || here >= 100) out[x] = s;
            const uint8_t diagonal = below[x + 1];
            if (diagonal == 0 || diagonal >= 100) out[ScreenWidth + x + 1] = s;
        }
    }
    titleAnimCounter = 0;
}
