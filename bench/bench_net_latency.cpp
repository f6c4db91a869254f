// How much later a key acts in a network game than it would alone: one machine of a game of two,
// paced as the game paces its pump points (two a frame), pressing a key now and then and timing how
// many pump points and milliseconds pass until its own key state shows it. bench/net-latency.sh runs
// a host and a joiner of these, directly and through the test relay.
//   bench_net_latency host PORT_FILE [DELAY] [POINTS]
//   bench_net_latency join ADDRESS:PORT [POINTS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "layer/controls.h"
#include "layer/key_events.h"
#include "layer/keyboard.h"
#include "layer/net/net_session.h"
#include "layer/usb_keys.h"

namespace {

using Clock = std::chrono::steady_clock;

// A frame of play at its usual speed (speed 1: 2 ms of wait and 12 of frame cost), two pump points.
constexpr std::chrono::microseconds PointPace{7000};
constexpr int PressEvery = 40;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

[[noreturn]] void usage() {
    fputs("usage: bench_net_latency host PORT_FILE [DELAY] [POINTS] | join ADDRESS:PORT [POINTS]\n", stderr);
    exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) usage();
    const std::string role = argv[1];
    NetOptions o;
    int points = 1200;
    if (role == "host") {
        o.role = NetOptions::Host;
        o.address = "127.0.0.1";
        o.portFile = argv[2];
        if (argc > 3) o.delay = atoi(argv[3]);
        if (argc > 4) points = atoi(argv[4]);
    } else if (role == "join") {
        o.role = NetOptions::Join;
        const std::string where = argv[2];
        const size_t colon = where.rfind(':');
        if (colon == std::string::npos) usage();
        o.address = where.substr(0, colon);
        o.port = atoi(where.c_str() + colon + 1);
        if (argc > 3) points = atoi(argv[3]);
    } else {
        usage();
    }
    if (o.delay < 1 || points < PressEvery) usage();
    std::string error;
    if (!netStart(o, true, 1, error)) {
        fprintf(stderr, "bench_net_latency: %s\n", error.c_str());
        return 1;
    }
    resetControls();
    installKeyboard();
    captureInputEvents(netLocalEvent);
    // This machine's player's left key, as its own key state holds it.
    const uint8_t entry = PlayerActionEntries[netSlot() - 1][ActionLeft];
    std::vector<int> pointsTaken;
    std::vector<double> msTaken;
    bool down = false;
    int pressedAt = -1;
    Clock::time_point pressTime;
    const Clock::time_point start = Clock::now();
    for (int p = 0; p < points; p++) {
        std::this_thread::sleep_until(start + p * PointPace);
        if (p % PressEvery == 0 && pressedAt < 0) {
            InputEvent e;
            e.kind = down ? InputEvent::KeyUp : InputEvent::KeyDown;
            e.scancode = UsbKey::Left;
            applyInputEvent(e);
            down = !down;
            pressedAt = p;
            pressTime = Clock::now();
        }
        if (!netPumpPoint(nullptr, static_cast<uint32_t>(p), 0)) {
            fprintf(stderr, "bench_net_latency: the game ended: %s\n", netEndReason().c_str());
            return 1;
        }
        keyStateLooked();
        if (pressedAt >= 0 && (KeyState[entry] != 0) == down) {
            // Alone, a key pressed before a pump point acts in it: what is counted is the wait beyond.
            pointsTaken.push_back(p - pressedAt);
            msTaken.push_back(msSince(pressTime));
            pressedAt = -1;
        }
    }
    const double behind = msSince(start) - points * std::chrono::duration<double, std::milli>(PointPace).count();
    netStop();
    if (msTaken.empty()) {
        fputs("bench_net_latency: no key came through\n", stderr);
        return 1;
    }
    std::sort(pointsTaken.begin(), pointsTaken.end());
    std::sort(msTaken.begin(), msTaken.end());
    const size_t n = msTaken.size();
    printf(
        "player %d: %zu keys, each %d pump points later than alone (median), %.1f ms later (median), %.1f ms "
        "at 90 %%, %.1f ms most; the game fell %.0f ms behind its pace\n",
        netSlot(), n, pointsTaken[n / 2], msTaken[n / 2], msTaken[n * 9 / 10], msTaken[n - 1], std::max(behind, 0.0));
    return 0;
}
