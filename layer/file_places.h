// Where the game's files are. Portable: everything in the folder the game runs in, as it always
// was. Installed: the data folder is read only, and what a player writes or adds lives in the
// player's own folders ($XDG_DATA_HOME/dorvanto, $XDG_CONFIG_HOME/dorvanto).
#pragma once
#include <string>
#include <vector>

struct FilePlaces {
    bool portable = true;
    std::string dataFolder = ".";
    // Installed only: the hiscore table, the player's own arenas and tunes.
    std::string playerDataFolder;
    // Installed only: the player's own "midas.cfg".
    std::string playerConfigFolder;
};

// What the search depends on, gathered in one place so that it can be tested.
struct PlaceInputs {
    std::string dataOption;     // --data DIR; empty when not given
    std::string currentFolder;  // for the message only: the search itself looks at "."
    std::string programFolder;  // where the running program is; empty when unknown
    std::string xdgDataHome, xdgConfigHome, home;
};

// True when the folder holds any of the game's own data files.
bool holdsGameData(const std::string& folder);
// The installed data folder that belongs to a program in programFolder ("" when unknown).
std::string installedDataFolder(const std::string& programFolder);
// --data DIR, else the current folder when it holds the data (portable), else the installed data
// folder. False with a one-line reason that names the folders looked in.
bool findFilePlaces(const PlaceInputs& inputs, FilePlaces& places, std::string& error);
// The game's folder under the player's configuration folder ($XDG_CONFIG_HOME, else HOME/.config),
// whether installed or not; "" when neither gives an absolute folder.
std::string playerConfigFolderOf(const std::string& xdgConfigHome, const std::string& home);
// The inputs of this run: the command line, the environment and the program's own location.
PlaceInputs currentPlaceInputs();

// The places in use; until start-up sets them, the portable current folder.
void setFilePlaces(const FilePlaces& places);
const FilePlaces& filePlaces();

// A game file to read, by its name: the data folder's, else the player's own (installed). Portable
// and for a name with a '/' in it: the name itself.
std::string gameFilePath(const char* name);
// A file the player's game writes, such as the hiscore table: beside the game when portable, in the
// player's data folder when installed.
std::string playerFilePath(const char* name);
// The folders that the start-up scans for arenas and tunes, in order.
std::vector<std::string> gameFileFolders();
// The sound settings to read: the player's own, else the data folder's; "" when neither exists.
// Portable: "midas.cfg" beside the game.
std::string soundConfigPath();
// Installed: makes the player's data folder and its parents (new ones private to the player).
// False with the reason when it cannot be made; portable: nothing to make.
bool makePlayerDataFolder(std::string& error);
