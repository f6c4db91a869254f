/*
 * Turns a song into the bytes of a MOD, built in memory from front to back. The song is arranged
 * first, because the note shift of each instrument depends on the notes its patterns hold. That
 * shift sets both the pitch the sample is made at and the period written for its notes, so the two
 * must stay in step. Headers, order list, patterns and sample data then follow in the fixed order
 * a reader expects.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/music/arrange.h"
#include "tools/music/byte_out.h"
#include "tools/music/module_writers.h"
#include "tools/music/synth.h"
#include "tools/music/tracker_effects.h"

namespace music {
namespace {

// ProTracker's three octaves at finetune 0, C-1 first.
constexpr int Periods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
                             302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
// Our C-4 sits at period 214, so the table holds our C-2 .. B-4.
constexpr int LowestNote = 2 * OctaveNotes;
constexpr int HighestNote = LowestNote + 36 - 1;
constexpr size_t MaxSamples = 31;
constexpr size_t MaxPatterns = 64;
constexpr size_t OrderSlots = 128;
// Sample lengths are stored in words, in 16 bits.
constexpr size_t MaxSampleBytes = 2 * 0xFFFF;
// The restart byte as ProTracker writes it.
constexpr unsigned NoRestart = 0x7F;

// Fills the four-byte tag: 4 channels give M.K., 6 give 6CHN and 12 give 12CH.
std::string signature(int channels) {
    if (channels == 4) return "M.K.";
    if (channels < 10) return std::to_string(channels) + "CHN";
    return std::to_string(channels) + "CH";
}

}  // namespace

std::vector<uint8_t> writeMod(const Song& song) {
    const Arrangement arr = arrange(song);
    const int channels = int(song.channels.size());
    if (song.instruments.size() > MaxSamples) throw std::runtime_error("a MOD holds at most 31 instruments");
    if (arr.patterns.size() > MaxPatterns) throw std::runtime_error("a MOD holds at most 64 patterns");
    std::vector<int> shift;
    std::vector<Sample> samples;
    for (size_t i = 0; i < song.instruments.size(); ++i) {
        // Throws if no octave shift fits, so the Periods index taken from a shifted note below
        // stays within 0..35.
        int t = fitTranspose(song, arr, int(i) + 1, LowestNote, HighestNote);
        shift.push_back(t);
        samples.push_back(synthesize(song.instruments[i], ModRate, MiddleC + t, true));
        // ProTracker repeats a one-shot sample's first word after it ends; silence there keeps it quiet.
        Sample& s = samples.back();
        if (!s.loop && s.data.size() >= 2) s.data[0] = s.data[1] = 0;
        if (samples.back().data.size() > MaxSampleBytes)
            throw std::runtime_error("instrument \"" + song.instruments[i].name + "\" is too long for a MOD");
    }

    ByteOut out;
    out.text(song.title, 20);
    // The format has 31 headers whatever the song uses; empty ones get length 0 and a repeat
    // length of one word, which means no loop.
    for (size_t i = 0; i < MaxSamples; ++i) {
        if (i >= samples.size()) {
            out.text("", 22);
            out.u16be(0);
            out.u8(0);
            out.u8(0);
            out.u16be(0);
            out.u16be(1);
            continue;
        }
        const Sample& s = samples[i];
        out.text(song.instruments[i].name, 22);
        out.u16be(unsigned(s.data.size() / 2));
        out.u8(0);
        out.u8(unsigned(song.instruments[i].volume));
        out.u16be(s.loop ? unsigned(s.loopStart / 2) : 0);
        out.u16be(s.loop ? unsigned((s.loopEnd - s.loopStart) / 2) : 1);
    }
    out.u8(unsigned(arr.order.size()));
    out.u8(NoRestart);
    for (size_t i = 0; i < OrderSlots; ++i) out.u8(i < arr.order.size() ? unsigned(arr.order[i]) : 0);
    out.text(signature(channels), 4);

    for (size_t p = 0; p < arr.patterns.size(); ++p) {
        const Pattern& pat = arr.patterns[p];
        const std::vector<Effect> fx = protrackerEffects(pat, song, p == size_t(arr.order[0]));
        for (int r = 0; r < PatternRows; ++r) {
            for (int ch = 0; ch < channels; ++ch) {
                const Cell& c = pat.at(r, ch, channels);
                unsigned period = 0, sample = 0;
                if (c.note >= 0) {
                    // With a shift of 12, note 60 becomes 48, and 48 - 24 = 24 picks period 214.
                    int n = c.note - shift[size_t(c.instrument - 1)];
                    period = unsigned(Periods[n - LowestNote]);
                    sample = unsigned(c.instrument);
                }
                const Effect& e = fx[size_t(r * channels + ch)];
                // The instrument number is split around the 12-bit period: instrument 18 (0x12) at
                // period 428 (0x1AC) gives 0x11, 0xAC, then 0x2 above the command nibble.
                out.u8((sample & 0xF0) | (period >> 8));
                out.u8(period & 0xFF);
                out.u8(((sample & 0x0F) << 4) | e.command);
                out.u8(e.param);
            }
        }
    }
    // Samples carry no offsets, so they must go out in header order; a reader finds each by adding
    // up the lengths before it.
    for (const Sample& s : samples)
        for (int8_t v : s.data) out.u8(uint8_t(v));
    return out.bytes;
}

}  // namespace music
