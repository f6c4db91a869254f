// A test-only program that runs single shell screens under the headless platform, for what the whole game
// cannot reach quickly (a given set of scores, the menu's inner state). Which scenario runs and its inputs come
// from the environment, since the command line belongs to the platform.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "layer/backends/backends.h"
#include "layer/console.h"
#include "layer/keyboard.h"
#include "layer/palette.h"
#include "layer/pcx.h"
#include "layer/platform.h"
#include "layer/sound.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "shell/end_screens.h"
#include "shell/hiscores.h"
#include "shell/story_screen.h"
#include "shell/title_menu.h"

namespace {
std::string environment(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

void enterScenario() {
    setHiscoreDefaults(hiscoreTable);
    gameSettings.gameMode = environment("PROBE_MODE") == "battle" ? Battle : Team;
    gameSettings.playerCount = 3;
    std::istringstream scores(environment("PROBE_SCORES"));
    for (int p = 0; p < PlayerSlots; ++p) {
        long score = 0;
        scores >> score;
        players[p].score = static_cast<int16_t>(static_cast<uint16_t>(score));
    }
    // With PROBE_WRITE=no the table is left to the save on the way out, and the probe waits to be ended.
    const bool leaveToExit = environment("PROBE_WRITE") == "no";
    if (leaveToExit) registerHiscoreSaveHook();
    enterHiscores();
    if (!leaveToExit) {
        writeHiscoreFile();
        return;
    }
    for (;;) delayMs(1000);
}

void menuScenario() {
    std::istringstream arenas(environment("PROBE_ARENAS"));
    std::string name;
    while (arenas >> name && arenaCount < MaxArenas) snprintf(ArenaList[arenaCount++], NameSlot, "%s", name.c_str());
    std::istringstream modules(environment("PROBE_MODULES"));
    while (modules >> name && moduleCount < MaxModules)
        snprintf(ModuleList[moduleCount++], NameSlot, "%s", name.c_str());
    FILE* log = fopen("menu.log", "w");
    drawSettingsPanel();
    menuCursorRow = 0;
    for (;;) {
        const int code = readKey();
        if (handleMenuKey(code) == '4') break;
        if (code == 0) continue;
        fprintf(log, "%d %d %d %d %d %d\n", menuCursorRow, gameSettings.playerCount, static_cast<int>(gameSettings.gameMode),
                gameSettings.speed, gameSettings.arenaIndex, gameSettings.musicIndex);
    }
    fclose(log);
    // The panel's five text rows as they stand at the end.
    FILE* panel = fopen("panel.bin", "wb");
    fwrite(Screen + 160 * ScreenWidth, 1, 40 * ScreenWidth, panel);
    fclose(panel);
}
void dumpScreen() {
    FILE* out = fopen("screen.bin", "wb");
    fwrite(Screen, 1, ScreenBytes, out);
    fclose(out);
}

// The statistics screen for the counters given, entered as a game ends: keyboard handler installed.
void statisticsScenario() {
    gameSettings.playerCount = static_cast<int8_t>(atoi(environment("PROBE_PLAYERS").c_str()));
    std::istringstream counters(environment("PROBE_COUNTERS"));
    for (PlayerState& p : players) {
        long score = 0, grenades = 0, items = 0, hits = 0;
        counters >> score >> grenades >> items >> hits;
        p.score = static_cast<int16_t>(score);
        p.grenadesThrown = static_cast<uint32_t>(grenades);
        p.itemsCollected = static_cast<int16_t>(items);
        p.hitCount = static_cast<int16_t>(hits);
    }
    installKeyboard();
    showStatistics();
    dumpScreen();
}

// A picture (PROBE_PICTURE) with texts printed where the test says: "column|row|colour|text;...", where "~"
// stands for a zero byte, printed as the screens print a name's padding.
void referenceScenario() {
    clearScreen(0);
    blackPalette();
    loadPcx(environment("PROBE_PICTURE").c_str());
    std::istringstream items(environment("PROBE_TEXT"));
    std::string item;
    while (std::getline(items, item, ';')) {
        std::istringstream fields(item);
        std::string column, row, colour, text;
        std::getline(fields, column, '|');
        std::getline(fields, row, '|');
        std::getline(fields, colour, '|');
        std::getline(fields, text);
        gotoXY(atoi(column.c_str()), atoi(row.c_str()));
        textColour(atoi(colour.c_str()));
        for (char c : text) consolePrintf("%c", c == '~' ? 0 : c);
    }
    dumpScreen();
}

// The hiscore screen over the default table with the scores given.
void hiscoreViewScenario() {
    setHiscoreDefaults(hiscoreTable);
    std::istringstream scores(environment("PROBE_SCORES"));
    for (HiscoreEntry& row : hiscoreTable.rows) {
        long score = 0;
        if (scores >> score) row.score = static_cast<uint16_t>(score);
    }
    showHiscoreTable();
    dumpScreen();
}

// The name screen of one player: the first row is taken, the name typed, then the screen is kept.
void nameScreenScenario() {
    setHiscoreDefaults(hiscoreTable);
    gameSettings.gameMode = Team;
    gameSettings.playerCount = 3;
    const int player = atoi(environment("PROBE_PLAYER").c_str());
    players[player].score = static_cast<int16_t>(atoi(environment("PROBE_SCORE").c_str()));
    enterHiscores();
    dumpScreen();
}
// The story screen over a known pattern in BackBuffer (standing in for the title's texture), left with a key.
void storyScenario() {
    for (int at = 0; at < ScreenBytes; ++at) BackBuffer[at] = static_cast<uint8_t>(100 + at % 64);
    showStoryScreen();
    dumpScreen();
}
}  // namespace

int main(int argc, char** argv) {
    platformStart(argc, argv, {.window = &WindowBackend, .modules = &OpenmptModules});
    // Sound as the game starts it, for the screens with music.
    soundSetDefaults();
    soundLoadConfig("midas.cfg");
    soundInit();
    soundOpenChannels(12);
    if (!allocateBuffers()) return 1;
    setGraphicsMode();
    const std::string scenario = environment("PROBE_SCENARIO");
    if (scenario == "enter")
        enterScenario();
    else if (scenario == "menu")
        menuScenario();
    else if (scenario == "statistics")
        statisticsScenario();
    else if (scenario == "reference")
        referenceScenario();
    else if (scenario == "hiscoreview")
        hiscoreViewScenario();
    else if (scenario == "namescreen")
        nameScreenScenario();
    else if (scenario == "story")
        storyScenario();
    platformExit(0);
}
