/*
 * Puts a picture through the game's level setup and then runs the game's frame code on it.
 * Preparation looks for the markers, sets the level up, and then takes a snapshot of players[0]
 * and of LevelMap. Both replay functions copy these snapshots back before their first frame and
 * put the map back at the end. Everything works on the global LevelMap and players, so a
 * successful preparation has to come first.
 */
#include "tools/levelcheck/search.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "layer/pcx.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/level_colours.h"
#include "play/level_setup.h"
#include "tools/levelcheck/commando_state.h"
#include "tools/levelcheck/commando_step.h"

namespace {

PlayerState templateState;  // the commando as set up, for the fields the search does not track
uint8_t savedMap[ScreenBytes];
bool startMarkers[3];

void restore(const Compact& c) { restoreState(templateState, c); }

bool fileExists(const char* name) {
    struct stat s;
    return stat(name, &s) == 0 && S_ISREG(s.st_mode);
}

// A story level needs commando 1's start and the exit; an arena all three starts and no exit (its
// colour is an ordinary one in a Battle).
std::string checkMarkersAndSetUp(bool arena) {
    bool exit = false;
    startMarkers[0] = startMarkers[1] = startMarkers[2] = false;
    // Starts at row 9 (offset 2880): a marker or exit colour higher up does not count.
    for (int i = 9 * 320; i < ScreenBytes; ++i) {
        for (int slot = 0; slot < 3; ++slot)
            if (LevelMap[i] == StartMarkers[slot]) startMarkers[slot] = true;
        if (LevelMap[i] == ExitColour) exit = true;
    }
    for (int slot = 0; slot < (arena ? 3 : 1); ++slot)
        if (!startMarkers[slot])
            return "no start marker of commando " + std::to_string(slot + 1) + " (colour " +
                   std::to_string(StartMarkers[slot]) + ") below row 8";
    if (!exit && !arena) return "no level exit (colour 252) below row 8";
    // The scan above has to come before this, because the map saved below no longer holds the
    // markers.
    setUpSearchLevel();
    if (arena) gameSettings.gameMode = Battle;
    templateState = players[0];
    std::memcpy(savedMap, LevelMap, ScreenBytes);
    return "";
}

}  // namespace

std::string prepareLevelFile(const char* fileName, bool arena) {
    if (!fileExists(fileName)) return std::string("cannot open ") + fileName;
    if (!LevelMap && !allocateBuffers()) return "no memory for the picture buffers";
    loadPcx(fileName);
    return checkMarkersAndSetUp(arena);
}

std::string prepareLevelMap(bool arena) { return checkMarkersAndSetUp(arena); }

void restoreLevelMap() { std::memcpy(LevelMap, savedMap, ScreenBytes); }

bool hasStartMarker(int slot) { return slot >= 0 && slot < 3 && startMarkers[slot]; }

bool replayReachesExit(const std::vector<uint8_t>& inputs) {
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    restore(compactOf(templateState));
    StepOutcome out = firstFrame();
    bool reached = out.exitReached && inputs.empty();
    for (size_t i = 0; i < inputs.size() && !out.lifeLost && !out.exitReached; ++i) {
        out = stepFrame(inputs[i]);
        // Only an exit on the last input counts. With 5 inputs, an exit at i = 2 ends the loop
        // with false, since 3 is not 5.
        reached = out.exitReached && i + 1 == inputs.size();
    }
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    return reached && !out.lifeLost;
}

std::vector<uint8_t> standingFrames(const std::vector<uint8_t>& inputs) {
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    restore(compactOf(templateState));
    std::vector<uint8_t> standing;
    StepOutcome out = firstFrame();
    for (size_t n = 0; n <= inputs.size() && !out.lifeLost && !out.exitReached; ++n) {
        const PlayerState here = players[0];
        MapPatch patch;
        savePatch(patch, here.x, here.y);
        // A trial frame without keys. The patch and the copy of players[0] undo it, so the real
        // inputs go on from the same state.
        StepOutcome idle = stepFrame(0);
        const PlayerState after = players[0];
        restorePatch(patch);
        players[0] = here;
        // An unchanged position is not enough: a running jump timer or leftover speed could still
        // move him later.
        standing.push_back(!idle.lifeLost && !idle.exitReached && here.jumpTimer == 0 && after.jumpTimer == 0 &&
                           after.x == here.x && after.y == here.y && after.velocityX == 0 && here.velocityX == 0);
        if (n < inputs.size()) out = stepFrame(inputs[n]);
    }
    // A run that ended early has fewer entries; the frames it did not get to count as not
    // standing.
    standing.resize(inputs.size() + 1, 0);
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    return standing;
}

std::string describeInputs(const std::vector<uint8_t>& inputs) {
    std::string text;
    uint8_t held = 0;
    // Goes one step past the end with no keys held, so keys still down are released: right held
    // for two frames gives "+right" at frame 1 and "-right" at frame 3.
    for (size_t i = 0; i <= inputs.size(); ++i) {
        uint8_t now = i < inputs.size() ? inputs[i] : 0;
        if (now == held) continue;
        text += "frame " + std::to_string(i + 1) + ":";
        for (const InputName& k : InputNames) {
            if ((now & k.bit) && !(held & k.bit)) text += std::string(" +") + k.name;
            if (!(now & k.bit) && (held & k.bit)) text += std::string(" -") + k.name;
        }
        text += "\n";
        held = now;
    }
    return text;
}
