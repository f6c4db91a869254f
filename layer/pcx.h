// Reads a 320x200 256-colour PCX picture into LevelMap, through putPixel, and its palette into StoredPalette.
#pragma once

// A file that cannot be opened ends the program with exit status 1 and no message.
void loadPcx(const char* fileName);
