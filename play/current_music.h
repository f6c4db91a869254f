// The music playing now: one module at a time, and it is always the one in currentMusic.
#pragma once

// Stops what plays, then starts the module from the game's folder and keeps its handle in
// currentMusic. A file that cannot be played ends the program, as startMusic does.
void startCurrentMusic(const char* fileName);
// Stops and frees what plays; nothing when nothing does.
void stopCurrentMusic();
