#include "layer/net/net_keys.h"

#include "layer/controls.h"
#include "layer/key_map.h"
#include "layer/keyboard.h"
#include "layer/usb_keys.h"

namespace {

// The action of player `player` (0-based) that a KeyState entry stands for, or -1.
int actionOf(uint8_t entry, int player) {
    for (int a = 0; a < ActionCount; a++)
        if (PlayerActionEntries[player][a] == entry) return a;
    return -1;
}

// Whether an entry belongs to a player whose machine is another than the host.
bool joinerEntry(uint8_t entry, int players) {
    for (int p = 1; p < players; p++)
        if (actionOf(entry, p) >= 0) return true;
    return false;
}

}  // namespace

std::optional<NetEvent> netEventFromLocal(const InputEvent& e, int slot, int players) {
    if (e.kind != InputEvent::KeyDown && e.kind != InputEvent::KeyUp && e.kind != InputEvent::Typed) return {};
    NetEvent out;
    if (e.kind == InputEvent::Typed) {
        if (slot != 1 || e.character <= 0 || e.character > 0xFF) return {};
        out.kind = NetEvent::Typed;
        out.character = static_cast<int16_t>(e.character);
        return out;
    }
    if (e.scancode < 0 || e.scancode >= 512) return {};
    // The pause would stop one machine and not the others.
    if (e.scancode == UsbKey::Pause || e.scancode == UsbKey::F12) return {};
    out.kind = e.kind == InputEvent::KeyDown ? NetEvent::KeyDown : NetEvent::KeyUp;
    const uint8_t entry = entryForScancode(e.scancode);
    if (slot == 1) {
        // The host's keys of a joiner's player still type in the menus, but hold no entry.
        out.entry = joinerEntry(entry, players) ? 0 : entry;
        out.extended = set1ForScancode(e.scancode).extended;
        out.numLock = e.numLock;
        out.scancode = static_cast<int16_t>(e.scancode);
        out.character = static_cast<int16_t>(e.character >= -1 && e.character <= 0xFF ? e.character : -1);
        return out;
    }
    // A joiner plays its own player with player 1's keys or its own.
    int action = actionOf(entry, 0);
    if (action < 0) action = actionOf(entry, slot - 1);
    if (action < 0 || entry == 0) return {};
    out.entry = PlayerActionEntries[slot - 1][action];
    return out;
}

bool netEventAllowed(const NetEvent& e, int slot, int players) {
    if (slot < 1 || slot > players) return false;
    if (slot == 1) return e.entry == 0 || !joinerEntry(e.entry, players);
    return e.kind != NetEvent::Typed && e.scancode == -1 && e.entry != 0 && actionOf(e.entry, slot - 1) >= 0;
}

void applyNetEvent(const NetEvent& e) {
    switch (e.kind) {
        case NetEvent::KeyDown:
            if (keyboardInstalled()) {
                if (e.entry == 0) return;
                if (e.extended) keyboardHandler(0xE0);
                keyboardHandler(e.entry);
            } else if (e.scancode >= 0 || e.character > 0) {
                keyPressed(e.scancode, e.character, e.numLock);
            }
            return;
        case NetEvent::KeyUp:
            if (!keyboardInstalled() || e.entry == 0) return;
            if (e.extended) keyboardHandler(0xE0);
            keyboardHandler(static_cast<uint8_t>(e.entry | 0x80));
            return;
        case NetEvent::Typed:
            if (e.character > 0 && e.character <= 0xFF) keyTyped(static_cast<uint8_t>(e.character));
            return;
    }
}
