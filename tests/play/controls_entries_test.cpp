// The platform's pads and settings file hold the entries the commandos read: the two tables agree.
#include <gtest/gtest.h>

#include "layer/controls.h"
#include "play/player.h"

TEST(ControlsEntries, AreTheCommandosKeys) {
    for (int p = 0; p < 3; p++) {
        const KeyBinding& k = KeyBindings[p];
        const uint8_t game[ActionCount] = {k.left, k.right, k.up, k.down, k.jump, k.fire};
        for (int a = 0; a < ActionCount; a++) EXPECT_EQ(PlayerActionEntries[p][a], game[a]) << "player " << p << " action " << a;
    }
}
