// The three best Team scores, their file "dorvanto.dat" and the two screens that show and fill them.
#pragma once
#include <cstdint>
#include <string>

#include "shell/hiscore_file.h"

constexpr int HiscoreRows = 3;
constexpr int HiscoreNameLength = 10;
constexpr int HiscoreFileBytes = 42;

struct HiscoreEntry {
    uint16_t score = 0;
    char name[HiscoreNameLength] = {};  // exactly ten bytes, no terminator
};

struct HiscoreTable {
    HiscoreEntry rows[HiscoreRows];
};

extern HiscoreTable hiscoreTable;

void setHiscoreDefaults(HiscoreTable& table);
// The word stored after the names for each row. Never read back; it lets a curious player see the file is ours.
uint16_t hiscoreCheckWord(uint16_t score);

// The 42 bytes of the file for a table.
void encodeHiscoreFile(const HiscoreTable& table, uint8_t bytes[HiscoreFileBytes]);
// Lays the first `length` bytes of a file over the table: a short file changes only what it reaches.
void decodeHiscoreBytes(const uint8_t* bytes, int length, HiscoreTable& table);

// Reads the file at `path` over the table (a short file changes only what it reaches).
HiscoreRead readHiscoreFileAt(const char* path, std::string& reason);
// The same for the game's own file; false when it was not read.
bool readHiscoreFile();
// Saves the table to the game's file. False when it cannot be saved: the old file then stays as it was,
// and one line on stderr names the file and the reason (not again while it keeps failing the same way).
// Also false, without a word, once the file could not be read at start-up: it is never written over.
bool writeHiscoreFile();

// Start-up: clears a temporary file left by a killed save, then reads the file at `path`, which the run's saves
// then use. A missing file gets the defaults, written at once; a file that is there but cannot be read gets
// the defaults in memory, one line on stderr, and is never saved over. Registers the save on the way out.
void loadHiscoresAtStartUp(const char* path = "dorvanto.dat");
// True when the file could not be read at start-up, so this run leaves it alone.
bool hiscoreSavesForbidden();

// Writes the table on the way out of the program when it changed since it was last written; when that cannot
// be done, says so on stderr.
void registerHiscoreSaveHook();

void showHiscoreTable();
void enterHiscores();
