// The viewer program from loading the file to the closing reminder.
#pragma once

namespace helpview {

// Exit statuses of our own: the help file missing, no usable terminal.
constexpr int StatusNoHelpFile = 1;
constexpr int StatusNoTerminal = 2;

// Where the closing line points the reader.
extern const char RememberLine[];

int runViewer();

// The closing fade: one step for each value of `in` from 63 down to 0.
void fadeStep(int step);

}  // namespace helpview
