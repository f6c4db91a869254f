#include <cmath>
#include <stdexcept>

#include "tools/music/arrange.h"
#include "tools/music/byte_out.h"
#include "tools/music/module_writers.h"
#include "tools/music/synth.h"
#include "tools/music/tracker_effects.h"

namespace music {
namespace {

// A packed cell starts with its channel and says which of note, volume and command follow.
constexpr unsigned HasNote = 0x20;
constexpr unsigned HasVolume = 0x40;
constexpr unsigned HasCommand = 0x80;
constexpr unsigned RowEnd = 0;
// The note byte: octave in the high nibble, semitone in the low one; this one stops the note.
constexpr unsigned S3mNoteOff = 0xFE;
// Octaves 0..9: B-9 is the highest note.
constexpr int HighestNote = 9 * OctaveNotes + 11;
constexpr int ChannelSlots = 32;
constexpr unsigned UnusedChannel = 0xFF;
constexpr unsigned OrderListEnd = 0xFF;
// Channel settings L1..L8 are 0..7, R1..R8 8..15; eight a side.
constexpr int ChannelsASide = 8;
// A pan table entry: 0x20 says the low nibble is the position, 0 left .. 15 right; 8 is the middle.
constexpr unsigned PanGiven = 0x20;
constexpr unsigned PanMiddle = 0x08;
// Files are laid out in paragraphs of 16 bytes, addressed by paragraph number.
constexpr size_t Paragraph = 16;
constexpr size_t MaxSampleBytes = 64000;
// Cymbals, hats and snares are heard up to the top: they are made at 22 kHz.
constexpr double BrightRate = 22050.0;

std::vector<uint8_t> packPattern(const Pattern& p, const Song& song, const std::vector<int>& shift) {
    const int channels = int(song.channels.size());
    ByteOut out;
    out.u16le(0);  // length, filled in below
    for (int r = 0; r < PatternRows; ++r) {
        for (int ch = 0; ch < channels; ++ch) {
            const Cell& c = p.at(r, ch, channels);
            bool note = c.note != NoNote;
            bool volume = c.note >= 0;
            bool command = c.jumpTo >= 0 || c.fx != Fx::None;
            if (!note && !command) continue;
            out.u8(unsigned(ch) | (note ? HasNote : 0) | (volume ? HasVolume : 0) | (command ? HasCommand : 0));
            if (note) {
                if (c.note == NoteOff) {
                    out.u8(S3mNoteOff);
                    out.u8(0);
                } else {
                    int n = c.note - shift[size_t(c.instrument - 1)];
                    out.u8(unsigned((n / OctaveNotes) << 4 | (n % OctaveNotes)));
                    out.u8(unsigned(c.instrument));
                }
            }
            if (volume) {
                int v = c.volume >= 0 ? c.volume : song.instruments[size_t(c.instrument - 1)].volume;
                out.u8(unsigned(v));
            }
            if (command) {
                // The jump back to the loop takes the cell's effect's place: the song must go on.
                Effect e = c.jumpTo >= 0 ? Effect{screamtracker::PositionJump, unsigned(c.jumpTo)}
                                         : s3mEffect(c.fx, c.fxParam);
                out.u8(e.command);
                out.u8(e.param);
            }
        }
        out.u8(RowEnd);
    }
    out.putU16le(0, unsigned(out.size()));
    return out.bytes;
}

}  // namespace

std::vector<uint8_t> writeS3m(const Song& song) {
    const Arrangement arr = arrange(song);
    const int channels = int(song.channels.size());
    const size_t insNum = song.instruments.size();
    if (insNum == 0) throw std::runtime_error("a song needs at least one instrument");
    const size_t ordNum = (arr.order.size() + 2) & ~size_t(1);  // ends in 0xFF, kept even

    ByteOut out;
    out.text(song.title, 28);
    out.u8(0x1A);  // the end of the title for a DOS "type"
    out.u8(16);    // a module
    out.u16le(0);
    out.u16le(unsigned(ordNum));
    out.u16le(unsigned(insNum));
    out.u16le(unsigned(arr.patterns.size()));
    out.u16le(0);       // flags
    out.u16le(0x1320);  // Scream Tracker 3.20
    out.u16le(2);       // unsigned samples
    out.text("SCRM", 4);
    out.u8(unsigned(song.globalVolume));
    out.u8(unsigned(song.speed));
    out.u8(unsigned(song.tempo));
    out.u8(0x80 | unsigned(song.masterVolume));  // stereo
    out.u8(0);
    out.u8(0xFC);  // the pan table follows
    out.text("", 8);
    out.u16le(0);
    // Left channels take L1.., right ones R1..; the pan table then places each exactly.
    int left = 0, right = 0;
    for (int ch = 0; ch < ChannelSlots; ++ch) {
        if (ch >= channels) {
            out.u8(UnusedChannel);
            continue;
        }
        bool isLeft = song.channels[size_t(ch)].pan < 8;
        if (isLeft && left >= ChannelsASide) isLeft = false;
        if (!isLeft && right >= ChannelsASide) isLeft = true;
        out.u8(isLeft ? unsigned(left++) : unsigned(ChannelsASide + right++));
    }
    for (size_t i = 0; i < ordNum; ++i) out.u8(i < arr.order.size() ? unsigned(arr.order[i]) : OrderListEnd);
    const size_t insPointers = out.size();
    for (size_t i = 0; i < insNum + arr.patterns.size(); ++i) out.u16le(0);
    for (int ch = 0; ch < ChannelSlots; ++ch)
        out.u8(ch < channels ? PanGiven | unsigned(song.channels[size_t(ch)].pan) : PanMiddle);
    out.padTo(Paragraph);

    std::vector<Sample> samples;
    std::vector<size_t> headerAt;
    std::vector<int> shift;
    for (size_t i = 0; i < insNum; ++i) {
        const Instrument& ins = song.instruments[i];
        shift.push_back(fitTranspose(song, arr, int(i) + 1, 0, HighestNote));
        // An instrument that asks for its own rate is made at that one.
        const bool bright = ins.wave == Wave::Hat || ins.wave == Wave::Crash || ins.wave == Wave::Snare;
        const double rate = ins.rate > 0 ? double(ins.rate) : bright ? BrightRate : S3mRate;
        samples.push_back(synthesize(ins, rate, MiddleC + shift.back(), false));
        if (samples.back().data.size() > MaxSampleBytes)
            throw std::runtime_error("instrument \"" + ins.name + "\" is too long");
        headerAt.push_back(out.size());
        out.putU16le(insPointers + 2 * i, unsigned(out.size() / Paragraph));
        const Sample& s = samples.back();
        out.u8(1);  // a sampled instrument
        out.text(ins.name.substr(0, 12), 12);
        out.u8(0);
        out.u16le(0);  // sample pointer, filled in once the data has its place
        out.u32le(uint32_t(s.data.size()));
        out.u32le(uint32_t(s.loop ? s.loopStart : 0));
        out.u32le(uint32_t(s.loop ? s.loopEnd : 0));
        out.u8(unsigned(ins.volume));
        out.u8(0);
        out.u8(0);
        out.u8(s.loop ? 1 : 0);  // flags: looped
        out.u32le(uint32_t(std::lround(rate)));
        out.text("", 12);
        out.text(ins.name.substr(0, 27), 28);
        out.text("SCRS", 4);
    }
    for (size_t p = 0; p < arr.patterns.size(); ++p) {
        out.padTo(Paragraph);
        out.putU16le(insPointers + 2 * (insNum + p), unsigned(out.size() / Paragraph));
        for (uint8_t b : packPattern(arr.patterns[p], song, shift)) out.u8(b);
    }
    if (out.size() >= 0xFFFF0) throw std::runtime_error("the patterns do not fit the first megabyte");
    for (size_t i = 0; i < insNum; ++i) {
        out.padTo(Paragraph);
        size_t seg = out.size() / Paragraph;
        out.bytes[headerAt[i] + 0x0D] = uint8_t(seg >> 16);
        out.putU16le(headerAt[i] + 0x0E, unsigned(seg & 0xFFFF));
        for (int8_t v : samples[i].data) out.u8(uint8_t(v) ^ 0x80);
    }
    return out.bytes;
}

}  // namespace music
