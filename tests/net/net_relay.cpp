// A bad network on the loopback, for the tests of network games: those who join send to this relay
// instead of the host, and it passes every datagram on late (a delay with jitter, so they also come
// out of order) or not at all (a share dropped), by a seeded random generator.
//   net_relay --to HOST:PORT --port-file FILE [--delay MS] [--jitter MS] [--drop PERCENT] [--seed N]
// Each one who joins gets a socket of its own towards the host, so that the host tells them apart.
// It runs until a signal ends it (or a minute without a datagram), and then says how many it passed
// and dropped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int IdleExitMs = 60000;

volatile sig_atomic_t stopSeen = 0;
void onStop(int) { stopSeen = 1; }

struct Options {
    sockaddr_in target{};
    std::string portFile;
    int delayMs = 50;
    int jitterMs = 20;
    int dropPercent = 10;
    uint64_t seed = 1;
};

[[noreturn]] void usage() {
    fputs(
        "usage: net_relay --to HOST:PORT --port-file FILE [--delay MS] [--jitter MS] [--drop PERCENT] "
        "[--seed N]\n",
        stderr);
    exit(2);
}

[[noreturn]] void fail(const std::string& what) {
    fprintf(stderr, "net_relay: %s: %s\n", what.c_str(), strerror(errno));
    exit(1);
}

bool number(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    out = strtol(text, &end, 10);
    return errno == 0 && end != text && *end == 0 && out >= low && out <= high;
}

Options parse(int argc, char** argv) {
    Options o;
    bool haveTarget = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (i + 1 >= argc) usage();
        const char* v = argv[++i];
        long n = 0;
        if (a == "--to") {
            const char* colon = strrchr(v, ':');
            if (!colon || !number(colon + 1, 1, 65535, n)) usage();
            o.target.sin_family = AF_INET;
            o.target.sin_port = htons(static_cast<uint16_t>(n));
            if (inet_pton(AF_INET, std::string(v, colon).c_str(), &o.target.sin_addr) != 1) usage();
            haveTarget = true;
        } else if (a == "--port-file") {
            o.portFile = v;
        } else if (a == "--delay" && number(v, 0, 10000, n)) {
            o.delayMs = static_cast<int>(n);
        } else if (a == "--jitter" && number(v, 0, 10000, n)) {
            o.jitterMs = static_cast<int>(n);
        } else if (a == "--drop" && number(v, 0, 100, n)) {
            o.dropPercent = static_cast<int>(n);
        } else if (a == "--seed" && number(v, 0, 0x7FFFFFFF, n)) {
            o.seed = static_cast<uint64_t>(n);
        } else {
            usage();
        }
    }
    if (!haveTarget || o.portFile.empty() || o.jitterMs > o.delayMs) usage();
    return o;
}

// splitmix64: the same seed, the same fates for the datagrams in the order they come.
uint64_t nextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int openSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) fail("socket");
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) fail("bind");
    return fd;
}

struct Pending {
    int64_t dueMs;
    int fd;
    sockaddr_in to;
    std::vector<uint8_t> bytes;
};

// A joiner, by its address: the socket that speaks for it to the host.
struct Client {
    sockaddr_in address;
    int fd;
};

uint64_t key(const sockaddr_in& a) { return (static_cast<uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port; }

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);

    const int front = openSocket();
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(front, reinterpret_cast<sockaddr*>(&bound), &length) != 0) fail("getsockname");
    // Written whole, then renamed into place: whoever waits for the file reads a complete port.
    const std::string part = o.portFile + ".part";
    FILE* f = fopen(part.c_str(), "w");
    if (!f || fprintf(f, "%d\n", ntohs(bound.sin_port)) < 0 || fclose(f) != 0 ||
        rename(part.c_str(), o.portFile.c_str()) != 0)
        fail("cannot write " + o.portFile);

    uint64_t random = o.seed;
    std::map<uint64_t, Client> clients;
    std::vector<Pending> pending;
    long passed = 0, dropped = 0;
    int64_t lastSeen = nowMs();
    std::vector<uint8_t> buffer(65536);

    auto schedule = [&](int fd, const sockaddr_in& to, const uint8_t* bytes, size_t n) {
        const uint64_t r = nextRandom(random);
        if (static_cast<int>(r % 100) < o.dropPercent) {
            dropped++;
            return;
        }
        const int spread = 2 * o.jitterMs + 1;
        const int64_t delay = o.delayMs - o.jitterMs + static_cast<int64_t>((r >> 8) % static_cast<uint64_t>(spread));
        pending.push_back({nowMs() + delay, fd, to, std::vector<uint8_t>(bytes, bytes + n)});
    };

    while (!stopSeen) {
        const int64_t now = nowMs();
        if (now - lastSeen > IdleExitMs) break;
        // Due datagrams go out in the order of their time, which is not the order they came in.
        for (size_t i = 0; i < pending.size();) {
            if (pending[i].dueMs > now) {
                i++;
                continue;
            }
            const Pending& p = pending[i];
            sendto(p.fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
            passed++;
            pending.erase(pending.begin() + static_cast<long>(i));
        }
        int64_t wait = 1000;
        for (const Pending& p : pending) wait = std::min<int64_t>(wait, p.dueMs - now);
        std::vector<pollfd> fds{{front, POLLIN, 0}};
        std::vector<const Client*> owners{nullptr};
        for (const auto& [k, c] : clients) {
            fds.push_back({c.fd, POLLIN, 0});
            owners.push_back(&c);
        }
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(wait, 0)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        for (size_t i = 0; i < fds.size(); i++) {
            if (!(fds[i].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0) continue;
            lastSeen = nowMs();
            if (i == 0) {
                auto it = clients.find(key(from));
                if (it == clients.end()) it = clients.emplace(key(from), Client{from, openSocket()}).first;
                schedule(it->second.fd, o.target, buffer.data(), static_cast<size_t>(n));
            } else {
                schedule(front, owners[i]->address, buffer.data(), static_cast<size_t>(n));
            }
        }
    }
    fprintf(stderr, "net_relay: passed %ld, dropped %ld\n", passed, dropped);
    return 0;
}
