/*
 * Checks the network layer of a multiplayer game: that messages survive encoding and decoding
 * unchanged, that the decoder refuses bytes which do not form one valid message, and which key
 * events a machine may send for which player. inputs() and everyKind() build the sample messages;
 * the wire tests encode them, spoil them and decode them again. The key tests run local keys
 * through netEventFromLocal and ask netEventAllowed about events; they depend on global key
 * settings, which their fixture resets. The remaining tests compare lists of data files and parse
 * the command line for hosting and joining.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/controls.h"
#include "layer/harness/options.h"
#include "layer/net/net_data_files.h"
#include "layer/net/net_keys.h"
#include "layer/net/net_wire.h"
#include "layer/usb_keys.h"

namespace {

// The offsets in BadValuesAreRefused count through the encoding of this message, so adding,
// removing or reordering an event or a batch here shifts them.
NetMessage inputs() {
    NetMessage m;
    m.kind = NetMessage::Inputs;
    m.have[0] = 6;
    m.have[1] = 0x01020304u;
    m.have[2] = 0xFFFFFFFFu;
    NetEvent a;
    a.entry = 0x1E;
    NetEvent b;
    b.kind = NetEvent::KeyUp;
    b.entry = 0x4B;
    b.extended = true;
    b.numLock = true;
    b.scancode = UsbKey::Left;
    b.character = 255;
    NetRun run;
    run.slot = 2;
    run.first = 123456;
    // The second batch has no events and is still valid: it carries a frame and a hash, so it must
    // survive the trip too.
    run.batches = {{{a, b}, 4321, 0xFEDCBA9876543210ull}, {{}, 4322, 1}};
    m.runs.push_back(run);
    // The host passes on another's batches with its own.
    run.slot = 3;
    // Two batches from here take points 0xFFFFFFFE and 0xFFFFFFFF, the last that 32 bits can hold.
    // Starting one higher would leave the second batch without a point.
    run.first = 0xFFFFFFFEu;
    run.batches = {{{}, 7, 8}, {{}, 9, 10}};
    m.runs.push_back(run);
    return m;
}

// The order matters: BadValuesAreRefused takes element 1 as the Welcome. The first message keeps
// the default kind.
std::vector<NetMessage> everyKind() {
    std::vector<NetMessage> all;
    NetMessage hello;
    hello.version = "0.1.0";
    hello.dataFiles = {{"level1.pcx", 0x0123456789ABCDEFull}, {"tilaa.s3m", 7}};
    all.push_back(hello);
    NetMessage welcome;
    welcome.kind = NetMessage::Welcome;
    welcome.slot = 3;
    welcome.players = 3;
    welcome.seed = 0xFFFFFFFFu;
    welcome.delay = 6;
    all.push_back(welcome);
    NetMessage refuse;
    refuse.kind = NetMessage::Refuse;
    refuse.reason = "the game is full";
    all.push_back(refuse);
    all.push_back(inputs());
    NetMessage end;
    end.kind = NetMessage::End;
    end.reason = "player 2 has left the game";
    all.push_back(end);
    NetMessage left;
    left.kind = NetMessage::Left;
    left.slot = 3;
    left.point = 0x01020304u;
    all.push_back(left);
    return all;
}

TEST(NetWire, EveryKindComesBackAsSent) {
    for (const NetMessage& m : everyKind()) {
        const std::vector<uint8_t> bytes = encodeNetMessage(m);
        NetMessage back;
        ASSERT_TRUE(decodeNetMessage(bytes.data(), bytes.size(), back)) << int(m.kind);
        // Encoding the decoded message again catches a lost field that has no comparison of its
        // own below, such as version, players or delay.
        EXPECT_EQ(encodeNetMessage(back), bytes);
        EXPECT_EQ(back.kind, m.kind);
        EXPECT_EQ(back.runs, m.runs);
        for (int s = 0; s < NetMaxPlayers; s++) EXPECT_EQ(back.have[s], m.have[s]);
        EXPECT_EQ(back.dataFiles, m.dataFiles);
        EXPECT_EQ(back.point, m.point);
        EXPECT_EQ(back.reason, m.reason);
        EXPECT_EQ(back.seed, m.seed);
        EXPECT_EQ(back.slot, m.slot);
    }
}

TEST(NetWire, CutShortOrLengthenedIsRefused) {
    for (const NetMessage& m : everyKind()) {
        std::vector<uint8_t> bytes = encodeNetMessage(m);
        NetMessage back;
        // Every shorter length is tried, from the empty packet up to one byte missing, so the
        // decoder has to check what is left before each read.
        for (size_t n = 0; n < bytes.size(); n++) EXPECT_FALSE(decodeNetMessage(bytes.data(), n, back)) << n;
        // One byte too many is refused as well: a message must use up its packet exactly.
        bytes.push_back(0);
        EXPECT_FALSE(decodeNetMessage(bytes.data(), bytes.size(), back));
    }
}

TEST(NetWire, BadValuesAreRefused) {
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Inputs: kind, three points had (4 each), runs; a run: slot, first point (4), batches; a batch:
    // events, then per event kind, entry, flags, scancode (2), character (2); frame (4), hash (8).
    const Case cases[] = {
        {"unknown message", 0, 99},     {"four runs", 13, 4},          {"slot 0", 14, 0},
        {"slot 4", 14, 4},              {"a run of nothing", 19, 0},   {"too many batches", 19, 65},
        {"too many events", 20, 65},    {"unknown event", 21, 3},      {"entry 128", 22, 128},
        {"unknown flags", 23, 4},       {"scancode 512+", 25, 2},      {"character 256", 27, 1},
        {"two runs of player 2", 60, 2}, {"points beyond the last", 61, 0xFF},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid message and changes a single byte, so the refusal
        // can be put down to that byte.
        std::vector<uint8_t> bytes = encodeNetMessage(inputs());
        bytes[c.at] = c.value;
        NetMessage back;
        EXPECT_FALSE(decodeNetMessage(bytes.data(), bytes.size(), back)) << c.what;
    }
    // This message decodes with slot 3 in EveryKindComesBackAsSent, which leaves the changed slot
    // as the only cause of refusal.
    NetMessage welcome = everyKind()[1];
    welcome.slot = 1;  // the host's own place
    const std::vector<uint8_t> bytes = encodeNetMessage(welcome);
    NetMessage back;
    EXPECT_FALSE(decodeNetMessage(bytes.data(), bytes.size(), back));
    for (uint8_t slot : {0, 4}) {
        const uint8_t left[] = {NetMessage::Left, slot, 1, 0, 0, 0};
        EXPECT_FALSE(decodeNetMessage(left, sizeof left, back)) << "a player who left in slot " << int(slot);
    }
    // The length 2 agrees with the two characters that follow, so the text is refused for its
    // content and not for its size.
    const uint8_t text[] = {NetMessage::Refuse, 2, 'a', 0x07};
    EXPECT_FALSE(decodeNetMessage(text, sizeof text, back)) << "control character in a text";
}

class NetKeys : public ::testing::Test {
  protected:
    // Key settings are global and MovedKeysAreSentAsTheirPlayersEntries changes them, so each test
    // starts from the defaults.
    void SetUp() override { resetControls(); }
    static InputEvent key(int sc, bool down = true) {
        InputEvent e;
        e.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
        e.scancode = sc;
        return e;
    }
};

TEST_F(NetKeys, AJoinerDrivesItsOwnPlayerWithPlayerOnesKeysOrItsOwn) {
    struct Case {
        int slot;
        int key;
        int entry;  // -1: not sent
    };
    // All rows are for a game of three. Left pressed in slot 2 is player 1's key for left, but it
    // is sent as player 2's entry for left; Tab, player 2's own jump key, gives the same entry as
    // Return, player 1's.
    const Case cases[] = {
        {2, UsbKey::Left, PlayerActionEntries[1][ActionLeft]},
        {2, UsbKey::Return, PlayerActionEntries[1][ActionJump]},
        {2, UsbKey::Tab, PlayerActionEntries[1][ActionJump]},
        {3, UsbKey::Backspace, PlayerActionEntries[2][ActionFire]},
        {3, UsbKey::B, PlayerActionEntries[2][ActionJump]},
        {2, UsbKey::J, -1},       // player 3's
        {3, UsbKey::A, -1},       // player 2's
        {2, UsbKey::Escape, -1},  // the menus are the host's
        {2, UsbKey::Pause, -1},
        {1, UsbKey::Pause, -1},
    };
    for (const Case& c : cases) {
        const std::optional<NetEvent> e = netEventFromLocal(key(c.key), c.slot, 3);
        if (c.entry < 0) {
            EXPECT_FALSE(e.has_value()) << c.slot << " " << c.key;
            continue;
        }
        ASSERT_TRUE(e.has_value()) << c.slot << " " << c.key;
        EXPECT_EQ(e->entry, c.entry);
        EXPECT_EQ(e->scancode, -1) << "a joiner's key never reaches the menus";
        // Whatever netEventFromLocal produces must also pass netEventAllowed for the same slot and
        // player count, or a joiner's own keys would be rejected.
        EXPECT_TRUE(netEventAllowed(*e, c.slot, 3));
    }
}

TEST_F(NetKeys, TheHostsKeysOfAJoinersPlayerOnlyType) {
    std::optional<NetEvent> e = netEventFromLocal(key(UsbKey::A), 1, 2);
    ASSERT_TRUE(e.has_value());
    // Player 2 is played by the joiner, so A on the host holds no entry. Its scancode stays, which
    // lets the key still be used for typing.
    EXPECT_EQ(e->entry, 0);
    EXPECT_EQ(e->scancode, UsbKey::A);
    // Player 3 is nobody's in a game of two: the host keeps those keys.
    e = netEventFromLocal(key(UsbKey::J), 1, 2);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->entry, PlayerActionEntries[2][ActionLeft]);
    e = netEventFromLocal(key(UsbKey::Escape), 1, 3);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->entry, EscEntry);
}

TEST_F(NetKeys, NothingFromTheNetworkActsForAnotherPlayer) {
    NetEvent other;
    other.entry = PlayerActionEntries[0][ActionFire];
    EXPECT_FALSE(netEventAllowed(other, 2, 2)) << "player 2 firing for player 1";
    other.entry = PlayerActionEntries[2][ActionFire];
    EXPECT_FALSE(netEventAllowed(other, 2, 3)) << "player 2 firing for player 3";
    // The entry does belong to player 3, but the game has only two players, so slot 3 itself is
    // out of range.
    EXPECT_FALSE(netEventAllowed(other, 3, 2)) << "a player beyond those who joined";
    other.entry = PlayerActionEntries[1][ActionFire];
    EXPECT_FALSE(netEventAllowed(other, 1, 2)) << "the host holding player 2's key";
    // With one player nobody has joined as player 2, so the host may hold that player's keys.
    EXPECT_TRUE(netEventAllowed(other, 1, 1));
    NetEvent menu;
    menu.entry = EscEntry;
    menu.scancode = UsbKey::Escape;
    EXPECT_TRUE(netEventAllowed(menu, 1, 3));
    EXPECT_FALSE(netEventAllowed(menu, 2, 3)) << "a joiner in the menus";
    NetEvent typed;
    typed.kind = NetEvent::Typed;
    typed.character = 'a';
    EXPECT_FALSE(netEventAllowed(typed, 3, 3));
    // The entry is player 2's own and would be allowed; the scancode copied from menu is what gets
    // the event refused.
    NetEvent console = menu;
    console.entry = PlayerActionEntries[1][ActionLeft];
    EXPECT_FALSE(netEventAllowed(console, 2, 2)) << "a joiner's event carrying a console key";
}

TEST_F(NetKeys, MovedKeysAreSentAsTheirPlayersEntries) {
    std::vector<std::string> problems;
    applyControlsText("player1 jump = rctrl\n", problems);
    ASSERT_TRUE(problems.empty());
    const std::optional<NetEvent> e = netEventFromLocal(key(UsbKey::RightCtrl), 2, 2);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->entry, PlayerActionEntries[1][ActionJump]);
    // SetUp resets only before the tests of this fixture; this call keeps the moved key from
    // reaching tests outside it.
    resetControls();
}

TEST(NetDataFiles, TheFirstDifferenceIsNamed) {
    // The host's list is the first argument and the joining machine's the second; swapping them
    // would swap "missing" and "not on the host". An empty result means that the lists agree.
    const std::vector<NetDataFile> host = {{"a.pcx", 1}, {"b.s3m", 2}, {"c.txt", 3}};
    EXPECT_EQ(netDataFilesDiffer(host, host), "");
    EXPECT_EQ(netDataFilesDiffer(host, {{"a.pcx", 1}, {"b.s3m", 9}, {"c.txt", 3}}),
              "the data file b.s3m differs from the host's");
    EXPECT_EQ(netDataFilesDiffer(host, {{"a.pcx", 1}, {"c.txt", 3}}),
              "the data file b.s3m is missing on the joining machine");
    // Names decide, not positions: bb.pcx stands where the host has c.txt, yet the extra file is
    // named and c.txt is not reported.
    EXPECT_EQ(netDataFilesDiffer(host, {{"a.pcx", 1}, {"b.s3m", 2}, {"bb.pcx", 5}, {"c.txt", 3}}),
              "the data file bb.pcx is not on the host");
}

TEST(NetOptions, HostAndJoin) {
    // The defaults let a refused row give just its arguments and false, as its other fields are
    // not compared.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        NetOptions::Role role = NetOptions::Alone;
        std::string address = "";
        int port = 0, peers = 0, delay = 0;
    };
    // A bare number is a port with an empty address when hosting, while joining needs host:port.
    // Port 0 is accepted for hosting but not for joining. Left out, peers is 1 and delay is 6;
    // peers of 0 and 3 are both refused.
    const Case cases[] = {
        {{"--host", "0"}, true, NetOptions::Host, "", 0, 1, 6},
        {{"--host", "127.0.0.1:7000", "--peers", "2", "--net-delay", "3"},
         true,
         NetOptions::Host,
         "127.0.0.1",
         7000,
         2,
         3},
        {{"--join", "example.org:7000"}, true, NetOptions::Join, "example.org", 7000, 1, 6},
        {{"--join", "7000"}, false},
        {{"--join", "h:0"}, false},
        {{"--host", ":7000"}, false},
        {{"--host", "70000"}, false},
        {{"--host", "1", "--join", "h:1"}, false},
        {{"--host", "1", "--peers", "3"}, false},
        {{"--host", "1", "--peers", "0"}, false},
        {{"--peers", "2"}, false},
        {{"--join", "h:1", "--port-file", "p"}, false},
        {{"--host", "1", "--net-delay", "0"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The program name goes in before the pointers are taken, because inserting moves the
        // strings and would leave argv pointing at old storage.
        args.insert(args.begin(), "dorvanto");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        PlatformOptions o;
        std::string error;
        const bool ok = parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
        EXPECT_EQ(ok, c.ok) << c.args[0] << " " << c.args.back() << ": " << error;
        if (!ok || !c.ok) continue;
        EXPECT_EQ(o.net.role, c.role);
        EXPECT_EQ(o.net.address, c.address);
        EXPECT_EQ(o.net.port, c.port);
        EXPECT_EQ(o.net.peers, c.peers);
        EXPECT_EQ(o.net.delay, c.delay);
    }
}

}  // namespace

namespace {

// Garbage and damaged messages: the decoder refuses or accepts, never reads outside the packet, and
// whatever it accepts encodes back to the same bytes.
TEST(NetWire, RandomAndDamagedPacketsAreHandledWhole) {
    // A fixed start value makes every run try the same packets, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&]() {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the upper 16 are used.
        return state >> 16;
    };
    const std::vector<NetMessage> kinds = everyKind();
    for (int round = 0; round < 20000; round++) {
        std::vector<uint8_t> bytes;
        if (round % 2) {
            bytes = encodeNetMessage(kinds[next() % kinds.size()]);
            // One to three bytes are overwritten. A byte may get the value it already had, so an
            // accepted packet is not an error here.
            for (int flips = 1 + next() % 3; flips > 0; flips--)
                bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        } else {
            bytes.resize(next() % 64);
            // About one byte in eight is drawn from 0 to 6, so that small values such as
            // believable counts turn up more often than in even noise.
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(next() % 8 == 0 ? next() % 7 : next());
        }
        // A copy of exactly the packet's length, so that ASan sees any read past it.
        std::vector<uint8_t> exact(bytes);
        NetMessage m;
        if (decodeNetMessage(exact.data(), exact.size(), m)) {
            // Acceptance is checked too: a decoder that ignored or corrected a bad byte would
            // encode to something else.
            EXPECT_EQ(encodeNetMessage(m), bytes);
        }
    }
}

}  // namespace
