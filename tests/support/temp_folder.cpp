#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

TempFolder::TempFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dorvanto-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    // Every test needs its folder; without one nothing it checks would mean anything.
    if (!mkdtemp(name.data())) {
        fprintf(stderr, "TempFolder: %s: %s\n", pattern.c_str(), strerror(errno));
        abort();
    }
    path = name.data();
}

namespace {

// A test may leave a folder without permissions behind; give them back so that its files can go.
void openUp(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) openUp(entry.path());
}

}  // namespace

TempFolder::~TempFolder() {
    std::error_code failed;
    std::filesystem::remove_all(path, failed);
    if (failed) {
        openUp(path);
        std::filesystem::remove_all(path, failed);
    }
}

InTempFolder::InTempFolder(const std::string& inside) : previous(std::filesystem::current_path().string()) {
    const std::string here = inside.empty() ? folder.path : folder.file(inside);
    std::filesystem::create_directories(here);
    std::filesystem::current_path(here);
}

// Back before the folder goes, so that no test is left in a removed folder.
InTempFolder::~InTempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}
