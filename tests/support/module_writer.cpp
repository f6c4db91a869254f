/*
 * Builds small S3M, MOD and MTM modules in memory by filling zeroed byte vectors at fixed offsets,
 * so bytes not written stay zero. Multi-byte fields are little-endian in S3M and MTM and
 * big-endian in MOD. The put helpers never grow the vector, so each maker sizes it before placing
 * fields. All three formats carry the same sine, stored in the sample format each one expects.
 */
#include "tests/support/module_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, unsigned v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
void put16be(std::vector<uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v & 0xFF);
}
void putText(std::vector<uint8_t>& b, size_t at, const char* text) { memcpy(&b[at], text, strlen(text)); }

// One cycle every 32 samples, at most three quarters of full scale.
int sineAt(int i) { return static_cast<int>(std::lround(96.0 * std::sin(i * 2.0 * M_PI / 32.0))); }

}  // namespace

std::vector<uint8_t> makeS3m(int channels, int sampleBytes, uint8_t note, uint32_t noteChannels) {
    // Pattern: row 0 plays the note on each channel asked for and sets speed 6 on channel 1; 63 empty rows.
    std::vector<uint8_t> row0;
    for (int c = 0; c < channels; ++c)
        if (noteChannels & (1u << c))
            row0.insert(row0.end(), {static_cast<uint8_t>((c == 1 ? 0xE0 : 0x60) | c), note, 0x01, 0x40});
    if (noteChannels & 2u)
        row0.insert(row0.end(), {0x01, 0x06});
    else
        row0.insert(row0.end(), {0x81, 0x01, 0x06});
    row0.push_back(0x00);
    // Each of the 63 empty rows is a single zero byte. With the defaults row 0 takes 4 + 3 + 1 = 8
    // bytes, so the pattern ends at 226 + 8 + 63 = 297 and the sample goes to 0x130 (304). An end
    // at 305 would move it to 320.
    const size_t patternEnd = 0xE2 + row0.size() + 63;
    // The sample on the first paragraph after the pattern, 0x130 when that fits.
    const size_t sampleAt = patternEnd <= 0x130 ? 0x130 : (patternEnd + 15) / 16 * 16;
    std::vector<uint8_t> b(sampleAt + static_cast<size_t>(sampleBytes), 0);
    putText(b, 0, "sound test");
    b[0x1C] = 0x1A;
    b[0x1D] = 16;
    put16(b, 0x20, 2);  // orders
    put16(b, 0x22, 1);  // instruments
    put16(b, 0x24, 1);  // patterns
    put16(b, 0x28, 0x1320);
    put16(b, 0x2A, 2);
    putText(b, 0x2C, "SCRM");
    b[0x30] = 64;
    b[0x31] = 6;
    b[0x32] = 125;
    b[0x33] = 0xB0;
    // Marks the pan bytes as present. They follow two order bytes and two 16-bit pointers, hence
    // 0x60 + 2 + 2 + 2 = 0x66 below.
    b[0x35] = 0xFC;
    for (int i = 0; i < 32; ++i) {
        // Even channels take the left settings from 0, odd ones the right settings from 8: channel
        // 3 gets 8 + 1 = 9. 0xFF switches a channel off.
        b[0x40 + i] = i < channels ? static_cast<uint8_t>(i % 2 ? 8 + i / 2 : i / 2) : 0xFF;
        b[0x66 + i] = i < channels ? static_cast<uint8_t>(0x20 | (i % 2 ? 12 : 3)) : 0x08;
    }
    b[0x60] = 0x00;
    b[0x61] = 0xFF;
    // Pointers count 16-byte paragraphs, 0x09 * 16 = 0x90, so what they point at must start on a
    // multiple of 16.
    put16(b, 0x62, 0x09);  // instrument at 0x90
    put16(b, 0x64, 0x0E);  // pattern at 0xE0
    // Instrument
    b[0x90] = 1;
    putText(b, 0x91, "sine.raw");
    put16(b, 0x90 + 0x0E, static_cast<unsigned>(sampleAt / 16));
    put32(b, 0x90 + 0x10, static_cast<unsigned>(sampleBytes));
    put32(b, 0x90 + 0x14, 0);
    put32(b, 0x90 + 0x18, static_cast<unsigned>(sampleBytes));
    b[0x90 + 0x1C] = 64;
    b[0x90 + 0x1F] = 1;  // loop
    put32(b, 0x90 + 0x20, 8363);
    putText(b, 0x90 + 0x30, "sine");
    putText(b, 0x90 + 0x4C, "SCRS");
    memcpy(&b[0xE2], row0.data(), row0.size());
    // The length word counts itself: 297 - 224 = 73 with the defaults, which is 2 + 8 + 63.
    put16(b, 0xE0, static_cast<unsigned>(patternEnd - 0xE0));
    // S3M samples here are unsigned, so the swing of -96 to 96 is stored as 32 to 224 around 128.
    for (int i = 0; i < sampleBytes; ++i) b[sampleAt + i] = static_cast<uint8_t>(sineAt(i) + 128);
    return b;
}

