// The back ends a whole program hands the layer at start-up (platformStart): the window over SDL2
// and the module player over libopenmpt. Programs that run headless only and play no music (the
// tools, the benchmark, most tests) link neither library.
#pragma once
#include "layer/backend.h"
#include "layer/sound_kit.h"

extern const PlatformBackend WindowBackend;
extern const SoundModuleBackend OpenmptModules;
