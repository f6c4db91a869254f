// Start-up and the main flow between the title, the games and their end screens.
#pragma once

// Scans the folder, starts sound, reads the hiscores, takes the buffers and sets the graphics mode.
// Ends the program itself when "midas.cfg" or the buffers are missing.
void startUp();
// The game from the title until Quit; does not return.
[[noreturn]] void runMainFlow();
