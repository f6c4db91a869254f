// The console: in the graphics mode 40x25 cells of 8x8 drawn into Screen, otherwise the terminal.
// Keys come from the platform's key events through the console input queue.
#include "layer/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "layer/console_font.h"
#include "layer/key_events.h"
#include "layer/platform.h"
#include "layer/harness/terminal.h"
#include "layer/video.h"

namespace {

constexpr int Columns = 40;
constexpr int Rows = 25;
// Both count from 1. graphicsPut moves them as it draws; in the text mode put itself leaves them
// as gotoXY or clearConsole set them.
int cursorColumn = 1;
int cursorRow = 1;
int foreground = 7;
int background = 0;

// Has no range check of its own, so the caller must pass a cell on the grid. The last one, column
// 40 and row 25, starts at pixel 312, 192. Unset pixels become 0 whatever textBackground was
// given, so a character fully replaces the one before it.
void drawCell(int column, int row, uint8_t c) {
    const int left = 8 * (column - 1);
    const int top = 8 * (row - 1);
    for (int r = 0; r < 8; r++) {
        const uint8_t bits = ConsoleFont[c][r];
        uint8_t* line = Screen + (top + r) * ScreenWidth + left;
        for (int k = 0; k < 8; k++) line[k] = (bits & (0x80 >> k)) ? static_cast<uint8_t>(foreground) : 0;
    }
}

// Past the last row the picture moves up one text row, as the BIOS teletype does.
void newLine() {
    // The column stays as it is: "\n" alone goes straight down, and a return to column 1 needs
    // "\r" or the wrap in graphicsPut.
    if (cursorRow < Rows) {
        cursorRow++;
        return;
    }
    // The two ranges overlap by all but one text row, so this has to be memmove and not memcpy.
    memmove(Screen, Screen + 8 * ScreenWidth, static_cast<size_t>(ScreenBytes - 8 * ScreenWidth));
    // Without this the old bottom row would stand there twice after the move.
    memset(Screen + ScreenBytes - 8 * ScreenWidth, 0, 8 * ScreenWidth);
}

void graphicsPut(const char* text, int length) {
    for (int i = 0; i < length; i++) {
        // Codes from 128 up would be negative in a signed char and index before the start of
        // ConsoleFont.
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == '\r') {
            cursorColumn = 1;
        } else if (c == '\n') {
            newLine();
        } else if (c == '\b') {
            // Moves back without erasing, and stops at column 1 instead of going up a row.
            if (cursorColumn > 1) cursorColumn--;
        } else if (c == '\a') {
            // No speaker.
        } else {
            if (cursorColumn >= 1 && cursorColumn <= Columns && cursorRow >= 1 && cursorRow <= Rows)
                drawCell(cursorColumn, cursorRow, c);
            // The wrap comes at once, not with the next character: writing in column 40 of row 25
            // already scrolls the picture.
            if (++cursorColumn > Columns) {
                cursorColumn = 1;
                newLine();
            }
        }
    }
}

void put(const char* text, int length) {
    if (videoMode == GraphicsMode)
        graphicsPut(text, length);
    else
        platformTextOut(text, length, foreground, background);
}

}  // namespace

void gotoXY(int column, int row) {
    if (videoMode == GraphicsMode) {
        // Positions off the grid are ignored, as by the BIOS.
        if (column < 1 || column > Columns || row < 1 || row > Rows) return;
        cursorColumn = column;
        cursorRow = row;
        return;
    }
    // The terminal is taken as 80x25, wider than the graphics grid.
    if (column < 1 || column > 80 || row < 1 || row > 25) return;
    cursorColumn = column;
    cursorRow = row;
    terminalMoveCursor(column, row);
}

void consoleCursor(int& column, int& row) {
    column = cursorColumn;
    row = cursorRow;
}

void textColour(int colour) { foreground = colour & 15; }
void textBackground(int colour) { background = colour & 15; }

namespace {

// printf into a string of any length; an encoding error gives the empty text.
std::string formatText(const char* format, va_list args) {
    char small[512];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, made beforehand.
    va_copy(again, args);
    const int length = vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else if (length >= 0) {
        // vsnprintf also writes a closing zero: a text of 600 bytes needs 601, and the resize
        // below takes the extra one off again.
        text.assign(static_cast<size_t>(length) + 1, '\0');
        vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

}  // namespace

void consolePrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    put(text.data(), static_cast<int>(text.size()));
}

// The text is not a format here, so a percent sign in it prints as itself.
void consolePut(const char* text) { put(text, static_cast<int>(strlen(text))); }

void clearConsole() {
    cursorColumn = 1;
    cursorRow = 1;
    if (videoMode == GraphicsMode)
        memset(Screen, 0, ScreenBytes);
    else
        platformTextClear();
}

// Goes to stderr in either mode, past the cursor and the colours. The text is converted from code
// page 437 first.
void consoleError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    std::string out;
    cp437ToTerminalText(out, text.data(), static_cast<int>(text.size()));
    // What went to stdout before comes out before the error.
    fflush(stdout);
    fwrite(out.data(), 1, out.size(), stderr);
    fflush(stderr);
}

// Pumps first, so that a key press the platform has not yet handed over counts too.
bool keyAvailable() {
    platformPump();
    return !consoleInputEmpty();
}

// Looks in the queue before pumping, so a waiting code returns at once. Each call takes one code,
// so an extended key needs two calls.
int readKey() {
    uint8_t code = 0;
    while (!consoleInputPop(code)) platformPump();
    return code;
}

void discardKeys() { consoleInputClear(); }

void delayMs(int ms) { platformSleep(ms); }
