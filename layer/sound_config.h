// The sound kit's settings file "midas.cfg": seven 16-bit little-endian words, 14 bytes, nothing else.
// Pure code (no platform, no files) so the game and the midascfg tool read and write the same layout.
#pragma once
#include <cstddef>
#include <cstdint>

struct SoundConfig {
    uint16_t device;         // 0 = autodetect (silence when there is no audio device), 1 = silence
    uint16_t mixRate;        // Hz, 8000..48000
    uint16_t stereo;         // 0 = mono, 1 = stereo
    uint16_t sixteenBit;     // 0 = 8-bit output quality, 1 = 16-bit
    uint16_t masterVolume;   // 0..64
    uint16_t interpolation;  // 0 = none, 1 = linear, 2 = cubic, 3 = 8-tap sinc
    uint16_t bufferFrames;   // audio buffer length in frames, 256..1024
};

constexpr int SoundConfigSettings = 7;
constexpr size_t SoundConfigBytes = 2 * SoundConfigSettings;

constexpr uint16_t SoundDeviceAutodetect = 0;
constexpr uint16_t SoundDeviceSilence = 1;

// One setting of the file, in file order.
struct SoundConfigSetting {
    const char* name;   // the midascfg tool's name for it
    const char* label;  // how error texts call it
    uint16_t SoundConfig::*field;
    uint16_t lowest;
    uint16_t highest;
    uint16_t standard;  // the kit's default
};
extern const SoundConfigSetting soundConfigSettings[SoundConfigSettings];

enum class SoundConfigProblem { None, WrongSize, OutOfRange };

struct SoundConfigCheck {
    SoundConfigProblem problem;
    int setting;     // index into soundConfigSettings for OutOfRange
    long value;      // the size for WrongSize, the value for OutOfRange
};

SoundConfig soundConfigDefaults();
// Reads the 14 bytes into config; config is written only when the whole file is good.
SoundConfigCheck parseSoundConfig(const uint8_t* bytes, size_t size, SoundConfig& config);
SoundConfigCheck validateSoundConfig(const SoundConfig& config);
void encodeSoundConfig(const SoundConfig& config, uint8_t out[SoundConfigBytes]);
// A plain sentence about the problem, naming the file, e.g.
// "midas.cfg: mixing rate 96000 is out of range (8000..48000)".
void describeSoundConfigProblem(const SoundConfigCheck& check, const char* fileName, char* out, size_t outSize);
// Index of the setting with this tool name, or -1.
int findSoundConfigSetting(const char* name);
