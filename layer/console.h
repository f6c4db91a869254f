// The console: text cells drawn into Screen in the graphics mode (40x25 of 8x8), the terminal in text mode,
// and the console key input that every screen outside a game reads.
#pragma once
#include <cstdint>

// Column and row count from 1.
void gotoXY(int column, int row);
// Where the next character goes (column and row from 1).
void consoleCursor(int& column, int& row);
void textColour(int colour);      // 0..15
void textBackground(int colour);  // 0..15 (0..7 in the terminal's background)
// printf-style; text is code page 437 bytes. "\r" goes to column 1, "\n" one row down.
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void consolePut(const char* text);
void clearConsole();
// The error stream (text, code page 437).
void consoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool keyAvailable();
// Waits for a key; an extended key gives 0 first, then its scan code.
int readKey();
// Drops every key that is waiting.
void discardKeys();

// Sleeps (pumping events) for this many milliseconds of the platform's clock.
void delayMs(int ms);
