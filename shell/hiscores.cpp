// The hiscore table and its 42-byte file.
#include "shell/hiscores.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "layer/file_places.h"
#include "layer/platform.h"
#include "shell/hiscore_file.h"

HiscoreTable hiscoreTable;

namespace {
// The file start-up read; until then (programs that only save) the player's file in its usual place.
std::string startUpPath;
std::string filePath() { return startUpPath.empty() ? playerFilePath("dorvanto.dat") : startUpPath; }

// The table as it stood when the file was last written, for the save on an unplanned exit.
HiscoreTable lastWritten;
bool everWritten = false;
// The file was there at start-up but could not be read: it may hold a table, so it is never written over.
bool saveForbidden = false;
std::string unreadableReason;
// The failure last reported, so that a save failing again the same way is not reported every time.
std::string lastFailure;

bool sameTable(const HiscoreTable& a, const HiscoreTable& b) {
    for (int i = 0; i < HiscoreRows; ++i) {
        if (a.rows[i].score != b.rows[i].score) return false;
        if (memcmp(a.rows[i].name, b.rows[i].name, HiscoreNameLength) != 0) return false;
    }
    return true;
}

void report(const std::string& line) {
    // What went to stdout before comes out before the message.
    fflush(stdout);
    fprintf(stderr, "dorvanto: %s\n", line.c_str());
    fflush(stderr);
}

void saveIfChanged() {
    if (everWritten && sameTable(hiscoreTable, lastWritten)) return;
    if (saveForbidden) {
        report("the new hiscores were not saved: " + filePath() + " could not be read at start-up (" +
               unreadableReason + "), so it was left as it was");
        return;
    }
    if (!writeHiscoreFile()) report("the new hiscores were not saved to " + filePath() + " (" + lastFailure + ")");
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

HiscoreRead readHiscoreFileAt(const char* path, std::string& reason) {
    uint8_t bytes[36];
    int length = 0;
    const HiscoreRead result = readHiscoreBytes(path, bytes, sizeof bytes, length, reason);
    if (result == HiscoreRead::Read) decodeHiscoreBytes(bytes, length, hiscoreTable);
    return result;
}

bool readHiscoreFile() {
    std::string reason;
    return readHiscoreFileAt(filePath().c_str(), reason) == HiscoreRead::Read;
}

bool writeHiscoreFile() {
    if (saveForbidden) return false;
    uint8_t bytes[HiscoreFileBytes];
    encodeHiscoreFile(hiscoreTable, bytes);
    std::string reason;
    if (!writeHiscoreBytes(filePath().c_str(), bytes, HiscoreFileBytes, reason)) {
        if (reason != lastFailure) report("cannot save the hiscores to " + filePath() + " (" + reason + ")");
        lastFailure = reason;
        return false;
    }
    lastFailure.clear();
    lastWritten = hiscoreTable;
    everWritten = true;
    return true;
}

void loadHiscoresAtStartUp(const char* path) {
    startUpPath = path;
    saveForbidden = false;
    lastFailure.clear();
    clearStaleHiscoreTemporary(path);
    switch (readHiscoreFileAt(path, unreadableReason)) {
        case HiscoreRead::Read: break;
        case HiscoreRead::Missing:
            setHiscoreDefaults(hiscoreTable);
            writeHiscoreFile();
            break;
        case HiscoreRead::Unreadable:
            setHiscoreDefaults(hiscoreTable);
            saveForbidden = true;
            report("cannot read the hiscores in " + filePath() + " (" + unreadableReason +
                   "); playing with the default table, and the file is left as it is");
            break;
    }
    registerHiscoreSaveHook();
}

bool hiscoreSavesForbidden() { return saveForbidden; }

void registerHiscoreSaveHook() {
    // Whatever the file held when it was read counts as written: only a change in this run is saved.
    lastWritten = hiscoreTable;
    everWritten = true;
    static bool registered = false;
    if (!registered) platformAtExit(saveIfChanged);
    registered = true;
}
