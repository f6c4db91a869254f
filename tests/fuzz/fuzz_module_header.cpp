// The module header test on any bytes: each player's answer, and the first that says yes.
#include <cstdlib>
#include "layer/sound_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > ModuleHeaderBytes) size = ModuleHeaderBytes;
    const ModulePlayer* first = nullptr;
    for (const ModulePlayer& player : modulePlayers)
        if (!first && moduleIdentify(player, data, size)) first = &player;
    if (findModulePlayer(data, size) != first) abort();
    return 0;
}
