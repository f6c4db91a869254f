// What the tests of network games use to make one machine other than the rest, each through an
// environment variable that no player sets (they are named for the tests and listed nowhere else).
#pragma once
#include <cstdint>

// The program version this machine names in the handshake: DORVANTO_NET_TEST_VERSION when set,
// else the version it is.
const char* netHandshakeVersion();
// At the frame DORVANTO_NET_TEST_DESYNC_AT names, this machine draws one random number more than
// the others: its game goes its own way from there, as a fault would make it.
void netTestDesync(uint32_t frame);
