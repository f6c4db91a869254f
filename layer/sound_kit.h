// Inside the sound kit: error codes, the module players and the mixer. The game uses layer/sound.h only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "layer/sound.h"
#include "layer/sound_config.h"

// The kit's error codes; soundError prints the text for one of them.
enum SoundErrorCode {
    soundOk = 0,
    soundErrConfigOpen,       // the settings file cannot be opened
    soundErrConfigRead,       // it cannot be read
    soundErrConfigBad,        // wrong size or a value out of range
    soundErrNotInitialised,   // a call that needs soundInit came before it
    soundErrBadChannelCount,  // soundOpenChannels with a count the kit cannot mix
    soundErrFileOpen,         // a module file cannot be opened
    soundErrFileRead,         // it cannot be read
    soundErrOutOfMemory,
    soundErrBadModule,        // the module player cannot make sense of the file
    soundErrNoSuchModule,     // a handle the kit has not loaded (or has freed)
    soundErrNoChannels,       // more channels wanted than soundOpenChannels opened
    soundErrorCount
};

// The text soundError prints after "MIDAS Error: ". When the failing call left a detail for this very
// code (the file name and what went wrong), that detail is the text; otherwise a generic one.
const char* soundErrorText(int errorCode);
// Records the detail for code (printf-style) and returns code, for `return soundFail(...)`.
int soundFail(int errorCode, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The module headers the kit reads before choosing a player.
constexpr size_t ModuleHeaderBytes = 1084;

struct ModulePlayer {
    const char* name;  // "S3M", "MOD", "MTM"
    bool (*identify)(const uint8_t* header, size_t length);
};
constexpr int ModulePlayerCount = 3;
// In the order they are asked: S3M, MOD, MTM.
extern const ModulePlayer modulePlayers[ModulePlayerCount];

// Whether the header bytes (length of them, fewer than ModuleHeaderBytes when the file is short) are the
// player's. Bytes past the end count as not matching.
bool moduleIdentify(const ModulePlayer& player, const uint8_t* header, size_t length);
// The first player in table order that takes the header, or nullptr.
const ModulePlayer* findModulePlayer(const uint8_t* header, size_t length);

struct LoadedModule;
// The module player's operations (layer/backends/sound_modules.cpp, over libopenmpt).
// Each returns soundOk or an error code (after soundFail has left the detail).
int moduleLoad(const char* fileName, const ModulePlayer* player, int flags, LoadedModule** module);
// Whether the kit loaded this module and has not freed it since.
bool moduleIsLoaded(const LoadedModule* module);
int moduleChannels(const LoadedModule* module);
int modulePlay(LoadedModule* module, int effectChannels);
int moduleStop(LoadedModule* module);
int moduleFree(LoadedModule* module);
// Stops and frees every loaded module (soundClose does this).
void moduleFreeAll();

// Kit state the module players read.
bool soundKitOpen();
// Whether soundInit opened the platform's audio device (autodetect with a device there).
bool soundDeviceOpen();
int soundOpenChannelCount();
const SoundConfig& soundSettings();

// The mixer behind the platform's audio callback (layer/backends/sound_mixer.cpp). One instance,
// shared with the audio thread under platformAudioLock.
struct openmpt_module;
void mixerConfigure(const SoundConfig& config);
// Makes mod the one module that is mixed, fading it in from silence; nullptr stops the music at once.
// Takes the audio lock itself.
void mixerSetModule(openmpt_module* mod);
bool mixerIsPlaying(const openmpt_module* mod);
// The callback: interleaved 16-bit stereo frames.
void mixerRender(int16_t* frames, int frameCount, void* user);

// The module player under the kit, handed over by the program (its main) at start-up, so that a
// program that plays no music needs no module library. Without one the kit opens no device and
// every module load fails.
struct SoundModuleBackend {
    int (*load)(const char* fileName, const ModulePlayer* player, int flags, LoadedModule** module);
    bool (*isLoaded)(const LoadedModule* module);
    int (*channels)(const LoadedModule* module);
    int (*play)(LoadedModule* module, int effectChannels);
    int (*stop)(LoadedModule* module);
    int (*free)(LoadedModule* module);
    void (*freeAll)();
    void (*configure)(const SoundConfig& config);
    void (*render)(int16_t* frames, int frameCount, void* user);
};
void soundUseModules(const SoundModuleBackend* modules);
// The one handed over, or nullptr.
const SoundModuleBackend* soundModules();

// The device buffer the kit asks for: the largest power of two up to the configured length, halved
// (never below 256) while it holds more than 25 ms, so that music starts well within 50 ms at any rate.
int mixerDeviceBufferFrames(const SoundConfig& config);
