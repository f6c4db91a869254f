#include "tools/music/tracker_effects.h"

#include <stdexcept>

namespace music {

Effect protrackerEffect(Fx fx, int param) {
    const unsigned p = unsigned(param);
    switch (fx) {
        case Fx::None: return {};
        case Fx::Vibrato: return {0x4, p};
        case Fx::Glide: return {0x3, p};
        case Fx::SlideUp: return {0x1, p};
        case Fx::SlideDown: return {0x2, p};
        case Fx::VolumeUp: return {0xA, p << 4};
        case Fx::VolumeDown: return {0xA, p};
        case Fx::Arpeggio: return {0x0, p};
        case Fx::Delay: return {0xE, 0xD0 | p};
        case Fx::Cut: return {0xE, 0xC0 | p};
        case Fx::Retrigger: return {0xE, 0x90 | p};
        case Fx::Offset: return {0x9, p};
    }
    return {};
}

Effect s3mEffect(Fx fx, int param) {
    const unsigned p = unsigned(param);
    switch (fx) {
        case Fx::None: return {};
        case Fx::Vibrato: return {8, p};        // H
        case Fx::Glide: return {7, p};          // G
        case Fx::SlideUp: return {6, p};        // F
        case Fx::SlideDown: return {5, p};      // E
        case Fx::VolumeUp: return {4, p << 4};  // D x0
        case Fx::VolumeDown: return {4, p};     // D 0y
        case Fx::Arpeggio: return {10, p};      // J
        case Fx::Delay: return {19, 0xD0 | p};  // SDx
        case Fx::Cut: return {19, 0xC0 | p};    // SCx
        case Fx::Retrigger: return {17, p};     // Q0x: the same volume each time
        case Fx::Offset: return {15, p};        // O
    }
    return {};
}

namespace {

bool shapesTheStart(Fx fx) {
    return fx == Fx::Glide || fx == Fx::Delay || fx == Fx::Cut || fx == Fx::Retrigger || fx == Fx::Offset;
}

}  // namespace

std::vector<Effect> protrackerEffects(const Pattern& pattern, const Song& song, bool opening) {
    const int channels = int(song.channels.size());
    std::vector<Effect> fx(pattern.cells.size());
    for (size_t i = 0; i < pattern.cells.size(); ++i) {
        const Cell& c = pattern.cells[i];
        Effect own = protrackerEffect(c.fx, c.fxParam);
        const bool ownVolume =
            c.note >= 0 && c.volume >= 0 && c.volume != song.instruments[size_t(c.instrument - 1)].volume;
        if (c.note == kNoteOff)
            own = {0xC, 0};
        else if (ownVolume && (c.fx == Fx::None || !shapesTheStart(c.fx)))
            own = {0xC, unsigned(c.volume)};
        // An arpeggio's command is 0, like no effect: its parameter tells them apart.
        const bool busy = own.command != 0 || own.param != 0;
        if (c.jumpTo >= 0) {
            if (busy && c.fx == Fx::None)
                throw std::runtime_error("no free effect on the last row for the jump back to the loop");
            own = {0xB, unsigned(c.jumpTo)};
        }
        fx[i] = own;
    }
    if (opening) {
        std::vector<Effect> wanted;
        if (song.speed != 6) wanted.push_back({0xF, unsigned(song.speed)});
        if (song.tempo != 125) wanted.push_back({0xF, unsigned(song.tempo)});
        for (int ch = 0; ch < channels && !wanted.empty(); ++ch) {
            if (fx[size_t(ch)].command == 0 && fx[size_t(ch)].param == 0) {
                fx[size_t(ch)] = wanted.back();
                wanted.pop_back();
            }
        }
        if (!wanted.empty()) throw std::runtime_error("no free effect on the first row for the speed and tempo");
    }
    return fx;
}

}  // namespace music
