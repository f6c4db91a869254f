#include "helpview/loader.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "helpview/state.h"

namespace helpview {

int lataatiedosto(const char* fileName) {
    std::FILE* f = std::fopen(fileName, "rb");
    if (f == nullptr) return -1;
    // A directory of that name opens on this system but is no help file.
    struct stat info {};
    if (::fstat(::fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(f);
        return -1;
    }
    koko = info.st_size;
    // Bytes beyond the end of a short file stay zero; they lie past endOffset().
    std::memset(txtheap, 0, sizeof txtheap);
    std::size_t got = std::fread(txtheap, 1, HeapSize, f);
    for (std::size_t i = 0; i < got; ++i) {
        if (txtheap[i] == 10) ++riveja;
    }
    std::fclose(f);
    return 1;
}

}  // namespace helpview
