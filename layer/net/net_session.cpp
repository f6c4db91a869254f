// The star of a network game: those who join connect to the host only, and the host passes each
// joiner's events on to the other. One reliable, ordered ENet channel carries everything.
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
// A peer that answers nothing for this long is gone (ENet's own measure, over its resends).
constexpr uint32_t PeerTimeoutMinMs = 5000;
constexpr uint32_t PeerTimeoutMaxMs = 10000;
// How many resends of one packet ENet may make before that alone counts (as a power of two): far more
// than the few its default allows, which a lossy, late link reaches now and then while the peer is
// there and answering; so only the time without an answer decides.
constexpr uint32_t PeerTimeoutLimit = 1u << 12;
constexpr int LingerMs = 2000;

bool active = false;
// Why the game ended, once it has: every later pump point says so and no more packets count.
bool ended = false;
std::string endedWhy;
// A player whose machine has gone, in a game that plays on without him: his events are empty from
// this pump point on, the same point on every machine (the host says which).
constexpr uint32_t NotGone = 0xFFFFFFFFu;
uint32_t goneFrom[NetMaxPlayers + 1] = {NotGone, NotGone, NotGone, NotGone};
// The last pump point each player's events are there for (the host's view of those who join).
uint32_t lastPoint[NetMaxPlayers + 1] = {};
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
std::map<uint32_t, std::vector<NetEvent>> batches[NetMaxPlayers + 1];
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
    // No machine can have passed a point at or after the delay for which his events never came.
    goneFrom[slot] = std::max(lastPoint[slot] + 1, static_cast<uint32_t>(delay));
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
    // The host speaks for itself and passes the joiners' on; a joiner speaks only for itself.
    if (isHost ? m.slot != fromSlot : (m.slot == mySlot || m.slot > players)) return;
    if (m.point < current || m.point > current + 2u * static_cast<uint32_t>(delay) + 1u) return;
    if (batches[m.slot].count(m.point) || goneAt(m.slot, m.point)) return;
    batches[m.slot][m.point] = m.events;
    lastPoint[m.slot] = std::max(lastPoint[m.slot], m.point);
    if (m.point >= static_cast<uint32_t>(delay))
        theirState(m.slot, m.point - static_cast<uint32_t>(delay), {m.frame, m.hash});
    if (isHost)
        for (int s = 2; s <= players; s++)
            if (s != m.slot) send(peerOf[s], m);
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
            if (from && decodeNetMessage(event.packet->data, event.packet->dataLength, m)) received(from, m);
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

bool haveAll(uint32_t point) {
    if (point < static_cast<uint32_t>(delay)) return true;
    for (int s = 1; s <= players; s++)
        if (!batches[s].count(point) && !goneAt(s, point)) return false;
    return true;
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
    NetMessage mine;
    mine.frame = frame;
    mine.hash = stateHash;
    mine.kind = NetMessage::Inputs;
    mine.slot = static_cast<uint8_t>(mySlot);
    mine.point = current + static_cast<uint32_t>(delay);
    mine.events = std::move(pending);
    pending.clear();
    for (int s = 1; s <= players; s++)
        if (s != mySlot && (isHost || s == 1)) send(peerOf[s], mine);
    enet_host_flush(host);
    batches[mySlot][mine.point] = std::move(mine.events);
    while (!haveAll(current)) {
        if (hostGone) endGame("player 1 has left the game");
        if (ended) return false;
        serviceFor(5);
        if (ended) return false;
        if (whileWaiting) whileWaiting();
    }
    keyEventsBegin();
    for (int s = 1; s <= players; s++) {
        auto it = batches[s].find(current);
        if (it == batches[s].end()) continue;
        for (const NetEvent& e : it->second)
            if (netEventAllowed(e, s, players)) applyNetEvent(e);
        batches[s].erase(it);
    }
    keyEventsEnd();
    current++;
    checkGone();
    return !ended;
}

const std::string& netEndReason() { return endedWhy; }

bool netPlayerGone(int slot) { return active && slot >= 1 && slot <= NetMaxPlayers && goneFrom[slot] < current; }

void netPlayOnWithout(bool (*playsOn)()) { playsOnWithout = playsOn; }

void netStop() {
    if (!host) return;
    active = false;
    int open = 0;
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; p++)
        if (p->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(p, 0);
            open++;
        }
    const auto since = std::chrono::steady_clock::now();
    ENetEvent event;
    while (open > 0 && elapsedMs(since) < LingerMs) {
        if (enet_host_service(host, &event, 50) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) open--;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    enet_host_destroy(host);
    host = nullptr;
    enet_deinitialize();
}
