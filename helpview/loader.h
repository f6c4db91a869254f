// Reading the help file into txtheap.
#pragma once

namespace helpview {

constexpr const char* HelpFileName = "dorvanto.hlp";

// Opens the file for binary reading: -1 when it cannot be opened, else 1 with
// koko, txtheap and riveja filled.
int lataatiedosto(const char* fileName = HelpFileName);

}  // namespace helpview
