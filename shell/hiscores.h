// The three best Team scores, their file "dorvanto.dat" and the two screens that show and fill them.
#pragma once
#include <cstdint>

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

// False when "dorvanto.dat" cannot be opened.
bool readHiscoreFile();
// False when the file cannot be written; the old file then stays as it was.
bool writeHiscoreFile();
// The same with the file names given (the temporary file is renamed over the target).
bool writeHiscoreFileAs(const char* fileName, const char* temporaryName);

// Writes the table on the way out of the program when it changed since it was last written.
void registerHiscoreSaveHook();

void showHiscoreTable();
void enterHiscores();
