/*
 * Translates the effects of pattern cells into command and parameter pairs for two tracker
 * formats, and builds the whole effect column of a pattern for ProTracker. protrackerEffects
 * starts from protrackerEffect for each cell, then lets a note-off, a note's own volume or a loop
 * jump take its place. The speed and tempo go in last, because only then is it known which cells
 * of the first row are still free.
 */
#include "tools/music/tracker_effects.h"

#include <stdexcept>

namespace music {

// The parameter passes through without a mask, so for the extended commands it has to fit the low
// nibble: Delay with 3 gives 0xD0 | 3 = 0xD3. VolumeUp with 5 becomes 0x50, VolumeDown with 5
// stays 0x05.
Effect protrackerEffect(Fx fx, int param) {
    namespace pt = protracker;
    const unsigned p = unsigned(param);
    switch (fx) {
        case Fx::None: return {};
        case Fx::Vibrato: return {pt::Vibrato, p};
        case Fx::Glide: return {pt::TonePortamento, p};
        case Fx::SlideUp: return {pt::SlideUp, p};
        case Fx::SlideDown: return {pt::SlideDown, p};
        case Fx::VolumeUp: return {pt::VolumeSlide, p << 4};
        case Fx::VolumeDown: return {pt::VolumeSlide, p};
        case Fx::Arpeggio: return {pt::Arpeggio, p};
        case Fx::Delay: return {pt::Extended, pt::NoteDelay | p};
        case Fx::Cut: return {pt::Extended, pt::NoteCut | p};
        case Fx::Retrigger: return {pt::Extended, pt::Retrigger | p};
        case Fx::Offset: return {pt::SampleOffset, p};
    }
    return {};
}

// Retrigger has a command of its own here, so nothing is merged into its parameter, while Delay
// and Cut still share Special: Delay with 3 gives command 19 (S) and parameter 0xD3.
Effect s3mEffect(Fx fx, int param) {
    namespace st = screamtracker;
    const unsigned p = unsigned(param);
    switch (fx) {
        case Fx::None: return {};
        case Fx::Vibrato: return {st::Vibrato, p};
        case Fx::Glide: return {st::TonePortamento, p};
        case Fx::SlideUp: return {st::SlideUp, p};
        case Fx::SlideDown: return {st::SlideDown, p};
        case Fx::VolumeUp: return {st::VolumeSlide, p << 4};
        case Fx::VolumeDown: return {st::VolumeSlide, p};
        case Fx::Arpeggio: return {st::Arpeggio, p};
        case Fx::Delay: return {st::Special, st::NoteDelay | p};
        case Fx::Cut: return {st::Special, st::NoteCut | p};
        case Fx::Retrigger: return {st::Retrigger, p};  // the same volume each time
        case Fx::Offset: return {st::SampleOffset, p};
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
        // A negative volume means the note brings none of its own. Instrument numbers count from
        // 1, so a note with a volume must name an instrument.
        const bool ownVolume =
            c.note >= 0 && c.volume >= 0 && c.volume != song.instruments[size_t(c.instrument - 1)].volume;
        if (c.note == NoteOff)
            own = {protracker::SetVolume, 0};
        else if (ownVolume && (c.fx == Fx::None || !shapesTheStart(c.fx)))
            own = {protracker::SetVolume, unsigned(c.volume)};
        // An arpeggio's command is 0, like no effect: its parameter tells them apart.
        const bool busy = own.command != 0 || own.param != 0;
        if (c.jumpTo >= 0) {
            if (busy && c.fx == Fx::None)
                throw std::runtime_error("no free effect on the last row for the jump back to the loop");
            own = {protracker::PositionJump, unsigned(c.jumpTo)};
        }
        fx[i] = own;
    }
    if (opening) {
        std::vector<Effect> wanted;
        if (song.speed != DefaultSpeed) wanted.push_back({protracker::SetSpeed, unsigned(song.speed)});
        if (song.tempo != DefaultTempo) wanted.push_back({protracker::SetSpeed, unsigned(song.tempo)});
        // Both settings use the same command, so each needs its own cell. They are taken from the
        // back of the list: with both wanted and channel 0 busy, the tempo goes to channel 1 and
        // the speed to channel 2, if those are free.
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
