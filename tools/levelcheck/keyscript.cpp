/*
 * Writes key events only where an input differs from the one before it, so a key held over several
 * frames gets one press and one release.
 */
#include "tools/levelcheck/keyscript.h"

#include "tools/levelcheck/input_bits.h"

std::string keyScriptFor(const std::vector<uint8_t>& inputs, const KeyScriptTiming& timing) {
    std::string out;
    auto line = [&](long t, const char* verb, const char* key) {
        out += std::to_string(t) + " " + verb + " " + key + "\n";
    };
    const long half = timing.frameMs / 2;
    long frameEnd = timing.firstFrameMs;
    if (timing.holdFire) line(frameEnd - half, "down", FireScriptKey);
    uint8_t held = 0;
    // One round beyond the last input, with no keys, releases what is still held. With a first
    // frame ending at 1000 and 14 ms a frame, inputs go out at 993, 1007 and so on.
    for (size_t i = 0; i <= inputs.size(); ++i) {
        uint8_t now = i < inputs.size() ? inputs[i] : 0;
        long t = frameEnd - half;
        for (const InputName& k : InputNames) {
            if ((held & k.bit) && !(now & k.bit)) line(t, "up", k.scriptKey);
            if (!(held & k.bit) && (now & k.bit)) line(t, "down", k.scriptKey);
        }
        held = now;
        frameEnd += timing.frameMs;
    }
    if (timing.holdFire) line(frameEnd - half, "up", FireScriptKey);
    return out;
}
