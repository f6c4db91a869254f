// Finding the data folder and the player's folders, once at start-up. Nothing here is game play:
// the game asks for files by name and these functions say where they are.
#include "layer/file_places.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "layer/platform.h"

#ifndef DORVANTO_DATA_FROM_PROGRAM
// Relative to the folder of the running program; a build may define another path. A program in
// /usr/bin gets /usr/share/dorvanto.
#define DORVANTO_DATA_FROM_PROGRAM "../share/dorvanto"
#endif

namespace {

// The path functions below read this. It starts as the portable defaults, so they work before
// setFilePlaces is called.
FilePlaces current;

// stat follows symbolic links, so a link to a regular file counts; a folder of that name does not.
bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// For the current folder the bare name comes back, without "./" in front.
std::string join(const std::string& folder, const char* name) {
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "a/bin/../share/x" as "a/share/x", so that messages name the folder plainly.
std::string tidy(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (part == "..") {
            // A ".." with nothing left to remove is kept in a relative path, where it still means
            // something, and dropped at the root, whose parent is itself.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (path[0] != '/')
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out = path[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out.empty() ? "." : out;
}

// The XDG base folders must be absolute; an empty or relative setting means the default.
std::string baseFolder(const std::string& setting, const std::string& home, const char* fallback) {
    if (!setting.empty() && setting[0] == '/') return setting;
    if (home.empty()) return "";
    return join(home, fallback);
}

}  // namespace

bool holdsGameData(const std::string& folder) {
    // Files every copy of the game has; any one is enough, so that a folder missing one file still
    // counts as the game's own and reports that file as it always did.
    static const char* const marks[] = {"paajuttu.pcx", "joukkio.pcx", "hiscore.pcx", "gamestat.pcx",
                                        "lopetus.pcx",  "level1.pcx",  "tilaa.s3m",   "loppu.txt"};
    for (const char* mark : marks)
        if (isFile(join(folder, mark))) return true;
    return false;
}

std::string installedDataFolder(const std::string& programFolder) {
    if (programFolder.empty()) return "";
    return tidy(join(programFolder, DORVANTO_DATA_FROM_PROGRAM));
}

bool findFilePlaces(const PlaceInputs& inputs, FilePlaces& places, std::string& error) {
    places = FilePlaces{};
    // The current folder goes before the installed one, and is the one case that stays portable,
    // with the defaults set just above.
    if (inputs.dataOption.empty() && holdsGameData(".")) return true;

    std::string data;
    if (!inputs.dataOption.empty()) {
        // A folder named with --data is the sole candidate: if it holds no data the search fails
        // instead of quietly taking another.
        if (!holdsGameData(inputs.dataOption)) {
            error = "no game data in " + inputs.dataOption + " (given with --data)";
            return false;
        }
        data = inputs.dataOption;
    } else {
        const std::string installed = installedDataFolder(inputs.programFolder);
        if (installed.empty() || !holdsGameData(installed)) {
            error = "no game data found; looked in the current folder (" + inputs.currentFolder + ")";
            error += installed.empty() ? " only" : " and in " + installed;
            error += " (--data DIR names another)";
            return false;
        }
        data = installed;
    }
    // This holds for --data too, even "--data .": the player's files then go to the player's own
    // folders and not beside the game.
    places.portable = false;
    places.dataFolder = data;
    const std::string dataHome = baseFolder(inputs.xdgDataHome, inputs.home, ".local/share");
    // Left empty when there is no home. That is no failure here: the game can still run, and
    // makePlayerDataFolder reports it when the folder is wanted.
    if (!dataHome.empty()) places.playerDataFolder = join(dataHome, "dorvanto");
    places.playerConfigFolder = playerConfigFolderOf(inputs.xdgConfigHome, inputs.home);
    return true;
}

std::string playerConfigFolderOf(const std::string& xdgConfigHome, const std::string& home) {
    const std::string configHome = baseFolder(xdgConfigHome, home, ".config");
    return configHome.empty() ? "" : join(configHome, "dorvanto");
}

PlaceInputs currentPlaceInputs() {
    PlaceInputs inputs;
    if (const char* option = platformDataOption()) inputs.dataOption = option;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer)) inputs.currentFolder = buffer;
    // readlink adds no closing zero, so the string is built from the length it returns. The buffer
    // can be used again because the current folder has been copied out.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        const std::string program(buffer, static_cast<size_t>(length));
        const size_t slash = program.find_last_of('/');
        // A program directly in the root has its slash at 0, where cutting before it would leave
        // the empty string that means unknown.
        if (slash != std::string::npos) inputs.programFolder = slash == 0 ? "/" : program.substr(0, slash);
    }
    if (const char* v = getenv("XDG_DATA_HOME")) inputs.xdgDataHome = v;
    if (const char* v = getenv("XDG_CONFIG_HOME")) inputs.xdgConfigHome = v;
    // An empty HOME counts as unset, and the password database is asked instead.
    if (const char* v = getenv("HOME"); v && *v) {
        inputs.home = v;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        inputs.home = user->pw_dir;
    }
    return inputs;
}

void setFilePlaces(const FilePlaces& places) { current = places; }
const FilePlaces& filePlaces() { return current; }

// When neither folder has the file, the data folder's path is returned, so opening it fails there.
// The result is therefore no proof that the file exists.
std::string gameFilePath(const char* name) {
    if (strchr(name, '/')) return name;
    if (current.portable) return join(current.dataFolder, name);
    const std::string data = join(current.dataFolder, name);
    // The data folder goes first, so a player's file cannot replace a game file of the same name.
    if (isFile(data) || current.playerDataFolder.empty()) return data;
    const std::string own = join(current.playerDataFolder, name);
    return isFile(own) ? own : data;
}

// Gives the path without looking whether the file or its folder exists; makePlayerDataFolder has
// to make the folder before a first write.
std::string playerFilePath(const char* name) {
    if (current.portable) return join(current.dataFolder, name);
    // No home at all: the file cannot be kept, and writing it fails with its name.
    return current.playerDataFolder.empty() ? std::string("/nonexistent/") + name : join(current.playerDataFolder, name);
}

std::vector<std::string> gameFileFolders() {
    if (current.portable || current.playerDataFolder.empty()) return {current.dataFolder};
    return {current.dataFolder, current.playerDataFolder};
}

std::string soundConfigPath() {
    if (current.portable) return join(current.dataFolder, "midas.cfg");
    if (!current.playerConfigFolder.empty()) {
        // Here the player's file goes before the shipped one, the reverse of gameFilePath.
        const std::string own = join(current.playerConfigFolder, "midas.cfg");
        if (exists(own)) return own;
    }
    const std::string shipped = join(current.dataFolder, "midas.cfg");
    return exists(shipped) ? shipped : "";
}

bool makePlayerDataFolder(std::string& error) {
    if (current.portable) return true;
    const std::string& folder = current.playerDataFolder;
    if (folder.empty()) {
        error = "no home folder for the player's files (HOME is not set)";
        return false;
    }
    // Each missing part in turn, as mkdir -p does; the XDG rules ask for 0700 on new ones.
    for (size_t at = 1; at <= folder.size(); ++at) {
        // Stops at each slash and at the end of the path. Starting from 1 skips the root's own
        // slash: "/home/u/.local" tries "/home", "/home/u" and then the whole.
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        // A part that is already there is fine, and its permissions stay as they are.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + strerror(errno);
            return false;
        }
    }
    // mkdir also answers EEXIST when a plain file has the name, so the last part must still be
    // shown to be a folder.
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = folder + ": not a folder";
        return false;
    }
    return true;
}
