// The module players' operations: load a file into a libopenmpt module, play, stop and free it.
// Every module the kit has loaded is on one list, so a stale handle is refused instead of freed twice
// and soundClose can free whatever is still loaded. A freed module's library object is kept with the
// file's bytes and taken again, rewound, when the same file is loaded next: parsing a module and
// building its resampler costs far more than playing a few seconds of it.
#include <libopenmpt/libopenmpt.h>

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/file_places.h"
#include "layer/sound_kit.h"

struct LoadedModule {
    openmpt_module* mod;
    const ModulePlayer* player;
    int channels;
    std::string fileName;
    std::vector<uint8_t> data;
    LoadedModule* next;
};

static LoadedModule* loadedModules;

// Library objects of freed modules, by the file they were made from; each one is set up already
// (loop, no dither, the kit's render settings) and only waits to be rewound (modulePlay does that).
struct KeptModule {
    std::string fileName;
    const ModulePlayer* player;
    std::vector<uint8_t> data;
    openmpt_module* mod;
};
static std::vector<KeptModule> keptModules;

static void forgetKeptModules() {
    for (KeptModule& kept : keptModules) openmpt_module_destroy(kept.mod);
    keptModules.clear();
}

// The kept object made from exactly these bytes for this player, taken off the list; or nullptr.
static openmpt_module* takeKeptModule(const char* fileName, const ModulePlayer* player,
                                      const std::vector<uint8_t>& data) {
    for (size_t i = 0; i < keptModules.size(); ++i) {
        KeptModule& kept = keptModules[i];
        if (kept.player != player || kept.fileName != fileName || kept.data != data) continue;
        openmpt_module* mod = kept.mod;
        keptModules.erase(keptModules.begin() + static_cast<std::ptrdiff_t>(i));
        return mod;
    }
    return nullptr;
}

static bool isLoaded(const LoadedModule* module) {
    for (const LoadedModule* m = loadedModules; m; m = m->next)
        if (m == module) return true;
    return false;
}

static int readWholeFile(const char* fileName, std::vector<uint8_t>& data) {
    FILE* file = fopen(gameFilePath(fileName).c_str(), "rb");
    if (!file) return soundFail(soundErrFileOpen, "Unable to open file %s", fileName);
    uint8_t chunk[16384];
    size_t got;
    bool failed = false;
    try {
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    bool readError = ferror(file) != 0;
    fclose(file);
    if (failed) return soundFail(soundErrOutOfMemory, "Not enough memory to load %s", fileName);
    if (readError) return soundFail(soundErrFileRead, "Unable to read file %s", fileName);
    return soundOk;
}

// The kit's interpolation setting as libopenmpt's filter length.
static int filterLength(int interpolation) {
    static const int lengths[] = {1, 2, 4, 8};
    return interpolation >= 0 && interpolation <= 3 ? lengths[interpolation] : 2;
}

namespace {

// Puts a module the library has made at the front of the loaded list; without memory for that, the
// module goes and the load fails.
int addLoaded(openmpt_module* mod, const ModulePlayer* player, const char* fileName, std::vector<uint8_t>&& data,
              LoadedModule** module) {
    LoadedModule* loaded = new (std::nothrow)
        LoadedModule{mod, player, openmpt_module_get_num_channels(mod), fileName, std::move(data), nullptr};
    if (!loaded) {
        openmpt_module_destroy(mod);
        return soundFail(soundErrOutOfMemory, "Not enough memory to load %s", fileName);
    }
    loaded->next = loadedModules;
    loadedModules = loaded;
    *module = loaded;
    return soundOk;
}

}  // namespace

int moduleLoad(const char* fileName, const ModulePlayer* player, int /*flags: none defined*/, LoadedModule** module) {
    *module = nullptr;
    if (!soundKitOpen()) return soundFail(soundErrNotInitialised, "Sound system is not started (loading %s)", fileName);
    std::vector<uint8_t> data;
    if (int err = readWholeFile(fileName, data); err != soundOk) return err;

    if (openmpt_module* kept = takeKeptModule(fileName, player, data)) {
        // Rewinding leaves what the last play's voices were fading out in the library's mixer.
        // Rendering nothing at another rate makes it set its mixer up anew, so the module sounds
        // sample for sample as one just made.
        int16_t none[2];
        openmpt_module_read_interleaved_stereo(kept, soundSettings().mixRate == 22050 ? 44100 : 22050, 0, none);
        return addLoaded(kept, player, fileName, std::move(data), module);
    }

    int error = 0;
    const char* message = nullptr;
    openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                             nullptr, nullptr, nullptr, &error, &message, nullptr);
    if (!mod) {
        int code = error == OPENMPT_ERROR_OUT_OF_MEMORY ? soundErrOutOfMemory : soundErrBadModule;
        if (code == soundErrOutOfMemory)
            soundFail(code, "Not enough memory to load %s", fileName);
        else
            soundFail(code, "%s is not a valid %s module (%s)", fileName, player->name,
                      message && *message ? message : "unreadable");
        openmpt_free_string(message);
        return code;
    }
    openmpt_free_string(message);
    // The library reads whatever format it finds; the kit plays a file only with the player its
    // header chose, so a file that merely carries another format's signature is refused.
    const char* type = openmpt_module_get_metadata(mod, "type");
    bool ours = type && strcasecmp(type, player->name) == 0;
    if (!ours) {
        char found[16] = "another format";
        if (type && *type) {
            size_t n = 0;
            for (; type[n] && n + 1 < sizeof found; ++n) found[n] = static_cast<char>(toupper(type[n]));
            found[n] = 0;
        }
        soundFail(soundErrBadModule, "%s is not a valid %s module (it reads as %s)", fileName, player->name, found);
        openmpt_free_string(type);
        openmpt_module_destroy(mod);
        return soundErrBadModule;
    }
    openmpt_free_string(type);

    // Loop at the song's end, as a tracker does.
    openmpt_module_set_repeat_count(mod, -1);
    // No dither: the same module and settings always give the same samples (headless runs compare them).
    openmpt_module_ctl_set_integer(mod, "dither", 0);
    const SoundConfig& config = soundSettings();
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, config.stereo ? 100 : 0);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    filterLength(config.interpolation));
    return addLoaded(mod, player, fileName, std::move(data), module);
}

