// The messages of a network game, as bytes: what each machine sends the others. Decoding checks
// every length and value, so a malformed or hostile packet is refused whole and never half-applied.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t NetProtocol = 1;
constexpr int NetMaxPlayers = 3;
constexpr int NetMaxEventsPerPoint = 64;
constexpr int NetMaxDataFiles = 256;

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
    // Inputs (with slot): the events that take effect at pump point `point`, and the sender's game
    // state (its hash, and the frames shown) as it stood `delay` pump points before.
    uint32_t point = 0;
    std::vector<NetEvent> events;
    uint32_t frame = 0;
    uint64_t hash = 0;
};

std::vector<uint8_t> encodeNetMessage(const NetMessage& message);
// False (message unspecified) for anything malformed: unknown kind, short or long, bad values.
bool decodeNetMessage(const uint8_t* bytes, size_t length, NetMessage& message);
