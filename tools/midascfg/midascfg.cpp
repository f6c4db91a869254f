// Writes "midas.cfg" from named settings, e.g.
//   midascfg midas.cfg rate=22050 stereo=0
// Settings not named keep the kit's defaults. The layout and the value rules are the game's own.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layer/sound_config.h"

static void usage() {
    fprintf(stderr, "usage: midascfg OUTPUT [NAME=VALUE]...\nsettings:");
    for (const SoundConfigSetting& s : soundConfigSettings)
        fprintf(stderr, " %s=%u..%u (default %u)", s.name, static_cast<unsigned>(s.lowest),
                static_cast<unsigned>(s.highest), static_cast<unsigned>(s.standard));
    fprintf(stderr, "\n");
}

int main(int argc, char** argv) {
    // A first argument such as "--help" prints the usage instead of becoming a file name.
    if (argc < 2 || argv[1][0] == '-') {
        usage();
        return 2;
    }
    // Settings are applied in order over the defaults, so a name given twice keeps its last value.
    SoundConfig config = soundConfigDefaults();
    for (int i = 2; i < argc; ++i) {
        const char* equals = strchr(argv[i], '=');
        char name[32];
        size_t nameLength = equals ? static_cast<size_t>(equals - argv[i]) : 0;
        // Names of up to 31 characters fit, which leaves one byte for the terminating zero; "=5"
        // fails for its empty name.
        if (!equals || nameLength == 0 || nameLength >= sizeof name) {
            fprintf(stderr, "midascfg: expected NAME=VALUE, got \"%s\"\n", argv[i]);
            return 2;
        }
        memcpy(name, argv[i], nameLength);
        name[nameLength] = 0;
        int index = findSoundConfigSetting(name);
        if (index < 0) {
            fprintf(stderr, "midascfg: unknown setting \"%s\"\n", name);
            usage();
            return 2;
        }
        char* end = nullptr;
        // strtol reports overflow through errno but does not clear it on success, so an old error
        // would reject a good value.
        errno = 0;
        long value = strtol(equals + 1, &end, 10);
        const SoundConfigSetting& s = soundConfigSettings[index];
        // Refuses an empty value, trailing text as in "22050x", and numbers outside the setting's
        // range.
        if (errno || end == equals + 1 || *end || value < s.lowest || value > s.highest) {
            fprintf(stderr, "midascfg: %s must be a number %u..%u, got \"%s\"\n", name,
                    static_cast<unsigned>(s.lowest), static_cast<unsigned>(s.highest), equals + 1);
            return 2;
        }
        config.*s.field = static_cast<uint16_t>(value);
    }
    uint8_t bytes[SoundConfigBytes];
    encodeSoundConfig(config, bytes);
    // Opened only after all arguments have passed, so a bad one leaves an existing file untouched.
    FILE* out = fopen(argv[1], "wb");
    // fclose is checked too, because buffered bytes may only be written, and fail, at that point.
    if (!out || fwrite(bytes, 1, sizeof bytes, out) != sizeof bytes || fclose(out) != 0) {
        fprintf(stderr, "midascfg: cannot write %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    return 0;
}