bool moduleIsLoaded(const LoadedModule* module) { return isLoaded(module); }

int moduleChannels(const LoadedModule* module) { return isLoaded(module) ? module->channels : 0; }

int modulePlay(LoadedModule* module, int effectChannels) {
    if (!isLoaded(module)) return soundFail(soundErrNoSuchModule, "Module to play is not loaded");
    if (!soundKitOpen()) return soundFail(soundErrNotInitialised, "Sound system is not started");
    if (module->channels + effectChannels > soundOpenChannelCount())
        return soundFail(soundErrNoChannels, "Module needs %d channels, only %d are open",
                         module->channels + effectChannels, soundOpenChannelCount());
    // Playing starts from the top, also for a module played before.
    if (mixerIsPlaying(module->mod)) mixerSetModule(nullptr);
    openmpt_module_set_position_order_row(module->mod, 0, 0);
    mixerSetModule(module->mod);
    return soundOk;
}

int moduleStop(LoadedModule* module) {
    if (!isLoaded(module)) return soundFail(soundErrNoSuchModule, "Module to stop is not loaded");
    if (mixerIsPlaying(module->mod)) mixerSetModule(nullptr);
    return soundOk;
}

// A freed module's object goes on the kept list; when there is no memory for that, it is destroyed.
static void keepOrDestroy(LoadedModule* module) {
    try {
        keptModules.push_back(KeptModule{std::move(module->fileName), module->player, std::move(module->data), module->mod});
    } catch (const std::bad_alloc&) {
        openmpt_module_destroy(module->mod);
    }
}

int moduleFree(LoadedModule* module) {
    if (!isLoaded(module)) return soundFail(soundErrNoSuchModule, "Module to free is not loaded");
    // Out of the mixer's hands (under the audio lock) before it is destroyed.
    if (mixerIsPlaying(module->mod)) mixerSetModule(nullptr);
    for (LoadedModule** link = &loadedModules; *link; link = &(*link)->next)
        if (*link == module) {
            *link = module->next;
            break;
        }
    keepOrDestroy(module);
    delete module;
    return soundOk;
}

void moduleFreeAll() {
    while (loadedModules) {
        LoadedModule* module = loadedModules;
        if (mixerIsPlaying(module->mod)) mixerSetModule(nullptr);
        loadedModules = module->next;
        openmpt_module_destroy(module->mod);
        delete module;
    }
    // The kit closes: its settings may differ when it opens again.
    forgetKeptModules();
}

const SoundModuleBackend OpenmptModules = {
    .load = moduleLoad,
    .isLoaded = moduleIsLoaded,
    .channels = moduleChannels,
    .play = modulePlay,
    .stop = moduleStop,
    .free = moduleFree,
    .freeAll = moduleFreeAll,
    .configure = mixerConfigure,
    .render = mixerRender,
};
