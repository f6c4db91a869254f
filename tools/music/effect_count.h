// Counts the effect commands a module plays that shape the sound (vibrato, slides, arpeggio,
// delays, cuts, retriggers, offsets), leaving out the bookkeeping ones (speed, tempo, jumps,
// breaks, and ProTracker's set-volume).
#pragma once

#include <set>

struct openmpt_module;

namespace music {

struct EffectCount {
    long commands = 0;
    long rows = 0;         // rows played once through the order
    std::set<int> kinds_;  // the library's command, with the sub-command of the extended ones
    double perRow() const { return rows ? double(commands) / double(rows) : 0.0; }
    int kinds() const { return int(kinds_.size()); }
};

EffectCount countEffects(openmpt_module* mod);

}  // namespace music
