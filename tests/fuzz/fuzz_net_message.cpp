// Packets of a network game from anyone: refused whole or decoded into a message that encodes back to
// the same bytes, whose events act only within the sender's own player.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "layer/controls.h"
#include "layer/net/net_data_files.h"
#include "layer/net/net_keys.h"
#include "layer/net/net_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the packet's length, so that any read past it is seen.
    const std::vector<uint8_t> packet(data, data + size);
    NetMessage m;
    if (!decodeNetMessage(packet.data(), packet.size(), m)) return 0;
    if (encodeNetMessage(m) != packet) abort();
    if (m.kind == NetMessage::Hello) (void)netDataFilesDiffer(m.dataFiles, {});
    if (m.kind == NetMessage::Inputs) {
        if (m.runs.size() > static_cast<size_t>(NetMaxPlayers)) abort();
        for (const NetRun& run : m.runs) {
            if (run.slot < 1 || run.slot > NetMaxPlayers || run.batches.empty() ||
                run.batches.size() > static_cast<size_t>(NetMaxBatchesPerRun) ||
                static_cast<uint64_t>(run.first) + run.batches.size() > (uint64_t{1} << 32))
                abort();
            for (const NetBatch& b : run.batches) {
                if (b.events.size() > static_cast<size_t>(NetMaxEventsPerPoint)) abort();
                for (const NetEvent& e : b.events)
                    for (int players = 2; players <= NetMaxPlayers; players++) {
                        if (run.slot < 2 || !netEventAllowed(e, run.slot, players)) continue;
                        // What a joiner may do is hold one of its own player's keys; it never types.
                        bool own = false;
                        for (int a = 0; a < ActionCount; a++)
                            own = own || PlayerActionEntries[run.slot - 1][a] == e.entry;
                        if (!own || e.kind == NetEvent::Typed) abort();
                    }
            }
        }
    }
    return 0;
}
