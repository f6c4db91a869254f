// The headless back end: a virtual clock that every wait advances at once, no window, and the
// music mixed into a WAV file (--audio-out) as virtual time passes.
#include <vector>

#include "layer/backend.h"
#include "layer/harness/wav_out.h"

namespace {

uint32_t virtualNow = 0;

AudioMixFunction mixer = nullptr;
void* mixerUser = nullptr;
int mixRate = 0;
int mixChunk = 0;
uint64_t framesMixed = 0;
bool writingWav = false;
bool wavEverOpened = false;
std::vector<int16_t> mixBuffer;
// While the game stands paused the device plays silence and the music holds where it was.
bool held = false;
uint32_t heldSince = 0;
uint32_t heldTotal = 0;
uint64_t silenceWritten = 0;

uint64_t framesAt(uint32_t ms) { return static_cast<uint64_t>(ms) * static_cast<uint64_t>(mixRate) / 1000u; }

void silenceUpTo(uint32_t heldMs) {
    const uint64_t target = framesAt(heldMs);
    while (silenceWritten < target) {
        const int n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(mixChunk), target - silenceWritten));
        std::fill(mixBuffer.begin(), mixBuffer.begin() + 2 * n, 0);
        wavWrite(mixBuffer.data(), n);
        silenceWritten += static_cast<uint64_t>(n);
    }
}

// The music is mixed on the game's clock (the platform's less the paused time), the silence of the
// pauses on their own count, so the music is the same sample for sample with or without a pause.
void mixUpTo(uint32_t now) {
    if (!mixer || !writingWav) return;
    if (held) {
        silenceUpTo(heldTotal + (now - heldSince));
        return;
    }
    const uint64_t target = framesAt(now - heldTotal);
    while (framesMixed < target) {
        const int n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(mixChunk), target - framesMixed));
        std::fill(mixBuffer.begin(), mixBuffer.begin() + 2 * n, 0);
        mixer(mixBuffer.data(), n, mixerUser);
        wavWrite(mixBuffer.data(), n);
        framesMixed += static_cast<uint64_t>(n);
    }
}

bool start(const PlatformOptions&, const char*&) { return true; }
uint32_t millis() { return virtualNow; }
void pass(int ms) {
    if (ms <= 0) return;
    virtualNow += static_cast<uint32_t>(ms);
    mixUpTo(virtualNow);
}
void pollTick() { pass(1); }
void nothing() {}

void pauseChanged(bool paused) {
    if (paused == held) return;
    if (paused) {
        heldSince = virtualNow;
    } else {
        heldTotal += virtualNow - heldSince;
    }
    held = paused;
}

bool audioOpen(int rate, int bufferFrames, AudioMixFunction mix, void* user) {
    mixer = nullptr;
    wavClose();
    const char* path = platformAudioOutPath();
    writingWav = false;
    if (path) {
        if (!wavOpen(path, rate)) return false;
        writingWav = true;
        wavEverOpened = true;
    }
    // Without a file the device "plays" into nothing: the mixer is never called.
    mixer = mix;
    mixerUser = user;
    mixRate = rate;
    mixChunk = bufferFrames;
    mixBuffer.assign(static_cast<size_t>(bufferFrames) * 2, 0);
    framesMixed = framesAt(virtualNow - heldTotal);
    silenceWritten = framesAt(heldTotal);
    return true;
}

void audioClose() {
    mixer = nullptr;
    writingWav = false;
    wavClose();
}

void shutdown() {
    audioClose();
    // A run that never opened the audio device still leaves a valid (silent) WAV file.
    const char* path = platformAudioOutPath();
    if (path && !wavEverOpened && wavOpen(path, 44100)) wavClose();
}

}  // namespace

const PlatformBackend HeadlessBackend = {
    .start = start,
    .millis = millis,
    .pass = pass,
    .wait = nullptr,
    .pollTick = pollTick,
    .pollEvents = nothing,
    .presentIfDue = nothing,
    .showGraphics = nothing,
    .showText = nothing,
    .pauseChanged = pauseChanged,
    .audioOpen = audioOpen,
    .audioClose = audioClose,
    .audioLock = nothing,
    .audioUnlock = nothing,
    .shutdown = shutdown,
};
