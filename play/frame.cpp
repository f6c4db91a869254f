#include "play/frame.h"

#include <cstdio>
#include <cstring>

#include "layer/console.h"
#include "layer/keyboard.h"
#include "layer/platform.h"
#include "layer/scan_codes.h"
#include "layer/video.h"
#include "play/enemies.h"
#include "play/game_state.h"
#include "play/player.h"
#include "play/scoring.h"
#include "play/trace.h"

const uint8_t StatusIcons[2][8][8] = {
    {
        {0, 0, 2, 2, 2, 2, 0, 0},
        {0, 2, 2, 2, 0, 2, 0, 0},
        {2, 2, 2, 2, 2, 2, 2, 0},
        {2, 2, 2, 2, 2, 0, 2, 0},
        {2, 2, 2, 2, 2, 0, 2, 0},
        {2, 2, 2, 2, 2, 0, 2, 0},
        {2, 2, 2, 2, 2, 0, 0, 0},
        {0, 2, 2, 2, 0, 0, 0, 0},
    },
    {
        {0, 0, 10, 2, 2, 2, 0, 0},
        {0, 10, 2, 10, 0, 2, 0, 0},
        {10, 2, 10, 2, 10, 2, 2, 0},
        {2, 10, 2, 10, 2, 0, 2, 0},
        {10, 2, 10, 2, 10, 0, 2, 0},
        {2, 10, 2, 10, 2, 0, 2, 0},
        {10, 2, 10, 2, 10, 0, 0, 0},
        {0, 10, 2, 10, 0, 0, 0, 0},
    },
};

uint32_t framesRun = 0;

namespace {

constexpr int16_t ExtraLifePoints = 200;
constexpr int StatusTextColour = 13;
// The status line's text row and icons: the screen's top eight rows.
constexpr int StatusRowsBytes = 8 * ScreenWidth;

FrameOutcome playFrame(FrameHeld* heldKeys) {
    drawToBackBuffer = 1;
    for (int p = 0; p < PlayerSlots; ++p)
        if (players[p].alive == 1) erasePlayer(p);
    // A player whose machine has left a network Battle that plays on is out of it.
    for (int p = 0; p < PlayerSlots; ++p)
        if (players[p].alive != 0 && platformNetworkPlayerGone(p)) takeOutPlayer(p);

    int out = 0;
    for (const PlayerState& p : players) out += p.alive == 0;
    if (out == 3) return FrameOutcome::GameOver;
    if (out == 2 && gameSettings.gameMode == Battle) {
        drawToBackBuffer = 0;
        return FrameOutcome::GameOver;
    }

    updateEnemies();
    for (int p = 0; p < PlayerSlots; ++p)
        if (players[p].alive != 0 && p < gameSettings.playerCount && updatePlayer(p)) return FrameOutcome::LevelComplete;
    for (int p = 0; p < PlayerSlots; ++p)
        if (players[p].alive == 1) drawPlayer(p);
    drawToBackBuffer = 0;

    platformSleep(gameSettings.speed + 1);
    copyToScreen(9);
    drawStatusLine();

    if (KeyState[Scan::Home] && KeyState[Scan::LeftShift] && KeyState[Scan::RightShift] && levelIndex == 0 &&
        gameSettings.gameMode == Team)
        return FrameOutcome::SecretJump;

    if (heldKeys) recordHeldKeys(*heldKeys);
    for (int p = 0; p < PlayerSlots; ++p)
        if (players[p].alive == 1) readPlayerInput(p);
    return KeyState[Scan::Esc] ? FrameOutcome::Abandon : FrameOutcome::Continue;
}

}  // namespace

void drawStatusIcon(int x, int y, bool ready) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) putPixel(x + c, y + r, StatusIcons[ready ? 1 : 0][r][c]);
}

namespace {

// What the status line showed when it was last drawn onto the screen, and the screen's top rows and
// the console's cursor as that left them. Drawing the digits costs about a quarter of a frame; a line
// that would come out the same is not drawn again.
struct StatusShown {
    bool valid = false;
    int16_t lives[PlayerSlots];
    int16_t score[PlayerSlots];
    bool ready[PlayerSlots];
    uint8_t rows[StatusRowsBytes];
    int cursorColumn, cursorRow;
};
StatusShown statusShown;

void readStatus(StatusShown& into) {
    for (int s = 0; s < PlayerSlots; ++s) {
        into.lives[s] = players[s].lives;
        into.score[s] = players[s].score;
        into.ready[s] = players[s].grenadeReload >= 30;
    }
}

bool sameStatus(const StatusShown& a, const StatusShown& b) {
    return !memcmp(a.lives, b.lives, sizeof a.lives) && !memcmp(a.score, b.score, sizeof a.score) &&
           !memcmp(a.ready, b.ready, sizeof a.ready);
}

}  // namespace

void drawStatusLine() {
    for (PlayerState& p : players)
        if (p.extraLifeCounter >= ExtraLifePoints) {
            ++p.lives;
            p.extraLifeCounter = -ExtraLifePoints;
        }
    // Only a line drawn straight onto the graphics screen is kept: the icons follow drawToBackBuffer,
    // and in text mode the digits go to the terminal.
    const bool keepable = videoMode == GraphicsMode && !drawToBackBuffer;
    StatusShown now;
    readStatus(now);
    if (keepable && statusShown.valid && sameStatus(now, statusShown) &&
        !memcmp(Screen, statusShown.rows, StatusRowsBytes)) {
        // The console is left as drawing would have left it.
        textColour(StatusTextColour);
        gotoXY(statusShown.cursorColumn, statusShown.cursorRow);
        return;
    }
    statusShown.valid = false;
    for (int s = 0; s < PlayerSlots; ++s) {
        PlayerState& p = players[s];
        textColour(StatusTextColour);
        gotoXY(10 * s + 2, 1);
        consolePrintf("%02i", p.lives);
        gotoXY(10 * s + 4, 1);
        // A space, then at least four digits, zero-filled.
        consolePrintf(" %04i", p.score);
    }
    for (int s = 0; s < PlayerSlots; ++s) drawStatusIcon(80 * s, 0, players[s].grenadeReload >= 30);
    if (!keepable) return;
    readStatus(statusShown);
    memcpy(statusShown.rows, Screen, StatusRowsBytes);
    consoleCursor(statusShown.cursorColumn, statusShown.cursorRow);
    statusShown.valid = true;
}

FrameOutcome runFrame() {
    ++framesRun;
    // With the trace off nothing is recorded.
    FILE* trace = platformTraceStream();
    FrameHeld heldKeys;
    const FrameOutcome outcome = playFrame(trace ? &heldKeys : nullptr);
    if (trace) writeTraceLine(trace, outcome, heldKeys);
    return outcome;
}
