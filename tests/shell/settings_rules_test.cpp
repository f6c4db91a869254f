// The title menu's value rules and the Battle rule, on the settings record itself.
#include <gtest/gtest.h>

#include "play/game_state.h"
#include "shell/title_menu.h"

namespace {
// Plain ints let the case table hold its values without casts; set narrows them to the record's
// own types.
struct Settings {
    int players;
    GameMode mode;
    int speed, arena, music;
};

// Overwrites all five fields the cases use, so each case starts from its own values whatever the
// last one left.
void set(const Settings& s) {
    gameSettings.playerCount = static_cast<int8_t>(s.players);
    gameSettings.gameMode = s.mode;
    gameSettings.speed = static_cast<int8_t>(s.speed);
    gameSettings.arenaIndex = static_cast<int16_t>(s.arena);
    gameSettings.musicIndex = static_cast<int16_t>(s.music);
}
}  // namespace

TEST(SettingsRules, EachRowWrapsAsTheTableSays) {
    struct Case {
        const char* what;
        Settings before;
        int row, direction, arenas, modules;
        Settings after;
    };
    // Rows 0 to 4 are players, mode, speed, arena and music. Players run from 1 to 3 in Team and 2
    // to 3 in Battle, so 3 going up gives 1 or 2. With two modes, either direction switches.
    // Entering Battle lifts a lone player to 2, and going back to Team keeps the count. Speed
    // wraps between 1 and 99, and an empty list leaves its index at 0.
    const Case cases[] = {
        {"team players up from 3", {3, Team, 1, 0, 0}, 0, +1, 0, 0, {1, Team, 1, 0, 0}},
        {"team players down from 1", {1, Team, 1, 0, 0}, 0, -1, 0, 0, {3, Team, 1, 0, 0}},
        {"battle players up from 3", {3, Battle, 1, 0, 0}, 0, +1, 0, 0, {2, Battle, 1, 0, 0}},
        {"battle players down from 2", {2, Battle, 1, 0, 0}, 0, -1, 0, 0, {3, Battle, 1, 0, 0}},
        {"mode up from team gives two", {1, Team, 1, 0, 0}, 1, +1, 0, 0, {2, Battle, 1, 0, 0}},
        {"mode down from team", {1, Team, 1, 0, 0}, 1, -1, 0, 0, {2, Battle, 1, 0, 0}},
        {"mode back to team keeps 3", {3, Battle, 1, 0, 0}, 1, +1, 0, 0, {3, Team, 1, 0, 0}},
        {"mode back to team keeps 2", {2, Battle, 1, 0, 0}, 1, -1, 0, 0, {2, Team, 1, 0, 0}},
        {"speed up from 99", {1, Team, 99, 0, 0}, 2, +1, 0, 0, {1, Team, 1, 0, 0}},
        {"speed down from 1", {1, Team, 1, 0, 0}, 2, -1, 0, 0, {1, Team, 99, 0, 0}},
        {"speed up", {1, Team, 41, 0, 0}, 2, +1, 0, 0, {1, Team, 42, 0, 0}},
        {"arena up wraps", {2, Battle, 1, 4, 0}, 3, +1, 5, 0, {2, Battle, 1, 0, 0}},
        {"arena down wraps", {2, Battle, 1, 0, 0}, 3, -1, 5, 0, {2, Battle, 1, 4, 0}},
        {"no arenas up", {2, Battle, 1, 0, 0}, 3, +1, 0, 0, {2, Battle, 1, 0, 0}},
        {"no arenas down", {2, Battle, 1, 0, 0}, 3, -1, 0, 0, {2, Battle, 1, 0, 0}},
        {"music up", {2, Battle, 1, 0, 1}, 4, +1, 0, 3, {2, Battle, 1, 0, 2}},
        {"music down wraps", {2, Battle, 1, 0, 0}, 4, -1, 0, 3, {2, Battle, 1, 0, 2}},
        {"no music down", {2, Battle, 1, 0, 0}, 4, -1, 0, 0, {2, Battle, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        set(c.before);
        // The list lengths decide where an index wraps: with 5 arenas, 4 going up gives 0 and 0
        // going down gives 4.
        arenaCount = static_cast<int16_t>(c.arenas);
        moduleCount = static_cast<int16_t>(c.modules);
        changeSetting(c.row, c.direction);
        EXPECT_EQ(gameSettings.playerCount, c.after.players) << c.what;
        EXPECT_EQ(gameSettings.gameMode, c.after.mode) << c.what;
        EXPECT_EQ(gameSettings.speed, c.after.speed) << c.what;
        EXPECT_EQ(gameSettings.arenaIndex, c.after.arena) << c.what;
        EXPECT_EQ(gameSettings.musicIndex, c.after.music) << c.what;
        // Battle needs at least two players, and this must hold whichever row was changed.
        EXPECT_TRUE(gameSettings.gameMode == Team || gameSettings.playerCount >= 2) << c.what;
    }
    // The counts and the settings are globals, so values left here would carry over into a later
    // test in the same process.
    arenaCount = 0;
    moduleCount = 0;
    gameSettings = GameSettings{};
}
