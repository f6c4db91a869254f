// Reading and writing the hiscore file at a given path, so that a player's table is never lost or torn:
// only regular files are read (never blocking on a FIFO), and a save goes through an exclusively created
// temporary file beside the real file (beside a symlink's target), synced and renamed over it.
#pragma once
#include <cstdint>
#include <string>

enum class HiscoreRead {
    Read,        // the file was read (perhaps short)
    Missing,     // there is no file of that name: the only case in which the defaults may be written
    Unreadable,  // it is there but cannot be opened or read, or is no regular file: it must not be replaced
};

// Reads at most `capacity` bytes of the file at `path` into `bytes`; `length` gets how many arrived.
// On Missing and Unreadable, `reason` says why in a few words.
HiscoreRead readHiscoreBytes(const char* path, uint8_t* bytes, int capacity, int& length, std::string& reason);

// Writes `length` bytes as the new contents of the file at `path`: into a temporary file created exclusively
// in the folder of the file (of the link's target when `path` is a symlink), synced, renamed over the file,
// and the folder synced. False with `reason` when any step fails; the old file then stays as it was and no
// temporary file is left.
bool writeHiscoreBytes(const char* path, const uint8_t* bytes, int length, std::string& reason);

// The temporary file a save of `path` uses: the target's name with ".tmp" for its extension, beside it.
std::string hiscoreTemporaryPath(const char* path);

// Removes a temporary file that a killed save left behind (one that no running save holds).
void clearStaleHiscoreTemporary(const char* path);

// For tests: the steps of a read or a save, and a hook that may make one fail with an errno value (0: go on).
enum class HiscoreFileStep { Open, Read, CreateTemporary, Write, Sync, Rename, SyncFolder };
extern int (*hiscoreFileFault)(HiscoreFileStep step);
