#include "tools/music/stuck_notes.h"

#include <algorithm>
#include <cstdio>

namespace music {

std::vector<StuckNote> findStuckNotes(const Song& song) {
    const int channels = int(song.channels.size());
    // Once through the order, then from the loop point to the end again.
    std::vector<int> orders;
    for (int o = 0; o < int(song.order.size()); ++o) orders.push_back(o);
    for (int o = song.loopOrder; o < int(song.order.size()); ++o) orders.push_back(o);
    const double rowSeconds = song.speed * 2.5 / song.tempo;

    std::vector<StuckNote> found;
    // The second pass through the loop meets the same notes again.
    auto record = [&](const StuckNote& n) {
        for (const StuckNote& f : found)
            if (f.channel == n.channel && f.order == n.order && f.row == n.row) return;
        found.push_back(n);
    };
    for (int ch = 0; ch < channels; ++ch) {
        bool sounding = false;  // a looped note is playing
        bool stuck = false;     // ... and has passed the rows it was asked for
        int volume = 0;         // its volume, as the slides move it
        StuckNote current;
        for (size_t at = 0; at < orders.size(); ++at) {
            const Pattern& p = song.sections[size_t(song.order[size_t(orders[at])])];
            for (int r = 0; r < PatternRows; ++r) {
                const Cell& c = p.at(r, ch, channels);
                bool ends = c.note == NoteOff || c.note >= 0 || (c.note == NoNote && c.volume == 0);
                if (ends) {
                    if (stuck) record(current);
                    stuck = false;
                    sounding = c.note >= 0 && song.instruments[size_t(c.instrument - 1)].loop && c.volume != 0;
                    if (c.note >= 0)
                        volume = c.volume >= 0 ? c.volume : song.instruments[size_t(c.instrument - 1)].volume;
                }
                // A cut or a fade to nothing silences the note as surely as a note-off.
                const int ticks = std::max(1, song.speed - 1);
                if (c.fx == Fx::VolumeDown) volume -= c.fxParam * ticks;
                if (c.fx == Fx::VolumeUp) volume = std::min(MaxVolume, volume + c.fxParam * ticks);
                if (sounding && (c.fx == Fx::Cut || volume <= 0) && c.asked) {
                    sounding = false;
                    continue;
                }
                if (sounding && !c.asked && !stuck) {
                    stuck = true;
                    current = StuckNote{ch, orders[at], r, 0.0};
                }
                if (stuck) current.seconds += rowSeconds;
            }
        }
        if (stuck) record(current);
    }
    return found;
}

std::string describe(const Song& song, const StuckNote& note) {
    char text[160];
    std::snprintf(text, sizeof text, "channel %d (%s) at order %d row %d rings on %.1f s", note.channel,
                  song.channels[size_t(note.channel)].name.c_str(), note.order, note.row, note.seconds);
    return text;
}

}  // namespace music
