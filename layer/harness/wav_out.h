// The headless sound output: 16-bit stereo PCM in a WAV file, its sizes written when it is closed.
#pragma once
#include <cstdint>

bool wavOpen(const char* fileName, int rate);
void wavWrite(const int16_t* frames, int frameCount);
// Fixes up the header sizes and closes; harmless when nothing is open.
void wavClose();
