#include "tools/levelcheck/commando_step.h"

#include "layer/video.h"
#include "play/game_state.h"
#include "play/level_colours.h"
#include "play/level_setup.h"
#include "play/player.h"
#include "tools/levelcheck/input_bits.h"

namespace {
constexpr int16_t SearchLives = 6;

StepOutcome update() {
    players[0].lives = SearchLives;
    players[0].alive = 1;
    StepOutcome out;
    out.exitReached = updatePlayer(0);
    out.lifeLost = players[0].lives != SearchLives;
    return out;
}
}  // namespace

void setUpFullLevel() {
    // The status line a lost life redraws goes to the (headless) screen, not to the terminal.
    if (videoMode != GraphicsMode) setGraphicsMode();
    gameSettings.playerCount = 1;
    gameSettings.gameMode = Team;
    for (PlayerState& p : players) p.lives = 0;
    players[0].lives = SearchLives;
    resetLevelState();
    enemies.enemyCount = 0;
    drawToBackBuffer = 1;
    scanMarkers();
}

void setUpSearchLevel() {
    setUpFullLevel();
    // The enemies are left out: only the commando's own way through the picture is proved.
    enemies.enemyCount = 0;
}

StepOutcome firstFrame() { return update(); }

StepOutcome stepFrame(uint8_t input) {
    holdKeys(input);
    readPlayerInput(0);
    holdKeys(0);
    return update();
}

bool verticalKeysWork() { return colourCount(0, ClimbColour) > 0 || colourCount(0, WaterColour) >= SwimPixels; }
