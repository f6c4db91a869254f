// The --trace line written after every frame: the state a test harness compares, one JSON object a line.
// Its last field, "draws", is how many random numbers the game has drawn since it seeded the
// generator: with the seed, enough to replay the generator up to that frame.
#pragma once
#include <cstdint>
#include <cstdio>

#include "play/play.h"

// The scan codes held when the frame reached the players' input, ascending; none when it returned earlier.
struct FrameHeld {
    uint8_t codes[128];
    int count = 0;
};
void recordHeldKeys(FrameHeld& held);

const char* outcomeName(FrameOutcome outcome);
void writeTraceLine(FILE* stream, FrameOutcome outcome, const FrameHeld& held);
