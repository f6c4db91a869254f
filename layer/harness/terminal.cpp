// The terminal under the text mode: code page 437 out as UTF-8, the 16 text colours as ANSI colours.
// Nothing but the text itself is written while the colours stay at light grey on black, and no
// cursor sequences go to a stdout that is not a terminal; a colour left set is reset at the end.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "codepage/cp437.h"
#include "layer/platform.h"
#include "layer/harness/terminal.h"

namespace {

constexpr int DefaultForeground = 7;
constexpr int DefaultBackground = 0;
int shownForeground = DefaultForeground;
int shownBackground = DefaultBackground;

// PC colour order (blue, green, cyan, red...) to ANSI order (red, green, yellow, blue...).
const int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool stdoutIsTerminal() {
    static const int answer = isatty(STDOUT_FILENO) ? 1 : 0;
    return answer == 1;
}

void setColours(std::string& out, int foreground, int background) {
    foreground &= 15;
    background &= 7;
    if (foreground == shownForeground && background == shownBackground) return;
    if (foreground == DefaultForeground && background == DefaultBackground) {
        out += "\x1b[0m";
    } else {
        const int fg = (foreground < 8 ? 30 : 90) + AnsiOrder[foreground & 7];
        const int bg = 40 + AnsiOrder[background];
        out += "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
    }
    shownForeground = foreground;
    shownBackground = background;
}

}  // namespace

void cp437ToTerminalText(std::string& out, const char* cp437, int length) {
    for (int i = 0; i < length; i++) {
        const uint8_t b = static_cast<uint8_t>(cp437[i]);
        if (b == '\r' || b == '\n' || b == '\t' || b == '\b' || b == '\a') {
            out += static_cast<char>(b);
        } else if (b != 0) {
            appendUtf8(out, cp437ToUnicode(b));
        }
    }
}

void platformTextOut(const char* cp437, int length, int foreground, int background) {
    std::string out;
    setColours(out, foreground, background);
    cp437ToTerminalText(out, cp437, length);
    fwrite(out.data(), 1, out.size(), stdout);
}

void platformTextClear() {
    if (!stdoutIsTerminal()) return;
    fputs("\x1b[2J\x1b[H", stdout);
    fflush(stdout);
}

void terminalMoveCursor(int column, int row) {
    if (!stdoutIsTerminal()) return;
    fprintf(stdout, "\x1b[%d;%dH", row, column);
}

// The colours went out as codes to a file or pipe as well, so a reset follows them there too:
// otherwise showing that output later leaves the reader's terminal in the last colour.
void terminalRestore() {
    if (shownForeground != DefaultForeground || shownBackground != DefaultBackground) fputs("\x1b[0m", stdout);
    shownForeground = DefaultForeground;
    shownBackground = DefaultBackground;
    fflush(stdout);
}
