// Pads, focus and the pause sign of the window back end.
#include "layer/backends/window_input.h"

#include <cstdio>

#include "layer/console_font.h"
#include "layer/key_events.h"
#include "layer/pads.h"
#include "layer/pause.h"

// The core names buttons and axes by SDL's numbers.
constexpr bool same(int ours, int sdl) { return ours == sdl; }
// Spot checks at compile time: windowInputEvent passes SDL's button numbers to the core unchanged,
// so a mismatch at any of these points stops the build instead of mixing up buttons.
static_assert(same(PadA, SDL_CONTROLLER_BUTTON_A) && same(PadBack, SDL_CONTROLLER_BUTTON_BACK) &&
              same(PadStart, SDL_CONTROLLER_BUTTON_START) && same(PadDpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
              same(PadDpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
              same(PadTouchpad, SDL_CONTROLLER_BUTTON_TOUCHPAD) && same(PadButtonCount, SDL_CONTROLLER_BUTTON_MAX));
static_assert(same(PadLeftX, SDL_CONTROLLER_AXIS_LEFTX) && same(PadLeftY, SDL_CONTROLLER_AXIS_LEFTY) &&
              same(PadRightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) && same(PadAxisCount, SDL_CONTROLLER_AXIS_MAX));

namespace {

// Set only once the subsystem has opened, so a failed windowInputStart can be tried again.
bool started = false;
bool shown = false;
bool focused = true;
bool minimised = false;
// Each non-null slot owns one SDL reference, given back by close or windowInputStop.
SDL_GameController* opened[PadSlots * 2] = {};

void send(InputEvent::Kind kind, int pad, int control = 0, int value = 0) {
    InputEvent e;
    e.kind = kind;
    e.pad = pad;
    e.control = control;
    e.value = value;
    applyInputEvent(e);
}

// SDL announces a new pad by device index but names it by instance id in all later events, so the
// id is looked up here and sent to the core as the pad's number.
void open(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (SDL_GameController*& slot : opened) {
        if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == id) {
            // Already ours (announced twice): keep the one reference.
            SDL_GameControllerClose(pad);
            return;
        }
    }
    for (SDL_GameController*& slot : opened)
        if (!slot) {
            slot = pad;
            send(InputEvent::PadAdded, id);
            return;
        }
    // Every slot is taken: the pad is let go and the core never hears of it.
    SDL_GameControllerClose(pad);
}

// Takes an instance id, not a device index. PadRemoved goes out even when no slot holds the id, as
// for a pad that open turned away.
void close(int id) {
    send(InputEvent::PadRemoved, id);
    for (SDL_GameController*& slot : opened)
        if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == id) {
            SDL_GameControllerClose(slot);
            slot = nullptr;
        }
}

// Works the pause reason out afresh from the three flags, so it has to be called after any of them
// changes.
void awayChanged() { setPauseReason(PauseByWindow, shown && (!focused || minimised)); }

}  // namespace

void windowInputStart() {
    if (started) return;
    // Pads go on reporting while another window has the focus; the game is paused then anyway.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        fprintf(stderr, "no game pads (%s); the keyboard plays\n", SDL_GetError());
        return;
    }
    started = true;
}

bool windowInputEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            send(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::PadPress : InputEvent::PadRelease, e.cbutton.which,
                 e.cbutton.button);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // The value goes on raw, in SDL's range of -32768 to 32767; no dead zone is applied
            // here.
            send(InputEvent::PadAxisMove, e.caxis.which, e.caxis.axis, e.caxis.value);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
                // No flag changed, so the pause reason needs no update.
                default: return false;
            }
            awayChanged();
            // The window back end still sees it (a redraw is due).
            return false;
        default: return false;
    }
}

void windowInputShown(bool isShown) {
    shown = isShown;
    if (shown) {
        // A window shown again starts with the focus it gets; the events say if it has none.
        minimised = false;
        // Otherwise a focus loss noted while the window was hidden would pause the game as soon as
        // it came back.
        focused = true;
    }
    awayChanged();
}

// Closes the pads without sending PadRemoved for them.
void windowInputStop() {
    for (SDL_GameController*& slot : opened)
        if (slot) {
            SDL_GameControllerClose(slot);
            slot = nullptr;
        }
    started = false;
}

void drawPauseSign(SDL_Renderer* renderer, const SDL_Rect& picture) {
    // The picture dimmed, and the word in the console's letters, three times their size.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Alpha 150 of 255 leaves about 41% of the picture: a channel at 200 drops to about 82.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 150);
    SDL_RenderFillRect(renderer, &picture);
    static const char Word[] = "TAUKO";
    const int letters = static_cast<int>(sizeof Word) - 1;
    // Three pixels per 320 of picture width, rounded down: 960 wide gives 9. Under 107 wide the
    // division gives 0, so 1 is used to keep the letters visible.
    const int cell = picture.w * 3 / 320 > 0 ? picture.w * 3 / 320 : 1;
    const int left = picture.x + (picture.w - letters * 8 * cell) / 2;
    const int top = picture.y + (picture.h - 8 * cell) / 2;
    // The letters are 8 cells high, so the band has 4 cells to spare above and below. In a 320 by
    // 200 picture at 0,0 the cell is 3, top is 88 and the band runs from 76 to 124.
    SDL_Rect band{picture.x, top - 4 * cell, picture.w, 16 * cell};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 170);
    SDL_RenderFillRect(renderer, &band);
    for (int pass = 0; pass < 2; pass++) {
        // A shadow one cell down and right, then the letters.
        if (pass == 0) SDL_SetRenderDrawColor(renderer, 40, 0, 60, 255);
        else SDL_SetRenderDrawColor(renderer, 255, 220, 90, 255);
        // The shift is a third of a cell plus one pixel: 2 for a cell of 3, 4 for a cell of 9.
        const int shift = pass == 0 ? cell / 3 + 1 : 0;
        for (int i = 0; i < letters; i++) {
            // A glyph is eight bytes, one per row from the top, with the highest bit as the
            // leftmost column.
            const uint8_t* glyph = ConsoleFont[static_cast<uint8_t>(Word[i])];
            for (int row = 0; row < 8; row++)
                for (int col = 0; col < 8; col++)
                    if (glyph[row] & (0x80 >> col)) {
                        SDL_Rect dot{left + (i * 8 + col) * cell + shift, top + row * cell + shift, cell, cell};
                        SDL_RenderFillRect(renderer, &dot);
                    }
        }
    }
    // Blending is switched off, not put back to what the caller had; the draw colour stays that of
    // the letters.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}
