// "midas.cfg" of any bytes: read, checked and described; a file taken as good writes back the same bytes.
#include <cstdlib>
#include <cstring>

#include "layer/sound_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundConfig config = soundConfigDefaults();
    const SoundConfigCheck check = parseSoundConfig(data, size, config);
    char text[256];
    describeSoundConfigProblem(check, "midas.cfg", text, sizeof text);
    if (strnlen(text, sizeof text) == sizeof text) abort();
    if (check.problem == SoundConfigProblem::None) {
        if (validateSoundConfig(config).problem != SoundConfigProblem::None) abort();
        uint8_t out[SoundConfigBytes];
        encodeSoundConfig(config, out);
        if (size != SoundConfigBytes || memcmp(out, data, SoundConfigBytes) != 0) abort();
    }
    return 0;
}
