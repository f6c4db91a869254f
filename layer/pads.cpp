// Game pads: what a pad's buttons and stick mean, in a game and outside it.
#include "layer/pads.h"

#include "layer/controls.h"
#include "layer/key_events.h"
#include "layer/keyboard.h"
#include "layer/pause.h"

namespace {

const char* const ButtonNames[PadButtonCount] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad"};
const char* const AxisNames[PadAxisCount] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// What a pad does, whatever the button or stick that does it.
enum Control { Left, Right, Up, Down, Jump, Fire, Escape, Start, ControlCount };

struct Pad {
    bool connected = false;
    int id = 0;
    uint32_t buttons = 0;
    int axes[PadAxisCount] = {};
    // Controls active now, and those that were active at a change of hands (keyboard given to the
    // game or back, a pause) and do nothing until let go.
    uint32_t active = 0;
    uint32_t stale = 0;
    // The entries this pad holds, one bit per control.
    uint32_t holding = 0;
    uint8_t heldEntry[ControlCount] = {};
};

Pad pads[PadSlots];
int slotPlayers[PadSlots] = {0, 1, 2, -1, -1, -1, -1, -1};

Pad* padFor(int id) {
    for (Pad& p : pads)
        if (p.connected && p.id == id) return &p;
    return nullptr;
}

bool buttonDown(const Pad& p, int button) { return (p.buttons >> button) & 1u; }

uint32_t controlsOf(const Pad& p) {
    uint32_t c = 0;
    auto set = [&](Control control, bool on) {
        if (on) c |= 1u << control;
    };
    set(Left, buttonDown(p, PadDpadLeft) || p.axes[PadLeftX] < -PadDeadZone);
    set(Right, buttonDown(p, PadDpadRight) || p.axes[PadLeftX] > PadDeadZone);
    set(Up, buttonDown(p, PadDpadUp) || p.axes[PadLeftY] < -PadDeadZone);
    set(Down, buttonDown(p, PadDpadDown) || p.axes[PadLeftY] > PadDeadZone);
    set(Jump, buttonDown(p, PadA));
    set(Fire, buttonDown(p, PadX) || buttonDown(p, PadB));
    set(Escape, buttonDown(p, PadBack));
    set(Start, buttonDown(p, PadStart));
    return c;
}

// The entry a control holds in a game for the pad's player; 0 = none.
uint8_t entryFor(int slot, int control) {
    if (control == Escape) return EscEntry;
    const int player = slotPlayers[slot];
    if (player < 0 || player > 2 || control > Fire) return 0;
    return PlayerActionEntries[player][control];
}

// Outside a game: the keys of the menus. The arrows move the title cursor and change its values,
// Start is the key that starts a game, the jump button is Enter (ends a name in the hiscore table),
// fire a space (any key in the text screens), Back is Esc.
void typeControl(int control) {
    switch (control) {
        case Left: consoleKeyCode(0x100 | 0x4B); break;
        case Right: consoleKeyCode(0x100 | 0x4D); break;
        case Up: consoleKeyCode(0x100 | 0x48); break;
        case Down: consoleKeyCode(0x100 | 0x50); break;
        case Jump: consoleKeyCode(13); break;
        case Fire: consoleKeyCode(' '); break;
        case Escape: consoleKeyCode(27); break;
        case Start: consoleKeyCode('1'); break;
        default: break;
    }
}

void letGo(Pad& p, int control) {
    if (!((p.holding >> control) & 1u)) return;
    p.holding &= ~(1u << control);
    keyEntryLetGo(p.heldEntry[control]);
    p.heldEntry[control] = 0;
}

void update(Pad& p) {
    const int slot = static_cast<int>(&p - pads);
    const uint32_t now = controlsOf(p);
    const uint32_t went = p.active & ~now;
    const uint32_t came = now & ~p.active;
    p.active = now;
    for (int c = 0; c < ControlCount; c++) {
        const uint32_t bit = 1u << c;
        if (went & bit) {
            p.stale &= ~bit;
            letGo(p, c);
        }
        if (!(came & bit)) continue;
        if (gamePaused()) {
            p.stale |= bit;
            continue;
        }
        if (!keyboardInstalled()) {
            typeControl(c);
            continue;
        }
        const uint8_t entry = entryFor(slot, c);
        if (entry == 0) continue;
        p.holding |= bit;
        p.heldEntry[c] = entry;
        keyEntryHold(entry);
    }
}

void letGoOfAll(Pad& p) {
    for (int c = 0; c < ControlCount; c++) letGo(p, c);
}

}  // namespace

int padButtonForName(const std::string& name) {
    for (int i = 0; i < PadButtonCount; i++)
        if (name == ButtonNames[i]) return i;
    return -1;
}

int padAxisForName(const std::string& name) {
    for (int i = 0; i < PadAxisCount; i++)
        if (name == AxisNames[i]) return i;
    return -1;
}

void padConnected(int id) {
    if (padFor(id)) return;
    for (Pad& p : pads)
        if (!p.connected) {
            p = Pad{};
            p.connected = true;
            p.id = id;
            return;
        }
}

void padDisconnected(int id) {
    Pad* p = padFor(id);
    if (!p) return;
    letGoOfAll(*p);
    *p = Pad{};
}

void padButton(int id, int button, bool down) {
    Pad* p = padFor(id);
    if (!p || button < 0 || button >= PadButtonCount) return;
    if (down) p->buttons |= 1u << button;
    else p->buttons &= ~(1u << button);
    update(*p);
}

void padAxis(int id, int axis, int value) {
    Pad* p = padFor(id);
    if (!p || axis < 0 || axis >= PadAxisCount) return;
    p->axes[axis] = value < -32768 ? -32768 : value > 32767 ? 32767 : value;
    update(*p);
}

void padsKeyboardChanged() {
    for (Pad& p : pads) {
        if (!p.connected) continue;
        p.holding = 0;
        for (uint8_t& e : p.heldEntry) e = 0;
        p.stale = p.active;
    }
}

int padPlayer(int slot) { return slot >= 0 && slot < PadSlots ? slotPlayers[slot] : -1; }

void setPadPlayer(int slot, int player) {
    if (slot >= 0 && slot < PadSlots) slotPlayers[slot] = player >= 0 && player <= 2 ? player : -1;
}

int padSlotOf(int id) {
    const Pad* p = padFor(id);
    return p ? static_cast<int>(p - pads) : -1;
}

void padsReset() {
    for (Pad& p : pads) p = Pad{};
}
