#include <cstring>

#include "layer/platform.h"
#include "layer/video.h"
#include "play/play.h"
#include "play/screen_wipe.h"

// One overlapping move of 64000 - 320 r bytes from row 1 to row 0. Only the first step reaches past the
// visible frame, into the row of display memory after it; our Screen has no such row, so colour 0 comes in.
void screenWipeStep(int r) {
    const size_t bytes = static_cast<size_t>(ScreenBytes - ScreenWidth * r);
    if (r == 0) {
        memmove(Screen, Screen + ScreenWidth, bytes - ScreenWidth);
        memset(Screen + ScreenBytes - ScreenWidth, 0, ScreenWidth);
    } else {
        memmove(Screen, Screen + ScreenWidth, bytes);
    }
}

void screenWipe() {
    const bool paced = platformFrameCostMs() != 0;
    for (int r = 0; r < 200; ++r) {
        screenWipeStep(r);
        // Each move took several milliseconds of display memory on the machines of the time: let it show.
        if (paced)
            platformSleep(5);
        else
            platformPump();
    }
}
