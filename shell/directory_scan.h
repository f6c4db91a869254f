// The start-up search of the current folder for arena pictures and Battle music.
#pragma once

// "*" and "?" as the directory search knows them; letters match without regard to case.
bool nameMatches(const char* pattern, const char* name);

// Adds the ordinary files of `folder` whose names match `pattern` to `slots`, after the `count` names already
// there, until `limit` names are held. Returns the new count. Names are taken in name order, so the lists do
// not depend on the order in which the file system happens to keep them.
int scanFolder(const char* folder, const char* pattern, char (*slots)[13], int count, int limit);

// Fills ArenaList and ModuleList from the current folder.
void scanArenasAndModules();