std::vector<uint8_t> makeMod(int channels) {
    // 4096 samples are 128 whole cycles of 32, so the loop joins without a step.
    const int sampleBytes = 4096;
    const size_t patternBytes = 64 * static_cast<size_t>(channels) * 4;
    // 1084 is the 20-byte title, 31 sample slots of 30 bytes, two bytes for length and restart,
    // 128 orders and the 4-byte tag.
    std::vector<uint8_t> b(1084 + patternBytes + sampleBytes, 0);
    putText(b, 0, "sound test");
    // Runs over all the slots first; slot 0 then gets its real loop length below.
    for (int s = 0; s < 31; ++s) put16be(b, 20 + 30 * s + 28, 1);  // no loop in unused slots
    putText(b, 20, "sine");
    // MOD lengths count 16-bit words, so 4096 bytes are written as 2048.
    put16be(b, 20 + 22, sampleBytes / 2);
    b[20 + 25] = 64;
    put16be(b, 20 + 26, 0);
    put16be(b, 20 + 28, sampleBytes / 2);
    b[950] = 1;
    b[951] = 0x7F;
    char tag[16];
    // Each form is four characters for 1 to 99 channels, which fills exactly bytes 1080 to 1083 in
    // front of the pattern.
    if (channels == 4)
        snprintf(tag, sizeof tag, "M.K.");
    else if (channels < 10)
        snprintf(tag, sizeof tag, "%dCHN", channels);
    else
        snprintf(tag, sizeof tag, "%dCH", channels);
    putText(b, 1080, tag);
    // Row 0, channel 0: sample 1 at period 428.
    const uint8_t cell[] = {0x00, 0xAC, 0x10, 0x00};
    // The low nibble of the first byte holds the top of the period: 0x1AC = 428. The high nibble
    // of the third byte is the sample number, 1.
    b[1084] = cell[0] | 0x01;
    b[1085] = cell[1];
    b[1086] = cell[2];
    // MOD samples are signed, so no 128 is added: -96 is stored as 0xA0.
    for (int i = 0; i < sampleBytes; ++i) b[1084 + patternBytes + i] = static_cast<uint8_t>(sineAt(i));
    return b;
}

std::vector<uint8_t> makeMtm(int channels) {
    const int sampleBytes = 4096;
    std::vector<uint8_t> b;
    // Header, one sample record, 128 orders, one track of 64 rows by 3 bytes, and a table of 32
    // track numbers of 2 bytes. The sample data is appended at the end.
    b.resize(66 + 37 + 128 + 192 + 64, 0);
    putText(b, 0, "MTM");
    b[3] = 0x10;
    putText(b, 4, "sound test");
    put16(b, 24, 1);  // one stored track
    b[26] = 0;        // last pattern
    b[27] = 0;        // last order
    put16(b, 28, 0);  // no comment
    b[30] = 1;        // samples
    b[32] = 64;
    b[33] = static_cast<uint8_t>(channels);
    for (int i = 0; i < 32; ++i) b[34 + i] = i % 2 ? 12 : 3;
    size_t s = 66;
    putText(b, s, "sine");
    put32(b, s + 22, sampleBytes);
    put32(b, s + 26, 0);
    put32(b, s + 30, sampleBytes);
    b[s + 35] = 64;
    // Orders: all 0. Track 1, row 0: pitch 24, instrument 1.
    size_t track = 66 + 37 + 128;
    // Pitch fills the upper six bits, 24 << 2 = 0x60; the instrument number continues into the
    // high nibble of the next byte.
    b[track] = static_cast<uint8_t>(24 << 2);
    b[track + 1] = 0x10;
    size_t table = track + 192;
    // Stored tracks count from 1 and 0 means an empty track, so the first channel plays and the
    // others stay silent.
    put16(b, table, 1);
    for (int i = 0; i < sampleBytes; ++i) b.push_back(static_cast<uint8_t>(sineAt(i) + 128));
    return b;
}
