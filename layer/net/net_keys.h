// Which key events a machine sends and which it accepts: each machine drives only its own player.
// The host (player 1) also drives the menus; a joiner's keys count only as its player's actions.
#pragma once
#include <optional>

#include "layer/key_events.h"
#include "layer/net/net_wire.h"

// A local event as this machine sends it (slot 1..3 of players), with this machine's settings
// applied; nothing when it is not this machine's to send (another's player, a joiner's menu keys,
// the pause, pads).
std::optional<NetEvent> netEventFromLocal(const InputEvent& event, int slot, int players);
// Whether an event from player `slot` may act: only on that player's own entries (the host's also
// on the menus and on every entry no joiner owns).
bool netEventAllowed(const NetEvent& event, int slot, int players);
// Applies an allowed event to the key state or the console input, the same on every machine.
void applyNetEvent(const NetEvent& event);
