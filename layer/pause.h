// The pause: while any reason holds it, the game stands still at its next pump point (its clock,
// its music, its keys); the platform core does the standing still.
#pragma once

enum PauseReason {
    PauseByKey = 1,     // the Pause key (or F12), until pressed again
    PauseByScript = 2,  // "pause" / "resume" in a key script
    PauseByWindow = 4,  // the window lost the focus or was minimised
};

bool gamePaused();
void setPauseReason(int reason, bool on);
void togglePauseKey();
// Nothing holds the pause (tests, and the way out).
void clearPause();
