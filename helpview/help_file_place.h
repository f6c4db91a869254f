// Where the help file is: beside the viewer's user (the current folder), else in the installed data folder.
#pragma once
#include <string>

namespace helpview {

// "dorvanto.hlp" when the current folder has an entry of that name (a folder of that name still
// counts as no help file, as it always did); else the installed copy relative to the program in
// programFolder; "dorvanto.hlp" again when there is none, so that the message names it.
std::string helpFilePath(const std::string& programFolder);
// The folder of the running program; empty when unknown.
std::string programFolder();

}  // namespace helpview
