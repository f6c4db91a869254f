// The header test: which module player a file belongs to, from its first 1084 bytes.
#include <cstring>

#include "layer/sound_kit.h"

// True when the bytes at offset equal text; bytes past the end of a short file never match, so a
// small module is judged on what it has instead of on whatever lay in the buffer after it.
static bool bytesAt(const uint8_t* header, size_t length, size_t offset, const char* text) {
    size_t n = strlen(text);
    return offset + n <= length && memcmp(header + offset, text, n) == 0;
}

static bool isS3m(const uint8_t* header, size_t length) { return bytesAt(header, length, 44, "SCRM"); }

static bool isMod(const uint8_t* header, size_t length) {
    constexpr size_t at = 1080;
    static const char* const tags[] = {"M.K.", "M!K!", "FLT4", "OCTA"};
    for (const char* tag : tags)
        if (bytesAt(header, length, at, tag)) return true;
    // "6CHN", "8CHN" ...; "16CH", "32CH" ...; TakeTracker's "TDZ4" ...
    return bytesAt(header, length, at + 1, "CHN") || bytesAt(header, length, at + 2, "CH") ||
           bytesAt(header, length, at, "TDZ");
}

static bool isMtm(const uint8_t* header, size_t length) { return bytesAt(header, length, 0, "MTM"); }

const ModulePlayer modulePlayers[ModulePlayerCount] = {
    {"S3M", isS3m},
    {"MOD", isMod},
    {"MTM", isMtm},
};

bool moduleIdentify(const ModulePlayer& player, const uint8_t* header, size_t length) {
    if (length > ModuleHeaderBytes) length = ModuleHeaderBytes;
    return player.identify(header, length);
}

const ModulePlayer* findModulePlayer(const uint8_t* header, size_t length) {
    for (const ModulePlayer& player : modulePlayers)
        if (moduleIdentify(player, header, length)) return &player;
    return nullptr;
}
