// Arena and module scans: ordinary files only, case-insensitive, at most 100 arenas and 20 modules.
#include "shell/directory_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "layer/file_places.h"
#include "layer/sound.h"
#include "play/game_state.h"

bool nameMatches(const char* pattern, const char* name) {
    // Backtracking over the last star is enough for patterns with few stars.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' ||
                   (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                    std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

namespace {
void collect(const std::string& folder, const char* pattern, std::vector<std::string>& found) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // A slot holds an 8.3 name and its zero: longer names cannot be offered.
        if (strlen(name) > 12) continue;
        // Dot files are this system's hidden files.
        if (name[0] == '.') continue;
        if (!nameMatches(pattern, name)) continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        found.emplace_back(name);
    }
    closedir(dir);
}
}  // namespace

int scanFolders(const std::vector<std::string>& folders, const char* pattern, char (*slots)[13], int count,
                int limit) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) collect(folder, pattern, found);
    std::sort(found.begin(), found.end());
    // A name in both folders is one file to the game: the data folder's copy is the one read.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const std::string& name : found) {
        if (count >= limit) break;
        memcpy(slots[count], name.c_str(), name.size() + 1);
        ++count;
    }
    return count;
}

int scanFolder(const char* folder, const char* pattern, char (*slots)[13], int count, int limit) {
    return scanFolders({folder}, pattern, slots, count, limit);
}

void scanArenasAndModules() {
    const std::vector<std::string> folders = gameFileFolders();
    arenaCount = static_cast<int16_t>(scanFolders(folders, "S-*.pcx", ArenaList, 0, MaxArenas));
    int modules = 0;
    for (const char* pattern : {"*.s3m", "*.mtm", "*.mod"})
        modules = scanFolders(folders, pattern, ModuleList, modules, MaxModules);
    moduleCount = static_cast<int16_t>(modules);
}

void dropUnplayableModules() {
    int kept = 0;
    for (int i = 0; i < moduleCount; ++i) {
        std::string reason;
        if (!soundModulePlayable(ModuleList[i], reason)) {
            // Chosen in a battle it would end the game; said once here instead.
            fflush(stdout);
            fprintf(stderr, "dorvanto: %s is left out of the Battle music: %s\n", ModuleList[i], reason.c_str());
            continue;
        }
        if (kept != i) memcpy(ModuleList[kept], ModuleList[i], sizeof ModuleList[i]);
        ++kept;
    }
    moduleCount = static_cast<int16_t>(kept);
}
