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

// The working folder moved into a fresh temporary folder (or a folder made inside it) for the object's life,
// for code that reads and writes plain file names.
struct InTempFolder {
    TempFolder folder;
    std::string previous;
    explicit InTempFolder(const std::string& inside = "");
    ~InTempFolder();
    InTempFolder(const InTempFolder&) = delete;
    InTempFolder& operator=(const InTempFolder&) = delete;
};
