// A room played from a fuzzed picture: its markers scanned, one to three commandos in either mode, keys
// pressed and released from the input, for some hundred frames.
// Input: one byte of set-up, 48 bytes of key changes, then the PCX file.
#include <cstdlib>
#include <cstring>

#include "layer/keyboard.h"
#include "layer/pcx.h"
#include "layer/random.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/level_setup.h"
#include "play/play.h"
#include "tests/fuzz/fuzz_files.h"

namespace {
constexpr size_t SetUpBytes = 1 + 48;
// The keys the three commandos play with.
const uint8_t Keys[] = {0x4B, 0x4D, 0x48, 0x50, 0x1C, 0x0E, 0x1E, 0x20, 0x11, 0x1F, 0x0F, 0x29,
                        0x24, 0x26, 0x17, 0x25, 0x30, 0x31, 0x1D, 0x38, 0x39, 0x2A, 0x36, 0x01};
constexpr int Frames = 300;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = allocateBuffers();
    if (!ready) abort();
    if (size < SetUpBytes) return 0;
    const uint8_t setUp = data[0];
    const uint8_t* changes = data + 1;

    for (auto& key : KeyState) key = 0;
    memset(LevelMap, 0, ScreenBytes);
    gameSettings.gameMode = setUp & 1 ? Battle : Team;
    gameSettings.playerCount = static_cast<int8_t>(1 + (setUp >> 1) % 3);
    startNewGame();
    resetLevelState();
    levelIndex = static_cast<int16_t>((setUp >> 3) % 11);
    loadPcx(inputAsFile(data + SetUpBytes, size - SetUpBytes, ".pcx"));
    memcpy(BackBuffer, LevelMap, ScreenBytes);
    scanMarkers();
    seedRandom(setUp);
    for (int frame = 0; frame < Frames; ++frame) {
        // Each frame toggles the key that the frame's change byte names, if any.
        const uint8_t change = changes[frame % 48] ^ static_cast<uint8_t>(frame / 48);
        if (change < sizeof Keys * 2) {
            const uint8_t key = Keys[change % sizeof Keys];
            KeyState[key] = KeyState[key] ? 0 : 1;
        }
        KeyState[0x01] = 0;  // Esc would end the room at once
        if (runFrame() != FrameOutcome::Continue) break;
    }
    return 0;
}
