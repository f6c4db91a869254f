// The start-up search of the game's folders for arena pictures and Battle music.
#pragma once
#include <string>
#include <vector>

// "*" and "?" as the directory search knows them; letters match without regard to case.
bool nameMatches(const char* pattern, const char* name);

// Adds the ordinary files of `folder` whose names match `pattern` to `slots`, after the `count` names already
// there, until `limit` names are held. Returns the new count. Names are taken in name order, so the lists do
// not depend on the order in which the file system happens to keep them.
int scanFolder(const char* folder, const char* pattern, char (*slots)[13], int count, int limit);
// The same over several folders as one: their names merged into one name order, each name once.
int scanFolders(const std::vector<std::string>& folders, const char* pattern, char (*slots)[13], int count,
                int limit);

// Fills ArenaList and ModuleList from the game's folders (the data folder, and the player's own when installed).
void scanArenasAndModules();

// Takes out of ModuleList the tunes the game cannot play (an unknown format, more than 10 channels), each with
// one line on stderr, so that choosing one never ends a battle. Needs the sound kit started.
void dropUnplayableModules();
