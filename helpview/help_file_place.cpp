/*
 * Probes the disk for the help file, trying the current folder before the copy installed relative
 * to the program.
 */
#include "helpview/help_file_place.h"

#include <sys/stat.h>
#include <unistd.h>
#include <climits>

#include "helpview/loader.h"

#ifndef DORVANTO_DATA_FROM_PROGRAM
#define DORVANTO_DATA_FROM_PROGRAM "../share/dorvanto"
#endif

namespace helpview {

std::string helpFilePath(const std::string& programFolder) {
    struct stat info {};
    // lstat does not follow links, so even a dangling link here wins over the installed copy.
    if (::lstat(HelpFileName, &info) == 0 || programFolder.empty()) return HelpFileName;
    const std::string installed = programFolder + "/" DORVANTO_DATA_FROM_PROGRAM "/" + HelpFileName;
    return ::stat(installed.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? installed : HelpFileName;
}

std::string programFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    // readlink adds no terminating zero, so the returned length bounds the string.
    const std::string program(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

}  // namespace helpview
