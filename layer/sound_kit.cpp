// The sound kit's settings, start and close, and its error exit.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "layer/console.h"
#include "layer/key_events.h"
#include "layer/keyboard.h"
#include "layer/platform.h"
#include "layer/sound_kit.h"
#include "layer/video.h"

int soundForbidEms = 1;

// The most channels the kit mixes at once.
constexpr int MaxOpenChannels = 32;
// How long the music is given to fade out before the device closes: the mixer's 5 ms fade and a little.
constexpr int FadeOutMs = 8;

struct SoundKit {
    SoundConfig config;
    bool open;
    bool deviceOpen;
    int channels;
    bool closeHooked;
};

static SoundKit kit{soundConfigDefaults(), false, false, 0, false};
static const SoundModuleBackend* modules = nullptr;

void soundUseModules(const SoundModuleBackend* backend) { modules = backend; }
const SoundModuleBackend* soundModules() { return modules; }

bool soundKitOpen() { return kit.open; }
bool soundDeviceOpen() { return kit.deviceOpen; }
int soundOpenChannelCount() { return kit.channels; }
const SoundConfig& soundSettings() { return kit.config; }

// --- error texts -------------------------------------------------------------------------------

static const char* const genericTexts[soundErrorCount] = {
    "OK",
    "Unable to open configuration file",
    "Unable to read configuration file",
    "Configuration file is invalid",
    "Sound system is not started",
    "Invalid number of channels",
    "Unable to open file",
    "Unable to read file",
    "Not enough memory",
    "Invalid module file",
    "Module is not loaded",
    "Not enough channels open",
};

static int detailCode = soundOk;
static char detailText[320];

int soundFail(int errorCode, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(detailText, sizeof detailText, format, args);
    va_end(args);
    detailCode = errorCode;
    return errorCode;
}

const char* soundErrorText(int errorCode) {
    if (errorCode == detailCode && errorCode != soundOk) return detailText;
    if (errorCode >= 0 && errorCode < soundErrorCount) return genericTexts[errorCode];
    return "Undefined error";
}

void soundError(int errorCode) {
    // Copied first: closing the kit may leave details of its own.
    char text[sizeof detailText];
    snprintf(text, sizeof text, "%s", soundErrorText(errorCode));
    // The keyboard goes back at once: waiting for held keys to be let go would keep a dying program
    // alive, and a window closed meanwhile would end it without this message or its status.
    if (keyboardInstalled()) releaseKeyboard();
    soundClose();
    setTextMode();
    consoleError("MIDAS Error: %s\n", text);
    platformExit(1);
}

// --- settings, start and close -----------------------------------------------------------------

void soundSetDefaults() { kit.config = soundConfigDefaults(); }

void soundLoadConfig(const char* fileName) {
    FILE* file = fopen(fileName, "rb");
    if (!file) soundError(soundFail(soundErrConfigOpen, "Unable to open configuration file %s", fileName));
    // Read all of it: a longer file is as wrong as a shorter one, and the text gives its size.
    uint8_t bytes[SoundConfigBytes];
    uint8_t chunk[512];
    size_t size = 0, got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (size < SoundConfigBytes) {
            size_t keep = got < SoundConfigBytes - size ? got : SoundConfigBytes - size;
            memcpy(bytes + size, chunk, keep);
        }
        size += got;
    }
    bool readError = ferror(file) != 0;
    fclose(file);
    if (readError) soundError(soundFail(soundErrConfigRead, "Unable to read configuration file %s", fileName));
    SoundConfigCheck check = parseSoundConfig(bytes, size, kit.config);
    if (check.problem != SoundConfigProblem::None) {
        char text[256];
        describeSoundConfigProblem(check, fileName, text, sizeof text);
        soundError(soundFail(soundErrConfigBad, "%s", text));
    }
}

void soundInit() {
    if (kit.open) return;
    if (modules) modules->configure(kit.config);
    // Autodetect with no audio device there plays in silence: the game runs the same without sound.
    kit.deviceOpen = modules && kit.config.device == SoundDeviceAutodetect &&
                     platformAudioOpen(kit.config.mixRate, mixerDeviceBufferFrames(kit.config), modules->render,
                                       nullptr);
    kit.open = true;
    kit.channels = 0;
    if (!kit.closeHooked) {
        platformAtExit(soundClose);
        kit.closeHooked = true;
    }
}

void soundOpenChannels(int count) {
    if (!kit.open) soundError(soundFail(soundErrNotInitialised, "Sound system is not started (opening channels)"));
    if (count < 1 || count > MaxOpenChannels)
        soundError(soundFail(soundErrBadChannelCount, "Unable to open %d channels (1..%d)", count, MaxOpenChannels));
    kit.channels = count;
}

void soundClose() {
    if (!kit.open) return;
    if (modules) modules->freeAll();
    if (kit.deviceOpen) {
        // The music has just been let go and fades out over a few milliseconds; the device stays open
        // until that fade has been heard, so no way out of the program ends in a click.
        const int bufferMs = 1000 * mixerDeviceBufferFrames(kit.config) / static_cast<int>(kit.config.mixRate);
        platformSleep(FadeOutMs + (platformHeadless() ? 0 : 2 * bufferMs));
        platformAudioClose();
    }
    kit.deviceOpen = false;
    kit.open = false;
    kit.channels = 0;
}

int mixerDeviceBufferFrames(const SoundConfig& config) {
    // Audio devices take power-of-two buffers and round others up, which could double a buffer past
    // the limit; so the largest power of two not above the configured length.
    int frames = 256;
    while (frames * 2 <= config.bufferFrames) frames *= 2;
    while (frames > 256 && frames * 1000 > 25 * static_cast<int>(config.mixRate)) frames /= 2;
    return frames < 256 ? 256 : frames;
}
