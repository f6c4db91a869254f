// A network game: the host and those who join, in lockstep at the platform's pump points. Every
// machine sends its key events stamped with the pump point at which they take effect (a few ahead),
// and applies everybody's at that point; a machine that lacks a peer's events for a point waits.
#pragma once
#include <cstdint>
#include <string>

#include "layer/key_events.h"

struct NetOptions {
    enum Role { Alone, Host, Join };
    Role role = Alone;
    std::string address;  // host: the address to listen on ("" = every one); join: the host's
    int port = 0;         // host: 0 = any free port
    int peers = 1;        // host: how many join (1 or 2)
    int delay = 6;        // pump points between a key event and the point it takes effect at
    std::string portFile;  // host: the port it listens on is written there
};

// Connects and shakes hands (program version, data files, seed, players); blocks until the game can
// start. False with a one-line reason.
bool netStart(const NetOptions& options, bool hasSeed, uint32_t seed, std::string& error);
bool netActive();
int netSlot();
int netPlayers();
uint32_t netSeed();
// A local key event: sent to be applied at a later pump point (never at once).
void netLocalEvent(const InputEvent& event);
// A pump point of the game: sends this machine's events and its game state's hash (and the frames
// shown so far), waits (calling whileWaiting) until every machine's events for this point are there,
// and applies them. False once the network game has ended (a peer gone, the games went apart, another
// machine ended it): one line on stderr said why, and the caller goes on alone after netStop.
bool netPumpPoint(void (*whileWaiting)(), uint32_t frame, uint64_t stateHash);
const std::string& netEndReason();
// Whether player `slot` (1..3) is one whose machine has gone from a game that plays on without him.
bool netPlayerGone(int slot);
// What says, at a pump point after a machine has gone, whether the game plays on without its player
// (the same answer on every machine, from the game's own state). Without it the game ends.
void netPlayOnWithout(bool (*playsOn)());
// Tells the others and lets the last packets go out.
void netStop();
