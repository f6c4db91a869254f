/*
 * Runs the game's frame code from each state found, under the key combinations, and records where
 * each frame leads. exploreStates keeps the states in a list that is also its work queue, while
 * StateIndex finds the number of an equal state. Edge targets from 0 up are state numbers and
 * negative ones are ends, so the searches test the sign before using a target as an index.
 * framesToEnds walks the edges backwards, framesFrom forwards, and shortestWay follows the counts
 * of framesToEnds down to the end. Exploring uses the global players and LevelMap of a prepared
 * level; the searches read only the graph.
 */
#include "tools/levelcheck/state_graph.h"

#include <algorithm>
#include <cstring>

#include "layer/video.h"
#include "play/player.h"
#include "tools/levelcheck/commando_step.h"
#include "tools/levelcheck/input_bits.h"
#include "tools/levelcheck/search.h"

namespace {

// Open addressing over state indices; the keys are those of the states themselves.
class StateIndex {
public:
    // A slot of -1 is empty. The size starts at 65536 and only doubles, so it stays a power of two
    // and `& mask` wraps the probe.
    explicit StateIndex(const std::vector<Compact>& states) : states_(states) { slots_.assign(1 << 16, -1); }

    // The index of an equal state, or -1 after adding `index` for it.
    int32_t findOrAdd(const StateKey& key, int32_t index) {
        // At most half the slots are in use, so the probe below is sure to meet an empty one and
        // end.
        if (count_ * 2 >= slots_.size()) grow();
        size_t mask = slots_.size() - 1;
        for (size_t at = hashOf(key) & mask;; at = (at + 1) & mask) {
            if (slots_[at] < 0) {
                // The caller must append the state at exactly this index before the next call,
                // since lookups and grow() read its key from states_.
                slots_[at] = index;
                ++count_;
                return -1;
            }
            if (keyOf(states_[slots_[at]]) == key) return slots_[at];
        }
    }

private:
    void grow() {
        std::vector<int32_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, -1);
        size_t mask = slots_.size() - 1;
        for (int32_t i : old) {
            if (i < 0) continue;
            // No keys are compared here: the stored states all differ, so the first empty slot
            // will do.
            size_t at = hashOf(keyOf(states_[i])) & mask;
            while (slots_[at] >= 0) at = (at + 1) & mask;
            slots_[at] = i;
        }
    }

    // Refers to the vector itself, not its elements, so it stays valid when the list reallocates.
    const std::vector<Compact>& states_;
    std::vector<int32_t> slots_;
    size_t count_ = 0;
};

bool touchesAny(const std::vector<uint8_t>& colours) {
    for (uint8_t c : colours)
        if (colourCount(0, c) > 0) return true;
    return false;
}

}  // namespace

int positionOf(const Compact& c) {
    int x = static_cast<int>(c.x), y = c.y;
    x = std::clamp(x, 0, 319);
    y = std::clamp(y, 0, 199);
    return y * 320 + x;
}

StateGraph exploreStates(const ExploreOptions& options, const std::vector<int>& slots) {
    StateGraph g;
    g.collected.assign(ScreenBytes, 0);
    const PlayerState templateState = players[0];
    StateIndex index(g.states);
    auto add = [&](const Compact& c) -> int32_t {
        const int32_t found = index.findOrAdd(keyOf(c), static_cast<int32_t>(g.states.size()));
        if (found >= 0) return found;
        g.states.push_back(c);
        return static_cast<int32_t>(g.states.size() - 1);
    };
    auto markCollected = [&](const MapPatch& patch) {
        // Compares the saved patch with the map as the frame left it, so it has to run before
        // restorePatch.
        forChangedPixels(patch, LevelMap, [&](long offset) { g.collected[offset] = 1; });
    };

    MapPatch patch;
    for (int slot : slots) {
        if (!hasStartMarker(slot)) continue;
        PlayerState first = templateState;
        // Only the start position comes from the slot; the rest of the state is commando 1's,
        // whichever marker is tried.
        first.x = first.startX = players[slot].startX;
        first.y = first.startY = players[slot].startY;
        restoreState(first, compactOf(first));
        savePatch(patch, players[0].x, players[0].y);
        const StepOutcome out = firstFrame();
        const Compact c = compactOf(players[0]);
        markCollected(patch);
        restorePatch(patch);
        if (out.exitReached) g.start[slot] = ToExit;
        else if (out.lifeLost) g.start[slot] = ToDeadly;
        else g.start[slot] = add(c);
    }

    static const uint8_t horizontal[3] = {0, InputLeft, InputRight};
    static const uint8_t vertical[3] = {0, InputUp, InputDown};
    // add() appends while this loop runs, so the size is read anew each time and states are
    // expanded breadth-first.
    for (size_t i = 0; i < g.states.size(); ++i) {
        g.edgeBegin.push_back(static_cast<uint32_t>(g.edgeTo.size()));
        if (static_cast<long>(g.states.size()) >= options.stateLimit) {
            g.limitReached = true;
            // Its edgeBegin entry is already written, so a state without frames is an empty range
            // and the layout still holds.
            continue;  // the rest are listed without their frames
        }
        // A copy, because add() may reallocate g.states while the frames of this state are tried.
        const Compact here = g.states[i];
        const size_t firstEdge = g.edgeTo.size();
        restoreState(templateState, here);
        // Asked with this state restored, as the answer may depend on it: 18 combinations when the
        // vertical keys work, otherwise 6.
        const int verticalChoices = verticalKeysWork() ? 3 : 1;
        for (int v = 0; v < verticalChoices; ++v)
            for (uint8_t h : horizontal)
                for (uint8_t jump : {uint8_t(0), uint8_t(InputJump)}) {
                    const uint8_t input = h | vertical[v] | jump;
                    restoreState(templateState, here);
                    savePatch(patch, players[0].x, players[0].y);
                    const StepOutcome out = stepFrame(input);
                    int32_t to;
                    if (out.exitReached) to = ToExit;
                    else if (out.lifeLost) to = here.y >= 195 ? ToFall : ToDeadly;
                    else if (!options.avoid.empty() && touchesAny(options.avoid)) to = ToDeadly - 1;
                    else to = add(compactOf(players[0]));
                    markCollected(patch);
                    restorePatch(patch);
                    // ToDeadly - 1 is used only inside this loop, for a frame that ended on an
                    // avoided colour; it gets no edge.
                    if (to == ToDeadly - 1) continue;
                    // Looks only through this state's own edges. The combination without keys is
                    // tried first, so its edge keeps input 0, which isResting relies on.
                    if (std::find(g.edgeTo.begin() + firstEdge, g.edgeTo.end(), to) != g.edgeTo.end()) continue;
                    g.edgeTo.push_back(to);
                    g.edgeInput.push_back(input);
                }
    }
    // A closing entry, so that edgeBegin[i + 1] also exists for the last state.
    g.edgeBegin.push_back(static_cast<uint32_t>(g.edgeTo.size()));
    restoreState(templateState, compactOf(templateState));
    return g;
}

