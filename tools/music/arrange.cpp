#include "tools/music/arrange.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace music {

Arrangement arrange(const Song& song) {
    Arrangement arr;
    const int channels = int(song.channels.size());
    std::vector<int> patternOf(song.sections.size(), -1);
    for (int s : song.order) {
        if (patternOf[size_t(s)] < 0) {
            patternOf[size_t(s)] = int(arr.patterns.size());
            arr.patterns.push_back(song.sections[size_t(s)]);
            // A quieter section plays every note at its share of the note's own volume.
            const int percent = size_t(s) < song.sectionVolume.size() ? song.sectionVolume[size_t(s)] : 100;
            if (percent != 100) {
                Pattern& p = arr.patterns.back();
                for (int ch = 0; ch < channels; ++ch) {
                    // Volume slides shrink with it: only that share of their rows is kept.
                    int kept = 0, seen = 0;
                    for (int r = 0; r < PatternRows; ++r) {
                        Cell& c = p.at(r, ch, channels);
                        if (c.note >= 0) {
                            int v = c.volume >= 0 ? c.volume : song.instruments[size_t(c.instrument - 1)].volume;
                            c.volume = v > 0 ? std::max(1, (v * percent + 50) / 100) : 0;
                        }
                        if (c.fx == Fx::VolumeUp || c.fx == Fx::VolumeDown) {
                            ++seen;
                            if ((kept + 1) * 100 <= seen * percent)
                                ++kept;
                            else
                                c.fx = Fx::None;
                        }
                    }
                }
            }
        }
        arr.order.push_back(patternOf[size_t(s)]);
    }
    // The jump lives in the last pattern; when that pattern is also played earlier, the last
    // order gets a copy of its own so the earlier plays run on.
    int last = arr.order.back();
    if (std::count(arr.order.begin(), arr.order.end(), last) > 1) {
        arr.patterns.push_back(arr.patterns[size_t(last)]);
        last = int(arr.patterns.size()) - 1;
        arr.order.back() = last;
    }
    // ProTracker and MultiTracker keep one effect a cell, and note-offs and volumes use it too:
    // the jump goes to an empty cell if there is one, else beside a note at its own volume.
    Pattern& p = arr.patterns[size_t(last)];
    auto rank = [&](const Cell& c) {
        if (c.fx != Fx::None) return 3;
        if (c.note == NoNote) return 0;
        bool ownVolume = c.note >= 0 && (c.volume < 0 || c.volume == song.instruments[size_t(c.instrument - 1)].volume);
        return ownVolume ? 1 : 2;
    };
    int chosen = channels - 1;
    for (int ch = channels - 1; ch >= 0; --ch)
        if (rank(p.at(PatternRows - 1, ch, channels)) < rank(p.at(PatternRows - 1, chosen, channels))) chosen = ch;
    // When every cell of the row has an effect, the jump takes one's place: the song must go on.
    Cell& jump = p.at(PatternRows - 1, chosen, channels);
    jump.jumpTo = song.loopOrder;
    jump.fx = Fx::None;
    return arr;
}

int fitTranspose(const Song& song, const Arrangement& arr, int instrument, int lo, int hi) {
    int low = INT_MAX, high = INT_MIN;
    double sum = 0;
    long count = 0;
    for (const Pattern& p : arr.patterns)
        for (const Cell& c : p.cells)
            if (c.instrument == instrument && c.note >= 0) {
                low = std::min(low, c.note);
                high = std::max(high, c.note);
                sum += c.note;
                ++count;
            }
    if (count == 0) return 0;
    // The sample's own pitch goes where the instrument plays most, so its vibrato, chorus and
    // decay keep their speed instead of running four times too fast two octaves up.
    const double mean = sum / double(count);
    int best = 0;
    double bestDistance = 1e9;
    bool found = false;
    for (int shift = -5 * OctaveNotes; shift <= 5 * OctaveNotes; shift += OctaveNotes) {
        if (low - shift < lo || high - shift > hi) continue;
        double distance = std::fabs(mean - shift - MiddleC);
        if (!found || distance < bestDistance - 1e-9) {
            best = shift;
            bestDistance = distance;
            found = true;
        }
    }
    if (!found)
        throw std::runtime_error("instrument \"" + song.instruments[size_t(instrument - 1)].name +
                                 "\" spans more notes than this format can write");
    return best;
}

}  // namespace music
