// The platform under the game: a window (SDL2) or headless, chosen once from the command line.
// Game code uses only the few calls marked below; everything else is for the rest of the layer.
#pragma once
#include <cstdint>
#include <cstdio>

struct PlatformBackend;
struct SoundModuleBackend;
// What the program hands over (layer/backends/backends.h): its window, used unless --headless, and
// its module player for the sound kit. A program without a window runs only headless.
struct PlatformBackends {
    const PlatformBackend* window = nullptr;
    const SoundModuleBackend* modules = nullptr;
};

// Parses the platform's command line. Bad options: one line on stderr, exit status 2.
// --help / --version print and exit 0. Must run before anything else.
void platformStart(int argc, char** argv, const PlatformBackends& backends = {});

// [game code] A pump point: handles pending events (keys, window close, signals) and presents the
// screen when it changed and a display refresh has passed. Loops that poll a flag call it.
void platformPump();

// Milliseconds since start on the platform's clock (virtual when headless).
uint32_t platformMillis();
// Sleeps until the clock has moved on by ms, pumping as it goes. Never spins.
void platformSleep(int ms);
// The emulated cost of drawing and copying one frame (--frame-cost), added at each frame copy.
void platformFrameCost();
// The --frame-cost setting in milliseconds (default 12; 0 = raw timing).
int platformFrameCostMs();
// The seed given with --seed, if any.
bool platformFixedSeed(uint32_t& seed);
bool platformHeadless();
// [game code] How many machines play a network game, one player each; 0 outside one.
int platformNetworkPlayers();
// [game code] Thrown out of a pump point when a network game ends (a machine gone, the games went
// apart): one line on stderr said why, and the machine goes on as a game of its own. The main flow
// catches it and goes back to the title.
struct NetworkGameEnded {};
// [game code] Whether player (0..2) is one whose machine has gone from a network game that plays on
// without him; the same at every pump point on every machine still there.
bool platformNetworkPlayerGone(int player);
// [game code] What says, at each pump point after a machine has gone, whether the game can play on
// without its player; it must answer from the game's own state. Without it, or on "no", the game
// ends as above.
void platformPlayOnWithoutLeavers(bool (*playsOn)());
// [game code] This machine leaves its network game at once and quietly (every machine quits together).
void platformLeaveNetworkGame();

// [game code] The --trace stream, or nullptr when tracing is off.
FILE* platformTraceStream();
// The --data folder, or nullptr when not given (the start-up looks for the data itself).
const char* platformDataOption();
// The --audio-out file (headless: the mixer's output goes there as WAV), or nullptr.
const char* platformAudioOutPath();

// [game code] Functions run on the way out, newest first, before the terminal is restored
// (the shell saves the hiscore table here, the sound kit closes here).
void platformAtExit(void (*hook)());
// The one shutdown path for every way out: keyboard given back, hooks, terminal restored, exit.
[[noreturn]] void platformExit(int status);

// Display mode switches (the video layer calls these).
void platformShowGraphics();
void platformShowText();

// Audio device. The mixer callback runs on the audio thread (or, headless, on the game thread as
// virtual time passes) and fills interleaved 16-bit stereo frames.
using AudioMixFunction = void (*)(int16_t* frames, int frameCount, void* user);
// Returns false (and leaves nothing open) when no device could be opened.
bool platformAudioOpen(int rate, int bufferFrames, AudioMixFunction mix, void* user);
void platformAudioClose();
// Guards what the mixer callback reads.
void platformAudioLock();
void platformAudioUnlock();
