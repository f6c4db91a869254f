#include "tools/levelcheck/search.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <queue>
#include <sys/stat.h>
#include <unordered_set>

#include "layer/pcx.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/level_setup.h"
#include "tools/levelcheck/commando_state.h"
#include "tools/levelcheck/commando_step.h"

namespace {

constexpr uint8_t ExitColour = 252;

struct Node {
    Compact state;
    int32_t parent;
    int32_t frames;
    uint8_t input;
};

struct KeyHash {
    size_t operator()(const StateKey& k) const { return static_cast<size_t>(hashOf(k)); }
};

PlayerState templateState;  // the commando as set up, for the fields the search does not track
uint8_t savedMap[ScreenBytes];
bool startMarkers[3];

void restore(const Compact& c) { restoreState(templateState, c); }

std::vector<uint16_t> distanceTable;  // frames at least needed from each top-left pixel to the exit

void buildDistanceTable() {
    std::vector<int> exitPixels;
    for (int i = 9 * 320; i < ScreenBytes; ++i)
        if (LevelMap[i] == ExitColour) exitPixels.push_back(i);
    distanceTable.assign(ScreenBytes, 0xffff);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int best = 0xffff;
            for (int e : exitPixels) {
                int ex = e % 320, ey = e / 320;
                int dx = ex < x ? x - ex : (ex > x + 2 ? ex - x - 2 : 0);
                int dy = 0;
                if (ey < y) dy = (y - ey + 1) / 2;   // rising is at most two rows a frame
                else if (ey > y + 3) dy = ey - y - 3;
                int d = dx > dy ? dx : dy;
                if (d < best) best = d;
            }
            distanceTable[y * 320 + x] = static_cast<uint16_t>(best);
        }
}

int heuristic(const Compact& c) {
    int x = static_cast<int>(c.x), y = c.y;
    if (x < 0) x = 0;
    if (x > 319) x = 319;
    if (y < 0) y = 0;
    if (y > 199) y = 199;
    return distanceTable[y * 320 + x];
}

bool fileExists(const char* name) {
    struct stat s;
    return stat(name, &s) == 0 && S_ISREG(s.st_mode);
}

// A story level needs commando 1's start and the exit; an arena all three starts and no exit (its
// colour is an ordinary one in a Battle).
std::string checkMarkersAndSetUp(bool arena) {
    bool exit = false;
    startMarkers[0] = startMarkers[1] = startMarkers[2] = false;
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

SearchResult searchExit(long stateLimit) {
    SearchResult result;
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    buildDistanceTable();

    std::vector<Node> nodes;
    nodes.reserve(1 << 16);
    std::unordered_set<StateKey, KeyHash> seen;
    seen.reserve(1 << 16);
    // Weighted best-first: a little greedy toward the exit, still finds any path that exists.
    using Entry = std::pair<long, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    result.reached.assign(ScreenBytes, 0);
    auto push = [&](const Compact& c, int32_t parent, int32_t frames, uint8_t input) {
        nodes.push_back({c, parent, frames, input});
        int rx = static_cast<int>(c.x), ry = c.y;
        if (rx >= 0 && rx < 320 && ry >= 0 && ry < 200) result.reached[ry * 320 + rx] = 1;
        long f = 2L * frames + 3L * heuristic(c);
        open.push({f, static_cast<int32_t>(nodes.size() - 1)});
    };

    MapPatch patch;
    restore(compactOf(templateState));
    savePatch(patch, players[0].x, players[0].y);
    StepOutcome first = firstFrame();
    Compact start = compactOf(players[0]);
    restorePatch(patch);
    if (first.lifeLost) return result;
    if (first.exitReached) {
        result.found = true;
        return result;
    }
    seen.insert(keyOf(start));
    push(start, -1, 0, 0);

    static const uint8_t horizontal[3] = {0, InputLeft, InputRight};
    static const uint8_t vertical[3] = {0, InputUp, InputDown};
    while (!open.empty()) {
        if (static_cast<long>(seen.size()) >= stateLimit) {
            result.limitReached = true;
            break;
        }
        int32_t index = open.top().second;
        open.pop();
        const Compact here = nodes[index].state;
        restore(here);
        int verticalChoices = verticalKeysWork() ? 3 : 1;
        for (int v = 0; v < verticalChoices; ++v)
            for (uint8_t h : horizontal)
                for (uint8_t jump : {uint8_t(0), uint8_t(InputJump)}) {
                    uint8_t input = h | vertical[v] | jump;
                    restore(here);
                    savePatch(patch, players[0].x, players[0].y);
                    StepOutcome out = stepFrame(input);
                    Compact next = compactOf(players[0]);
                    restorePatch(patch);
                    if (out.lifeLost) continue;
                    if (out.exitReached) {
                        result.found = true;
                        result.exitX = static_cast<int>(here.x);
                        result.exitY = here.y;
                        std::vector<uint8_t> inputs{input};
                        for (int32_t n = index; nodes[n].parent >= 0; n = nodes[n].parent)
                            inputs.push_back(nodes[n].input);
                        result.inputs.assign(inputs.rbegin(), inputs.rend());
                        result.statesVisited = static_cast<long>(seen.size());
                        return result;
                    }
                    if (!seen.insert(keyOf(next)).second) continue;
                    push(next, index, nodes[index].frames + 1, input);
                }
    }
    result.statesVisited = static_cast<long>(seen.size());
    return result;
}

bool replayReachesExit(const std::vector<uint8_t>& inputs) {
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    restore(compactOf(templateState));
    StepOutcome out = firstFrame();
    bool reached = out.exitReached && inputs.empty();
    for (size_t i = 0; i < inputs.size() && !out.lifeLost && !out.exitReached; ++i) {
        out = stepFrame(inputs[i]);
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
        StepOutcome idle = stepFrame(0);
        const PlayerState after = players[0];
        restorePatch(patch);
        players[0] = here;
        standing.push_back(!idle.lifeLost && !idle.exitReached && here.jumpTimer == 0 && after.jumpTimer == 0 &&
                           after.x == here.x && after.y == here.y && after.velocityX == 0 && here.velocityX == 0);
        if (n < inputs.size()) out = stepFrame(inputs[n]);
    }
    standing.resize(inputs.size() + 1, 0);
    std::memcpy(LevelMap, savedMap, ScreenBytes);
    return standing;
}

std::string describeInputs(const std::vector<uint8_t>& inputs) {
    std::string text;
    uint8_t held = 0;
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
