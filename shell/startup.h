// Start-up: the folder scans, sound, the hiscores, the buffers and the graphics mode.
#pragma once

// Ends the program itself when "midas.cfg" or the buffers are missing.
void startUp();
