// The audio callback: renders the one current module through libopenmpt into the device's buffer.
// It runs on the audio thread (or, headless, on the game thread as virtual time passes); everything it
// reads is changed only under platformAudioLock. It never allocates and never waits.
#include <libopenmpt/libopenmpt.h>

#include <cstring>

#include "layer/platform.h"
#include "layer/sound_kit.h"

struct MixerState {
    openmpt_module* current;
    int32_t rate;
    int32_t volume;  // 0..64
    bool eightBit;
    // Fade-in of the current module from silence, so a new module never starts with a step.
    int32_t rampLength;
    int32_t rampPosition;
    // After a stop, the last frame heard decays to zero instead of dropping there (no click).
    int32_t tailLength;
    int32_t tailPosition;
    int32_t tailLeft, tailRight;
    // The last frame the current module gave, after volume and ramp.
    int32_t lastLeft, lastRight;
};

static MixerState mixer{nullptr, 44100, 64, false, 220, 220, 220, 220, 0, 0, 0, 0};

static int32_t tailValue(int32_t start) {
    if (mixer.tailPosition >= mixer.tailLength) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(start) * (mixer.tailLength - mixer.tailPosition) /
                                mixer.tailLength);
}

static int16_t finish(int32_t v) {
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    if (mixer.eightBit) v &= ~0xFF;
    return static_cast<int16_t>(v);
}

void mixerRender(int16_t* frames, int frameCount, void*) {
    if (frameCount <= 0) return;
    size_t got = 0;
    if (mixer.current)
        got = openmpt_module_read_interleaved_stereo(mixer.current, mixer.rate, static_cast<size_t>(frameCount),
                                                     frames);
    for (int i = 0; i < frameCount; ++i) {
        int32_t left = 0, right = 0;
        if (static_cast<size_t>(i) < got) {
            left = frames[2 * i] * mixer.volume / 64;
            right = frames[2 * i + 1] * mixer.volume / 64;
            if (mixer.rampPosition < mixer.rampLength) {
                left = left * mixer.rampPosition / mixer.rampLength;
                right = right * mixer.rampPosition / mixer.rampLength;
                ++mixer.rampPosition;
            }
            mixer.lastLeft = left;
            mixer.lastRight = right;
        } else if (mixer.lastLeft || mixer.lastRight) {
            // The song ended early (it should loop forever): its last frame fades like a stop.
            mixer.tailLeft = mixer.lastLeft + tailValue(mixer.tailLeft);
            mixer.tailRight = mixer.lastRight + tailValue(mixer.tailRight);
            mixer.tailPosition = 0;
            mixer.lastLeft = mixer.lastRight = 0;
        }
        if (mixer.tailPosition < mixer.tailLength) {
            left += tailValue(mixer.tailLeft);
            right += tailValue(mixer.tailRight);
            ++mixer.tailPosition;
        }
        frames[2 * i] = finish(left);
        frames[2 * i + 1] = finish(right);
    }
}

void mixerConfigure(const SoundConfig& config) {
    mixer = MixerState{};
    mixer.rate = config.mixRate;
    mixer.volume = config.masterVolume;
    mixer.eightBit = config.sixteenBit == 0;
    // About 5 ms each way: short enough to count as at once, long enough not to click.
    mixer.rampLength = mixer.rate / 200;
    mixer.rampPosition = mixer.rampLength;
    mixer.tailLength = mixer.rampLength;
    mixer.tailPosition = mixer.tailLength;
}

void mixerSetModule(openmpt_module* mod) {
    // Without a device there is no callback to keep out.
    bool locked = soundDeviceOpen();
    if (locked) platformAudioLock();
    // What is still sounding (the current module's last frame plus any tail not yet done) fades out.
    int32_t left = mixer.current ? mixer.lastLeft : 0;
    int32_t right = mixer.current ? mixer.lastRight : 0;
    left += tailValue(mixer.tailLeft);
    right += tailValue(mixer.tailRight);
    mixer.tailLeft = left;
    mixer.tailRight = right;
    mixer.tailPosition = left || right ? 0 : mixer.tailLength;
    mixer.current = mod;
    mixer.rampPosition = 0;
    mixer.lastLeft = mixer.lastRight = 0;
    if (locked) platformAudioUnlock();
}

bool mixerIsPlaying(const openmpt_module* mod) { return mod && mixer.current == mod; }
