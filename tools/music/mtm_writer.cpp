/*
 * Builds a MultiTracker module in memory, storing the music as single-channel tracks that patterns
 * refer to by number. Arranging comes first, then each instrument's shift and sample, since cells
 * are packed with those shifts. The tracks are all gathered before any output, because the header
 * gives their count ahead of the data. The closing part writes header, sample headers, orders,
 * tracks, track lists and sample data in the order the format fixes.
 */
#include <array>
#include <map>
#include <stdexcept>

#include "tools/music/arrange.h"
#include "tools/music/byte_out.h"
#include "tools/music/module_writers.h"
#include "tools/music/synth.h"
#include "tools/music/tracker_effects.h"

namespace music {
namespace {

// Pitch 36 plays a sample at MtmRate, so our note n is pitch n - 12; pitches are 1..63.
constexpr int PitchOffset = OctaveNotes;
// Pitch 0 is kept for a cell without a note, so the range starts at 1; 63 is the most six bits
// hold.
constexpr int LowestNote = 1 + PitchOffset;
constexpr int HighestNote = 63 + PitchOffset;
constexpr size_t MaxSamples = 63;
constexpr size_t MaxPatterns = 128;
constexpr size_t OrderSlots = 128;
constexpr size_t ChannelSlots = 32;
// The pan position of an unused channel: the middle of 0..15.
constexpr unsigned PanMiddle = 8;

// One channel of one pattern: three bytes a row.
constexpr size_t TrackRowBytes = 3;
using Track = std::array<uint8_t, PatternRows * TrackRowBytes>;

}  // namespace

std::vector<uint8_t> writeMtm(const Song& song) {
    const Arrangement arr = arrange(song);
    const int channels = int(song.channels.size());
    if (song.instruments.size() > MaxSamples) throw std::runtime_error("an MTM holds at most 63 instruments");
    if (arr.patterns.size() > MaxPatterns) throw std::runtime_error("an MTM holds at most 128 patterns");
    std::vector<int> shift;
    std::vector<Sample> samples;
    for (size_t i = 0; i < song.instruments.size(); ++i) {
        int t = fitTranspose(song, arr, int(i) + 1, LowestNote, HighestNote);
        shift.push_back(t);
        samples.push_back(synthesize(song.instruments[i], MtmRate, MiddleC + t, false));
    }

    // The module library's MultiTracker player ignores note delays and retriggers: refused, not lost.
    for (const Pattern& pat : arr.patterns)
        for (const Cell& c : pat.cells)
            if (c.fx == Fx::Delay || c.fx == Fx::Retrigger)
                throw std::runtime_error(
                    "an MTM cannot delay or retrigger a note (drum rolls, '@' and '*'): the player ignores them");
    // Each channel of each pattern is a track; equal tracks are stored once, and the empty one never.
    std::vector<Track> tracks;
    // Values start at 1, since 0 in a pattern's list stands for the empty track.
    std::map<Track, unsigned> trackNumber;
    std::vector<std::vector<unsigned>> patternTracks;
    const Track empty{};
    for (size_t p = 0; p < arr.patterns.size(); ++p) {
        const Pattern& pat = arr.patterns[p];
        const std::vector<Effect> fx = protrackerEffects(pat, song, p == size_t(arr.order[0]));
        std::vector<unsigned> numbers;
        for (int ch = 0; ch < channels; ++ch) {
            Track t{};
            for (int r = 0; r < PatternRows; ++r) {
                const Cell& c = pat.at(r, ch, channels);
                unsigned pitch = 0, ins = 0;
                if (c.note >= 0) {
                    // Note 48 with no shift gives pitch 36; with a shift of 12 it gives 24, and
                    // the sample made an octave higher evens that out.
                    pitch = unsigned(c.note - shift[size_t(c.instrument - 1)] - PitchOffset);
                    ins = unsigned(c.instrument);
                }
                const Effect& e = fx[size_t(r * channels + ch)];
                uint8_t* row = &t[size_t(r) * TrackRowBytes];
                // Six bits of pitch, six of instrument, four of command: pitch 36 with instrument
                // 18 gives 0x91, then 0x2 above the command nibble.
                row[0] = uint8_t((pitch << 2) | (ins >> 4));
                row[1] = uint8_t(((ins & 0x0F) << 4) | e.command);
                row[2] = uint8_t(e.param);
            }
            // Tested after the effects are packed in, so a channel with no notes but a slide still
            // gets a track.
            if (t == empty) {
                numbers.push_back(0);
                continue;
            }
            auto found = trackNumber.find(t);
            if (found == trackNumber.end()) {
                tracks.push_back(t);
                // The track is pushed first, so the new size is its 1-based number.
                found = trackNumber.emplace(t, unsigned(tracks.size())).first;
            }
            numbers.push_back(found->second);
        }
        patternTracks.push_back(numbers);
    }

    ByteOut out;
    out.text("MTM", 3);
    out.u8(0x10);
    out.text(song.title, 20);
    out.u16le(unsigned(tracks.size()));
    // This byte and the next hold the last index, not the count: 128 patterns are written as 127.
    out.u8(unsigned(arr.patterns.size() - 1));
    out.u8(unsigned(arr.order.size() - 1));
    out.u16le(0);  // no comment
    out.u8(unsigned(samples.size()));
    out.u8(0);
    out.u8(PatternRows);
    out.u8(unsigned(channels));
    for (size_t ch = 0; ch < ChannelSlots; ++ch)
        out.u8(ch < size_t(channels) ? unsigned(song.channels[ch].pan) : PanMiddle);
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        out.text(song.instruments[i].name, 22);
        out.u32le(uint32_t(s.data.size()));
        out.u32le(uint32_t(s.loop ? s.loopStart : 0));
        out.u32le(uint32_t(s.loop ? s.loopEnd : 0));
        out.u8(0);
        out.u8(unsigned(song.instruments[i].volume));
        out.u8(0);
    }
    for (size_t i = 0; i < OrderSlots; ++i) out.u8(i < arr.order.size() ? unsigned(arr.order[i]) : 0);
    for (const Track& t : tracks)
        for (uint8_t b : t) out.u8(b);
    // Each pattern lists 32 track numbers whatever the channel count, the spare ones 0.
    for (const auto& numbers : patternTracks)
        for (size_t ch = 0; ch < ChannelSlots; ++ch) out.u16le(ch < numbers.size() ? numbers[ch] : 0);
    // Flipping the top bit turns signed samples into the unsigned ones the format stores: 0
    // becomes 128 and -128 becomes 0.
    for (const Sample& s : samples)
        for (int8_t v : s.data) out.u8(uint8_t(v) ^ 0x80);
    return out.bytes;
}

}  // namespace music
