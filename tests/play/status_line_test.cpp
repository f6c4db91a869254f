// The status line's texts: lives with two digits, the score after a space with at least four, colour 13,
// each in its slot's block of ten columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// A line not drawn again when nothing changed still shows every change: of a number, of an icon, and
// of the screen under it (a picture loaded over it, a cleared screen); and it leaves the console's
// cursor where drawing it would.
TEST_F(StatusLine, EveryChangeShowsOnTheNextLine) {
    struct Drawn {
        std::vector<uint8_t> rows;
        int column, row;
    };
    auto byHand = [] {
        // The line drawn from the texts over the screen as it is now.
        std::vector<uint8_t> saved(Screen, Screen + ScreenBytes);
        textColour(13);
        for (int s = 0; s < 3; ++s) {
            gotoXY(10 * s + 2, 1);
            consolePrintf("%02i", players[s].lives);
            gotoXY(10 * s + 4, 1);
            consolePrintf(" %04i", players[s].score);
        }
        for (int s = 0; s < 3; ++s) drawStatusIcon(80 * s, 0, players[s].grenadeReload >= 30);
        Drawn d{std::vector<uint8_t>(Screen, Screen + 8 * 320), 0, 0};
        consoleCursor(d.column, d.row);
        memcpy(Screen, saved.data(), ScreenBytes);
        gotoXY(1, 20);
        return d;
    };
    struct Step {
        const char* what;
        void (*change)();
    } steps[] = {
        {"nothing", [] {}},
        {"a score", [] { players[0].score = 15; }},
        {"a longer score", [] { players[2].score = 12345; }},
        {"a life", [] { players[2].lives = 4; }},
        {"an icon", [] { players[1].grenadeReload = 30; }},
        {"nothing again", [] {}},
        {"the screen cleared", [] { memset(Screen, 0, ScreenBytes); }},
        {"a picture over it", [] { memset(Screen, 77, ScreenBytes); }},
        {"a pixel in an icon", [] { Screen[3 * 320 + 82] = 9; }},
        {"a pixel in a digit", [] { Screen[4 * 320 + 20] ^= 13; }},
    };
    memset(Screen, 0, ScreenBytes);
    drawStatusLine();
    for (const Step& step : steps) {
        step.change();
        const Drawn expected = byHand();
        drawStatusLine();
        EXPECT_TRUE(std::equal(expected.rows.begin(), expected.rows.end(), Screen)) << "after " << step.what;
        int column = 0, row = 0;
        consoleCursor(column, row);
        EXPECT_EQ(column, expected.column) << "after " << step.what;
        EXPECT_EQ(row, expected.row) << "after " << step.what;
        gotoXY(1, 20);  // the cursor moved away between frames
    }
}

}  // namespace
