/*
 * Proves what can be proved about a story room by searching every state a commando can get into,
 * then reading the resulting graph several times. checkRoom runs one full search from the start
 * markers, and from that graph takes the shortest ways, the dead ends and traps, the pickups in
 * reach and the frames on which a special colour is felt. For some mechanics it searches again
 * with the mechanic taken away, to see whether the exit is still reached. The work goes through
 * the shared LevelMap and players[0], so whatever changes them here also puts them back. Findings
 * end up as marks in the picture and as fault lines.
 */
#include "tools/levelcheck/room_report.h"

#include <algorithm>

#include "layer/video.h"
#include "play/level_colours.h"
#include "play/level_setup.h"
#include "play/player.h"
#include "layer/palette.h"
#include "tools/levelcheck/crumb_stains.h"
#include "tools/levelcheck/search.h"
#include "tools/levelcheck/state_graph.h"

namespace {

constexpr int FrameMs = 14;  // speed 1: the 2 ms pause and the emulated frame cost
const char* const CommandoNames[3] = {"commando 1", "commando 2", "commando 3"};

// Rows must stand in the order of the Mechanic enum, because mechanicInfo uses the enum value as
// the index.
const MechanicInfo Mechanics[MechanicCount] = {
    {Mechanic::Springs, "springs", {LowSpringColour, HighSpringColour}},
    {Mechanic::Climbing, "climbing", {ClimbColour}},
    {Mechanic::Conveyors, "conveyors", {CarryLeftColour, CarryRightColour}},
    {Mechanic::Deadly, "deadly", {DeadlyColour}},
    {Mechanic::NoGravity, "nogravity", {NoGravityColour}},
    {Mechanic::Water, "water", {WaterColour}},
    {Mechanic::Slide, "slide", {SlideColour}},
};

// Lifting colours make a way possible; carrying ones can only push a commando along a way he could walk,
// so they are needed when every way crosses them; deadly matter is felt when the way runs close to it.
bool lifts(Mechanic m) {
    return m == Mechanic::Springs || m == Mechanic::Climbing || m == Mechanic::NoGravity || m == Mechanic::Water;
}

}  // namespace

// Flood fill with an explicit stack: each marked position not yet seen starts an area, which then
// takes in its marked neighbours, diagonal ones included.
std::vector<Area> areasOfMarks(const std::vector<long>& marks) {
    std::vector<Area> areas;
    std::vector<uint8_t> seen(ScreenBytes, 0);
    std::vector<int> stack;
    for (int i = 0; i < ScreenBytes; ++i) {
        if (!marks[i] || seen[i]) continue;
        // The index is row by row, so 3205 gives x 5, y 10. The count starts at 0 because the
        // starting position is added when it comes off the stack.
        Area a{i % 320, i / 320, i % 320, i / 320, 0};
        stack.assign(1, i);
        // Marked as seen when pushed, not when popped, so that no position gets on the stack twice
        // and is counted twice.
        seen[i] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % 320, y = p / 320;
            a.x0 = std::min(a.x0, x), a.x1 = std::max(a.x1, x), a.y0 = std::min(a.y0, y), a.y1 = std::max(a.y1, y);
            // Adds the mark's own value, so the count is of states or pixels, not of positions:
            // two positions with marks 3 and 4 give 7.
            a.count += marks[p];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Without the check on x, the right neighbour of x 319 would be x 0 of the
                    // next row, and areas would join across the picture's edges.
                    if (nx < 0 || nx > 319 || ny < 0 || ny > 199) continue;
                    const int n = ny * 320 + nx;
                    if (marks[n] && !seen[n]) {
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
        areas.push_back(a);
    }
    // Largest first matters to describeAreas, which shows only the first few; areas of equal count
    // stay in the order they were found, from the top down.
    std::stable_sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.count > b.count; });
    return areas;
}

