// The star of a network game: those who join connect to the host only, and the host passes each
// joiner's events on to the other. The key events go unsequenced, each packet with the last few
// pump points' batches and the points its sender has of everybody's, and are sent again until the
// other side has them: a lost packet is covered by the next one, and nothing waits on ENet's resends
// of a reliable packet (which back off to seconds on a lossy link, while the lockstep stands).
// Everything else (who has gone, the end) goes reliable and ordered.
#include "layer/net/net_session.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "layer/keyboard.h"
#include "layer/net/net_data_files.h"
#include "layer/net/net_keys.h"
#include "layer/net/net_test_hooks.h"
#include "layer/net/net_wire.h"
#include "layer/platform.h"

namespace {

constexpr int ConnectTimeoutMs = 10000;
// While the players gather, a peer that answers nothing for this long is gone (ENet's own measure).
constexpr uint32_t PeerTimeoutMinMs = 5000;
constexpr uint32_t PeerTimeoutMaxMs = 10000;
// How many resends of one packet ENet may make before that alone counts (as a power of two): far more
// than the few its default allows, so only the time without an answer decides.
constexpr uint32_t PeerTimeoutLimit = 1u << 12;
// In the game a peer is gone when nothing at all has come from it for this long: every machine sends
// several packets a second however it stands, so at one packet in ten lost a live peer is never
// silent for even a second. ENet's measure counts only answers to its reliable packets, whose resends
// double their wait each time (seven or so in ten seconds): on a late, lossy link those answers now
// and then stay away that long while the peer is there and its packets come, and it would be taken
// for gone. ENet's measure stays, far behind, for a peer that vanished at a moment this machine did
// not look.
constexpr int PeerSilentMs = 6000;
// Before a peer's first word in the game: its window opening and its data loading may take longer.
constexpr int PeerStartingMs = 20000;
constexpr uint32_t PeerBackstopMs = 60000;
// While waiting (and now and then while not), everything the others still lack goes again this often.
constexpr int ResendMs = 20;
// The batches each packet carries before the newest, for the packets lost on the way.
constexpr uint32_t RecentBatches = 8;
// A packet of batches stays within one datagram: ENet would send a longer one in reliable fragments.
constexpr size_t PacketBudget = 1000;
// At the end, how long this machine goes on sending until the others have all it sent, and then
// how long it waits for them to hear that it leaves.
constexpr int FinalSendMs = PeerSilentMs;
constexpr int LingerMs = 2000;

bool active = false;
// Why the game ended, once it has: every later pump point says so and no more packets count.
bool ended = false;
std::string endedWhy;
// A player whose machine has gone, in a game that plays on without him: his events are empty from
// this pump point on, the same point on every machine (the host says which).
constexpr uint32_t NotGone = 0xFFFFFFFFu;
uint32_t goneFrom[NetMaxPlayers + 1] = {NotGone, NotGone, NotGone, NotGone};
bool (*playsOnWithout)() = nullptr;
bool hostGone = false;
bool isHost = false;
ENetHost* host = nullptr;
// By slot (1..3): the peer this machine talks to for that player. A joiner reaches everybody
// through the host.
ENetPeer* peerOf[NetMaxPlayers + 1] = {};
int mySlot = 1;
int players = 1;
uint32_t seed = 0;
int delay = 6;
uint32_t current = 0;
std::vector<NetEvent> pending;
using Clock = std::chrono::steady_clock;
// Every player's batches by pump point: kept until applied here and had by everybody this machine
// sends them to.
std::map<uint32_t, NetBatch> known[NetMaxPlayers + 1];
// For each player, the first pump point whose batch this machine lacks (it has all before).
uint32_t nextPoint[NetMaxPlayers + 1] = {};
// theyHave[peer][player]: the same, as the peer last said of itself.
uint32_t theyHave[NetMaxPlayers + 1][NetMaxPlayers + 1] = {};
Clock::time_point lastHeard[NetMaxPlayers + 1];
bool heardInGame[NetMaxPlayers + 1] = {};
Clock::time_point lastResend;
// The game state at each pump point, this machine's and the others' as they arrive, until compared.
struct StateAt {
    uint32_t frame;
    uint64_t hash;
};
std::map<uint32_t, StateAt> myStates;
std::map<uint32_t, StateAt> theirStates[NetMaxPlayers + 1];

void send(ENetPeer* peer, const NetMessage& message) {
    if (!peer) return;
    const std::vector<uint8_t> bytes = encodeNetMessage(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

int slotOfPeer(ENetPeer* peer) {
    for (int s = 1; s <= NetMaxPlayers; s++)
        if (peerOf[s] == peer) return s;
    return 0;
}

int msSince(Clock::time_point t) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Whether this machine sends player s's batches to the machine of player `to`: the host everybody's
// but his own, those who join only their own, to the host.
bool sendsTo(int to, int s) {
    if (to == mySlot || to > players || s > players || !peerOf[to]) return false;
    return isHost ? s != to : to == 1 && s == mySlot;
}

size_t batchBytes(const NetBatch& b) { return 1 + 7 * b.events.size() + 12; }

// What the machine of player `to` lacks of the batches this machine has: the last few (and, from
// the oldest, as many as fit the packet), with what this machine has of everybody's.
void sendBatches(int to, bool fromOldest) {
    NetMessage m;
    m.kind = NetMessage::Inputs;
    for (int s = 1; s <= NetMaxPlayers; s++) m.have[s - 1] = nextPoint[s];
    size_t budget = PacketBudget;
    for (int s = 1; s <= players; s++) {
        if (!sendsTo(to, s)) continue;
        uint32_t from = theyHave[to][s];
        const uint32_t end = nextPoint[s];
        if (from >= end) continue;
        if (!fromOldest && end - from > RecentBatches) from = end - RecentBatches;
        NetRun run;
        run.slot = static_cast<uint8_t>(s);
        run.first = from;
        for (uint32_t p = from; p < end && run.batches.size() < static_cast<size_t>(NetMaxBatchesPerRun); p++) {
            auto it = known[s].find(p);
            if (it == known[s].end()) break;
            const size_t bytes = batchBytes(it->second);
            if (bytes > budget) break;
            budget -= bytes;
            run.batches.push_back(it->second);
        }
        if (!run.batches.empty()) m.runs.push_back(std::move(run));
    }
    const std::vector<uint8_t> bytes = encodeNetMessage(m);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    if (enet_peer_send(peerOf[to], 0, packet) != 0) enet_packet_destroy(packet);
}

// To everybody this machine talks to.
void sendBatchesToAll(bool fromOldest) {
    for (int s = 1; s <= players; s++)
        if (s != mySlot && peerOf[s] && (isHost || s == 1)) sendBatches(s, fromOldest);
    if (fromOldest) lastResend = Clock::now();
    enet_host_flush(host);
}

void resendIfDue() {
    if (msSince(lastResend) >= ResendMs) sendBatchesToAll(true);
}

// Every other machine hears why, so that the game ends everywhere with the same line. The first
// reason is the one: what follows from it (the others leaving in turn) says nothing new.
void endGame(const std::string& why) {
    if (ended) return;
    ended = true;
    endedWhy = why;
    NetMessage end;
    end.kind = NetMessage::End;
    end.reason = why;
    for (int s = 1; s <= NetMaxPlayers; s++)
        if (s != mySlot && peerOf[s] && (isHost || s == 1)) send(peerOf[s], end);
    if (host) enet_host_flush(host);
    fprintf(stderr, "network game ended: %s\n", why.c_str());
    fflush(stderr);
}

bool goneAt(int slot, uint32_t point) { return goneFrom[slot] <= point; }

// The host: a joiner's machine has gone. His events stop after the last point the host has (and has
// passed on, in order, before this word), so every machine still there leaves him out from the same
// point on; whether the game plays on without him is the game's to say, there.
void joinerGone(int slot) {
    if (goneFrom[slot] != NotGone) return;
    // No machine can have passed a point at or after the delay for which his events never came; the
    // host passes on all he sent before it, in order, and nothing after.
    goneFrom[slot] = std::max(nextPoint[slot], static_cast<uint32_t>(delay));
    known[slot].erase(known[slot].lower_bound(goneFrom[slot]), known[slot].end());
    NetMessage left;
    left.kind = NetMessage::Left;
    left.slot = static_cast<uint8_t>(slot);
    left.point = goneFrom[slot];
    for (int s = 2; s <= players; s++)
        if (s != slot) send(peerOf[s], left);
}

void compareStates(const StateAt& mine, const StateAt& theirs) {
    if (mine.hash == theirs.hash && mine.frame == theirs.frame) return;
    // The earlier of the two frames, so that every machine names the same one.
    const uint32_t frame = std::min(mine.frame, theirs.frame);
    endGame("the machines' games went apart at frame " + std::to_string(frame));
}

// A peer's state at a point: compared now, or kept until this machine gets there.
void theirState(int slot, uint32_t point, const StateAt& state) {
    auto mine = myStates.find(point);
    if (mine != myStates.end()) {
        compareStates(mine->second, state);
    } else {
        theirStates[slot][point] = state;
    }
}

// Events for a point still to come, from the player they belong to; anything else is dropped.
void received(int fromSlot, const NetMessage& m) {
    if (ended) return;
    if (m.kind == NetMessage::End) {
        endGame(m.reason.empty() ? "a player ended it" : m.reason);
        return;
    }
    // Only the host tells who has gone, never about itself or this machine, and never for a point
    // already passed.
    if (m.kind == NetMessage::Left) {
        if (!isHost && fromSlot == 1 && m.slot >= 2 && m.slot <= players && m.slot != mySlot && m.point >= current &&
            goneFrom[m.slot] == NotGone)
            goneFrom[m.slot] = m.point;
        return;
    }
    if (m.kind != NetMessage::Inputs) return;
    // What the peer has: this machine sends it no more of that.
    for (int s = 1; s <= NetMaxPlayers; s++)
        theyHave[fromSlot][s] = std::max(theyHave[fromSlot][s], std::min(m.have[s - 1], nextPoint[s]));
    bool more[NetMaxPlayers + 1] = {};
    for (const NetRun& run : m.runs) {
        const int s = run.slot;
        // The host speaks for itself and passes the joiners' on; a joiner speaks only for itself.
        if (s > players || (isHost ? s != fromSlot : s == mySlot)) continue;
        for (size_t i = 0; i < run.batches.size(); i++) {
            const uint32_t point = run.first + static_cast<uint32_t>(i);
            // Each point's batch counts once: the first copy that comes.
            if (point < nextPoint[s] || point > current + 2u * static_cast<uint32_t>(delay) + 1u) continue;
            if (goneAt(s, point) || known[s].count(point)) continue;
            const NetBatch& b = run.batches[i];
            known[s][point] = b;
            if (point >= static_cast<uint32_t>(delay))
                theirState(s, point - static_cast<uint32_t>(delay), {b.frame, b.hash});
        }
        const uint32_t before = nextPoint[s];
        while (known[s].count(nextPoint[s])) nextPoint[s]++;
        more[s] = nextPoint[s] != before;
    }
    // The host passes what came on at once, so that it is no later for going by way of him.
    if (isHost)
        for (int to = 2; to <= players; to++) {
            bool any = false;
            for (int s = 2; s <= players; s++) any = any || (more[s] && sendsTo(to, s));
            if (any) sendBatches(to, false);
        }
}

void handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // The game has begun: nobody else comes in.
            if (!slotOfPeer(event.peer)) {
                NetMessage refuse;
                refuse.kind = NetMessage::Refuse;
                refuse.reason = "the game has already started";
                send(event.peer, refuse);
                enet_peer_disconnect_later(event.peer, 0);
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            NetMessage m;
            const int from = slotOfPeer(event.peer);
            if (from && decodeNetMessage(event.packet->data, event.packet->dataLength, m)) {
                lastHeard[from] = Clock::now();
                heardInGame[from] = true;
                received(from, m);
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const int from = slotOfPeer(event.peer);
            if (!from) break;
            // Without the host a joiner hears nobody: its game goes on only as far as the events it
            // has (the host may just have reached the end of its run, as this machine is about to).
            if (!isHost) {
                for (int s = 1; s <= NetMaxPlayers; s++) peerOf[s] = nullptr;
                hostGone = true;
                break;
            }
            peerOf[from] = nullptr;
            joinerGone(from);
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
}

void serviceFor(int ms) {
    ENetEvent event;
    if (enet_host_service(host, &event, static_cast<enet_uint32>(ms)) > 0) {
        handle(event);
        while (enet_host_check_events(host, &event) > 0) handle(event);
    }
}

void drain() {
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) handle(event);
}

// A peer silent for too long has gone, as if it had said so; it hears that this machine lets go.
// Called right after taking in all that has come, so that this machine's own standing still (a busy
// processor, a stopped process) never counts against the others.
void checkSilence() {
    for (int s = 1; s <= players; s++) {
        if (s == mySlot || !peerOf[s] || (!isHost && s != 1)) continue;
        if (msSince(lastHeard[s]) < (heardInGame[s] ? PeerSilentMs : PeerStartingMs)) continue;
        ENetPeer* peer = peerOf[s];
        if (isHost) {
            peerOf[s] = nullptr;
            joinerGone(s);
        } else {
            for (int t = 1; t <= NetMaxPlayers; t++) peerOf[t] = nullptr;
            hostGone = true;
        }
        enet_peer_disconnect_now(peer, 0);
    }
}

bool haveAll(uint32_t point) {
    if (point < static_cast<uint32_t>(delay)) return true;
    for (int s = 1; s <= players; s++)
        if (!known[s].count(point) && !goneAt(s, point)) return false;
    return true;
}

// What nobody needs any more: applied here, and had by everybody this machine sends it to.
void forget() {
    for (int s = 1; s <= players; s++) {
        uint32_t keepFrom = current;
        for (int to = 1; to <= players; to++)
            if (sendsTo(to, s)) keepFrom = std::min(keepFrom, theyHave[to][s]);
        known[s].erase(known[s].begin(), known[s].lower_bound(keepFrom));
    }
}

// From here on the game is played: the peers are watched by what comes from them, and ENet sends
// the unsequenced packets without holding any back for a late round trip.
void startWatching() {
    for (int s = 0; s <= NetMaxPlayers; s++) {
        nextPoint[s] = static_cast<uint32_t>(delay);
        for (int t = 0; t <= NetMaxPlayers; t++) theyHave[s][t] = static_cast<uint32_t>(delay);
        lastHeard[s] = Clock::now();
    }
    lastResend = Clock::now();
    for (int s = 1; s <= NetMaxPlayers; s++) {
        if (!peerOf[s] || s == mySlot || (!isHost && s != 1)) continue;
        enet_peer_timeout(peerOf[s], PeerTimeoutLimit, PeerBackstopMs, PeerBackstopMs);
        enet_peer_throttle_configure(peerOf[s], ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
    }
}

// Whether the game plays on without those who have gone: asked at every pump point after they went,
// the same on every machine; the first "no" ends it.
void checkGone() {
    for (int s = 1; s <= players; s++) {
        if (!goneAt(s, current - 1)) continue;
        if (!playsOnWithout || !playsOnWithout()) {
            endGame("player " + std::to_string(s) + " has left the game");
            return;
        }
        if (goneFrom[s] == current - 1) {
            fprintf(stderr, "player %d has left the game; the others play on without him\n", s);
            fflush(stderr);
        }
    }
}

bool openHost(ENetAddress* address, size_t peerCount, std::string& error) {
    host = enet_host_create(address, peerCount, 1, 0, 0);
    if (!host) {
        error = address ? "cannot listen on port " + std::to_string(address->port) : "cannot open a network socket";
        return false;
    }
    return true;
}

uint32_t elapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

bool writePortFile(const std::string& path, int port, std::string& error) {
    const std::string temporary = path + ".part";
    FILE* f = fopen(temporary.c_str(), "w");
    if (!f || fprintf(f, "%d\n", port) < 0 || fclose(f) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write the port file '" + path + "'";
        return false;
    }
    return true;
}

std::string refusal(const NetMessage& hello, const std::vector<NetDataFile>& files) {
    if (hello.kind != NetMessage::Hello) return "that is not a player of this game";
    const std::string version = netHandshakeVersion();
    if (hello.protocol != NetProtocol || hello.version != version)
        return "program version " + hello.version + " joining, " + version + " on the host";
    return netDataFilesDiffer(files, hello.dataFiles);
}

bool startHost(const NetOptions& o, bool hasSeed, uint32_t wantedSeed, std::string& error) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(o.port);
    if (!o.address.empty() && enet_address_set_host(&address, o.address.c_str()) != 0) {
        error = "unknown address '" + o.address + "'";
        return false;
    }
    // One place more than the players, so that one too many hears why it was refused.
    if (!openHost(&address, static_cast<size_t>(o.peers) + 1, error)) return false;
    ENetAddress bound{};
    const int port = enet_socket_get_address(host->socket, &bound) == 0 ? bound.port : o.port;
    if (!o.portFile.empty() && !writePortFile(o.portFile, port, error)) return false;
    printf("Waiting on port %d for %d more player%s to join.\n", port, o.peers, o.peers == 1 ? "" : "s");
    fflush(stdout);
    const std::vector<NetDataFile> files = localNetDataFiles();
    std::vector<ENetPeer*> joined;
    while (static_cast<int>(joined.size()) < o.peers) {
        ENetEvent event;
        if (enet_host_service(host, &event, 200) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            enet_peer_timeout(event.peer, PeerTimeoutLimit, PeerTimeoutMinMs, PeerTimeoutMaxMs);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            std::erase(joined, event.peer);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            NetMessage hello;
            const bool decoded = decodeNetMessage(event.packet->data, event.packet->dataLength, hello);
            enet_packet_destroy(event.packet);
            if (std::find(joined.begin(), joined.end(), event.peer) != joined.end()) continue;
            const std::string why = decoded ? refusal(hello, files) : "that is not a player of this game";
            if (why.empty()) {
                joined.push_back(event.peer);
                printf("Player %d has joined.\n", static_cast<int>(joined.size()) + 1);
                fflush(stdout);
                continue;
            }
            fprintf(stderr, "refused a player: %s\n", why.c_str());
            NetMessage refuse;
            refuse.kind = NetMessage::Refuse;
            refuse.reason = why;
            send(event.peer, refuse);
            enet_peer_disconnect_later(event.peer, 0);
        }
    }
    isHost = true;
    mySlot = 1;
    players = o.peers + 1;
    seed = hasSeed ? wantedSeed : static_cast<uint32_t>(time(nullptr));
    delay = o.delay;
    for (int i = 0; i < o.peers; i++) {
        peerOf[i + 2] = joined[static_cast<size_t>(i)];
        NetMessage welcome;
        welcome.kind = NetMessage::Welcome;
        welcome.slot = static_cast<uint8_t>(i + 2);
        welcome.players = static_cast<uint8_t>(players);
        welcome.seed = seed;
        welcome.delay = static_cast<uint16_t>(delay);
        send(peerOf[i + 2], welcome);
    }
    enet_host_flush(host);
    return true;
}

bool startJoin(const NetOptions& o, std::string& error) {
    const std::string where = o.address + ":" + std::to_string(o.port);
    ENetAddress address{};
    if (enet_address_set_host(&address, o.address.c_str()) != 0) {
        error = "unknown host '" + o.address + "'";
        return false;
    }
    address.port = static_cast<enet_uint16>(o.port);
    if (!openHost(nullptr, 1, error)) return false;
    ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
    if (!peer) {
        error = "cannot connect to " + where;
        return false;
    }
    ENetEvent event;
    const auto since = std::chrono::steady_clock::now();
    bool connected = false;
    while (!connected && elapsedMs(since) < ConnectTimeoutMs) {
        if (enet_host_service(host, &event, 200) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
        }
    }
    if (!connected) {
        error = "no game is waiting at " + where;
        return false;
    }
    enet_peer_timeout(peer, PeerTimeoutLimit, PeerTimeoutMinMs, PeerTimeoutMaxMs);
    NetMessage hello;
    hello.kind = NetMessage::Hello;
    hello.version = netHandshakeVersion();
    hello.dataFiles = localNetDataFiles();
    send(peer, hello);
    printf("Joined the game at %s; waiting for the others.\n", where.c_str());
    fflush(stdout);
    for (;;) {
        if (enet_host_service(host, &event, 200) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            error = "the host at " + where + " closed the connection";
            return false;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        NetMessage m;
        const bool decoded = decodeNetMessage(event.packet->data, event.packet->dataLength, m);
        enet_packet_destroy(event.packet);
        if (!decoded) continue;
        if (m.kind == NetMessage::Refuse) {
            error = "refused by the host: " + m.reason;
            return false;
        }
        if (m.kind == NetMessage::Welcome) {
            mySlot = m.slot;
            players = m.players;
            seed = m.seed;
            delay = m.delay;
            for (int s = 1; s <= players; s++)
                if (s != mySlot) peerOf[s] = peer;
            return true;
        }
    }
}

}  // namespace

bool netStart(const NetOptions& o, bool hasSeed, uint32_t wantedSeed, std::string& error) {
    if (o.role == NetOptions::Alone) return true;
    if (enet_initialize() != 0) {
        error = "cannot start the network";
        return false;
    }
    const bool ok = o.role == NetOptions::Host ? startHost(o, hasSeed, wantedSeed, error) : startJoin(o, error);
    if (!ok) {
        if (host) enet_host_flush(host);
        return false;
    }
    active = true;
    startWatching();
    printf("Network game: you are player %d of %d.\n", mySlot, players);
    fflush(stdout);
    return true;
}

bool netActive() { return active; }
int netSlot() { return mySlot; }
int netPlayers() { return players; }
uint32_t netSeed() { return seed; }

void netLocalEvent(const InputEvent& event) {
    if (!active) return;
    std::optional<NetEvent> e = netEventFromLocal(event, mySlot, players);
    if (e && pending.size() < static_cast<size_t>(NetMaxEventsPerPoint)) pending.push_back(*e);
}

bool netPumpPoint(void (*whileWaiting)(), uint32_t frame, uint64_t stateHash) {
    if (!active) return true;
    drain();
    if (ended) return false;
    const StateAt state{frame, stateHash};
    myStates[current] = state;
    for (int s = 1; s <= players; s++) {
        auto it = theirStates[s].find(current);
        if (it == theirStates[s].end()) continue;
        compareStates(state, it->second);
        theirStates[s].erase(it);
    }
    if (ended) return false;
    // The others are at most the delay behind: older states have been compared.
    const uint32_t keep = 2u * static_cast<uint32_t>(delay) + 2u;
    if (current > keep) myStates.erase(myStates.begin(), myStates.lower_bound(current - keep));
    NetBatch mine;
    mine.frame = frame;
    mine.hash = stateHash;
    mine.events = std::move(pending);
    pending.clear();
    const uint32_t point = current + static_cast<uint32_t>(delay);
    known[mySlot][point] = std::move(mine);
    nextPoint[mySlot] = point + 1;
    sendBatchesToAll(msSince(lastResend) >= ResendMs);
    while (!haveAll(current)) {
        if (hostGone) endGame("player 1 has left the game");
        if (ended) return false;
        serviceFor(2);
        if (ended) return false;
        checkSilence();
        resendIfDue();
        if (whileWaiting) whileWaiting();
    }
    checkSilence();
    keyEventsBegin();
    for (int s = 1; s <= players; s++) {
        auto it = known[s].find(current);
        if (it == known[s].end() || goneAt(s, current)) continue;
        for (const NetEvent& e : it->second.events)
            if (netEventAllowed(e, s, players)) applyNetEvent(e);
    }
    keyEventsEnd();
    current++;
    forget();
    checkGone();
    return !ended;
}

const std::string& netEndReason() { return endedWhy; }

bool netPlayerGone(int slot) { return active && slot >= 1 && slot <= NetMaxPlayers && goneFrom[slot] < current; }

void netPlayOnWithout(bool (*playsOn)()) { playsOnWithout = playsOn; }

// Whether every machine still there has all this machine sent it.
bool allHad() {
    for (int to = 1; to <= players; to++)
        for (int s = 1; s <= players; s++)
            if (sendsTo(to, s) && theyHave[to][s] < nextPoint[s]) return false;
    return true;
}

void netStop() {
    if (!host) return;
    // The others may still need this machine's last batches (and, from the host, the others'): they
    // go again until had, as long as the others answer.
    if (active && !ended) {
        const auto since = Clock::now();
        while (!allHad() && msSince(since) < FinalSendMs) {
            resendIfDue();
            serviceFor(2);
            checkSilence();
        }
    }
    active = false;
    int open = 0;
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; p++)
        if (p->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(p, 0);
            open++;
        }
    const auto since = Clock::now();
    ENetEvent event;
    while (open > 0 && msSince(since) < LingerMs) {
        if (enet_host_service(host, &event, 50) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) open--;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    enet_host_destroy(host);
    host = nullptr;
    enet_deinitialize();
}
