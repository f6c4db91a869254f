// The song as the composer holds it after reading the source: instruments as synthesis
// recipes, one 64-row grid of cells per section, and the order list with its loop point.
#pragma once

#include <string>
#include <vector>

namespace music {

constexpr int PatternRows = 64;  // every tracker pattern we write has 64 rows
constexpr int NoNote = -1;
constexpr int NoteOff = -2;  // silences the channel
constexpr int MaxChannels = 10;
// Volumes of notes, instruments and the song run 0..MaxVolume in all three formats.
constexpr int MaxVolume = 64;
// The speed (ticks a row) and tempo a tracker starts a song with when it is told nothing else.
constexpr int DefaultSpeed = 6;
constexpr int DefaultTempo = 125;

// Notes are numbered in semitones with C-0 = 0, so C-4 (middle C) is 48 and A-4 (440 Hz) is 57.
constexpr int OctaveNotes = 12;
constexpr int MiddleC = 4 * OctaveNotes;
double noteFrequency(int note);

enum class Wave { Pulse, Saw, Triangle, Sine, Noise, Pluck, Bell, Kick, Snare, Hat, Crash, Tom };

struct Instrument {
    std::string name;
    Wave wave = Wave::Pulse;
    int volume = 48;             // default volume 0..64
    bool loop = true;            // sustained sounds loop, struck ones ring out
    double duty = 0.5;           // pulse width, 0..1
    double attack = 0.004;       // seconds
    double decay = 0.25;         // seconds: to the sustain level (looped) or the 1/e time (struck)
    double sustain = 0.7;        // level kept in the loop, 0..1
    double length = 0.6;         // seconds of a struck sound
    double vibratoDepth = 0.0;   // semitones
    double vibratoRate = 5.5;    // Hz
    double vibratoDelay = 0.15;  // seconds before the vibrato starts
    int voices = 1;              // detuned copies (pads, chorus)
    double detune = 8.0;         // cents between neighbouring voices
    double bright = 40.0;        // harmonic number where the tone starts to roll off
    double ratio = 3.5;          // bell: modulator to carrier frequency
    double index = 2.5;          // bell: modulation depth
    double pitch = 0.0;          // drums: tuning in Hz (0 = the drum's own)
    // Timbre that moves, baked into the loop with a whole number of cycles so it joins cleanly.
    double pwm = 0.0;        // pulse: how far the width swings either side of `duty`
    double pwmRate = 0.8;    // Hz
    double brightEnd = 0.0;  // the brightness the tone settles to over attack and decay (0 = stays)
    double sweep = 0.0;      // filter sweep in the loop: brightness swings by this fraction
    double sweepRate = 0.5;  // Hz
    double click = 0.0;      // drums: the attack transient, 0..1
    int rate = 0;            // samples a second where the format lets the sample choose (S3M); 0 = its own
    unsigned seed = 1;       // noise generator start, fixed so every build is the same
};

// The tracker effects a cell can carry, written as each format's own command.
enum class Fx {
    None,
    Vibrato,  // param: speed << 4 | depth
    Glide,    // tone portamento to this cell's note; param: speed
    SlideUp,  // pitch; param: speed
    SlideDown,
    VolumeUp,  // param: 1..14 a tick
    VolumeDown,
    Arpeggio,   // param: first << 4 | second, semitones above the note
    Delay,      // the note starts param ticks into the row
    Cut,        // the note stops param ticks into the row
    Retrigger,  // the note starts again every param ticks
    Offset,     // the sample starts param * 256 samples in
};

struct Cell {
    int note = NoNote;
    int instrument = 0;  // 1-based, 0 = none
    int volume = -1;     // 0..64, -1 = the instrument's default
    int jumpTo = -1;     // order to continue at after this row, -1 = none
    Fx fx = Fx::None;
    int fxParam = 0;
    // The source asks the channel's note to go on sounding through this row (the rows of a note and
    // its holds); a looped note still sounding in a row nobody asked for is a stuck note.
    bool asked = false;
};

struct Pattern {
    std::vector<Cell> cells;  // PatternRows x channel count, row by row
    Cell& at(int row, int channel, int channels) { return cells[size_t(row * channels + channel)]; }
    const Cell& at(int row, int channel, int channels) const { return cells[size_t(row * channels + channel)]; }
};

struct Channel {
    std::string name;
    int pan = 8;  // 0 left .. 15 right
};

struct Song {
    std::string title;
    int speed = DefaultSpeed;
    int tempo = DefaultTempo;
    int globalVolume = MaxVolume;  // S3M global volume 0..64
    int masterVolume = 48;         // S3M mixing volume 16..127
    std::vector<Channel> channels;
    std::vector<Instrument> instruments;
    std::vector<std::string> sectionNames;
    std::vector<Pattern> sections;   // one 64-row grid per section
    std::vector<int> sectionVolume;  // percent every note of the section is played at (the dynamics)
    std::vector<int> order;          // section indices in play order
    int loopOrder = 0;               // where the song continues after the last order
};

}  // namespace music