namespace {

// 1 when a way to the exit exists without the mechanic, 0 when none does, -1 when the search ran out first.
int exitReachableWithout(const MechanicInfo& info, long limit) {
    ExploreOptions options;
    options.stateLimit = limit;
    // A lifting mechanic is wiped from the map, so that it cannot help; any other stays in the map
    // and the search is told to avoid its colours.
    if (lifts(info.mechanic)) {
        for (int i = 0; i < ScreenBytes; ++i)
            if (std::find(info.colours.begin(), info.colours.end(), LevelMap[i]) != info.colours.end()) LevelMap[i] = 0;
    } else {
        options.avoid = info.colours;
    }
    // Only commando 1 starts here, so any edge to the exit found below belongs to a way of his.
    const StateGraph g = exploreStates(options, {0});
    // Must come before any return: the caller goes on counting the pixels of the next mechanic in
    // LevelMap.
    restoreLevelMap();
    // A start can hold an end code instead of a state number; any other negative value means there
    // is no state to go on from.
    if (g.start[0] == ToExit) return 1;
    if (g.start[0] < 0) return 0;
    for (int32_t to : g.edgeTo)
        if (to == ToExit) return 1;
    // An exit found counts even in a search cut short, but finding none proves something only when
    // the search was complete.
    return g.limitReached ? -1 : 0;
}

}  // namespace

const MechanicInfo& mechanicInfo(Mechanic m) { return Mechanics[static_cast<int>(m)]; }

// On an unknown name m is left as it was.
bool mechanicByName(const std::string& name, Mechanic& m) {
    for (const MechanicInfo& info : Mechanics)
        if (name == info.name) {
            m = info.mechanic;
            return true;
        }
    return false;
}

// 1000 frames come to 14.0 seconds.
double secondsOf(long frames) { return frames * FrameMs / 1000.0; }

// Names at most six areas and counts the rest: with eight, the text ends in "; and 2 more".
std::string describeAreas(const std::vector<Area>& areas, const char* unit) {
    std::string text;
    const size_t shown = std::min<size_t>(areas.size(), 6);
    for (size_t k = 0; k < shown; ++k) {
        const Area& a = areas[k];
        text += k ? "; " : "";
        text += "x " + std::to_string(a.x0) + "-" + std::to_string(a.x1) + ", y " + std::to_string(a.y0) + "-" +
                std::to_string(a.y1) + " (" + std::to_string(a.count) + " " + unit + ")";
    }
    if (areas.size() > shown) text += "; and " + std::to_string(areas.size() - shown) + " more";
    return text;
}

std::string describeStacks(const std::vector<BoardStack>& stacks) {
    std::string text;
    for (size_t k = 0; k < stacks.size(); ++k) {
        const BoardStack& s = stacks[k];
        text += k ? "; " : "";
        text += "x " + std::to_string(s.x0) + "-" + std::to_string(s.x1) + ", y " + std::to_string(s.y0) + "-" +
                std::to_string(s.y1) + " (" + std::to_string(s.boards) + " boards)";
    }
    return text;
}

std::string crumbStainFault(long stainPixels, long pickupPixels, const std::vector<Area>& stains) {
    return std::to_string(stainPixels) + " of " + std::to_string(pickupPixels) +
           " pickup pixels leave a dot that shows once collected: " + describeAreas(stains, "pixels") +
           ": put the crumbs on something dark, or something dark behind them";
}