std::vector<int32_t> framesToEnds(const StateGraph& g, const std::vector<int32_t>& ends) {
    const size_t n = g.states.size();
    // The reverse graph, in the same compact layout.
    std::vector<uint32_t> begin(n + 1, 0);
    // Counts the edges into each state one place further on, so the sums below become the start
    // offsets: 2, 0 and 1 incoming edges give begin = 0, 2, 2, 3.
    for (size_t i = 0; i < n; ++i)
        for (uint32_t e = g.edgeBegin[i]; e < g.edgeBegin[i + 1]; ++e)
            if (g.edgeTo[e] >= 0) ++begin[g.edgeTo[e] + 1];
    for (size_t i = 0; i < n; ++i) begin[i + 1] += begin[i];
    std::vector<int32_t> from(begin[n]);
    // The next free place in each state's range; begin itself must stay as it is for the search
    // below.
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (size_t i = 0; i < n; ++i)
        for (uint32_t e = g.edgeBegin[i]; e < g.edgeBegin[i + 1]; ++e)
            if (g.edgeTo[e] >= 0) from[fill[g.edgeTo[e]]++] = static_cast<int32_t>(i);

    std::vector<int32_t> frames(n, -1);
    std::vector<int32_t> queue;
    for (size_t i = 0; i < n; ++i)
        for (uint32_t e = g.edgeBegin[i]; e < g.edgeBegin[i + 1]; ++e)
            if (std::find(ends.begin(), ends.end(), g.edgeTo[e]) != ends.end()) {
                // Counts start at 1 because the frame into the end is included. An end that is
                // itself a state gets no 0, only the length of a way back into it.
                frames[i] = 1;
                queue.push_back(static_cast<int32_t>(i));
                break;
            }
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t s = queue[q];
        for (uint32_t k = begin[s]; k < begin[s + 1]; ++k)
            if (frames[from[k]] < 0) {
                frames[from[k]] = frames[s] + 1;
                queue.push_back(from[k]);
            }
    }
    return frames;
}

std::vector<int32_t> framesFrom(const StateGraph& g, int32_t from, int32_t first) {
    std::vector<int32_t> frames(g.states.size(), -1);
    // A start that is an EdgeEnd or NoStart is negative and reaches nothing.
    if (from < 0) return frames;
    std::vector<int32_t> queue{from};
    frames[from] = first;
    for (size_t q = 0; q < queue.size(); ++q) {
        const int32_t s = queue[q];
        for (uint32_t e = g.edgeBegin[s]; e < g.edgeBegin[s + 1]; ++e) {
            const int32_t to = g.edgeTo[e];
            if (to >= 0 && frames[to] < 0) {
                frames[to] = frames[s] + 1;
                queue.push_back(to);
            }
        }
    }
    return frames;
}

Way shortestWay(const StateGraph& g, int32_t from, const std::vector<int32_t>& ends) {
    Way way;
    if (from < 0) return way;
    const std::vector<int32_t> frames = framesToEnds(g, ends);
    if (frames[from] < 0) return way;
    way.found = true;
    // Each pass takes an edge to a state one frame nearer, which exists because framesToEnds
    // counted along it. A count of 3 makes `want` 2, 1, then 0, where the edge into an end is
    // taken. The end is not added to `states`, so states and inputs have the same length.
    for (int32_t s = from;;) {
        way.states.push_back(s);
        const int32_t want = frames[s] - 1;
        for (uint32_t e = g.edgeBegin[s]; e < g.edgeBegin[s + 1]; ++e) {
            const int32_t to = g.edgeTo[e];
            const bool isEnd = std::find(ends.begin(), ends.end(), to) != ends.end();
            if ((want == 0 && isEnd) || (want > 0 && to >= 0 && frames[to] == want)) {
                way.inputs.push_back(g.edgeInput[e]);
                if (want == 0) {
                    way.end = to;
                    return way;
                }
                s = to;
                break;
            }
        }
    }
}

bool isResting(const StateGraph& g, int32_t state) {
    const Compact& c = g.states[state];
    if (c.jumpTimer != 0 || c.velocityX != 0) return false;
    // A state past the limit, or one whose frame without keys met an avoided colour, has no edge
    // with input 0 and so does not rest.
    for (uint32_t e = g.edgeBegin[state]; e < g.edgeBegin[state + 1]; ++e)
        if (g.edgeInput[e] == 0) return g.edgeTo[e] == state;
    return false;
}
