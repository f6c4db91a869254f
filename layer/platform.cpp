// The platform core shared by both back ends: start-up from the command line, pump points, the
// key script, screenshots, --until, the exit hooks and the one way out.
#include "layer/platform.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layer/backend.h"
#include "layer/controls.h"
#include "layer/harness/key_script.h"
#include "layer/harness/options.h"
#include "layer/harness/png_shot.h"
#include "layer/harness/terminal.h"
#include "layer/key_events.h"
#include "layer/key_map.h"
#include "layer/keyboard.h"
#include "layer/net/net_session.h"
#include "layer/net/net_state_hash.h"
#include "layer/net/net_test_hooks.h"
#include "layer/palette.h"
#include "layer/pause.h"
#include "layer/sound_kit.h"
#include "layer/video.h"

#ifndef DORVANTO_VERSION
#define DORVANTO_VERSION "0"
#endif

namespace {

PlatformOptions options;
// Until platformStart picks one, the headless back end serves (the tests of single functions).
const PlatformBackend* backend = &HeadlessBackend;
FILE* traceFile = nullptr;
std::vector<KeyScriptEvent> script;
size_t nextScriptEvent = 0;
bool scriptShiftDown[2] = {false, false};
size_t nextShot = 0;
// A screenshot that was asked for and not written makes the run a failure, whatever else ended it.
bool shotMissing = false;
std::vector<void (*)()> exitHooks;
bool exiting = false;
volatile sig_atomic_t signalSeen = 0;
constexpr uint32_t HeadlessLimitMs = 3600u * 1000u;
bool headlessLimit = false;
// The game's clock is the platform's less the time it stood paused.
uint32_t pausedTotal = 0;
// Frames shown: a network game names the frame at which the machines went apart.
uint32_t framesShown = 0;

// The first signal asks for the clean way out at the next pump point; a second one, while the first
// is still waiting (a program stuck outside any pump point), ends it at once.
void onSignal(int signalNumber) {
    if (signalSeen) {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    signalSeen = signalNumber;
}

std::string programName(const char* argv0) {
    std::string name = argv0 ? argv0 : "dorvanto";
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

[[noreturn]] void usageError(const std::string& name, const std::string& message) {
    fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
    exit(2);
}

void deliverScript(uint32_t now) {
    while (nextScriptEvent < script.size() && script[nextScriptEvent].atMs <= now) {
        const KeyScriptEvent& e = script[nextScriptEvent++];
        const int shiftIndex = e.scancode == scancodeForKeyName("lshift")   ? 0
                               : e.scancode == scancodeForKeyName("rshift") ? 1
                                                                            : -1;
        if (e.other) {
            applyInputEvent(e.event);
            continue;
        }
        if (shiftIndex >= 0) scriptShiftDown[shiftIndex] = e.down;
        InputEvent event;
        event.kind = e.down ? InputEvent::KeyDown : InputEvent::KeyUp;
        event.scancode = e.scancode;
        event.character = e.character;
        if (e.down && event.character < 0 && e.scancode >= 0)
            event.character = characterForScancode(e.scancode, scriptShiftDown[0] || scriptShiftDown[1]);
        applyInputEvent(event);
    }
}

void takeShots(uint32_t now) {
    while (nextShot < options.shots.size() && options.shots[nextShot].atMs <= now) {
        const ShotRequest& shot = options.shots[nextShot++];
        if (!writePngShot(shot.fileName.c_str(), Screen, colourRegisters())) {
            fprintf(stderr, "cannot write screenshot %s\n", shot.fileName.c_str());
            shotMissing = true;
        }
    }
}

// The next moment at which something scheduled happens, so that a long wait stops there.
uint32_t nextScheduled(uint32_t now) {
    uint32_t next = 0xFFFFFFFFu;
    if (nextScriptEvent < script.size()) next = std::min(next, script[nextScriptEvent].atMs);
    if (nextShot < options.shots.size()) next = std::min(next, options.shots[nextShot].atMs);
    if (options.hasUntil) next = std::min(next, options.untilMs);
    if (headlessLimit) next = std::min(next, HeadlessLimitMs);
    return next > now ? next : now;
}

// The window's events and the key script's, bracketed so that a tap between two looks is kept.
// In a network game they are only gathered here: they take effect at a pump point of the game.
void handleEvents() {
    const bool now = !netActive();
    if (now) keyEventsBegin();
    backend->pollEvents();
    deliverScript(backend->millis());
    if (now) keyEventsEnd();
}

// Signals, the scheduled shots and the scheduled end; all on the platform's clock, which goes on
// while the game is paused (the key script's times are on it too).
void checkSchedule() {
    const uint32_t now = backend->millis();
    if (!exiting) {
        if (signalSeen) platformExit(128 + signalSeen);
        takeShots(now);
        if (options.hasUntil && now >= options.untilMs) platformExit(3);
        if (headlessLimit && now >= HeadlessLimitMs) {
            fprintf(stderr, "headless run ended after an hour of its clock (no --until given)\n");
            platformExit(3);
        }
    }
}

// While paused the game stands still here: its clock does not move, the music holds, presses are
// dropped; the window says so over the picture. Returns whether it stood still.
bool standStill() {
    // One machine standing still would stop all of a network game: it has no pause.
    if (!gamePaused() || exiting || netActive()) return false;
    const uint32_t since = backend->millis();
    backend->pauseChanged(true);
    while (gamePaused() && !exiting) {
        backend->presentIfDue();
        const uint32_t now = backend->millis();
        // Headless: straight to the next scheduled moment; the window: short sleeps, events between.
        // (The window's pass sleeps a few milliseconds at most, whatever it is asked.)
        const uint32_t untilNext = std::clamp<uint32_t>(nextScheduled(now) - now, 1u, 0x7FFFFFFFu);
        backend->pass(static_cast<int>(untilNext));
        handleEvents();
        checkSchedule();
    }
    pausedTotal += backend->millis() - since;
    backend->pauseChanged(false);
    return true;
}

// A pump point: events, signals, the scheduled shots and end, the pause, and the display. Returns
// whether the game stood paused in it.
bool pumpPoint() {
    handleEvents();
    checkSchedule();
    const bool stood = standStill();
    backend->presentIfDue();
    return stood;
}

// While a network game waits for the others: the window stays alive, signals and --until act.
void whileNetWaits() {
    handleEvents();
    checkSchedule();
    backend->presentIfDue();
}

// The game's own pump points (a poll, the start of a wait), the same on every machine of a network
// game, unlike the ones inside a wait: there everybody's key events take effect. When the network
// game has ended, this machine's keys act at once again, and nothing the others held stays down.
void goOnAlone() {
    netStop();
    captureInputEvents(nullptr);
    keyboardForgetAll();
    consoleInputClear();
}

void gamePumpPoint() {
    if (exiting || !netActive()) return;
    netTestDesync(framesShown);
    if (netPumpPoint(whileNetWaits, framesShown, netGameStateHash())) return;
    goOnAlone();
    throw NetworkGameEnded{};
}

}  // namespace

void platformStart(int argc, char** argv, const PlatformBackends& backends) {
    const std::string name = programName(argc > 0 ? argv[0] : nullptr);
    std::string error;
    PlatformOptions parsed;
    if (!parseOptions(argc, argv, parsed, error)) usageError(name, error);
    if (parsed.help) {
        fputs(optionsHelpText(), stdout);
        exit(0);
    }
    if (parsed.version) {
        printf("Dorvanto %s\n", DORVANTO_VERSION);
        exit(0);
    }
    if (!parsed.headless && !backends.window) usageError(name, "this program runs only with --headless");
    std::vector<KeyScriptEvent> events;
    if (!parsed.keysFile.empty()) {
        std::ifstream in(parsed.keysFile, std::ios::binary);
        if (!in) usageError(name, "cannot read key script '" + parsed.keysFile + "'");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int badLine = 0;
        std::string reason;
        if (!parseKeyScript(text, events, badLine, reason))
            usageError(name, parsed.keysFile + ":" + std::to_string(badLine) + ": " + reason);
    }
    FILE* trace = nullptr;
    if (!parsed.traceFile.empty()) {
        trace = fopen(parsed.traceFile.c_str(), "w");
        if (!trace) usageError(name, "cannot write trace file '" + parsed.traceFile + "'");
    }
    if (!parsed.audioOutFile.empty()) {
        FILE* probe = fopen(parsed.audioOutFile.c_str(), "wb");
        if (!probe) usageError(name, "cannot write audio file '" + parsed.audioOutFile + "'");
        fclose(probe);
    }
    std::stable_sort(parsed.shots.begin(), parsed.shots.end(),
                     [](const ShotRequest& a, const ShotRequest& b) { return a.atMs < b.atMs; });

    // A headless run with nothing to end it would wait for keys forever at full speed; an hour of
    // its clock is far beyond any scripted run.
    headlessLimit = parsed.headless && !parsed.hasUntil;
    options = parsed;
    loadControlsFile(name.c_str());
    // Before the window and the signal handlers: while waiting for the others, Ctrl+C simply ends.
    if (!netStart(options.net, options.hasSeed, options.seed, error)) {
        fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        exit(1);
    }
    if (netActive()) captureInputEvents(netLocalEvent);
    script = std::move(events);
    traceFile = trace;
    backend = options.headless ? &HeadlessBackend : backends.window;
    if (backends.modules) soundUseModules(backends.modules);
    const char* failure = "";
    if (!backend->start(options, failure)) {
        fprintf(stderr, "%s: %s\n", name.c_str(), failure);
        exit(1);
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) and the quit key (SIGQUIT) end the run as an interrupt does: keyboard
    // given back, hiscores saved, sound faded out, and the signal's own status at the end.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signalNumber, &action, nullptr);
}

void platformPump() {
    // A poll: polling loops move on (headless: 1 ms a poll) and never spin.
    backend->pollTick();
    pumpPoint();
    gamePumpPoint();
    // A polling loop looks at the keys now.
    keyStateLooked();
}

uint32_t platformMillis() { return backend->millis() - pausedTotal; }

void platformSleep(int ms) {
    if (backend->wait && ms > 0) {
        if (netActive()) {
            pumpPoint();
            gamePumpPoint();
        }
        // The wait's length includes its pump points (a present takes real time).
        backend->wait(ms, pumpPoint);
        return;
    }
    pumpPoint();
    gamePumpPoint();
    if (ms <= 0) return;
    // On the game's clock, so a wait goes on after a pause where it stood.
    const uint32_t deadline = platformMillis() + static_cast<uint32_t>(ms);
    for (;;) {
        const int32_t left = static_cast<int32_t>(deadline - platformMillis());
        if (left <= 0) break;
        const uint32_t now = backend->millis();
        const uint32_t untilNext = nextScheduled(now) - now;
        const int step = untilNext > 0 && untilNext < static_cast<uint32_t>(left) ? static_cast<int>(untilNext) : left;
        backend->pass(step);
        pumpPoint();
    }
}

void platformFrameCost() {
    framesShown++;
    platformSleep(options.frameCostMs);
    // The frame is shown: the game looks at the keys for the next one.
    keyStateLooked();
}
int platformFrameCostMs() { return options.frameCostMs; }

bool platformFixedSeed(uint32_t& seed) {
    // The host's seed, in a network game.
    if (netActive()) {
        seed = netSeed();
        return true;
    }
    if (!options.hasSeed) return false;
    seed = options.seed;
    return true;
}

int platformNetworkPlayers() { return netActive() ? netPlayers() : 0; }

bool platformNetworkPlayerGone(int player) { return netPlayerGone(player + 1); }

void platformPlayOnWithoutLeavers(bool (*playsOn)()) { netPlayOnWithout(playsOn); }

void platformLeaveNetworkGame() {
    if (netActive()) goOnAlone();
}

bool platformHeadless() { return backend == &HeadlessBackend; }

FILE* platformTraceStream() { return traceFile; }

const char* platformDataOption() { return options.dataFolder.empty() ? nullptr : options.dataFolder.c_str(); }

const char* platformAudioOutPath() { return options.audioOutFile.empty() ? nullptr : options.audioOutFile.c_str(); }

void platformAtExit(void (*hook)()) {
    if (hook) exitHooks.push_back(hook);
}

void platformExit(int status) {
    if (!exiting) {
        for (size_t i = nextShot; i < options.shots.size(); i++) {
            fprintf(stderr, "screenshot %s not taken: the run ended before %u ms\n", options.shots[i].fileName.c_str(),
                    static_cast<unsigned>(options.shots[i].atMs));
            shotMissing = true;
        }
        nextShot = options.shots.size();
        if (shotMissing && (status == 0 || status == 3)) status = 1;
    }
    exiting = true;
    netStop();
    clearPause();
    releaseKeyboard();
    // Newest first; each hook leaves the list before it runs, so a hook that ends the program
    // itself (or calls this again) finishes the remaining ones and never runs twice.
    while (!exitHooks.empty()) {
        void (*hook)() = exitHooks.back();
        exitHooks.pop_back();
        hook();
    }
    backend->audioClose();
    terminalRestore();
    if (traceFile) {
        fclose(traceFile);
        traceFile = nullptr;
    }
    backend->shutdown();
    fflush(nullptr);
    exit(status);
}

void platformQuitRequested(int status) {
    if (!exiting) platformExit(status);
}

void platformShowGraphics() { backend->showGraphics(); }
void platformShowText() { backend->showText(); }

bool platformAudioOpen(int rate, int bufferFrames, AudioMixFunction mix, void* user) {
    if (rate <= 0 || bufferFrames <= 0 || !mix) return false;
    return backend->audioOpen(rate, bufferFrames, mix, user);
}
void platformAudioClose() { backend->audioClose(); }
void platformAudioLock() { backend->audioLock(); }
void platformAudioUnlock() { backend->audioUnlock(); }
