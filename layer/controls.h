// Which physical key holds which entry of KeyState while the game has the keyboard, and which pad
// drives which player: the defaults are the game's own keys, the settings file can move them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum PlayerAction { ActionLeft, ActionRight, ActionUp, ActionDown, ActionJump, ActionFire, ActionCount };
// The entries the game reads for each player's actions (the same as its key table).
extern const uint8_t PlayerActionEntries[3][ActionCount];
constexpr uint8_t EscEntry = 1;

// The entry a physical key (SDL scancode) holds: the key's own scan code unless the settings moved
// it; 0 = none.
uint8_t entryForScancode(int scancode);

// Reads settings text: each good line applies, each bad one gives a message ("line 3: ...") and is
// skipped. Starts from the defaults.
void applyControlsText(const std::string& text, std::vector<std::string>& problems);
// Back to the game's own keys and pad order.
void resetControls();
// $XDG_CONFIG_HOME/dorvanto/controls.conf, or ~/.config/dorvanto/controls.conf; empty when neither
// variable is set.
std::string controlsFilePath();
// Loads the settings file if there is one; each bad line named on stderr.
void loadControlsFile(const char* programName);
