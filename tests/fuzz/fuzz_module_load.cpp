// A module file of any bytes through the kit: the header test, the load, its channels, and a short while of
// playing mixed, then stopped and freed.
#include <cstdlib>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/sound_kit.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
// The kit as the game starts it, with the silent device. It is closed again after every input: the kit
// keeps freed modules for a quick load of the same file, and only its close lets them go.
void openKit() {
    SoundConfig config = soundConfigDefaults();
    config.device = SoundDeviceSilence;
    uint8_t bytes[SoundConfigBytes];
    encodeSoundConfig(config, bytes);
    const char* cfg = inputAsFile(bytes, sizeof bytes, ".cfg");
    soundUseModules(&OpenmptModules);
    soundSetDefaults();
    soundLoadConfig(cfg);
    soundInit();
    soundOpenChannels(12);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ModulePlayer* player = findModulePlayer(data, size < ModuleHeaderBytes ? size : ModuleHeaderBytes);
    if (!player) return 0;
    openKit();
    const char* path = inputAsFile(data, size, ".mod");
    LoadedModule* module = nullptr;
    if (moduleLoad(path, player, 0, &module) == soundOk) {
        if (moduleChannels(module) < 0) abort();
        if (modulePlay(module, 0) == soundOk) {
            std::vector<int16_t> frames(2 * 2048);
            mixerRender(frames.data(), 2048, nullptr);
            moduleStop(module);
        }
        moduleFree(module);
    }
    soundClose();
    return 0;
}
