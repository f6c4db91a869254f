// The layer started once for a whole test program, headless and without frame pauses, the way the
// game runs in a test harness; the screen buffers are there afterwards.
#pragma once

void startHeadlessLayer();