// Order matters: the graph comes first, the picture is painted in layers, and the own mechanics
// are judged last from the uses gathered before. Faults do not stop the check, except that without
// a way for commando 1 it ends after the dead ends and traps.
RoomReport checkRoom(const RoomCheckOptions& options) {
    RoomReport report;
    restoreLevelMap();
    ExploreOptions explore;
    explore.stateLimit = options.stateLimit;
    const StateGraph g = exploreStates(explore);
    report.states = static_cast<long>(g.states.size());
    report.limitReached = g.limitReached;
    if (g.limitReached)
        report.faults.push_back("the search stopped at " + std::to_string(options.stateLimit) +
                                " states: the proofs below are not complete");

    // Shortest ways, from each start marker.
    const std::vector<int32_t> toExit = framesToEnds(g, {ToExit});
    for (int slot = 0; slot < 3; ++slot) {
        const int32_t s = g.start[slot];
        if (s == StateGraph::NoStart) {
            report.faults.push_back(std::string("no start marker of ") + CommandoNames[slot] + " (colour " +
                                    std::to_string(StartMarkers[slot]) + ")");
            continue;
        }
        // The start may itself be an end code, so toExit is read only for a real state number. The
        // extra 1 counts the frame that leads to the start state.
        if (s == ToExit) report.shortestFrames[slot] = 1;
        else if (s >= 0 && toExit[s] >= 0) report.shortestFrames[slot] = toExit[s] + 1;
        if (report.shortestFrames[slot] < 0)
            report.faults.push_back(std::string("the exit cannot be reached from the start of ") + CommandoNames[slot]);
    }
    report.exitFound = report.shortestFrames[0] > 0;
    Way way;
    if (g.start[0] >= 0) way = shortestWay(g, g.start[0], {ToExit});
    if (way.found) {
        report.wayInputs = way.inputs;
        std::vector<int> positions;
        for (int32_t s : way.states) positions.push_back(positionOf(g.states[s]));
        report.turns = turnsOf(positions);
    }

    // Dead ends and traps.
    const std::vector<int32_t> toLife = framesToEnds(g, {ToFall, ToDeadly});
    std::vector<long> deadEnd(ScreenBytes, 0), trap(ScreenBytes, 0);
    for (size_t i = 0; i < g.states.size(); ++i) {
        // Such a state has no edges because the search stopped, and would otherwise pass for a
        // dead end.
        if (g.edgeBegin[i] == g.edgeBegin[i + 1] && g.limitReached) continue;  // never expanded
        if (toExit[i] >= 0) continue;
        if (toLife[i] < 0) ++deadEnd[positionOf(g.states[i])];
        else if (isResting(g, static_cast<int32_t>(i))) ++trap[positionOf(g.states[i])];
    }
    report.picture.assign(ScreenBytes, 0);
    for (const Compact& c : g.states) report.picture[positionOf(c)] = 1;
    // Several states can share a position; the dead end is written last, so it wins over a trap,
    // and both win over a plain reached mark.
    for (int i = 0; i < ScreenBytes; ++i) {
        if (trap[i]) report.picture[i] = 3;
        if (deadEnd[i]) report.picture[i] = 2;
    }
    report.deadEnds = areasOfMarks(deadEnd);
    report.traps = areasOfMarks(trap);
    // Without a way for commando 1 every state is a dead end: the missing way is the one fault to name.
    if (!report.exitFound) return report;
    if (!report.deadEnds.empty())
        report.faults.push_back("dead ends, where only Esc gets out: " + describeAreas(report.deadEnds, "states"));

    // Pickups.
    std::vector<long> missed(ScreenBytes, 0);
    // Starts at row 9, so pickup colours in rows 0 to 8 are not counted.
    for (int i = 9 * 320; i < ScreenBytes; ++i) {
        if (LevelMap[i] != PickupToWater && LevelMap[i] != PickupToEmpty) continue;
        ++report.pickupPixels;
        if (!g.collected[i]) missed[i] = 1, report.picture[i] = 4;
    }
    report.unreachablePickups = areasOfMarks(missed);
    const std::vector<long> stains = crumbStainsOf(LevelMap, StoredPalette);
    for (int i = 0; i < ScreenBytes; ++i)
        if (stains[i]) {
            ++report.crumbStainPixels;
            // A pickup out of reach keeps its mark 4 even if it would also stain.
            if (!missed[i]) report.picture[i] = 5;
        }
    report.crumbStains = areasOfMarks(stains);
    if (report.crumbStainPixels)
        report.faults.push_back(crumbStainFault(report.crumbStainPixels, report.pickupPixels, report.crumbStains));
    if (!report.unreachablePickups.empty()) {
        long count = 0;
        for (const Area& a : report.unreachablePickups) count += a.count;
        report.faults.push_back(std::to_string(count) + " of " + std::to_string(report.pickupPixels) +
                                " pickup pixels cannot be collected: " +
                                describeAreas(report.unreachablePickups, "pixels"));
    }

    // A stack of boards pads the way with walks back and forth instead of giving the room a shape.
    report.stacks = boardStacksOf(LevelMap);
    if (!report.stacks.empty() && !options.allowPadding)
        report.faults.push_back("boards stacked close one under another (" + std::to_string(StackBoards) +
                                " or more, each at most " + std::to_string(StackRowGap) +
                                " rows under the last): " + describeStacks(report.stacks) +
                                ": a way padded back and forth; give the room its length by its furniture and "
                                "its mechanics");

    // Exactly MaxTurns is still allowed, in each direction separately.
    if (!options.allowPadding && (report.turns.across > MaxTurns || report.turns.upDown > MaxTurns))
        report.faults.push_back("the shortest way turns back " + std::to_string(report.turns.across) +
                                " times across and " + std::to_string(report.turns.upDown) +
                                " times up and down (at most " + std::to_string(MaxTurns) +
                                " each): a way padded back and forth; give the room its length by its furniture "
                                "and its mechanics");

    // Mechanics: which the picture holds, which commando 1's shortest way uses, which are needed.
    const std::vector<int32_t> toDeadly = framesToEnds(g, {ToDeadly});
    // Kept because restoreState below puts commando 1 into one state of the way after another.
    const PlayerState templateState = players[0];
    for (const MechanicInfo& info : Mechanics) {
        MechanicUse use{info.mechanic};
        for (int i = 9 * 320; i < ScreenBytes; ++i)
            use.pixels += std::find(info.colours.begin(), info.colours.end(), LevelMap[i]) != info.colours.end();
        // A mechanic the picture lacks gets no entry, which the loop over the own mechanics
        // reports later.
        if (!use.pixels) continue;
        for (int32_t s : way.states) {
            if (info.mechanic == Mechanic::Deadly) {
                // Adds 1 or 0: a state 50 frames from a deadly end counts, one 51 away or with no
                // such end (-1) does not.
                use.framesOnWay += toDeadly[s] >= 0 && toDeadly[s] <= DangerFrames;
                continue;
            }
            restoreState(templateState, g.states[s]);
            bool inBox = false;
            for (uint8_t c : info.colours) inBox = inBox || colourCount(0, c) > 0;
            // A frame counts once, even when two colours of the mechanic are in the box together.
            use.framesOnWay += inBox;
        }
        const bool own = std::find(options.own.begin(), options.own.end(), info.mechanic) != options.own.end();
        // The extra search is made only for the room's own mechanics and for those the way never
        // uses. For others needed stays false, meaning not tried rather than proved needless.
        if (info.mechanic != Mechanic::Deadly && report.exitFound && (own || use.framesOnWay == 0)) {
            const int without = exitReachableWithout(info, options.stateLimit);
            // A search that ran out gives -1 and so leaves needed false; the fault below says why.
            use.needed = without == 0;
            if (without < 0)
                report.faults.push_back(std::string(info.name) + ": the search without it stopped at " +
                                        std::to_string(options.stateLimit) + " states: not proved needed");
        }
        report.mechanics.push_back(use);
        const std::string name = info.name;
        if (use.framesOnWay == 0 && !use.needed)
            report.faults.push_back(name + ": " + std::to_string(use.pixels) +
                                    " pixels, neither needed nor used on the shortest way");
    }
    // Puts commando 1 back as he was before the way was walked through.
    restoreState(templateState, compactOf(templateState));
    for (Mechanic m : options.own) {
        const MechanicInfo& info = mechanicInfo(m);
        auto it = std::find_if(report.mechanics.begin(), report.mechanics.end(),
                               [&](const MechanicUse& u) { return u.mechanic == m; });
        const std::string name = info.name;
        if (it == report.mechanics.end()) report.faults.push_back("own mechanic " + name + ": not in the picture");
        else if (m == Mechanic::Deadly && it->framesOnWay == 0)
            report.faults.push_back("own mechanic deadly: never close to the shortest way");
        else if (m != Mechanic::Deadly && !it->needed)
            report.faults.push_back("own mechanic " + name + ": not needed, " +
                                    (lifts(m) ? "a way to the exit exists without it"
                                              : "a way to the exit exists that never touches it"));
    }
    return report;
}
