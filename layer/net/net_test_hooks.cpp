/*
 * Environment variables, looked up at call time, replace the handshake's version text or disturb
 * the random sequence once.
 */
#include "layer/net/net_test_hooks.h"

#include <cstdlib>

#include "layer/random.h"

#ifndef DORVANTO_VERSION
#define DORVANTO_VERSION "0"
#endif

namespace {
bool desyncDone = false;
}  // namespace

const char* netHandshakeVersion() {
    const char* v = getenv("DORVANTO_NET_TEST_VERSION");
    return v && *v ? v : DORVANTO_VERSION;
}

void netTestDesync(uint32_t frame) {
    // Calls may repeat a frame number; the extra draw still happens once.
    if (desyncDone) return;
    const char* at = getenv("DORVANTO_NET_TEST_DESYNC_AT");
    if (!at || frame != strtoul(at, nullptr, 10)) return;
    desyncDone = true;
    nextRandom();
}
