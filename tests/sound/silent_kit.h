// The sound kit started as the game starts it, on the silent device, with its settings file written
// to configPath first: the module tests play through it without a sound card.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/sound_kit.h"
#include "tests/support/files.h"

inline void startSilentSoundKit(const std::string& configPath) {
    SoundConfig config = soundConfigDefaults();
    config.device = SoundDeviceSilence;
    std::vector<uint8_t> bytes(SoundConfigBytes);
    encodeSoundConfig(config, bytes.data());
    writeBytes(configPath, bytes);
    soundUseModules(&OpenmptModules);
    soundSetDefaults();
    soundLoadConfig(configPath.c_str());
    soundInit();
    soundOpenChannels(12);
}
