// The effect column as ProTracker and MultiTracker share it.
#pragma once

#include <vector>

#include "tools/music/song.h"

namespace music {

struct Effect {
    unsigned command = 0, param = 0;
};

// ProTracker's effect commands, which MultiTracker shares. Command 0 with parameter 0 is no effect.
namespace protracker {
constexpr unsigned Arpeggio = 0x0;
constexpr unsigned SlideUp = 0x1;
constexpr unsigned SlideDown = 0x2;
constexpr unsigned TonePortamento = 0x3;
constexpr unsigned Vibrato = 0x4;
constexpr unsigned SampleOffset = 0x9;
constexpr unsigned VolumeSlide = 0xA;  // up in the high nibble, down in the low one
constexpr unsigned PositionJump = 0xB;
constexpr unsigned SetVolume = 0xC;
constexpr unsigned Extended = 0xE;  // the sub-command in the parameter's high nibble
constexpr unsigned SetSpeed = 0xF;  // below 32 the speed, from 32 the tempo
constexpr unsigned Retrigger = 0x90;
constexpr unsigned NoteCut = 0xC0;
constexpr unsigned NoteDelay = 0xD0;
}  // namespace protracker

// Scream Tracker 3's effect commands, named by their letters in the tracker (1 = A).
namespace screamtracker {
constexpr unsigned command(char letter) { return unsigned(letter - 'A' + 1); }
constexpr unsigned PositionJump = command('B');
constexpr unsigned VolumeSlide = command('D');  // up in the high nibble, down in the low one
constexpr unsigned SlideDown = command('E');
constexpr unsigned SlideUp = command('F');
constexpr unsigned TonePortamento = command('G');
constexpr unsigned Vibrato = command('H');
constexpr unsigned Arpeggio = command('J');
constexpr unsigned SampleOffset = command('O');
constexpr unsigned Retrigger = command('Q');  // a volume change in the high nibble, 0 for none
constexpr unsigned Special = command('S');    // the sub-command in the parameter's high nibble
constexpr unsigned NoteCut = 0xC0;
constexpr unsigned NoteDelay = 0xD0;
}  // namespace screamtracker

// One effect per cell of `pattern`, row by row: the loop jump, note-off as volume 0, the cell's
// own effect, a set-volume for notes that are not at the instrument's own volume, and - when
// `opening` - the song's speed and tempo in free cells of the first row. Where a note wants both
// its volume and an effect, the effects that shape how the note starts (glide, delay, cut,
// retrigger, offset) win, and the volume wins over the ones that go on (vibrato, slides,
// arpeggio). Throws std::runtime_error when the jump or the speed and tempo do not fit.
// A cell's own effect as ProTracker writes it, and as Scream Tracker 3 does (command 1 = A).
Effect protrackerEffect(Fx fx, int param);
Effect s3mEffect(Fx fx, int param);

std::vector<Effect> protrackerEffects(const Pattern& pattern, const Song& song, bool opening);

}  // namespace music
