// The colour registers as a mode switch leaves them.
#pragma once

// Loads the default colours of the display (the 16 text colours, a grey ramp, black above).
void resetColourRegisters();
