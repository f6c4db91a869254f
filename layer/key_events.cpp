// Routing of key events, and the console's key buffer.
#include "layer/key_events.h"

#include "layer/controls.h"
#include "layer/key_map.h"
#include "layer/keyboard.h"
#include "layer/pads.h"
#include "layer/pause.h"
#include "layer/usb_keys.h"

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

void consoleKeyCode(int code) {
    if (code > 0xFF) {
        // Two entries, so that one key never half-arrives in a full buffer.
        if (queueCount <= QueueSize - 2) {
            consoleInputPush(0);
            consoleInputPush(static_cast<uint8_t>(code & 0xFF));
        }
    } else if (code > 0) {
        consoleInputPush(static_cast<uint8_t>(code));
    }
}

void keyPressed(int scancode, int character, bool numLock) {
    if (keyboardInstalled()) {
        // The settings file may have moved the key to another entry.
        const uint8_t entry = entryForScancode(scancode);
        if (entry == 0) return;
        if (set1ForScancode(scancode).extended) keyboardHandler(0xE0);
        keyboardHandler(entry);
        return;
    }
    const int code = scancode >= 0 ? consoleCodeForScancode(scancode, numLock) : -1;
    if (code > 0) {
        consoleKeyCode(code);
    } else if (character > 0 && character <= 0xFF) {
        consoleInputPush(static_cast<uint8_t>(character));
    }
}

void keyReleased(int scancode) {
    if (!keyboardInstalled() || scancode < 0) return;
    const uint8_t entry = entryForScancode(scancode);
    if (entry == 0) return;
    if (set1ForScancode(scancode).extended) keyboardHandler(0xE0);
    keyboardHandler(static_cast<uint8_t>(entry | 0x80));
}

void keyTyped(uint8_t character) {
    if (keyboardInstalled() || character == 0) return;
    consoleInputPush(character);
}

namespace {
bool isPauseKey(int scancode) { return scancode == UsbKey::Pause || scancode == UsbKey::F12; }
void (*captured)(const InputEvent&) = nullptr;
}  // namespace

void captureInputEvents(void (*capture)(const InputEvent& event)) { captured = capture; }

void applyInputEvent(const InputEvent& e) {
    if (captured) {
        captured(e);
        return;
    }
    switch (e.kind) {
        case InputEvent::KeyDown:
            // The pause keys belong to the platform: they never reach the game or the console.
            if (isPauseKey(e.scancode)) {
                if (!e.repeat) togglePauseKey();
                return;
            }
            // While paused no key reaches the game; releases still do, so nothing stays held.
            if (gamePaused()) return;
            keyPressed(e.scancode, e.character, e.numLock);
            return;
        case InputEvent::KeyUp:
            if (isPauseKey(e.scancode)) return;
            keyReleased(e.scancode);
            return;
        case InputEvent::Typed:
            if (!gamePaused() && e.character > 0 && e.character <= 0xFF) keyTyped(static_cast<uint8_t>(e.character));
            return;
        case InputEvent::PadAdded: padConnected(e.pad); return;
        case InputEvent::PadRemoved: padDisconnected(e.pad); return;
        case InputEvent::PadPress: padButton(e.pad, e.control, true); return;
        case InputEvent::PadRelease: padButton(e.pad, e.control, false); return;
        case InputEvent::PadAxisMove: padAxis(e.pad, e.control, e.value); return;
        case InputEvent::PauseOn: setPauseReason(PauseByScript, true); return;
        case InputEvent::PauseOff: setPauseReason(PauseByScript, false); return;
    }
}
