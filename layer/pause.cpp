/*
 * Keeps the pause reasons as bits, so clearing one leaves the others holding.
 */
#include "layer/pause.h"

namespace {
int reasons = 0;
}

bool gamePaused() { return reasons != 0; }

void setPauseReason(int reason, bool on) {
    if (on) reasons |= reason;
    else reasons &= ~reason;
}

// Tests its own bit alone: during a window pause, 4 becomes 5.
void togglePauseKey() { setPauseReason(PauseByKey, !(reasons & PauseByKey)); }

void clearPause() { reasons = 0; }
