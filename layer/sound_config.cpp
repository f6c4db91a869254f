// Layout and value rules of "midas.cfg".
#include "layer/sound_config.h"

#include <cstdio>
#include <cstring>

// One table drives the defaults, the range check, the byte layout, the error texts and the name
// lookup, which reach the values through each row's member pointer. A row's position is its word's
// place in the file, so moving a row changes the format: row 1, the mixing rate, is bytes 2 and 3.
const SoundConfigSetting soundConfigSettings[SoundConfigSettings] = {
    {"device", "output device", &SoundConfig::device, 0, 1, SoundDeviceAutodetect},
    {"rate", "mixing rate", &SoundConfig::mixRate, 8000, 48000, 44100},
    {"stereo", "stereo switch", &SoundConfig::stereo, 0, 1, 1},
    {"sixteen-bit", "16-bit switch", &SoundConfig::sixteenBit, 0, 1, 1},
    {"volume", "master volume", &SoundConfig::masterVolume, 0, 64, 64},
    {"interpolation", "interpolation", &SoundConfig::interpolation, 0, 3, 1},
    {"buffer", "buffer length", &SoundConfig::bufferFrames, 256, 1024, 512},
};

SoundConfig soundConfigDefaults() {
    SoundConfig config{};
    for (const SoundConfigSetting& s : soundConfigSettings) config.*s.field = s.standard;
    return config;
}

SoundConfigCheck validateSoundConfig(const SoundConfig& config) {
    for (int i = 0; i < SoundConfigSettings; ++i) {
        const SoundConfigSetting& s = soundConfigSettings[i];
        uint16_t v = config.*s.field;
        // The first bad row in file order ends the check; its index lets the error text find the
        // label and limits again.
        if (v < s.lowest || v > s.highest) return {SoundConfigProblem::OutOfRange, i, v};
    }
    return {SoundConfigProblem::None, 0, 0};
}

SoundConfigCheck parseSoundConfig(const uint8_t* bytes, size_t size, SoundConfig& config) {
    // Must come before the decoding: soundLoadConfig passes the file's full length but stores at
    // most SoundConfigBytes of it, and a shorter file leaves the end of that buffer unset.
    if (size != SoundConfigBytes) return {SoundConfigProblem::WrongSize, 0, static_cast<long>(size)};
    SoundConfig read{};
    // Low byte first: 0x44, 0xAC gives 0xAC44, which is 44100.
    for (int i = 0; i < SoundConfigSettings; ++i)
        read.*soundConfigSettings[i].field = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    SoundConfigCheck check = validateSoundConfig(read);
    if (check.problem == SoundConfigProblem::None) config = read;
    return check;
}

// Mirrors the decoding in parseSoundConfig but checks no ranges; a value out of range is written
// as it stands and refused on reading.
void encodeSoundConfig(const SoundConfig& config, uint8_t out[SoundConfigBytes]) {
    for (int i = 0; i < SoundConfigSettings; ++i) {
        uint16_t v = config.*soundConfigSettings[i].field;
        out[2 * i] = static_cast<uint8_t>(v & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
}

void describeSoundConfigProblem(const SoundConfigCheck& check, const char* fileName, char* out, size_t outSize) {
    switch (check.problem) {
    case SoundConfigProblem::None:
        snprintf(out, outSize, "%s is good", fileName);
        break;
    case SoundConfigProblem::WrongSize:
        snprintf(out, outSize, "%s is %ld bytes long, it must be %zu", fileName, check.value, SoundConfigBytes);
        break;
    case SoundConfigProblem::OutOfRange: {
        const SoundConfigSetting& s = soundConfigSettings[check.setting];
        snprintf(out, outSize, "%s: %s %ld is out of range (%u..%u)", fileName, s.label, check.value,
                 static_cast<unsigned>(s.lowest), static_cast<unsigned>(s.highest));
        break;
    }
    }
}

// Matches the tool's name exactly, case included, and not the label: "rate" gives 1, "mixing rate"
// gives -1.
int findSoundConfigSetting(const char* name) {
    for (int i = 0; i < SoundConfigSettings; ++i)
        if (strcmp(soundConfigSettings[i].name, name) == 0) return i;
    return -1;
}
