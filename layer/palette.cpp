// The 256 colour registers and the fades. The fades read the registers back and step them, the
// way a VGA program reads its DAC ports, so nothing but StoredPalette is kept beside them.
#include "layer/palette.h"

#include <cstring>

#include "layer/console.h"
#include "layer/palette_internal.h"

PaletteEntry StoredPalette[256];
int16_t rotateLow = 100;
int16_t rotateHigh = 163;

namespace {

PaletteEntry registers[256];

// A delay of 0 means 10; one below 1 or above 1000 cancels the fade.
bool fadeDelay(int16_t& stepMs) {
    if (stepMs == 0) stepMs = 10;
    return stepMs >= 1 && stepMs <= 1000;
}

// A fade in or out: 64 steps, each moving the components of every entry by one with `step` (entry
// index, its three components) and then waiting.
template <typename Step>
void fadeBySteps(int16_t stepMs, Step step) {
    if (!fadeDelay(stepMs)) return;
    for (int s = 0; s < 64; s++) {
        for (int i = 0; i < 256; i++) {
            uint8_t c[3];
            getPaletteEntry(i, c[0], c[1], c[2]);
            step(i, c);
            setPaletteEntry(i, c[0], c[1], c[2]);
        }
        delayMs(stepMs);
    }
}

const PaletteEntry TextColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
const uint8_t GreyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

}  // namespace

// The default colours of the 256-colour mode: the 16 text colours, a grey ramp, then nine hue
// wheels of 24 (three brightnesses, each at three saturations) and eight blacks.
const uint8_t WheelRamps[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

void resetColourRegisters() {
    memset(registers, 0, sizeof registers);
    for (int i = 0; i < 16; i++) {
        registers[i] = TextColours[i];
        registers[16 + i] = {GreyRamp[i], GreyRamp[i], GreyRamp[i]};
    }
    for (int wheel = 0; wheel < 9; wheel++) {
        const uint8_t* v = WheelRamps[wheel];
        const uint8_t low = v[0], high = v[4];
        for (int step = 0; step < 24; step++) {
            const int part = step / 4;
            const uint8_t up = v[step % 4];        // rising from low
            const uint8_t down = v[4 - step % 4];  // falling from high
            PaletteEntry e{};
            switch (part) {
                case 0: e = {up, low, high}; break;     // blue to magenta
                case 1: e = {high, low, down}; break;   // magenta to red
                case 2: e = {high, up, low}; break;     // red to yellow
                case 3: e = {down, high, low}; break;   // yellow to green
                case 4: e = {low, high, up}; break;     // green to cyan
                default: e = {low, down, high}; break;  // cyan to blue
            }
            registers[32 + wheel * 24 + step] = e;
        }
    }
}

void setPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
    // The DAC keeps 6 bits of each component.
    registers[index & 0xFF] = {static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                               static_cast<uint8_t>(blue & 63)};
}

void getPaletteEntry(int index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    const PaletteEntry& e = registers[index & 0xFF];
    red = e.red;
    green = e.green;
    blue = e.blue;
}

void blackPalette() {
    for (int i = 0; i < 256; i++) setPaletteEntry(i, 0, 0, 0);
}

void applyStoredPalette() {
    for (int i = 0; i < 256; i++) setPaletteEntry(i, StoredPalette[i].red, StoredPalette[i].green, StoredPalette[i].blue);
}

void fadeIn(int16_t stepMs) {
    fadeBySteps(stepMs, [](int i, uint8_t(&c)[3]) {
        const uint8_t target[3] = {StoredPalette[i].red, StoredPalette[i].green, StoredPalette[i].blue};
        for (int k = 0; k < 3; k++)
            if (c[k] < target[k]) c[k]++;
    });
}

void fadeOut(int16_t stepMs) {
    fadeBySteps(stepMs, [](int, uint8_t(&c)[3]) {
        for (int k = 0; k < 3; k++)
            if (c[k] > 0) c[k]--;
    });
}

void fadeToGrey(int16_t stepMs) {
    if (!fadeDelay(stepMs)) return;
    for (int step = 0; step < 64; step++) {
        int done = 0;
        for (int i = 0; i < 256; i++) {
            uint8_t c[3];
            getPaletteEntry(i, c[0], c[1], c[2]);
            const int grey = (c[0] + c[1] + c[2]) / 3;
            for (int k = 0; k < 3; k++) {
                if (c[k] > grey)
                    c[k]--;
                else if (c[k] < grey)
                    c[k]++;
            }
            if (c[0] == grey && c[1] == grey && c[2] == grey) done++;
            setPaletteEntry(i, c[0], c[1], c[2]);
        }
        delayMs(stepMs);
        if (done == 256) break;
    }
}

void rotatePalette() {
    // Bounds outside the registers would index past them; such a call does nothing.
    if (rotateLow < -1 || rotateHigh > 255 || rotateHigh <= rotateLow + 1) return;
    uint8_t r, g, b;
    getPaletteEntry(rotateHigh, r, g, b);
    for (int i = rotateHigh - 1; i >= rotateLow + 1; i--) {
        uint8_t cr, cg, cb;
        getPaletteEntry(i, cr, cg, cb);
        setPaletteEntry(i + 1, cr, cg, cb);
    }
    setPaletteEntry(rotateLow + 1, r, g, b);
}

const PaletteEntry* colourRegisters() { return registers; }
