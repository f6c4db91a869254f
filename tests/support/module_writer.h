// Tiny tracker modules written by the tests themselves: one looping sine sample, one note that holds.
#pragma once
#include <cstdint>
#include <vector>

// An S3M with this many channels (1..16), their pans alternating left (3) and right (12); sampleBytes of
// sine; the note (0x40 = C-4) on the channels whose bits are set in noteChannels, channel 0 alone unless
// asked otherwise.
std::vector<uint8_t> makeS3m(int channels, int sampleBytes = 4096, uint8_t note = 0x40, uint32_t noteChannels = 1);
// A ProTracker MOD with this many channels and the signature that says so ("M.K.", "6CHN", "12CH").
std::vector<uint8_t> makeMod(int channels);
// A MultiTracker MTM with this many channels.
std::vector<uint8_t> makeMtm(int channels);
