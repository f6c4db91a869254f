/*
 * Checks the text made from a list of per-frame inputs: timed key-down and key-up lines, written
 * only where the held keys change.
 */
#include <gtest/gtest.h>

#include "tools/levelcheck/keyscript.h"
#include "tools/levelcheck/search.h"

TEST(KeyScript, PressesHalfAFrameBeforeTheFrameReadsItsKeys) {
    KeyScriptTiming timing;
    timing.firstFrameMs = 1000;
    timing.frameMs = 14;
    // Holding fire is on by default and would add backspace lines to the expected text.
    timing.holdFire = false;
    // Frame 1 ends at 1000, frame 2 at 1014, frame 3 at 1028; a change is made 7 ms before.
    EXPECT_EQ(keyScriptFor({InputRight, InputRight | InputJump, 0}, timing),
              "993 down right\n"
              "1007 down enter\n"
              "1021 up right\n"
              "1021 up enter\n");
}

// holdFire keeps its default here. The single input ends at 510, half of 20 ms before a second
// frame would end at 520; fire is let go one whole frame later, at 530.
TEST(KeyScript, HoldsFireFromTheFirstFrameToTheLast) {
    KeyScriptTiming timing;
    timing.firstFrameMs = 500;
    timing.frameMs = 20;
    EXPECT_EQ(keyScriptFor({InputLeft | InputUp}, timing),
              "490 down backspace\n"
              "490 down left\n"
              "490 down up\n"
              "510 up left\n"
              "510 up up\n"
              "530 up backspace\n");
}

TEST(KeyScript, NoInputsNoKeys) {
    KeyScriptTiming timing;
    timing.holdFire = false;
    EXPECT_EQ(keyScriptFor({}, timing), "");
}
