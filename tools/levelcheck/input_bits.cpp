/*
 * Turns one frame's input bits into the key table the game reads. The table is cleared first, so
 * keys held by an earlier call are released unless they are asked for again.
 */
#include "tools/levelcheck/input_bits.h"

#include <cstring>

#include "layer/keyboard.h"
#include "play/player.h"

void holdKeys(uint8_t input, bool fire) {
    const KeyBinding& k = KeyBindings[0];
    std::memset(const_cast<uint8_t*>(KeyState), 0, 128);
    KeyState[k.left] = (input & InputLeft) ? 1 : 0;
    KeyState[k.right] = (input & InputRight) ? 1 : 0;
    KeyState[k.up] = (input & InputUp) ? 1 : 0;
    KeyState[k.down] = (input & InputDown) ? 1 : 0;
    KeyState[k.jump] = (input & InputJump) ? 1 : 0;
    KeyState[k.fire] = fire ? 1 : 0;
}
