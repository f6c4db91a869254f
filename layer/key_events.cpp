// Routing of key events, and the console's key buffer.
#include "layer/key_events.h"

#include "layer/key_map.h"
#include "layer/keyboard.h"

namespace {

// As on the PC, a small buffer: keys typed while it is full are lost.
constexpr int QueueSize = 32;
uint8_t queue[QueueSize];
int queueHead = 0;
int queueCount = 0;

}  // namespace

void consoleInputPush(uint8_t code) {
    if (queueCount == QueueSize) return;
    queue[(queueHead + queueCount) % QueueSize] = code;
    queueCount++;
}

bool consoleInputPop(uint8_t& code) {
    if (queueCount == 0) return false;
    code = queue[queueHead];
    queueHead = (queueHead + 1) % QueueSize;
    queueCount--;
    return true;
}

bool consoleInputEmpty() { return queueCount == 0; }

void consoleInputClear() {
    queueHead = 0;
    queueCount = 0;
}

void keyPressed(int scancode, int character, bool numLock) {
    if (keyboardInstalled()) {
        Set1Key key = set1ForScancode(scancode);
        if (key.code == 0) return;
        if (key.extended) keyboardHandler(0xE0);
        keyboardHandler(key.code);
        return;
    }
    int code = scancode >= 0 ? consoleCodeForScancode(scancode, numLock) : -1;
    if (code > 0xFF) {
        // Two entries, so that one key never half-arrives in a full buffer.
        if (queueCount <= QueueSize - 2) {
            consoleInputPush(0);
            consoleInputPush(static_cast<uint8_t>(code & 0xFF));
        }
    } else if (code > 0) {
        consoleInputPush(static_cast<uint8_t>(code));
    } else if (character > 0 && character <= 0xFF) {
        consoleInputPush(static_cast<uint8_t>(character));
    }
}

void keyReleased(int scancode) {
    if (!keyboardInstalled() || scancode < 0) return;
    Set1Key key = set1ForScancode(scancode);
    if (key.code == 0) return;
    if (key.extended) keyboardHandler(0xE0);
    keyboardHandler(static_cast<uint8_t>(key.code | 0x80));
}

void keyTyped(uint8_t character) {
    if (keyboardInstalled() || character == 0) return;
    consoleInputPush(character);
}
