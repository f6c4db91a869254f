// Game pads: each drives one player by holding that player's entries of KeyState, or, outside a
// game, types the keys that move the menu cursor and start a game.
#pragma once
#include <cstdint>
#include <string>

// Buttons and axes numbered as SDL's game controller API numbers them (checked where SDL is used).
enum PadButton {
    PadA, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick, PadLeftShoulder,
    PadRightShoulder, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight, PadMisc1, PadPaddle1, PadPaddle2,
    PadPaddle3, PadPaddle4, PadTouchpad, PadButtonCount
};
enum PadAxis { PadLeftX, PadLeftY, PadRightX, PadRightY, PadLeftTrigger, PadRightTrigger, PadAxisCount };

// SDL's names ("a", "dpleft", "leftx", ...): the key script's and the README's. -1 when unknown.
int padButtonForName(const std::string& name);
int padAxisForName(const std::string& name);

// How far (of 32767) the left stick must lean before it counts as a direction.
constexpr int PadDeadZone = 12000;
constexpr int PadSlots = 8;

// A pad, known by the id of its source (SDL's instance id, the key script's number), came or went.
// Connecting takes the first free slot; slot n drives the player that padPlayer(n) names. Going
// lets go of everything it held. While the game is paused a pad's presses do nothing until let go
// (its releases still count).
void padConnected(int id);
void padDisconnected(int id);
void padButton(int id, int button, bool down);
void padAxis(int id, int axis, int value);
// Keyboard handed to the game or back: what the pads hold now must be let go and pressed again
// before it counts, as with a key held across the change.
void padsKeyboardChanged();

// Player (0..2) that pad slot n drives, -1 = none; the settings file may change it.
int padPlayer(int slot);
void setPadPlayer(int slot, int player);
// Slot of a connected pad, -1 when it is not connected (for tests and the window's messages).
int padSlotOf(int id);
// Everything forgotten (tests).
void padsReset();
