// WAV writing for headless runs.
#include "layer/harness/wav_out.h"

#include <cstdio>

namespace {

// Writes one WAV file at a time, its state shared by the functions below. Opening writes a header
// with a data size of zero, each write appends samples and counts their bytes, and closing writes
// the header again with the final count.
FILE* file = nullptr;
uint32_t dataBytes = 0;

void le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void le16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void writeHeader(int rate) {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The size leaves out the first 8 bytes of the 44-byte header.
    le32(h + 4, 36 + dataBytes);
    le32(h + 16, 16);
    le16(h + 20, 1);  // PCM
    le16(h + 22, 2);  // stereo
    le32(h + 24, static_cast<uint32_t>(rate));
    // Bytes per second: two channels of two bytes each, so 176400 at a rate of 44100.
    le32(h + 28, static_cast<uint32_t>(rate) * 4);
    le16(h + 32, 4);
    le16(h + 34, 16);
    h[36] = 'd';
    h[37] = 'a';
    h[38] = 't';
    h[39] = 'a';
    le32(h + 40, dataBytes);
    fwrite(h, 1, sizeof h, file);
}

int openRate = 0;

}  // namespace

bool wavOpen(const char* fileName, int rate) {
    // Finishes a file still open, whose header needs the old count and rate.
    wavClose();
    file = fopen(fileName, "wb");
    if (!file) return false;
    dataBytes = 0;
    openRate = rate;
    writeHeader(rate);
    return true;
}

void wavWrite(const int16_t* frames, int frameCount) {
    if (!file || frameCount <= 0) return;
    // Little-endian samples, whatever the machine.
    uint8_t buffer[4096];
    int done = 0;
    const int total = frameCount * 2;
    while (done < total) {
        int n = 0;
        // The buffer's size is even, so two-byte samples fill it exactly.
        while (n < static_cast<int>(sizeof buffer) && done < total) {
            le16(buffer + n, static_cast<uint16_t>(frames[done++]));
            n += 2;
        }
        fwrite(buffer, 1, static_cast<size_t>(n), file);
    }
    dataBytes += static_cast<uint32_t>(total) * 2;
}

void wavClose() {
    if (!file) return;
    fseek(file, 0, SEEK_SET);
    writeHeader(openRate);
    fclose(file);
    file = nullptr;
}
