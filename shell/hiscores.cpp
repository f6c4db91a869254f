// The hiscore table and its 42-byte file.
#include "shell/hiscores.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "layer/file_places.h"
#include "layer/platform.h"

HiscoreTable hiscoreTable;

namespace {
const char* const HiscoreFileName = "dorvanto.dat";
const char* const HiscoreTemporaryName = "dorvanto.tmp";

// The table as it stood when the file was last written, for the save on an unplanned exit.
HiscoreTable lastWritten;
bool everWritten = false;

bool sameTable(const HiscoreTable& a, const HiscoreTable& b) {
    for (int i = 0; i < HiscoreRows; ++i) {
        if (a.rows[i].score != b.rows[i].score) return false;
        if (memcmp(a.rows[i].name, b.rows[i].name, HiscoreNameLength) != 0) return false;
    }
    return true;
}

void saveIfChanged() {
    if (!everWritten || !sameTable(hiscoreTable, lastWritten)) writeHiscoreFile();
}
}  // namespace

void setHiscoreDefaults(HiscoreTable& table) {
    static const HiscoreEntry defaults[HiscoreRows] = {
        {100, {'P', 'u', 'o', 'l', 'u', 'k', 'k', 'a', 'j', 'a'}},
        {80, {'N', 'a', 'u', 'r', 'i', 'i', 'n', 'e', 'n', 0}},
        {60, {'K', 'i', 'i', 'v', 'i', 0, 0, 0, 0, 0}},
    };
    for (int i = 0; i < HiscoreRows; ++i) table.rows[i] = defaults[i];
}

uint16_t hiscoreCheckWord(uint16_t score) {
    // Rotate left by five, mix in the game's year: cheap, fixed and different for every score.
    const uint16_t rotated = static_cast<uint16_t>((score << 5) | (score >> 11));
    return static_cast<uint16_t>(rotated ^ 0x1995u);
}

void encodeHiscoreFile(const HiscoreTable& table, uint8_t bytes[HiscoreFileBytes]) {
    for (int i = 0; i < HiscoreRows; ++i) {
        const uint16_t score = table.rows[i].score;
        bytes[2 * i] = static_cast<uint8_t>(score & 0xff);
        bytes[2 * i + 1] = static_cast<uint8_t>(score >> 8);
        memcpy(bytes + 6 + HiscoreNameLength * i, table.rows[i].name, HiscoreNameLength);
        const uint16_t check = hiscoreCheckWord(score);
        bytes[36 + 2 * i] = static_cast<uint8_t>(check & 0xff);
        bytes[36 + 2 * i + 1] = static_cast<uint8_t>(check >> 8);
    }
}

void decodeHiscoreBytes(const uint8_t* bytes, int length, HiscoreTable& table) {
    // Byte by byte, as a plain read into the record would have done: a score cut in half changes its low byte.
    for (int at = 0; at < length && at < 36; ++at) {
        if (at < 6) {
            uint16_t& score = table.rows[at / 2].score;
            if (at % 2 == 0)
                score = static_cast<uint16_t>((score & 0xff00) | bytes[at]);
            else
                score = static_cast<uint16_t>((score & 0x00ff) | (bytes[at] << 8));
        } else {
            const int n = at - 6;
            table.rows[n / HiscoreNameLength].name[n % HiscoreNameLength] = static_cast<char>(bytes[at]);
        }
    }
}

bool readHiscoreFile() {
    FILE* file = fopen(playerFilePath(HiscoreFileName).c_str(), "rb");
    if (!file) return false;
    uint8_t bytes[36];
    const size_t got = fread(bytes, 1, sizeof bytes, file);
    // A name that opens but cannot be read (a folder called so) counts as no file: the defaults stand.
    const bool unreadable = ferror(file) != 0;
    fclose(file);
    if (unreadable) return false;
    decodeHiscoreBytes(bytes, static_cast<int>(got), hiscoreTable);
    return true;
}

bool writeHiscoreFileAs(const char* fileName, const char* temporaryName) {
    // Written beside the real file and renamed over it, so a crash or a full disk never leaves a torn table.
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(hiscoreTable, bytes);
    FILE* file = fopen(temporaryName, "wb");
    if (!file) return false;
    bool ok = fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
    ok = fflush(file) == 0 && ok;
    ok = ok && fsync(fileno(file)) == 0;
    ok = fclose(file) == 0 && ok;
    if (ok) ok = rename(temporaryName, fileName) == 0;
    if (!ok) {
        remove(temporaryName);
        return false;
    }
    lastWritten = hiscoreTable;
    everWritten = true;
    return true;
}

bool writeHiscoreFile() {
    return writeHiscoreFileAs(playerFilePath(HiscoreFileName).c_str(), playerFilePath(HiscoreTemporaryName).c_str());
}

void registerHiscoreSaveHook() {
    // Whatever the file held when it was read counts as written: only a change in this run is saved.
    lastWritten = hiscoreTable;
    everWritten = true;
    platformAtExit(saveIfChanged);
}
