// The text-mode output of the way out: the end-text file with its colour escapes, the separator and a saying.
#pragma once

// Prints a file of code page 437 text in which a backquote starts a colour escape. A missing file prints nothing.
void printColouredTextFile(const char* fileName);
// The separator line and one saying picked by the game's random generator.
void printExitText();
