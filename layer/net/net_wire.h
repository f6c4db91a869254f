// The messages of a network game, as bytes: what each machine sends the others. Decoding checks
// every length and value, so a malformed or hostile packet is refused whole and never half-applied.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t NetProtocol = 2;
constexpr int NetMaxPlayers = 3;
constexpr int NetMaxEventsPerPoint = 64;
constexpr int NetMaxDataFiles = 256;
// The most pump points' events one packet carries for one player.
constexpr int NetMaxBatchesPerRun = 64;

// One key event as every machine applies it: the entry of KeyState it holds while the game has the
// keyboard (0 = none), and for the host's keys also what reaches the console input otherwise.
struct NetEvent {
    enum Kind : uint8_t { KeyDown = 0, KeyUp = 1, Typed = 2 };
    Kind kind = KeyDown;
    uint8_t entry = 0;
    bool extended = false;
    bool numLock = false;
    int16_t scancode = -1;
    int16_t character = -1;
    bool operator==(const NetEvent&) const = default;
};

struct NetDataFile {
    std::string name;
    uint64_t hash = 0;
    bool operator==(const NetDataFile&) const = default;
};

// What one player does at one pump point: his key events there, and his game state (its hash, and
// the frames shown) as it stood the input delay before.
struct NetBatch {
    std::vector<NetEvent> events;
    uint32_t frame = 0;
    uint64_t hash = 0;
    bool operator==(const NetBatch&) const = default;
};

// One player's batches for the pump points from `first` on, one after the other.
struct NetRun {
    uint8_t slot = 0;
    uint32_t first = 0;
    std::vector<NetBatch> batches;
    bool operator==(const NetRun&) const = default;
};

struct NetMessage {
    enum Kind : uint8_t { Hello = 1, Welcome = 2, Refuse = 3, Inputs = 4, Left = 5, End = 6 };
    Kind kind = Hello;
    // Hello: the joiner's program and data.
    uint8_t protocol = NetProtocol;
    std::string version;
    std::vector<NetDataFile> dataFiles;
    // Welcome: the joiner's player (2 or 3), how many play, the seed, the input delay.
    uint8_t slot = 0;
    uint8_t players = 0;
    uint32_t seed = 0;
    uint16_t delay = 0;
    // Refuse and End: why, one line.
    std::string reason;
    // Left (with slot and point): that player's machine has gone; his events are empty from that
    // pump point on.
    uint32_t point = 0;
    // Inputs: for each player (1..3), the first pump point whose batch the sender still lacks (what
    // it has is every one before), and runs of batches, at most one run a player. Sent unsequenced
    // and again until the other side has them, so the same batch may come many times.
    uint32_t have[NetMaxPlayers] = {};
    std::vector<NetRun> runs;
};

std::vector<uint8_t> encodeNetMessage(const NetMessage& message);
// False (message unspecified) for anything malformed: unknown kind, short or long, bad values.
bool decodeNetMessage(const uint8_t* bytes, size_t length, NetMessage& message);
