// The game's two music calls on top of the kit: start a module from its file, stop and free it.
#include <cstdio>
#include <string>

#include "layer/fatal.h"
#include "layer/file_places.h"
#include "layer/sound_kit.h"

// The handle stopMusic stopped and freed last. Stopping it again is harmless: the music is already
// off, and the game must never die over that.
static ModuleHandle lastStopped;

// The most channels a module of the game may have; the kit opens 12 and keeps two spare.
constexpr int MaxModuleChannels = 10;

namespace {

enum class HeaderRead { Read, CannotOpen, CannotRead };

// The first ModuleHeaderBytes of the file (fewer when it is shorter), which choose its player.
HeaderRead readModuleHeader(const char* fileName, uint8_t (&header)[ModuleHeaderBytes], size_t& length) {
    FILE* file = fopen(gameFilePath(fileName).c_str(), "rb");
    if (!file) return HeaderRead::CannotOpen;
    length = fread(header, 1, sizeof header, file);
    const bool readError = ferror(file) != 0;
    fclose(file);
    return readError ? HeaderRead::CannotRead : HeaderRead::Read;
}

}  // namespace

ModuleHandle startMusic(const char* fileName) {
    uint8_t header[ModuleHeaderBytes];
    size_t length = 0;
    const HeaderRead read = readModuleHeader(fileName, header, length);
    if (read == HeaderRead::CannotOpen) soundError(soundFail(soundErrFileOpen, "Unable to open file %s", fileName));
    if (read == HeaderRead::CannotRead) soundError(soundFail(soundErrFileRead, "Unable to read file %s", fileName));

    const ModulePlayer* player = findModulePlayer(header, length);
    // The file is named, so a player knows which of their tunes to take away.
    if (!player) fatalError(("Unknown module format: " + std::string(fileName)).c_str());

    const SoundModuleBackend* modules = soundModules();
    if (!modules) soundError(soundFail(soundErrBadModule, "No module player in this program for %s", fileName));
    LoadedModule* module = nullptr;
    if (int err = modules->load(fileName, player, 0, &module); err != soundOk) soundError(err);
    if (modules->channels(module) > MaxModuleChannels) {
        modules->free(module);
        fatalError(("Too many channels in module: " + std::string(fileName)).c_str());
    }
    if (int err = modules->play(module, 0); err != soundOk) soundError(err);
    // The address may be that of the module stopped last; from now on it is this one's.
    if (module == lastStopped) lastStopped = nullptr;
    return module;
}

void stopMusic(ModuleHandle module) {
    // After soundClose every module is already freed; nothing is left to stop.
    const SoundModuleBackend* modules = soundModules();
    if (!module || !soundKitOpen() || !modules) return;
    if (module == lastStopped && !modules->isLoaded(module)) return;
    if (int err = modules->stop(module); err != soundOk) soundError(err);
    if (int err = modules->free(module); err != soundOk) soundError(err);
    lastStopped = module;
}

bool soundModulePlayable(const char* fileName, std::string& reason) {
    // The same steps as startMusic, without ending the program.
    uint8_t header[ModuleHeaderBytes];
    size_t length = 0;
    switch (readModuleHeader(fileName, header, length)) {
        case HeaderRead::CannotOpen: reason = "it cannot be opened"; return false;
        case HeaderRead::CannotRead: reason = "it cannot be read"; return false;
        case HeaderRead::Read: break;
    }
    const ModulePlayer* player = findModulePlayer(header, length);
    if (!player) {
        reason = "unknown module format";
        return false;
    }
    const SoundModuleBackend* modules = soundModules();
    // Without a module player nothing can be told, and nothing plays anyway.
    if (!modules) return true;
    LoadedModule* module = nullptr;
    if (modules->load(fileName, player, 0, &module) != soundOk) {
        reason = soundErrorText(soundErrBadModule);
        return false;
    }
    const int channels = modules->channels(module);
    modules->free(module);
    if (channels > MaxModuleChannels) {
        reason = "too many channels (" + std::to_string(channels) + ", at most " + std::to_string(MaxModuleChannels) + ")";
        return false;
    }
    return true;
}
