// The terminal the program was started from (text mode and the start-up messages).
#pragma once
#include <string>

// The terminal under text mode: raw CP437 bytes in, converted to UTF-8 and ANSI colours.
void platformTextOut(const char* cp437, int length, int foreground, int background);
void platformTextClear();
// Code page 437 bytes as UTF-8; "\r", "\n", "\t", "\b" and "\a" pass as they are, 0 is dropped.
void cp437ToTerminalText(std::string& out, const char* cp437, int length);
// Cursor position, column and row from 1; only when stdout is a terminal.
void terminalMoveCursor(int column, int row);
// Back to the terminal's own colours (when they were changed) and everything flushed.
void terminalRestore();
