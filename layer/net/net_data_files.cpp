/*
 * Lists the data files a machine brings to a network game, and finds the first difference between
 * two such lists. The listing filters folder entries by ending, hashes their content and sorts by
 * name; the comparison walks both lists in step and depends on that order. A joiner sends its list
 * in its hello, and the host refuses it when the comparison returns any text.
 */
#include "layer/net/net_data_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "layer/file_places.h"

namespace {

// What the game reads and a player may add; not the hiscore table, the sound or control settings.
bool gameFile(const std::string& name) {
    static const char* const kinds[] = {".pcx", ".s3m", ".mod", ".mtm", ".txt", ".hlp"};
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* kind : kinds) {
        // The name must be longer than the ending, so a file called just ".txt" does not count,
        // while "ROOM.TXT" does.
        const std::string k = kind;
        if (lower.size() > k.size() && lower.compare(lower.size() - k.size(), k.size(), k) == 0) return true;
    }
    return false;
}

uint64_t contentHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    char buffer[65536];
    // The last read usually falls short and fails, yet gcount still tells how many bytes came, so
    // the tail is hashed before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); i++) {
            h ^= static_cast<unsigned char>(buffer[i]);
            h *= 1099511628211ull;
        }
        if (!in) break;
    }
    return h;
}

}  // namespace

std::vector<NetDataFile> localNetDataFiles() {
    FilePlaces places;
    std::string error;
    if (!findFilePlaces(currentPlaceInputs(), places, error)) return {};
    std::vector<std::string> folders = {places.dataFolder};
    if (!places.portable && !places.playerDataFolder.empty()) folders.push_back(places.playerDataFolder);
    std::vector<NetDataFile> files;
    for (const std::string& folder : folders) {
        // With an error code, a folder that cannot be opened gives an empty range instead of an
        // exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file(ec) || !gameFile(name) || name.size() > 60) continue;
            files.push_back({name, contentHash(entry.path().string())});
            if (files.size() >= static_cast<size_t>(NetMaxDataFiles)) break;
        }
    }
    std::sort(files.begin(), files.end(), [](const NetDataFile& a, const NetDataFile& b) { return a.name < b.name; });
    return files;
}

std::string netDataFilesDiffer(const std::vector<NetDataFile>& host, const std::vector<NetDataFile>& joiner) {
    size_t i = 0, j = 0;
    while (i < host.size() || j < joiner.size()) {
        // Testing for the end of a list first keeps the indexing in bounds. With a, c on the host
        // and a, b joining, the second step finds b before c and reports b as not on the host.
        if (j == joiner.size() || (i < host.size() && host[i].name < joiner[j].name))
            return "the data file " + host[i].name + " is missing on the joining machine";
        if (i == host.size() || joiner[j].name < host[i].name)
            return "the data file " + joiner[j].name + " is not on the host";
        if (host[i].hash != joiner[j].hash) return "the data file " + host[i].name + " differs from the host's";
        i++;
        j++;
    }
    return "";
}
