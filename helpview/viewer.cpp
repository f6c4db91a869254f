#include "helpview/viewer.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "helpview/ansi_render.h"
#include "helpview/help_file_place.h"
#include "helpview/loader.h"
#include "helpview/palette.h"
#include "helpview/state.h"
#include "helpview/terminal.h"
#include "helpview/textview.h"

namespace helpview {

const char RememberLine[] = "Remember: http://www.dorvanto.example/\r\n";

namespace {

ColourDepth depth = ColourDepth::Ansi16;

void present() { writeTerminal(renderTextScreen(txt, depth, 79, 24)); }

}  // namespace

void fadeStep(int step) {
    if (step >= 23) {
        setpal16(1, 0, 0, step - 23);
        setpal16(3, 0, step - 23, step - 23);
    }
    setpal16(15, step, step, step);
}

int runViewer() {
    if (lataatiedosto(helpFilePath(programFolder()).c_str()) == -1) {
        std::fputs("Hommaa itsellesi DORVANTO.HLP", stdout);
        std::fflush(stdout);
        return StatusNoHelpFile;
    }

    int columns = 0, rows = 0;
    switch (checkTerminal(&columns, &rows)) {
        case TerminalCheck::NotATerminal:
            std::fputs("helpview: needs a terminal to show the help in\n", stderr);
            return StatusNoTerminal;
        case TerminalCheck::TooSmall:
            std::fprintf(stderr, "helpview: the terminal is %dx%d, the help needs at least 80x25\n", columns, rows);
            return StatusNoTerminal;
        case TerminalCheck::Ok: break;
    }
    depth = colourDepthFor(std::getenv("COLORTERM"));
    if (!openTerminal()) {
        std::fputs("helpview: the terminal would not switch to raw mode\n", stderr);
        return StatusNoTerminal;
    }

    resetDacRegisters();
    setpal16(0, 0, 0, 0);
    setpal16(1, 0, 0, 40);
    setpal16(15, 63, 63, 63);
    setpal16(3, 0, 40, 40);
    clearTextScreen();
    redraw();
    drawStatusRow();
    present();

    for (;;) {
        const int code = readKeyCode();
        if (code == KeyResized) {
            // Whatever the terminal kept of the old picture goes; draw it anew.
            writeTerminal("\x1b[0m\x1b[2J");
            present();
            continue;
        }
        if (code < 0) {
            // The terminal went away: give it back and stop without the fade.
            closeTerminal();
            std::fputs("helpview: the terminal closed\n", stderr);
            return 1;
        }
        in = static_cast<std::int16_t>(code);
        if (code == 0) continue;  // an extended key: its scan code follows
        const KeyAction action = actOnKey(code);
        if (action == KeyAction::Quit) break;
        if (action == KeyAction::Redraw) {
            redraw();
            present();
        }
    }

    for (in = 63; in >= 0; --in) {
        fadeStep(in);
        present();
        sleepMilliseconds(10);
    }

    // The normal screen comes back as it was; the reminder goes below what was there.
    writeTerminal("\x1b[0m\x1b[2J\x1b[H");
    closeTerminal();
    // Light grey on black for the text only, so that no line of the user's screen
    // is painted black by the line end.
    const std::string_view line = RememberLine;
    const std::string_view text = line.substr(0, line.size() - 2);
    std::fprintf(stdout, "\x1b[0;37;40m%.*s\x1b[0m\r\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
    return 0;
}

}  // namespace helpview
