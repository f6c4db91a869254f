// The hiscore file's reads and saves, made safe against the ways a player's folder can surprise a program.
#include "shell/hiscore_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int (*hiscoreFileFault)(HiscoreFileStep step) = nullptr;

namespace {
int injected(HiscoreFileStep step) { return hiscoreFileFault ? hiscoreFileFault(step) : 0; }

std::string errorText(int error) { return strerror(error); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symlinks to the file they name, so a save replaces the linked file and keeps the link.
// A link that points nowhere gives the path it points to; that file is then created.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> target(4096);
        const ssize_t got = readlink(current.c_str(), target.data(), target.size());
        if (got <= 0 || static_cast<size_t>(got) >= target.size()) return current;
        std::string next(target.data(), static_cast<size_t>(got));
        if (next[0] != '/') next = (current.find('/') == std::string::npos ? "" : folderOf(current) + "/") + next;
        current = next;
    }
    return current;
}

std::string temporaryFor(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    std::string temporary = (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".tmp";
    if (temporary == name) temporary = name + ".tmp";
    return folder + temporary;
}

// The name still leads to the open file (nobody has moved another file there meanwhile).
bool nameIsFile(const std::string& name, int fd) {
    struct stat byName, byFd;
    return lstat(name.c_str(), &byName) == 0 && fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
           byName.st_ino == byFd.st_ino;
}

// A save holds a lock on its temporary file while it writes; a file without one was left by a killed save.
// Links and special files in its place are never ours and go too. A folder stays: that the player must move.
bool removeIfStale(const std::string& temporary) {
    struct stat info;
    if (lstat(temporary.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return false;
    if (!S_ISREG(info.st_mode)) return unlink(temporary.c_str()) == 0;
    const int fd = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bool removed = false;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && nameIsFile(temporary, fd)) removed = unlink(temporary.c_str()) == 0;
    close(fd);
    return removed;
}

// Creates the temporary file exclusively, never through a link, and locks it. -1 with the reason on failure.
int createTemporary(const std::string& temporary, std::string& reason) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int error = injected(HiscoreFileStep::CreateTemporary);
        int fd = -1;
        if (!error) {
            fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0) error = errno;
        }
        if (fd >= 0) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0 && nameIsFile(temporary, fd)) return fd;
            // Another save took the name from under us.
            close(fd);
            reason = temporary + ": another save is writing it";
            return -1;
        }
        if (error == EEXIST && attempt == 0 && removeIfStale(temporary)) continue;
        struct stat info;
        if (error == EEXIST && lstat(temporary.c_str(), &info) == 0)
            reason = temporary + (S_ISDIR(info.st_mode) ? ": a folder of that name is in the way"
                                                        : ": another save is writing it");
        else
            reason = temporary + ": " + errorText(error);
        return -1;
    }
    reason = temporary + ": " + errorText(EEXIST);
    return -1;
}

bool writeAll(int fd, const uint8_t* bytes, int length, int& error) {
    int done = 0;
    while (done < length) {
        error = injected(HiscoreFileStep::Write);
        if (error) return false;
        const ssize_t wrote = write(fd, bytes + done, static_cast<size_t>(length - done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<int>(wrote);
    }
    return true;
}

// The rename is only lasting once the folder that holds the names is on the disk too.
int syncFolder(const std::string& folder) {
    int error = injected(HiscoreFileStep::SyncFolder);
    if (error) return error;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Some file systems cannot sync a folder at all; that is no lost table.
    error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return error;
}
}  // namespace

HiscoreRead readHiscoreBytes(const char* path, uint8_t* bytes, int capacity, int& length, std::string& reason) {
    length = 0;
    int error = injected(HiscoreFileStep::Open);
    // Without blocking: a FIFO in the file's place must not stop the game waiting for a writer.
    const int fd = error ? -1 : open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (!error) error = errno;
        reason = errorText(error);
        return error == ENOENT ? HiscoreRead::Missing : HiscoreRead::Unreadable;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        reason = errorText(errno);
        close(fd);
        return HiscoreRead::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        close(fd);
        return HiscoreRead::Unreadable;
    }
    while (length < capacity) {
        error = injected(HiscoreFileStep::Read);
        const ssize_t got = error ? -1 : read(fd, bytes + length, static_cast<size_t>(capacity - length));
        if (got < 0 && !error && errno == EINTR) continue;
        if (got < 0) {
            reason = errorText(error ? error : errno);
            close(fd);
            return HiscoreRead::Unreadable;
        }
        if (got == 0) break;
        length += static_cast<int>(got);
    }
    close(fd);
    return HiscoreRead::Read;
}

bool writeHiscoreBytes(const char* path, const uint8_t* bytes, int length, std::string& reason) {
    const std::string target = resolveLinks(path);
    const std::string temporary = temporaryFor(target);
    const int fd = createTemporary(temporary, reason);
    if (fd < 0) return false;
    int error = 0;
    std::string failure;
    if (!writeAll(fd, bytes, length, error)) {
        failure = temporary + ": " + errorText(error);
    } else if ((error = injected(HiscoreFileStep::Sync)) != 0 || fsync(fd) != 0) {
        failure = temporary + ": " + errorText(error ? error : errno);
    } else {
        // The new file keeps the permissions the old one had.
        struct stat old;
        if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
        if (!nameIsFile(temporary, fd)) {
            failure = temporary + ": replaced by another program while it was written";
        } else if ((error = injected(HiscoreFileStep::Rename)) != 0 ||
                   rename(temporary.c_str(), target.c_str()) != 0) {
            failure = target + ": " + errorText(error ? error : errno);
        } else {
            close(fd);
            error = syncFolder(folderOf(target));
            if (error) {
                reason = folderOf(target) + ": " + errorText(error);
                return false;
            }
            return true;
        }
    }
    if (nameIsFile(temporary, fd)) unlink(temporary.c_str());
    close(fd);
    reason = failure;
    return false;
}

std::string hiscoreTemporaryPath(const char* path) { return temporaryFor(resolveLinks(path)); }

void clearStaleHiscoreTemporary(const char* path) { removeIfStale(hiscoreTemporaryPath(path)); }
