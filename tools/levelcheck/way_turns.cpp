#include "tools/levelcheck/way_turns.h"

namespace {
// Turns of one coordinate: the direction it last went TurnDistance in, and how far it is from the
// furthest point reached that way.
int turnsAlong(const std::vector<int>& values) {
    if (values.empty()) return 0;
    int turns = 0, direction = 0, extreme = values[0], anchor = values[0];
    for (int v : values) {
        if (direction == 0) {
            if (v - anchor >= TurnDistance) direction = 1, extreme = v;
            else if (anchor - v >= TurnDistance) direction = -1, extreme = v;
            continue;
        }
        if ((v - extreme) * direction > 0) extreme = v;
        else if ((extreme - v) * direction >= TurnDistance) ++turns, direction = -direction, extreme = v;
    }
    return turns;
}
}  // namespace

WayTurns turnsOf(const std::vector<int>& positions) {
    std::vector<int> xs, ys;
    for (int p : positions) xs.push_back(p % 320), ys.push_back(p / 320);
    return {turnsAlong(xs), turnsAlong(ys)};
}
