// The colour registers as a mode switch leaves them.
#pragma once

// Loads the default colours of the 256-colour mode (the 16 text colours first).
void resetColourRegisters();
