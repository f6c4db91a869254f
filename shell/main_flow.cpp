// The main flow: one state machine from the title through the levels and frames to the end screens and back.
#include "shell/main_flow.h"
#include "layer/console.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/platform.h"
#include "layer/sound.h"
#include "layer/video.h"
#include "play/current_music.h"
#include "play/game_state.h"
#include "play/play.h"
#include "shell/end_screens.h"
#include "shell/hiscores.h"
#include "shell/story_screen.h"
#include "shell/text_screens.h"
#include "shell/title_menu.h"

namespace {
enum class FlowState {
    TitleWithMusic,
    Title,
    Story,
    HiscoreView,
    NewGame,
    Level,
    Frame,
    GameOver,
    LevelComplete,
    Ending,
    SecretJump,
    Abandon,
};

FlowState titleChoice(int key) {
    switch (key) {
        case '1': stopCurrentMusic(); return FlowState::NewGame;
        case '2': return FlowState::Story;
        case '3': stopCurrentMusic(); return FlowState::HiscoreView;
        default: return FlowState::Title;
    }
}

// From a Battle's start to the title after it: a network Battle plays on when a machine has gone,
// without that player; anything else ends the network game.
bool battleUnderWay = false;
bool battleGoesOn() { return battleUnderWay; }

[[noreturn]] void quit() {
    // Every machine of a network game quits here together: the first one out must not end the
    // others' game as if a player had left.
    platformLeaveNetworkGame();
    fadeOut(10);
    soundClose();
    setTextMode();
    printColouredTextFile("loppu.txt");
    printExitText();
    platformExit(0);
}

void newGame() {
    drawToBackBuffer = 1;
    fadeOut(3);
    discardKeys();
    installKeyboard();
    startNewGame();
}

void gameOver() {
    fadeToGrey(5);
    fadeOut(3);
    stopCurrentMusic();
    showStatistics();
    enterHiscores();
}

// Leaves the finished level; false when that was the eleventh and the ending follows.
bool levelComplete() {
    stopCurrentMusic();
    if (levelIndex >= 10) return false;
    for (int p = 0; p < gameSettings.playerCount && p < PlayerSlots; ++p)
        if (players[p].lives < 1) players[p].lives = 1;
    screenWipe();
    return true;
}

void secretJump() {
    secretLevelPending = 1;
    stopCurrentMusic();
    for (int p = 0; p < gameSettings.playerCount && p < PlayerSlots; ++p) ++players[p].lives;
    fadeOut(5);
    clearScreen(0);
}

void abandon() {
    stopCurrentMusic();
    drawToBackBuffer = 0;
    restoreKeyboard();
    fadeOut(3);
}

FlowState afterFrame(FrameOutcome outcome) {
    switch (outcome) {
        case FrameOutcome::Continue: return FlowState::Frame;
        case FrameOutcome::GameOver: return FlowState::GameOver;
        case FrameOutcome::LevelComplete: return FlowState::LevelComplete;
        case FrameOutcome::SecretJump: return FlowState::SecretJump;
        case FrameOutcome::Abandon: return FlowState::Abandon;
    }
    return FlowState::Frame;
}

void runFlow() {
    FlowState state = FlowState::TitleWithMusic;
    for (;;) {
        switch (state) {
            case FlowState::TitleWithMusic:
                battleUnderWay = false;
                startCurrentMusic("tilaa.s3m");
                state = FlowState::Title;
                break;
            case FlowState::Title: {
                const int key = runTitleScreen();
                if (key == '4') {
                    stopCurrentMusic();
                    quit();
                }
                state = titleChoice(key);
                break;
            }
            case FlowState::Story:
                showStoryScreen();
                state = FlowState::Title;
                break;
            case FlowState::HiscoreView:
                showHiscoreTable();
                state = FlowState::TitleWithMusic;
                break;
            case FlowState::NewGame:
                battleUnderWay = gameSettings.gameMode == Battle;
                newGame();
                state = FlowState::Level;
                break;
            case FlowState::Level:
                setUpLevel();
                state = FlowState::Frame;
                break;
            case FlowState::Frame: state = afterFrame(runFrame()); break;
            case FlowState::GameOver:
                gameOver();
                state = FlowState::HiscoreView;
                break;
            case FlowState::LevelComplete: state = levelComplete() ? FlowState::Level : FlowState::Ending; break;
            case FlowState::Ending:
                showEnding();
                state = FlowState::TitleWithMusic;
                break;
            case FlowState::SecretJump:
                secretJump();
                state = FlowState::Level;
                break;
            case FlowState::Abandon:
                abandon();
                state = FlowState::TitleWithMusic;
                break;
        }
    }
}
}  // namespace

void runMainFlow() {
    platformPlayOnWithoutLeavers(battleGoesOn);
    for (;;) {
        try {
            runFlow();
        } catch (const NetworkGameEnded&) {
            // The machine goes on alone, from the title, as after a game given up.
            abandon();
        }
    }
}
