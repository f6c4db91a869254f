// The terminal the viewer runs in: raw keys, the alternate screen, and giving
// everything back on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace helpview {

enum class TerminalCheck { Ok, NotATerminal, TooSmall };

// Whether standard input and output are a terminal of at least 80x25.
TerminalCheck checkTerminal(int* columns, int* rows);

// Raw mode and the alternate screen; installs the handlers that undo both on
// SIGINT, SIGTERM, SIGHUP and SIGQUIT. False when the terminal would not switch.
bool openTerminal();

// Gives back the modes, colours, cursor and the normal screen. Safe to call twice.
void closeTerminal();

// Writes all of the text to the terminal.
void writeTerminal(std::string_view text);

constexpr int KeyInputEnded = -1;
constexpr int KeyResized = -2;

// Next key code as the DOS console gives it (extended keys as 0, then the scan
// code). Waits; KeyInputEnded when the input has ended, KeyResized when the
// terminal changed size and the screen should be drawn again.
int readKeyCode();

void sleepMilliseconds(int ms);

}  // namespace helpview
