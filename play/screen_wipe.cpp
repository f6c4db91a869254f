#include <cstring>

#include "layer/platform.h"
#include "layer/video.h"
#include "play/play.h"

// The picture slides up off the top, one row per step. The row that comes in from below is the one past
// the visible frame; our Screen has no such row, so it comes in as colour 0.
void screenWipe() {
    const bool paced = platformFrameCostMs() != 0;
    for (int r = 0; r < 200; ++r) {
        const int movedRows = 199 - r;
        memmove(Screen, Screen + ScreenWidth, static_cast<size_t>(movedRows) * ScreenWidth);
        memset(Screen + movedRows * ScreenWidth, 0, ScreenWidth);
        // Each move took several milliseconds of display memory on the machines of the time: let it show.
        if (paced)
            platformSleep(5);
        else
            platformPump();
    }
}
