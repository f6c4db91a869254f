/*
 * Checks an arena by searching the states the commandos can get into from their starts and playing
 * the grenades they can throw there. The search gives the places each one reaches and the frames
 * he needs; the throws possible in those states become flights, and the flights tell how soon a
 * start can be hit and which resting places stay out of reach. Problems are collected as text in
 * the report. The work runs through the game's own routines and its global players[0] and
 * LevelMap, so two checks must not run at once. The check of the picture's file is separate and
 * reads only the file.
 */
#include "tools/levelcheck/arena_check.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "layer/palette.h"
#include "layer/video.h"
#include "play/game_state.h"
#include "play/grenade.h"
#include "play/player.h"
#include "tools/levelcheck/crumb_stains.h"
#include "tools/levelcheck/input_bits.h"
#include "tools/levelcheck/search.h"
#include "tools/levelcheck/state_graph.h"

namespace {

constexpr int ReloadFrames = 30;   // a grenade can first leave in the input of the 30th frame
constexpr int MaxSteps = 6000;     // a flight ends long before: bounces run out, walls only turn it
constexpr int SettleFrames = 400;  // how long a commando left alone at his start may take to come to rest
const char* const Names[3] = {"commando 1", "commando 2", "commando 3"};

// A grenade as it leaves the hand.
struct Throw {
    // Compared exactly, so that the same throw from many states is kept, and flown, once.
    int16_t x, y;
    float velocityX, velocityY;
    bool operator==(const Throw&) const = default;
};
struct ThrowHash {
    // Velocities go in as quarters: -2 becomes 0 and 0.25 becomes 9. Finer differences may share a
    // hash, which costs only time, since the comparison decides.
    size_t operator()(const Throw& t) const {
        return std::hash<long>()((long(t.x) << 20) ^ (long(t.y) << 8) ^ long(t.velocityX * 4 + 8) ^
                                 (long(t.velocityY * 4 + 8) << 4));
    }
};
// A point of a flight where the next players' test is made: (x, y) after step `step` (1, 2, ...).
struct FlightPoint {
    int16_t x, y;
    int32_t step;
};

// Every throw the commando can make in this state: forward either way, straight up and straight down,
// each as the game's own key reading allows it here (not while climbing or swimming up or down).
void throwsFrom(const PlayerState& templateState, const Compact& c, std::vector<Throw>& out) {
    static const uint8_t keys[] = {InputLeft,          InputRight,          InputLeft | InputUp,
                                   InputRight | InputUp, InputLeft | InputDown, InputRight | InputDown};
    // The caller uses one vector for all states, so the last state's throws must go first.
    out.clear();
    for (uint8_t k : keys) {
        // Reading the input changes the player, so each key set starts from the same state again.
        restoreState(templateState, c);
        // Reload time full and no grenade out (row 0), so that only the state itself can prevent
        // the throw. A grenadeY still at 0 after the input means that none was thrown.
        players[0].grenadeReload = ReloadFrames;
        players[0].grenadeY = 0;
        holdKeys(k, true);
        readPlayerInput(0);
        const PlayerState& p = players[0];
        if (p.grenadeY <= 0) continue;
        const Throw t{p.grenadeX, p.grenadeY, p.grenadeVelocityX, p.grenadeVelocityY};
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    // Leaves no keys of the last try held for whoever reads the input next.
    holdKeys(0);
}

// Plays the throw in players[0] and puts the template back afterwards. The points depend on the
// throw alone, not on who made it or in which state.
std::vector<FlightPoint> flightOf(const PlayerState& templateState, const Throw& t) {
    std::vector<FlightPoint> points;
    players[0] = templateState;
    PlayerState& g = players[0];
    g.grenadeX = t.x;
    g.grenadeY = t.y;
    g.grenadeVelocityX = t.velocityX;
    g.grenadeVelocityY = t.velocityY;
    // What an earlier grenade left over would bend this flight, and flights are shared by equal
    // throws.
    g.grenadeFractionX = g.grenadeFractionY = 0;
    g.grenadeBounces = 0;
    for (int step = 1; step <= MaxSteps; ++step) {
        if (!stepGrenade(0)) break;
        // Noted before the row test below, so the last point may lie on row 0 or above. After an
        // odd step the flight goes on even there, as the frame's second step is still to come.
        points.push_back({g.grenadeX, g.grenadeY, step});
        // A frame's two steps that leave it on row 0 or above: it is gone.
        if (step % 2 == 0 && g.grenadeY <= 0) break;
    }
    players[0] = templateState;
    return points;
}

// Both edges count: a commando at (100, 50) is hit from x 100 to 103 and y 50 to 54. The resting
// place test further down uses the same box.
bool hits(const FlightPoint& f, float x, float y) {
    return x <= f.x && f.x <= static_cast<double>(x) + 3.0 && y <= f.y && f.y <= static_cast<double>(y) + 4.0;
}

// Where a commando left alone at his start comes to rest (or is after SettleFrames).
int32_t settledStart(const StateGraph& g, int32_t s) {
    for (int n = 0; n < SettleFrames && s >= 0 && !isResting(g, s); ++n) {
        // Follows the edge without keys. If the state has none, the commando stays where he is and
        // that state is the answer.
        int32_t next = -1;
        for (uint32_t e = g.edgeBegin[s]; e < g.edgeBegin[s + 1]; ++e)
            if (g.edgeInput[e] == 0) next = g.edgeTo[e];
        if (next < 0) break;
        s = next;
    }
    return s;
}

std::string seconds(long frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", secondsOf(frames));
    return text;
}

// Faults when the slowest exposure is more than ExposureSpread times the quickest.
void compareExposures(const long* frames, const int* slots, int count, const char* game, ArenaReport& report) {
    // -1 means that no time has been taken yet.
    long least = -1, most = -1;
    std::string list;
    for (int k = 0; k < count; ++k) {
        // The times are indexed by k, the names by slot; slots only says whose time it is.
        const int slot = slots[k];
        // Without a time there is no ratio to judge, so this one fault replaces the comparison.
        if (frames[k] < 0) {
            report.faults.push_back(std::string(game) + ": no grenade of an opponent ever reaches " + Names[slot] +
                                    " at his start");
            return;
        }
        least = least < 0 ? frames[k] : std::min(least, frames[k]);
        most = std::max(most, frames[k]);
        list += (k ? ", " : "") + std::string(Names[slot]) + " " + seconds(frames[k]);
    }
    if (most > least * ExposureSpread)
        report.faults.push_back(std::string(game) + ": the starts are not equally exposed (" + list +
                                " until an opponent's grenade can be in the box; the slowest may be at most 30 % "
                                "over the quickest)");
}

}  // namespace

// Gives the first problem found, or an empty text when the shape is right.
std::string pictureShapeProblem(const char* fileName) {
    FILE* f = std::fopen(fileName, "rb");
    if (!f) return std::string("cannot open ") + fileName;
    unsigned char header[128] = {};
    const size_t got = std::fread(header, 1, sizeof header, f);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // Stays -1 when the file is too short for a header and a palette, and then fails the palette
    // test at the end.
    int marker = -1;
    // A 256-colour PCX ends in a marker byte and 256 * 3 palette bytes, 769 in all.
    if (size >= 128 + 769 && std::fseek(f, size - 769, SEEK_SET) == 0) marker = std::fgetc(f);
    std::fclose(f);
    if (got < 128 || header[0] != 10) return "not a PCX picture";
    // PCX stores its words low byte first.
    auto word = [&](int at) { return header[at] | (header[at + 1] << 8); };
    // The corners are inclusive: 0 to 319 makes 319 - 0 + 1 = 320.
    const int width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
    const char* uncovered = ": the game leaves the briefing picture's pixels and colours where the picture does not reach";
    if (width != 320 || height != 200)
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", not 320x200" + uncovered;
    // Byte 3 holds the bits per pixel, byte 65 the number of planes.
    if (header[3] != 8 || header[65] != 1) return std::string("the picture is not 256 colours in one plane") + uncovered;
    if (marker != 12) return "no 256-colour palette at the end of the file: the game keeps the briefing picture's colours";
    return "";
}

ArenaReport checkArena(long stateLimit) {
    ArenaReport report;
    restoreLevelMap();
    ExploreOptions explore;
    explore.stateLimit = stateLimit;
    const StateGraph g = exploreStates(explore);
    report.states = static_cast<long>(g.states.size());
    report.limitReached = g.limitReached;
    // The checks still run on the states found, but their results then speak for those states
    // only.
    if (g.limitReached)
        report.faults.push_back("the search stopped at " + std::to_string(stateLimit) +
                                " states: the proofs are not complete");
    // Taken after the search; the compact states are restored on top of it from here on.
    const PlayerState templateState = players[0];

    std::vector<int32_t> frames[3];
    std::vector<uint8_t> region[3];
    for (int s = 0; s < 3; ++s) {
        // Later steps use the start as an index into the states, so a missing one ends the check
        // here.
        if (g.start[s] < 0) {
            report.faults.push_back(std::string(Names[s]) + " loses a life in the first frame at his start");
            return report;
        }
        // For each state the frames needed from this start, negative where he cannot get to it.
        frames[s] = framesFrom(g, g.start[s], 1);
        region[s].assign(ScreenBytes, 0);
        for (size_t i = 0; i < g.states.size(); ++i)
            if (frames[s][i] >= 0) region[s][positionOf(g.states[i])] = 1;
    }
    // One byte a pixel, made of bits: 1, 2 and 4 for the places of commandos 1 to 3, 8 for resting
    // places out of reach, 16 for crumb stains. A 5 is a place of commandos 1 and 3.
    report.picture.assign(ScreenBytes, 0);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < ScreenBytes; ++i)
            if (region[s][i]) report.picture[i] |= uint8_t(1 << s);
    const std::vector<long> stains = crumbStainsOf(LevelMap, StoredPalette);
    // Begins at row 9, so the stain count, the pickup count and the stain marks leave out rows 0
    // to 8.
    for (int i = 9 * 320; i < ScreenBytes; ++i) {
        report.pickupPixels += LevelMap[i] == PickupToEmpty || LevelMap[i] == PickupToWater;
        if (stains[i]) ++report.crumbStainPixels, report.picture[i] |= 16;
    }
    report.crumbStains = areasOfMarks(stains);
    if (report.crumbStainPixels)
        report.faults.push_back(crumbStainFault(report.crumbStainPixels, report.pickupPixels, report.crumbStains));
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            bool meet = false;
            // It is enough that both can get to the same pixel; they need not be there at the same
            // time.
            for (int i = 0; i < ScreenBytes && !meet; ++i) meet = region[a][i] && region[b][i];
            if (!meet)
                report.faults.push_back(std::string(Names[a]) + " and " + Names[b] +
                                        " can never meet: no place the one gets to is one the other gets to");
        }

    // Every throw each commando can make, with the frames he needs at least to make it.
    std::unordered_map<Throw, int32_t, ThrowHash> throwIndex;
    // throwList, each throwFrames[s] and flights share one index, the one throwIndex gives. They
    // must grow together.
    std::vector<Throw> throwList;
    std::vector<int32_t> throwFrames[3];
    std::vector<Throw> here;
    for (size_t i = 0; i < g.states.size(); ++i) {
        if (frames[0][i] < 0 && frames[1][i] < 0 && frames[2][i] < 0) continue;
        throwsFrom(templateState, g.states[i], here);
        for (const Throw& t : here) {
            // The new index is the list's size before the push, so the emplace has to come first.
            // A known throw keeps its old index.
            auto [it, added] = throwIndex.emplace(t, static_cast<int32_t>(throwList.size()));
            if (added) {
                throwList.push_back(t);
                for (auto& f : throwFrames) f.push_back(-1);
            }
            // The throws belong to the state, not to the commando, so one look serves all three.
            // Each keeps his own quickest way there, -1 if he has none.
            for (int s = 0; s < 3; ++s) {
                const int32_t d = frames[s][i];
                int32_t& best = throwFrames[s][it->second];
                if (d >= 0 && (best < 0 || d < best)) best = d;
            }
        }
    }
    std::vector<std::vector<FlightPoint>> flights(throwList.size());
    for (size_t k = 0; k < throwList.size(); ++k) flights[k] = flightOf(templateState, throwList[k]);

    // Exposure: each commando waiting where his start lets him rest.
    Compact target[3];
    for (int t = 0; t < 3; ++t) target[t] = g.states[settledStart(g, g.start[t])];
    long firstHit[3][3];  // [shooter][target]
    for (int o = 0; o < 3; ++o)
        for (int t = 0; t < 3; ++t) {
            firstHit[o][t] = -1;
            if (o == t) continue;
            for (size_t k = 0; k < throwList.size(); ++k) {
                if (throwFrames[o][k] < 0) continue;
                // He must have reached the state and also have reloaded: a state reached in frame
                // 12 still waits until 30.
                const long ready = std::max<long>(throwFrames[o][k], ReloadFrames);
                for (const FlightPoint& f : flights[k])
                    if (hits(f, target[t].x, target[t].y)) {
                        // Two steps make a frame, so steps 1 and 2 count as frame 1, and step 5 as
                        // frame 3. Ready at 30, it hits at 33.
                        const long at = ready + (f.step + 1) / 2;
                        if (firstHit[o][t] < 0 || at < firstHit[o][t]) firstHit[o][t] = at;
                        // The points are in order of time, so the first hit is this throw's
                        // earliest.
                        break;
                    }
            }
        }
    // The sooner of the two opponents counts. The exposure stays negative if neither can hit.
    for (int t = 0; t < 3; ++t)
        for (int o = 0; o < 3; ++o)
            if (o != t && firstHit[o][t] >= 0 && (report.exposure[t] < 0 || firstHit[o][t] < report.exposure[t]))
                report.exposure[t] = firstHit[o][t];
    // With two players each has one opponent, so the third commando's grenades must not count
    // here.
    report.duelExposure[0] = firstHit[1][0];
    report.duelExposure[1] = firstHit[0][1];
    static const int three[3] = {0, 1, 2}, two[2] = {0, 1};
    compareExposures(report.exposure, three, 3, "three players", report);
    compareExposures(report.duelExposure, two, 2, "two players", report);

    // Resting places no opponent's grenade can hit: commandos 1 and 2 against each other (the two-player
    // game, the harder case), commando 3 against both.
    std::vector<uint8_t> flown[3];
    // Marks the pixels that any possible grenade of this commando passes, whatever the time.
    // Points off the screen are left out, as they would index past the marks.
    for (int o = 0; o < 3; ++o) {
        flown[o].assign(ScreenBytes, 0);
        for (size_t k = 0; k < throwList.size(); ++k)
            if (throwFrames[o][k] >= 0)
                for (const FlightPoint& f : flights[k])
                    if (f.x >= 0 && f.x < 320 && f.y >= 0 && f.y < 200) flown[o][f.y * 320 + f.x] = 1;
    }
    for (int t = 0; t < 3; ++t) {
        const std::vector<int> shooters = t == 0 ? std::vector<int>{1} : t == 1 ? std::vector<int>{0} : std::vector<int>{0, 1};
        // Sums over rectangles of the points the shooters' grenades pass.
        std::vector<int32_t> sum(321 * 201, 0);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                int v = 0;
                // Joined with or, so a pixel that both shooters pass counts once.
                for (int o : shooters) v |= flown[o][y * 320 + x];
                // Entry (x + 1, y + 1) counts the marked pixels from the top left corner to (x,
                // y). The extra row and column of zeros spare the edges a special case.
                sum[(y + 1) * 321 + x + 1] = v + sum[y * 321 + x + 1] + sum[(y + 1) * 321 + x] - sum[y * 321 + x];
            }
        auto anyIn = [&](int x0, int y0, int x1, int y1) {
            x0 = std::clamp(x0, 0, 319), x1 = std::clamp(x1, 0, 319), y0 = std::clamp(y0, 0, 199), y1 = std::clamp(y1, 0, 199);
            // Four entries give the count in the rectangle, both ends included. For x 10 to 13 and
            // y 20 to 24 it is (14, 25) - (14, 20) - (10, 25) + (10, 20).
            return sum[(y1 + 1) * 321 + x1 + 1] - sum[y0 * 321 + x1 + 1] - sum[(y1 + 1) * 321 + x0] + sum[y0 * 321 + x0] > 0;
        };
        std::vector<long> safe(ScreenBytes, 0);
        std::vector<uint8_t> counted(ScreenBytes, 0);
        for (size_t i = 0; i < g.states.size(); ++i) {
            if (frames[t][i] < 0 || !isResting(g, static_cast<int32_t>(i))) continue;
            const int at = positionOf(g.states[i]);
            // Several states may share a pixel; the place is counted once.
            if (!counted[at]) ++report.restingPlaces[t], counted[at] = 1;
            const int x = at % 320, y = at / 320;
            if (!anyIn(x, y, x + 3, y + 4)) safe[at] = 1, report.picture[at] |= 8;
        }
        report.safeRestingPlaces[t] = areasOfMarks(safe);
        // With t 0 or 1, Names[1 - t] is the single opponent.
        if (!report.safeRestingPlaces[t].empty())
            report.faults.push_back(std::string("resting places of ") + Names[t] + " that no grenade of " +
                                    (t == 2 ? "commando 1 or 2" : Names[1 - t]) + " can hit: " +
                                    describeAreas(report.safeRestingPlaces[t], "places"));
    }
    // The throws and flights were played in players[0]; this puts the state from after the search
    // back.
    restoreState(templateState, compactOf(templateState));
    return report;
}
