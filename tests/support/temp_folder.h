// A fresh, empty folder for one test (or one case of a table), made under $TMPDIR and removed with
// everything in it when the object goes.
#pragma once
#include <string>

struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The path of a file in the folder.
    std::string file(const std::string& name) const { return path + "/" + name; }
};
