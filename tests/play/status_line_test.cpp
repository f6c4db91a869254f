// The status line's texts: lives with two digits, the score after a space with at least four, colour 13,
// each in its slot's block of ten columns.
#include <gtest/gtest.h>

#include <cstring>

#include "layer/console.h"
#include "play/frame.h"
#include "tests/play/play_fixture.h"

namespace {

class StatusLine : public PlayField {};

TEST_F(StatusLine, LivesAndScoresArePrintedInFullInTheirBlocks) {
    struct Slot {
        int16_t lives, score;
        const char* livesText;
        const char* scoreText;
    } slots[3] = {
        {3, 7, "03", " 0007"},
        {12, 12345, "12", " 12345"},  // five digits still fit the block
        {0, -5, "00", " -005"},
    };
    for (int s = 0; s < 3; ++s) {
        players[s].lives = slots[s].lives;
        players[s].score = slots[s].score;
    }
    players[1].grenadeReload = 30;
    drawStatusLine();
    uint8_t drawn[8 * 320];
    memcpy(drawn, Screen, sizeof drawn);

    // The same line drawn from the texts themselves.
    memset(Screen, 0, ScreenBytes);
    textColour(13);
    for (int s = 0; s < 3; ++s) {
        gotoXY(10 * s + 2, 1);
        consolePut(slots[s].livesText);
        gotoXY(10 * s + 4, 1);
        consolePut(slots[s].scoreText);
    }
    for (int s = 0; s < 3; ++s) drawStatusIcon(80 * s, 0, s == 1);
    for (int i = 0; i < 8 * 320; ++i) ASSERT_EQ(drawn[i], Screen[i]) << "column " << i % 320 << " row " << i / 320;
    for (int y = 8; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(screen(x, y), 0);
}

}  // namespace
