#include "helpview/loader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helpview/state.h"

namespace helpview {

int lataatiedosto(const char* fileName) {
    // Without blocking, so that a FIFO of that name cannot hold the viewer waiting for a writer;
    // only a regular file is a help file (a folder of that name opens too).
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    koko = info.st_size;
    // Bytes beyond the end of a short file stay zero; they lie past endOffset().
    std::memset(txtheap, 0, sizeof txtheap);
    std::size_t got = 0;
    const std::size_t capacity = HeapSize;
    while (got < capacity) {
        const ssize_t n = ::read(fd, txtheap + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < got; ++i) {
        if (txtheap[i] == 10) ++riveja;
    }
    ::close(fd);
    return 1;
}

}  // namespace helpview
