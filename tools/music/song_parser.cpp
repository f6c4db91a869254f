/*
 * Turns the text of a song into a Song, one line at a time, and throws SongError with a line
 * number at the first thing it cannot accept. Parser::handle picks a reader by the first word:
 * declarations fill the song, the drum kit and the chord progressions, while music lines write
 * cells into the newest section from their channels' cursors on. A section stays open until the
 * next section or order line or the end of the text; closing it replays the lines of short
 * channels and then fills in the echoes. Names are looked up as they are met, so channels,
 * instruments, chords and source sections have to be declared above their use. The loop point and
 * the progression lengths are settled last, once the order is complete.
 */
#include "tools/music/song_parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "tools/music/synth.h"

namespace music {
namespace {

// The position of an interval carries meaning: degreeOffset() reads index 1 as the third, 2 as the
// fifth and 3 as the seventh, and voicing() gives up index 2 first. "C/G" has root 0, bass 7 and
// intervals 0 4 7.
struct Chord {
    int root = 0;                // 0..11
    int bass = 0;                // 0..11, the slash note or the root
    std::vector<int> intervals;  // semitones above the root, first is 0
};

// With one chord per row, finding the chord at a row is a plain index modulo the size. Several
// chords lines with the same name append to the same rows.
struct Progression {
    std::vector<Chord> rows;  // one chord per row
    int line = 0;             // the last line that added to it
};

std::vector<std::string> splitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A '#' starts a comment only at the start of the line or after a blank: "c#5" is a note.
std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

// Semitones of a natural note above C, in either case, or -1 for another character. The cast is
// needed because the character functions are undefined for a negative char, which a byte beyond
// ASCII can be.
int pitchClass(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
        default: return -1;
    }
}

// Reads a pitch class with its accidental from the start of `s`; returns characters used.
size_t readPitchClass(const std::string& s, int& pc) {
    // With no note letter the result is 0 and pc stays untouched, so callers test the result
    // before they use pc.
    if (s.empty() || pitchClass(s[0]) < 0) return 0;
    pc = pitchClass(s[0]);
    size_t i = 1;
    if (i < s.size() && s[i] == '#') {
        pc += 1;
        ++i;
    } else if (i < s.size() && s[i] == 'b') {
        pc -= 1;
        ++i;
    }  // "eb4" E flat, "bb4" B flat
    // Wraps both ends: "cb" comes to -1 and becomes 11, "b#" comes to 12 and becomes 0. The octave
    // crossed on the way is lost here; parseNoteName() puts it back.
    pc = (pc + 12) % 12;
    return i;
}

// Takes the root from the front and an optional slash bass from the end; what is left between them
// must match a quality exactly. "Bbm7/F" gives root 10, quality "m7" and bass 5. The root has to
// be a capital letter, the bass may be either case.
std::optional<Chord> parseChord(const std::string& text) {
    Chord c;
    int pc = 0;
    size_t i = readPitchClass(text, pc);
    if (!i || !std::isupper(static_cast<unsigned char>(text[0]))) return std::nullopt;
    c.root = c.bass = pc;
    std::string rest = text.substr(i);
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        int b = 0;
        std::string bassText = rest.substr(slash + 1);
        // An empty bass uses 0 of 0 characters and would pass the first test, so "C/" needs the
        // second.
        if (readPitchClass(bassText, b) != bassText.size() || bassText.empty()) return std::nullopt;
        c.bass = b;
        rest = rest.substr(0, slash);
    }
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},
        {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},
        {"5", {0, 7}},
        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},
        {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},
        {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}},
        {"9", {0, 4, 7, 10, 14}},
        {"7sus4", {0, 5, 7, 10}},
        {"dim7", {0, 3, 6, 9}},
        {"m7b5", {0, 3, 6, 10}},
    };
    auto q = qualities.find(rest);
    if (q == qualities.end()) return std::nullopt;
    c.intervals = q->second;
    return c;
}

// Semitones above the chord root for a chord degree: 1 3 5 7 are the chord's own tones,
// 2 4 6 the scale steps between, and 8 and up the same an octave (or two) higher.
std::optional<int> degreeOffset(const Chord& c, int degree) {
    if (degree < 1 || degree > 21) return std::nullopt;
    // Degree 10 is d = 3 one octave up: over a minor chord that is 3 + 12 = 15 semitones.
    int octave = (degree - 1) / 7;
    int d = (degree - 1) % 7 + 1;
    int semis = 0;
    // Takes the chord's own interval at this position, or the fallback when the chord is too short
    // or has a ninth there. In add9 the fourth interval is 14, so degree 7 falls back to 10; in a
    // 6 chord it is 9, so degree 7 gives 9.
    auto tone = [&](size_t i, int fallback) {
        return i < c.intervals.size() && c.intervals[i] < 12 ? c.intervals[i] : fallback;
    };
    switch (d) {
        case 1: semis = 0; break;
        case 3: semis = tone(1, 4); break;
        case 5: semis = c.intervals.size() == 2 ? 7 : tone(2, 7); break;
        case 7: semis = tone(3, 10); break;
        case 2: semis = 2; break;
        case 4: semis = 5; break;
        case 6: semis = 9; break;
    }
    return semis + 12 * octave;
}

// The lowest note of pitch class pc that is not below floor. It takes the C at or under the floor,
// adds pc, and goes up an octave if that is too low: with floor 40, pc 7 gives 43, while pc 2
// gives 38 and hence 50. The double modulo keeps the remainder positive for a floor below 0.
int placeAbove(int pc, int floor) {
    int n = floor - ((floor % 12) + 12) % 12 + pc;
    if (n < floor) n += 12;
    return n;
}

// Settings between a music line's mode and its colon. A volume of -1 means the instrument's own,
// and part picks which 64 rows of a longer progression to read. transpose is added after floor has
// placed a note, so the result may lie below the floor.
struct LineParams {
    int step = 2;
    int volume = -1;
    int floor = 36;  // C-3
    int part = 0;
    int transpose = 0;
};

// How far a channel has been written in the open section. row is where its next line starts,
// lastLine is what an error about its length points at, and written tells a channel with lines of
// its own from one left empty or copied from another section.
struct ChannelCursor {
    int row = 0;
    int lastLine = 0;
    bool written = false;
};

// Reads one song and is then spent: the line counter and the names gathered are not reset, and
// parse() moves the song out. Checks report through fail(), which throws, so the code after a
// check can rely on it.
class Parser {
  public:
    Song parse(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            ++line_;
            // A source with CRLF line ends leaves a '\r' after getline. A title would keep it, as
            // handle() trims just blanks and tabs there.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            std::string s = stripComment(raw);
            auto words = splitWords(s);
            if (words.empty()) continue;
            handle(s, words);
        }
        // The last section is still open unless an order line closed it, so its repeats and echoes
        // are filled in here.
        finishSection();
        finish();
        // A plain return would copy a member, so the move is spelled out to spare a copy of the
        // patterns.
        return std::move(song_);
    }

  private:
    [[noreturn]] void fail(const std::string& msg) const { throw SongError(line_, msg); }

    // Accepts a word that is an integer from end to end and lies in lo..hi. stoi stops at the
    // first character it cannot use, and throws when there is no number or it is too large; used
    // then differs from the length: 2 of 3 for "12x", 0 of 1 for "x". An empty word needs its own
    // test, because 0 equals its length.
    int number(const std::string& s, int lo, int hi, const std::string& what) const {
        size_t used = 0;
        int v = 0;
        try {
            v = std::stoi(s, &used);
        } catch (...) {
            used = 0;
        }
        if (used != s.size() || s.empty()) fail(what + " must be a whole number, not \"" + s + "\"");
        if (v < lo || v > hi) fail(what + " must be " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }

    double real(const std::string& s, double lo, double hi, const std::string& what) const {
        size_t used = 0;
        double v = 0;
        try {
            v = std::stod(s, &used);
        } catch (...) {
            used = 0;
        }
        if (used != s.size() || s.empty()) fail(what + " must be a number, not \"" + s + "\"");
        // NaN passes every comparison, and an infinity is no setting either.
        if (!std::isfinite(v)) fail(what + " must be a finite number, not \"" + s + "\"");
        if (v < lo || v > hi) fail(what + " is out of range");
        return v;
    }

    // Splits at the first '='. A word without one gives an empty value just as "key=" does, so
    // callers cannot tell the two apart.
    static std::pair<std::string, std::string> keyValue(const std::string& w) {
        size_t eq = w.find('=');
        if (eq == std::string::npos) return {w, ""};
        return {w.substr(0, eq), w.substr(eq + 1)};
    }

    void handle(const std::string& s, const std::vector<std::string>& w) {
        const std::string& k = w[0];
        if (k == "title") {
            // Taken from the line and not from the words, so that runs of blanks inside a title
            // survive. With nothing after the keyword, find_first_not_of returns npos and the
            // first erase empties the string; the second then starts at npos + 1 = 0, which is
            // still valid.
            size_t at = s.find("title") + 5;
            std::string t = s.substr(at);
            t.erase(0, t.find_first_not_of(" \t"));
            t.erase(t.find_last_not_of(" \t") + 1);
            if (t.size() > 19) fail("a title has at most 19 characters");
            song_.title = t;
        } else if (k == "speed") {
            need(w, 2);
            song_.speed = number(w[1], 1, 31, "speed");
        } else if (k == "tempo") {
            need(w, 2);
            song_.tempo = number(w[1], 32, 255, "tempo");
        } else if (k == "global") {
            need(w, 2);
            song_.globalVolume = number(w[1], 1, MaxVolume, "global volume");
        } else if (k == "master") {
            need(w, 2);
            song_.masterVolume = number(w[1], 16, 127, "master volume");
        } else if (k == "bar") {
            need(w, 2);
            bar_ = number(w[1], 1, PatternRows, "bar length");
        } else if (k == "channel") {
            channelLine(w);
        } else if (k == "instrument") {
            instrumentLine(w);
        } else if (k == "drumkit") {
            drumkitLine(w);
        } else if (k == "chords") {
            chordsLine(s, w);
        } else if (k == "section") {
            sectionLine(w);
        } else if (k == "order") {
            orderLine(w);
        } else if (channelIndex(w[0].substr(0, w[0].find(','))) >= 0) {
            // Reached when the text before the first comma is a known channel: "l,r" is recognised
            // by "l", and musicLine() checks the others.
            musicLine(s, w);
        } else {
            fail("unknown word \"" + k + "\"");
        }
    }

    // n counts the keyword itself, so 2 asks for exactly one value.
    void need(const std::vector<std::string>& w, size_t n) const {
        if (w.size() < n) fail("\"" + w[0] + "\" needs a value");
        if (w.size() > n) fail("\"" + w[0] + "\" has too many values");
    }

    int channelIndex(const std::string& name) const {
        for (size_t i = 0; i < song_.channels.size(); ++i)
            if (song_.channels[i].name == name) return int(i);
        return -1;
    }

    // The result is 1-based, because instrument 0 in a cell means none; whoever indexes the list
    // with it subtracts 1.
    int instrumentIndex(const std::string& name) const {
        for (size_t i = 0; i < song_.instruments.size(); ++i)
            if (song_.instruments[i].name == name) return int(i) + 1;
        fail("no instrument called \"" + name + "\"");
    }

    void channelLine(const std::vector<std::string>& w) {
        if (w.size() < 2) fail("a channel needs a name");
        // Patterns are sized and indexed by the channel count, so a channel added later would
        // shift the cells of the sections already written.
        if (!song_.sections.empty()) fail("channels come before the first section");
        if (channelIndex(w[1]) >= 0) fail("channel \"" + w[1] + "\" is declared twice");
        for (char c : w[1])
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                fail("a channel name is letters, digits and '_' (lines list channels with commas)");
        if (int(song_.channels.size()) >= MaxChannels) fail("at most " + std::to_string(MaxChannels) + " channels");
        Channel c;
        c.name = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            auto [key, value] = keyValue(w[i]);
            if (key == "pan")
                c.pan = number(value, 0, 15, "pan");
            else
                fail("unknown channel setting \"" + key + "\"");
        }
        song_.channels.push_back(c);
    }

    // Builds the recipe in layers: the preset of the wave, the changes for "strings" or "openhat",
    // then the line's settings from left to right. A later layer overrides an earlier one, so
    // "strings vol=40" keeps the five voices but has volume 40 in place of 30.
    void instrumentLine(const std::vector<std::string>& w) {
        if (w.size() < 3) fail("an instrument needs a name and a wave");
        static const std::map<std::string, Wave> waves = {
            {"pulse", Wave::Pulse}, {"square", Wave::Pulse}, {"saw", Wave::Saw},     {"triangle", Wave::Triangle},
            {"sine", Wave::Sine},   {"noise", Wave::Noise},  {"pluck", Wave::Pluck}, {"bell", Wave::Bell},
            {"kick", Wave::Kick},   {"snare", Wave::Snare},  {"hat", Wave::Hat},     {"crash", Wave::Crash},
            {"tom", Wave::Tom},     {"strings", Wave::Saw},  {"openhat", Wave::Hat}};
        auto wave = waves.find(w[2]);
        if (wave == waves.end()) fail("unknown wave \"" + w[2] + "\"");
        for (auto& i : song_.instruments)
            if (i.name == w[1]) fail("instrument \"" + w[1] + "\" is declared twice");
        Instrument ins = presetFor(wave->second);
        if (w[2] == "strings") {
            // A string section: five bowed saws, slow in and out of the bow, a slow sweep of brightness.
            ins.voices = 5;
            ins.detune = 10;
            ins.attack = 0.35;
            ins.decay = 0.3;
            ins.sustain = 0.8;
            ins.bright = 10;
            ins.vibratoDepth = 0.08;
            ins.vibratoRate = 5;
            ins.vibratoDelay = 0.3;
            ins.sweep = 0.3;
            ins.sweepRate = 0.5;
            ins.volume = 30;
        } else if (w[2] == "openhat") {
            ins.decay = 0.16;
            ins.length = 0.45;
            ins.volume = 30;
        }
        ins.name = w[1];
        for (size_t i = 3; i < w.size(); ++i) {
            auto [key, v] = keyValue(w[i]);
            if (v.empty()) fail("\"" + key + "\" needs a value (key=value)");
            if (key == "vol")
                ins.volume = number(v, 0, MaxVolume, "vol");
            else if (key == "loop")
                ins.loop = number(v, 0, 1, "loop") == 1;
            else if (key == "duty")
                ins.duty = real(v, 0.01, 0.99, "duty");
            else if (key == "attack")
                ins.attack = real(v, 0, 2, "attack");
            else if (key == "decay")
                ins.decay = real(v, 0.001, 5, "decay");
            else if (key == "sustain")
                ins.sustain = real(v, 0, 1, "sustain");
            else if (key == "length")
                ins.length = real(v, 0.01, 3, "length");
            else if (key == "vib")
                ins.vibratoDepth = real(v, 0, 2, "vib");
            else if (key == "vibrate")
                ins.vibratoRate = real(v, 0.5, 20, "vibrate");
            else if (key == "vibdelay")
                ins.vibratoDelay = real(v, 0, 1, "vibdelay");
            else if (key == "voices")
                ins.voices = number(v, 1, 5, "voices");
            else if (key == "detune")
                ins.detune = real(v, 0, 50, "detune");
            else if (key == "bright")
                ins.bright = real(v, 0.5, 200, "bright");
            else if (key == "ratio")
                ins.ratio = real(v, 0.1, 20, "ratio");
            else if (key == "index")
                ins.index = real(v, 0, 20, "index");
            else if (key == "pitch")
                ins.pitch = real(v, 20, 2000, "pitch");
            else if (key == "seed")
                ins.seed = unsigned(number(v, 1, 1 << 30, "seed"));
            else if (key == "pwm")
                ins.pwm = real(v, 0, 0.45, "pwm");
            else if (key == "pwmrate")
                ins.pwmRate = real(v, 0.25, 20, "pwmrate");
            else if (key == "brightend")
                ins.brightEnd = real(v, 0.5, 200, "brightend");
            else if (key == "sweep")
                ins.sweep = real(v, 0, 0.9, "sweep");
            else if (key == "sweeprate")
                ins.sweepRate = real(v, 0.25, 20, "sweeprate");
            else if (key == "click")
                ins.click = real(v, 0, 1, "click");
            else if (key == "rate")
                ins.rate = number(v, 8000, 22050, "rate");
            else
                fail("unknown instrument setting \"" + key + "\"");
        }
        if (song_.instruments.size() >= 31) fail("at most 31 instruments");
        song_.instruments.push_back(ins);
    }

    // Letters are stored in lower case, since drumsLine() reads a capital as an accent on the same
    // drum. Further drumkit lines add to the kit, and a letter given again takes its new
    // instrument. The instruments have to be declared above.
    void drumkitLine(const std::vector<std::string>& w) {
        for (size_t i = 1; i < w.size(); ++i) {
            auto [key, value] = keyValue(w[i]);
            if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0])) || value.empty())
                fail("a drum kit entry is letter=instrument");
            kit_[char(std::tolower(static_cast<unsigned char>(key[0])))] = instrumentIndex(value);
        }
    }

    // The words after the first ':' of a line, and the words before it.
    std::pair<std::vector<std::string>, std::vector<std::string>> splitColon(const std::string& s) const {
        // The first half of the result is the head, the second the tokens. Without a colon there
        // are no tokens, which chordLine() takes as a request to strike on the changes of chord.
        size_t colon = s.find(':');
        if (colon == std::string::npos) return {splitWords(s), {}};
        return {splitWords(s.substr(0, colon)), splitWords(s.substr(colon + 1))};
    }

    // Appends to the named progression row by row: at the default step of 16, "Am F C G" adds 64
    // rows. The step belongs to this line alone, so another line under the same name may use a
    // different one.
    void chordsLine(const std::string& s, const std::vector<std::string>&) {
        auto [head, tokens] = splitColon(s);
        if (head.size() < 2) fail("chords need a name");
        int step = 16;
        for (size_t i = 2; i < head.size(); ++i) {
            auto [key, value] = keyValue(head[i]);
            if (key == "step")
                step = number(value, 1, PatternRows, "step");
            else
                fail("unknown chords setting \"" + key + "\"");
        }
        Progression& p = progressions_[head[1]];
        p.line = line_;
        for (const auto& t : tokens) {
            if (t == "|") {
                // The size is the next row to be filled, so with bars of 16 a bar line passes at
                // 0, 16 or 32 rows and fails at 24.
                if (p.rows.size() % size_t(bar_)) fail("bar line inside a bar");
                continue;
            }
            if (t == ".") {
                if (p.rows.empty()) fail("a progression cannot start by holding");
                // Copied out first, because insert must not be given a reference into the vector
                // it is growing.
                Chord last = p.rows.back();
                p.rows.insert(p.rows.end(), size_t(step), last);
                continue;
            }
            auto c = parseChord(t);
            if (!c) fail("\"" + t + "\" is not a chord");
            p.rows.insert(p.rows.end(), size_t(step), *c);
        }
        if (p.rows.empty()) fail("a progression needs chords");
    }

    // Opens a new section, empty or as a copy. A copy takes the cells and the echoes but not the
    // volume, which is 100 unless given. Its channels count as unwritten: those without lines here
    // keep the copied part, and the first line on a channel clears it.
    void sectionLine(const std::vector<std::string>& w) {
        // This has to come before the new section is pushed, since closing works on
        // sections.back().
        finishSection();
        if (song_.channels.empty()) fail("declare the channels before the first section");
        // section NAME [from OTHER] [transpose=T] [vol=P]
        if (w.size() < 2) fail("a section needs a name");
        size_t at = 2;
        std::string from;
        if (w.size() >= 4 && w[2] == "from") {
            from = w[3];
            at = 4;
        }
        int transpose = 0, volume = 100;
        for (; at < w.size(); ++at) {
            auto [key, value] = keyValue(w[at]);
            if (key == "transpose" && !from.empty())
                transpose = number(value, -12, 12, "transpose");
            else if (key == "vol")
                volume = number(value, 1, 100, "vol");
            else
                fail("write \"section NAME [from OTHER [transpose=T]] [vol=PERCENT]\"");
        }
        if (sectionIndex(w[1]) >= 0) fail("section \"" + w[1] + "\" is declared twice");
        Pattern p;
        p.cells.resize(size_t(PatternRows) * song_.channels.size());
        if (!from.empty()) {
            int base = sectionIndex(from);
            if (base < 0) fail("no section called \"" + from + "\"");
            p = song_.sections[size_t(base)];
            // A copy in another key: every pitched note moves, the drums stay as they are.
            for (Cell& c : p.cells) {
                // put() and strike() set an instrument along with every note, so once cells
                // without a note are passed over, the instrument is at least 1 and the index is
                // valid.
                if (c.note < 0 || transpose == 0 || isDrum(song_.instruments[size_t(c.instrument - 1)].wave)) continue;
                c.note += transpose;
                if (c.note < 12 || c.note > 107) fail("a transposed note is out of the range C-1..B-8");
            }
        }
        // The echo rules are copied along with the cells, so a source channel rewritten in the
        // copy is echoed with its new notes when the section closes. Names, sections, volumes and
        // echoes each gain one entry here and must stay in step, as one index serves them all.
        echoes_.push_back(!from.empty() ? echoes_[size_t(sectionIndex(from))] : std::vector<Echo>{});
        song_.sectionNames.push_back(w[1]);
        song_.sections.push_back(p);
        song_.sectionVolume.push_back(volume);
        cursors_.assign(song_.channels.size(), ChannelCursor{});
        inSection_ = true;
        sectionLines_.clear();
    }

    // The waves that keep their pitch when a section is copied into another key; Noise counts
    // among them.
    static bool isDrum(Wave w) {
        return w == Wave::Kick || w == Wave::Snare || w == Wave::Hat || w == Wave::Crash || w == Wave::Tom ||
               w == Wave::Noise;
    }

    int sectionIndex(const std::string& name) const {
        for (size_t i = 0; i < song_.sectionNames.size(); ++i)
            if (song_.sectionNames[i] == name) return int(i);
        return -1;
    }

    // A channel whose lines fill less than the section plays them again, if they fit a whole
    // number of times. They are expanded afresh at each pass, so a one-bar bass line follows
    // the chords of all four bars.
    void finishSection() {
        // Closing a closed section does nothing, so section lines, order lines and the end of the
        // text can all call this.
        if (!inSection_) return;
        const int savedLine = line_;
        for (size_t ch = 0; ch < cursors_.size(); ++ch) {
            ChannelCursor& c = cursors_[ch];
            // A channel without lines stays silent or as copied. A full one, which includes an
            // echo, has nothing to repeat.
            if (!c.written || c.row == PatternRows) continue;
            if (c.row == 0 || PatternRows % c.row) {
                throw SongError(c.lastLine, "channel \"" + song_.channels[ch].name + "\" fills " +
                                                std::to_string(c.row) +
                                                " rows, which does not divide the 64 of a section");
            }
            // Fixed before the replay, which moves c.row on. A channel filled for 16 rows gets 4
            // passes: the first is already written and three are still to come.
            const int passes = PatternRows / c.row;
            // Replaying a line shared by several channels advances all of them, so partners with
            // the same lines are already full when the outer loop reaches them.
            std::vector<const SectionLine*> mine;
            for (const SectionLine& l : sectionLines_)
                if (std::find(l.channels.begin(), l.channels.end(), int(ch)) != l.channels.end()) mine.push_back(&l);
            // While this is set, musicLine() does not store the line again. Storing it would grow
            // sectionLines_ during the loop and could leave the pointers in mine dangling.
            replaying_ = true;
            for (int pass = 1; pass < passes; ++pass) {
                for (const SectionLine* l : mine) {
                    // An error met during a repeat, such as a later chord that carries a note out
                    // of range, then names the line in the source.
                    line_ = l->line;
                    musicLine(l->text, splitWords(l->text));
                }
            }
            replaying_ = false;
        }
        line_ = savedLine;
        // Echoes copy finished cells, so they wait until the repeats have filled the source
        // channels.
        applyEchoes();
        sectionLines_.clear();
        inSection_ = false;
    }

    // Closes the open section, so music after an order line needs a new section line first.
    // Several order lines add up to one list. The loop target is kept as text, because it may name
    // a place that a later order line adds.
    void orderLine(const std::vector<std::string>& w) {
        finishSection();
        for (size_t i = 1; i < w.size(); ++i) {
            auto [key, value] = keyValue(w[i]);
            if (key == "loop" && !value.empty()) {
                loopText_ = value;
                loopLine_ = line_;
                continue;
            }
            int idx = sectionIndex(w[i]);
            if (idx < 0) fail("no section called \"" + w[i] + "\"");
            song_.order.push_back(idx);
        }
    }

    void finish() {
        // A progression that neither fits a section evenly nor spans whole sections drifts
        // against the bars of every section that uses it.
        for (const auto& [name, p] : progressions_) {
            // A progression of 32 rows passes because it divides 64, and one of 128 because 64
            // divides it; 48 leaves a remainder both ways and is refused. rows is not 0, as
            // chordsLine() refuses an empty progression.
            int rows = int(p.rows.size());
            if (PatternRows % rows && rows % PatternRows)
                throw SongError(p.line, "chords \"" + name + "\" last " + std::to_string(rows) +
                                            " rows; a progression must divide 64 or span whole sections");
        }
        if (song_.channels.empty()) fail("a song needs channels");
        if (song_.order.empty()) fail("a song needs an order line");
        if (song_.order.size() > 127) fail("at most 127 orders");
        if (!loopText_.empty()) {
            // Makes the errors below point at the line that named the loop, not at the end of the
            // text.
            line_ = loopLine_;
            // A leading digit means a position in the order, counted from 0. Anything else is a
            // section name, taken at its first place: in the order A B C B, "loop=B" gives 1.
            if (std::isdigit(static_cast<unsigned char>(loopText_[0]))) {
                song_.loopOrder = number(loopText_, 0, int(song_.order.size()) - 1, "loop");
            } else {
                int idx = sectionIndex(loopText_);
                auto at = std::find(song_.order.begin(), song_.order.end(), idx);
                if (idx < 0 || at == song_.order.end()) fail("loop section \"" + loopText_ + "\" is not in the order");
                song_.loopOrder = int(at - song_.order.begin());
            }
        }
    }

    // from is the first word after the fixed part of the head, whose length depends on the mode.
    // The default step does too: 2 rows for notes and degrees, 4 for chord rhythms, 1 for drums
    // and 64 for a rest.
    LineParams lineParams(const std::vector<std::string>& head, size_t from, int defaultStep) const {
        LineParams lp;
        lp.step = defaultStep;
        for (size_t i = from; i < head.size(); ++i) {
            auto [key, value] = keyValue(head[i]);
            if (value.empty()) fail("unexpected \"" + head[i] + "\" (settings are key=value)");
            if (key == "step")
                lp.step = number(value, 1, PatternRows, "step");
            else if (key == "vol")
                lp.volume = number(value, 0, MaxVolume, "vol");
            else if (key == "part")
                lp.part = number(value, 0, 63, "part");
            else if (key == "transpose")
                lp.transpose = number(value, -48, 48, "transpose");
            else if (key == "floor") {
                lp.floor = parseNoteName(value);
                if (lp.floor < 0) fail("\"" + value + "\" is not a note");
            } else
                fail("unknown setting \"" + key + "\"");
        }
        return lp;
    }

    const Progression& progression(const std::string& name) const {
        auto p = progressions_.find(name);
        if (p == progressions_.end()) fail("no chords called \"" + name + "\"");
        return p->second;
    }

    // Where each line of a section writes: its channels, from their current row on.
    struct Writer {
        Parser& parser;
        std::vector<int> channels;
        // start stays fixed for the line, and row counts from it. A mode's reader leaves in row
        // the number of rows the line filled, which musicLine() adds to the cursors.
        int start = 0;
        int row = 0;

        void bar() const {
            if ((start + row) % parser.bar_)
                parser.fail("bar line at row " + std::to_string(start + row) + " is not at the start of a bar");
        }
        // Marks the next `rows` rows of every voice as asked to sound.
        void ask(size_t voice, int rows) {
            // Rows past the section are skipped without an error here; the length of the line is
            // checked after its row count has moved on.
            for (int r = start + row; r < start + row + rows && r < PatternRows; ++r)
                parser.song_.sections.back().at(r, channels[voice], int(parser.song_.channels.size())).asked = true;
        }
        Cell* cell(size_t voice) {
            int r = start + row;
            if (r >= PatternRows) parser.fail("this line runs past the 64 rows of a section");
            return &parser.song_.sections.back().at(r, channels[voice], int(parser.song_.channels.size()));
        }
    };

    static int accented(int volume, char mark) {
        // Integer forms of 5/4 and 3/5 of the volume. '!' turns 48 into 243 / 4 = 60 and stops at
        // 64. '?' turns 48 into 146 / 5 = 29 and leaves 1 at 1, so a ghost note does not fall to
        // 0.
        if (mark == '!') return std::min(MaxVolume, (volume * 5 + 3) / 4);
        if (mark == '?') return (volume * 3 + 2) / 5;
        return volume;
    }

    // One effect written after a note: its symbol and its value (-1 when left to the default).
    struct NoteFx {
        char symbol;
        int value;
    };
    // suffixes() cuts a token at the first of these, so none of them may occur in a note name, a
    // degree, an accent mark or a length. '-' stays out of the list because it is a silence by
    // itself and a part of "C-4".
    static constexpr const char* EffectSymbols = "~<>^/\\&@'*+";

    // Splits "c5!:3~62" into its note text, accent mark, length in steps and effects.
    void suffixes(std::string& t, char& mark, int& steps, std::vector<NoteFx>* fx = nullptr) const {
        // Cuts from the back: effects, then length, then marks. A token is therefore written as
        // note, mark, length, effects. The example above leaves "c5" with mark '!', 3 steps and
        // one vibrato of 0x62; a bare "c5" has mark 0 and 1 step.
        mark = 0;
        steps = 1;
        size_t at = t.find_first_of(EffectSymbols);
        if (at != std::string::npos) {
            if (!fx) fail("no effects here (\"" + t + "\")");
            *fx = parseEffects(t.substr(at));
            t = t.substr(0, at);
        }
        size_t colon = t.find(':');
        if (colon != std::string::npos) {
            steps = number(t.substr(colon + 1), 1, PatternRows, "note length");
            t = t.substr(0, colon);
        }
        // Popping from the end leaves the leftmost mark in force: "c5!?" ends up with '!'.
        while (!t.empty() && (t.back() == '!' || t.back() == '?')) {
            mark = t.back();
            t.pop_back();
        }
    }

    // "~62^12" -> vibrato 0x62, glide 12. Two-nibble values (vibrato, arpeggio) are two hex digits,
    // the others decimal.
    std::vector<NoteFx> parseEffects(const std::string& text) const {
        std::vector<NoteFx> out;
        for (size_t i = 0; i < text.size();) {
            char symbol = text[i++];
            if (std::string(EffectSymbols).find(symbol) == std::string::npos)
                fail(std::string("unknown effect '") + symbol + "' (effects come after the length: c5:4~)");
            bool hex = symbol == '~' || symbol == '&';
            size_t from = i;
            while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0
                                           : std::isdigit(static_cast<unsigned char>(text[i])) != 0))
                ++i;
            std::string digits = text.substr(from, i - from);
            // Stays -1 when no digits follow; applyEffects() then uses a default or refuses the
            // effect.
            int value = -1;
            if (hex && !digits.empty()) {
                if (digits.size() != 2 || digits[0] == '0' || digits[1] == '0')
                    fail(std::string("'") + symbol +
                         "' takes two hex digits, neither 0 (speed and depth, or two steps): \"" + digits + "\"");
                value = std::stoi(digits, nullptr, 16);
            } else if (!digits.empty()) {
                value = number(digits, 1, 255, std::string("the value of '") + symbol + "'");
            }
            out.push_back({symbol, value});
        }
        return out;
    }

    // Writes a token's effects into the rows it lasts. A cell holds one effect: where two want the
    // same row, the one written first keeps it.
    void applyEffects(Writer& wr, size_t voice, int rows, int volume, bool onNote, const std::vector<NoteFx>& fx) {
        const int channels = int(song_.channels.size());
        const int first = wr.start + wr.row;
        // put() checks the token's length only after this call, so the rows are cut here to what
        // the section has left.
        rows = std::min(rows, PatternRows - first);
        // 5 ticks at speed 6. The lower bound keeps spread() from dividing by 0 at speed 1. The
        // speed is the one read so far, so the speed line belongs above the music.
        const int ticks = std::max(1, song_.speed - 1);  // slides move on every tick but the first
        auto at = [&](int rel) -> Cell& { return song_.sections.back().at(first + rel, wr.channels[voice], channels); };
        auto set = [&](int rel, Fx kind, int param) {
            if (rel < 0 || rel >= rows) return;
            Cell& c = at(rel);
            if (c.fx == Fx::None) {
                c.fx = kind;
                c.fxParam = param;
            }
        };
        // Effects that go on while a note is held start on its second row, or at once on a hold.
        const int from = onNote && rows > 1 ? 1 : 0;
        auto span = [&](Fx kind, int param) {
            for (int r = from; r < rows; ++r) set(r, kind, param);
        };
        // A slide by `amount` in all, spread over the note's rows so that it arrives at its end: a
        // slide moves at least one step a tick, so a long note slides on some of its rows only.
        auto spread = [&](Fx kind, int amount) {
            // At speed 6, a rise of 36 on a 16-row note has 15 rows of 5 ticks to use. 36 / 75
            // rounds to 0, so step becomes 1. The rise then needs 8 rows of 5, and the loop puts
            // them on rows 1, 3, 5 and so on up to 15, the last row of the note.
            const int slideRows = rows - from;
            if (slideRows <= 0 || amount <= 0) return;
            int step = std::clamp(amount / (slideRows * ticks), 1, 14);
            int needed = std::min(slideRows, (amount + step * ticks - 1) / (step * ticks));
            for (int k = 0; k < needed; ++k) set(from + (k + 1) * slideRows / needed - 1, kind, step);
        };
        auto needNote = [&](char symbol) {
            if (!onNote) fail(std::string("'") + symbol + "' needs a note to start");
        };
        auto within = [&](int v, int lo, int hi, char symbol) {
            if (v < lo || v > hi)
                fail(std::string("the value of '") + symbol + "' must be " + std::to_string(lo) + ".." +
                     std::to_string(hi));
            return v;
        };
        for (const NoteFx& e : fx) {
            switch (e.symbol) {
                case '~': span(Fx::Vibrato, e.value >= 0 ? e.value : 0x62); break;
                case '&':
                    if (e.value < 0) fail("'&' needs its two steps, as in &37");
                    for (int r = 0; r < rows; ++r) set(r, Fx::Arpeggio, e.value);
                    break;
                // The note starts at a quarter of its volume, but at least at 1, and climbs back:
                // 48 starts at 12 and has 36 to rise. With a value, the rise is that much a tick
                // on each row after the first.
                case '<': {
                    needNote('<');
                    if (rows < 2) fail("'<' swells over the rows of a note longer than one row");
                    int low = std::max(1, volume / 4);
                    at(0).volume = low;
                    if (e.value >= 0)
                        span(Fx::VolumeUp, within(e.value, 1, 14, '<'));
                    else
                        spread(Fx::VolumeUp, volume - low);
                    break;
                }
                // Without a value, the whole volume is the amount to lose. On a hold, put() passes
                // the volume of the last note it wrote, so ".:8>" fades a note that began earlier.
                case '>':
                    if (e.value >= 0)
                        span(Fx::VolumeDown, within(e.value, 1, 14, '>'));
                    else
                        spread(Fx::VolumeDown, volume);
                    break;
                // The first row is included, because a tracker glides to a note when the cell that
                // holds it carries the command; without it the note would be struck anew.
                case '^':
                    needNote('^');
                    for (int r = 0; r < rows; ++r) set(r, Fx::Glide, within(e.value >= 0 ? e.value : 12, 1, 223, '^'));
                    break;
                case '/': span(Fx::SlideUp, within(e.value >= 0 ? e.value : 4, 1, 223, '/')); break;
                case '\\': span(Fx::SlideDown, within(e.value >= 0 ? e.value : 4, 1, 223, '\\')); break;
                // The note has to start within its row, so the value is at most speed - 1, or 5 at
                // speed 6; without a value it is half the speed. At speed 1 no delay fits and '@'
                // is refused.
                case '@':
                    needNote('@');
                    set(0, Fx::Delay,
                        within(e.value >= 0 ? e.value : song_.speed / 2, 1, std::min(15, song_.speed - 1), '@'));
                    break;
                // Goes on the token's last row, so a longer note sounds through the rows before it
                // and then for this many ticks more.
                case '\'':
                    set(rows - 1, Fx::Cut,
                        within(e.value >= 0 ? e.value : std::max(1, song_.speed / 2), 1, std::min(15, song_.speed - 1),
                               '\''));
                    break;
                case '*':
                    for (int r = 0; r < rows; ++r)
                        set(r, Fx::Retrigger, within(e.value >= 0 ? e.value : 3, 1, 15, '*'));
                    break;
                // There is no default: a missing value arrives as -1, which the range check
                // refuses.
                case '+':
                    needNote('+');
                    set(0, Fx::Offset, within(e.value, 1, 255, '+'));
                    break;
            }
        }
    }

    // Finds the channels and their common row, hands the line to the reader of its mode, then
    // moves the cursors on. Outside a replay the line is also stored, for finishSection() to run
    // again on a channel that stays short.
    void musicLine(const std::string& s, const std::vector<std::string>&) {
        if (!inSection_) fail("music lines belong to a section");
        auto [head, tokens] = splitColon(s);
        if (head.size() < 2) fail("a music line is: CHANNELS MODE ... : NOTES");
        Writer wr{*this, {}, 0, 0};
        std::string list = head[0];
        for (size_t at = 0; at <= list.size();) {
            size_t comma = list.find(',', at);
            std::string name = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            int ch = channelIndex(name);
            if (ch < 0) fail("no channel called \"" + name + "\"");
            wr.channels.push_back(ch);
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        int channels = int(song_.channels.size());
        for (int ch : wr.channels) {
            ChannelCursor& c = cursors_[size_t(ch)];
            if (!c.written) {
                // A channel written in a section copied from another starts afresh.
                for (int r = 0; r < PatternRows; ++r) song_.sections.back().at(r, ch, channels) = Cell{};
                // An echo inherited from the source section goes as well; left in the list, it
                // would overwrite the new lines when the section closes.
                auto& list = echoes_.back();
                list.erase(std::remove_if(list.begin(), list.end(), [&](const Echo& x) { return x.channel == ch; }),
                           list.end());
                c.written = true;
            }
        }
        wr.start = cursors_[size_t(wr.channels[0])].row;
        // The voices of one line advance by a single row count, so they have to start level.
        for (int ch : wr.channels)
            if (cursors_[size_t(ch)].row != wr.start) fail("the channels of one line must be at the same row");

        const std::string& mode = head[1];
        if (mode == "notes")
            notesLine(wr, head, tokens);
        else if (mode == "over")
            overLine(wr, head, tokens);
        else if (mode == "chord")
            chordLine(wr, head, tokens);
        else if (mode == "drums")
            drumsLine(wr, head, s);
        else if (mode == "echo")
            echoLine(wr, head, tokens);
        else if (mode == "rest") {
            // Without a step a rest takes 64 rows, which fits only a channel still at row 0; a
            // later rest needs its step.
            LineParams lp = lineParams(head, 2, PatternRows);
            // A rest silences the channel, or the last looped note of the phrase before rings on.
            for (size_t v = 0; v < wr.channels.size(); ++v) wr.cell(v)->note = NoteOff;
            wr.row = lp.step;
        } else
            fail("unknown mode \"" + mode + "\" (notes, over, chord, drums, echo, rest)");

        if (wr.row == 0) fail("this line holds no steps");
        if (wr.start + wr.row > PatternRows) fail("this line runs past the 64 rows of a section");
        for (int ch : wr.channels) {
            cursors_[size_t(ch)].row = wr.start + wr.row;
            if (!replaying_) cursors_[size_t(ch)].lastLine = line_;
        }
        if (!replaying_) sectionLines_.push_back({line_, s, wr.channels});
    }

    // Writes one token's note (or hold, or note-off) and advances by its length.
    void put(Writer& wr, int note, int instrument, int volume, int steps, int step,
             const std::vector<NoteFx>& fx = {}) {
        // A hold asks for its rows just as a note does, while a silence leaves them unasked.
        if (note != NoteOff) wr.ask(0, steps * step);
        if (note == NoteOff) {
            if (!fx.empty()) fail("a silence takes no effects");
            wr.cell(0)->note = NoteOff;
        } else if (note != NoNote) {
            if (note < 12 || note > 107) fail("note is out of the range C-1..B-8");
            Cell* c = wr.cell(0);
            c->note = note;
            c->instrument = instrument;
            c->volume = volume;
        }
        // A hold has no volume of its own, so its effects are reckoned from that of the last note.
        if (!fx.empty()) applyEffects(wr, 0, steps * step, note == NoNote ? lastVolume_ : volume, note != NoNote, fx);
        if (note >= 0) lastVolume_ = volume;
        wr.row += steps * step;
        if (wr.start + wr.row > PatternRows) fail("this line runs past the 64 rows of a section");
    }

    // A vol of 0 on the line counts as given; just the -1 of a line without vol falls back to the
    // instrument.
    int lineVolume(const LineParams& lp, int instrument) const {
        return lp.volume >= 0 ? lp.volume : song_.instruments[size_t(instrument - 1)].volume;
    }

    void notesLine(Writer& wr, const std::vector<std::string>& head, const std::vector<std::string>& tokens) {
        if (head.size() < 3) fail("notes need an instrument");
        if (wr.channels.size() != 1) fail("notes go to one channel");
        int ins = instrumentIndex(head[2]);
        LineParams lp = lineParams(head, 3, 2);
        for (std::string t : tokens) {
            if (t == "|") {
                wr.bar();
                continue;
            }
            char mark;
            int steps;
            std::vector<NoteFx> fx;
            suffixes(t, mark, steps, &fx);
            if (t == "." || t == "_")
                put(wr, NoNote, 0, 0, steps, lp.step, fx);
            else if (t == "-")
                put(wr, NoteOff, 0, 0, steps, lp.step, fx);
            else {
                int n = parseNoteName(t);
                if (n < 0) fail("\"" + t + "\" is not a note");
                put(wr, n + lp.transpose, ins, accented(lineVolume(lp, ins), mark), steps, lp.step, fx);
            }
        }
    }

    // row is counted within the section, and part adds 64 rows for each step. Over a progression
    // of 128 rows, part=1 and row 10 read row 74; over one of 32 rows, part=0 and row 40 wrap
    // round to row 8.
    const Chord& chordAt(const Progression& p, const LineParams& lp, int row) const {
        return p.rows[size_t(lp.part * PatternRows + row) % p.rows.size()];
    }

    // Picks notes by their place in the chord at the row where the token starts; a held note does
    // not follow a later change. Over Am with the floor at C-3 (36), degree 1 lands on 45, 3 on 48
    // and 10 on 60. 'r' takes the slash bass instead of the root, and a name such as "e4" stands
    // for itself before the transpose.
    void overLine(Writer& wr, const std::vector<std::string>& head, const std::vector<std::string>& tokens) {
        if (head.size() < 4) fail("write: CHANNEL over CHORDS INSTRUMENT ... : DEGREES");
        if (wr.channels.size() != 1) fail("a line over chords goes to one channel");
        const Progression& p = progression(head[2]);
        int ins = instrumentIndex(head[3]);
        LineParams lp = lineParams(head, 4, 2);
        for (std::string t : tokens) {
            if (t == "|") {
                wr.bar();
                continue;
            }
            char mark;
            int steps;
            std::vector<NoteFx> fx;
            suffixes(t, mark, steps, &fx);
            int vol = accented(lineVolume(lp, ins), mark);
            if (t == "." || t == "_") {
                put(wr, NoNote, 0, 0, steps, lp.step, fx);
                continue;
            }
            if (t == "-") {
                put(wr, NoteOff, 0, 0, steps, lp.step, fx);
                continue;
            }
            const Chord& c = chordAt(p, lp, wr.start + wr.row);
            int root = placeAbove(c.root, lp.floor);
            int note;
            if (t == "r") {
                note = placeAbove(c.bass, lp.floor);
            } else if (std::isdigit(static_cast<unsigned char>(t[0]))) {
                auto off = degreeOffset(c, number(t, 1, 21, "degree"));
                if (!off) fail("\"" + t + "\" is not a chord degree");
                note = root + *off;
            } else {
                note = parseNoteName(t);
                if (note < 0) fail("\"" + t + "\" is neither a degree nor a note");
            }
            put(wr, note + lp.transpose, ins, vol, steps, lp.step, fx);
        }
    }

    // Close voicing above the floor, one voice per channel, low to high.
    std::vector<int> voicing(const Chord& c, int floor, size_t voices) const {
        // The tones are reduced to pitch classes, so the floor decides the inversion: G major (7,
        // 11, 2) above 48 becomes 50 55 59. C7 on three channels has a tone too many, loses its
        // fifth and becomes 48 52 58.
        std::vector<int> pcs;
        for (int i : c.intervals) pcs.push_back((c.root + i) % 12);
        if (pcs.size() > voices && pcs.size() >= 3) pcs.erase(pcs.begin() + 2);  // the fifth goes first
        while (pcs.size() > voices) pcs.pop_back();
        std::vector<int> notes;
        for (int pc : pcs) notes.push_back(placeAbove(pc, floor));
        std::sort(notes.begin(), notes.end());
        // Missing voices double the notes from the lowest up, an octave higher, and go on into the
        // doubled ones if need be: C on four channels above 48 gives 48 52 55 60. The result has
        // one note for each voice, which strike() relies on when it uses the position as a
        // channel.
        for (size_t i = 0; notes.size() < voices; ++i) notes.push_back(notes[i] + 12);
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    // Writes the chord in force at the current row, the lowest note to the channel listed first.
    // It does not move wr.row; the caller does.
    void strike(Writer& wr, const Progression& p, const LineParams& lp, int ins, int vol) {
        auto notes = voicing(chordAt(p, lp, wr.start + wr.row), lp.floor, wr.channels.size());
        for (size_t v = 0; v < notes.size(); ++v) {
            Cell* c = wr.cell(v);
            if (notes[v] + lp.transpose < 12 || notes[v] + lp.transpose > 107)
                fail("note is out of the range C-1..B-8");
            c->note = notes[v] + lp.transpose;
            c->instrument = ins;
            c->volume = vol;
        }
    }

    void chordLine(Writer& wr, const std::vector<std::string>& head, const std::vector<std::string>& tokens) {
        if (head.size() < 4) fail("write: CHANNELS chord CHORDS INSTRUMENT ...");
        const Progression& p = progression(head[2]);
        int ins = instrumentIndex(head[3]);
        LineParams lp = lineParams(head, 4, 4);
        int vol = lineVolume(lp, ins);
        if (tokens.empty()) {
            // Struck on every change of chord, held in between.
            for (int r = wr.start; r < PatternRows; ++r) {
                // strike() and ask() both work at wr.row, so it has to follow r.
                wr.row = r - wr.start;
                // The line's first row is struck even if the chord began earlier. Testing it first
                // also keeps chordAt() from being asked for row -1 when the line starts at row 0.
                bool change = r == wr.start || chordAt(p, lp, r).root != chordAt(p, lp, r - 1).root ||
                              chordAt(p, lp, r).intervals != chordAt(p, lp, r - 1).intervals ||
                              chordAt(p, lp, r).bass != chordAt(p, lp, r - 1).bass;
                if (change) strike(wr, p, lp, ins, vol);
                for (size_t v = 0; v < wr.channels.size(); ++v) wr.ask(v, 1);
            }
            // The loop leaves row on the last row it visited; the line has filled all rows up to
            // the section's end.
            wr.row = PatternRows - wr.start;
            return;
        }
        for (std::string t : tokens) {
            if (t == "|") {
                wr.bar();
                continue;
            }
            char mark;
            int steps;
            std::vector<NoteFx> fx;
            suffixes(t, mark, steps, &fx);
            if (t == "x" || t == "." || t == "_")
                for (size_t v = 0; v < wr.channels.size(); ++v) wr.ask(v, steps * lp.step);
            if (t == "x")
                strike(wr, p, lp, ins, accented(vol, mark));
            else if (t == "-")
                for (size_t v = 0; v < wr.channels.size(); ++v) wr.cell(v)->note = NoteOff;
            else if (t != "." && t != "_")
                fail("chord rhythms use x . - (not \"" + t + "\")");
            if (!fx.empty()) {
                if (t == "-") fail("a silence takes no effects");
                for (size_t v = 0; v < wr.channels.size(); ++v)
                    applyEffects(wr, v, steps * lp.step, accented(vol, mark), t == "x", fx);
            }
            wr.row += steps * lp.step;
            if (wr.start + wr.row > PatternRows) fail("this line runs past the 64 rows of a section");
        }
    }

    // CHANNEL echo SOURCE [delay=ROWS] [vol=PERCENT] [transpose=T]: the source channel's part again,
    // later and quieter, filled in once the section is complete.
    void echoLine(Writer& wr, const std::vector<std::string>& head, const std::vector<std::string>& tokens) {
        if (head.size() < 3) fail("write: CHANNEL echo SOURCE [delay=ROWS] [vol=PERCENT]");
        if (wr.channels.size() != 1) fail("an echo goes to one channel");
        if (!tokens.empty()) fail("an echo takes no notes of its own");
        // The echo takes all 64 rows, so it has to be the channel's first line in this section.
        if (wr.start != 0) fail("an echo fills its channel for the whole section");
        // Without settings the echo comes 3 rows later, at 50 percent and the same pitch.
        Echo e{wr.channels[0], channelIndex(head[2]), 3, 50, 0};
        if (e.source < 0) fail("no channel called \"" + head[2] + "\"");
        if (e.source == e.channel) fail("a channel cannot echo itself");
        for (size_t i = 3; i < head.size(); ++i) {
            auto [key, value] = keyValue(head[i]);
            if (key == "delay")
                e.delay = number(value, 1, 32, "delay");
            else if (key == "vol")
                e.percent = number(value, 1, 100, "vol");
            else if (key == "transpose")
                e.transpose = number(value, -24, 24, "transpose");
            else
                fail("unknown echo setting \"" + key + "\"");
        }
        auto& list = echoes_.back();
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Echo& x) { return x.channel == e.channel; }),
                   list.end());
        list.push_back(e);
        // Marks the channel as full, so no further line fits and finishSection() does not repeat
        // it. The cells themselves are written by applyEchoes().
        wr.row = PatternRows;
    }

    void applyEchoes() {
        const int channels = int(song_.channels.size());
        Pattern& p = song_.sections.back();
        // Echoes are filled in list order. One whose source is itself an echo reads finished cells
        // if the source's line came first.
        for (const Echo& e : echoes_.back()) {
            for (int r = PatternRows - 1; r >= 0; --r) {
                Cell& to = p.at(r, e.channel, channels);
                if (r < e.delay) {
                    // The echo of the section before is still sounding here.
                    to = Cell{};
                    to.asked = true;
                    continue;
                }
                // Copies the whole cell, effects and silences included, and then alters a note:
                // with delay 3 and 50 percent, a note of volume 48 at row 0 returns at row 3 with
                // 24.
                to = p.at(r - e.delay, e.source, channels);
                if (to.note >= 0) {
                    // A volume of -1 means the instrument's default, which has to be looked up
                    // before a percentage can be taken of it. The lower bound of 1 below matters
                    // for small results: 1 percent of 48 is 0 in integers.
                    int v = to.volume >= 0 ? to.volume : song_.instruments[size_t(to.instrument - 1)].volume;
                    to.volume = std::max(1, v * e.percent / 100);
                    to.note += e.transpose;
                    if (to.note < 12 || to.note > 107)
                        throw SongError(line_, "an echoed note is out of the range C-1..B-8");
                }
            }
        }
    }

    void drumsLine(Writer& wr, const std::vector<std::string>& head, const std::string& s) {
        if (wr.channels.size() != 1) fail("drums go to one channel");
        LineParams lp = lineParams(head, 2, 1);
        // The string is read from the line character by character, as blanks in it carry no
        // meaning. "k.s3 K.s?" is six steps: a plain k, a pause, an s struck again every 3 ticks,
        // an accented k, a pause and a soft s.
        size_t colon = s.find(':');
        if (colon == std::string::npos) fail("drums need a ':' and a drum string");
        const std::string text = s.substr(colon + 1);
        for (size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (std::isspace(static_cast<unsigned char>(ch))) continue;
            if (ch == '|') {
                wr.bar();
                continue;
            }
            if (ch == '.') {
                // Moves on without asking for the row, unlike a '.' in a notes line, so a drum is
                // asked to sound just for the step it is struck on.
                wr.row += lp.step;
                continue;
            }
            if (ch == '-') {
                put(wr, NoteOff, 0, 0, 1, lp.step);
                continue;
            }
            auto k = kit_.find(char(std::tolower(static_cast<unsigned char>(ch))));
            if (k == kit_.end()) fail(std::string("no drum for '") + ch + "' in the drum kit");
            int vol = lineVolume(lp, k->second);
            // A digit after a drum letter strikes it again every that many ticks: a roll.
            std::vector<NoteFx> fx;
            // ++i consumes the digit, which has to stand before a '?': "s3?" is a soft roll, while
            // in "s?3" the 3 would be looked up as a drum and refused.
            if (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
                fx.push_back({'*', text[++i] - '0'});
            if (!fx.empty() && fx[0].value == 0) fail("a drum roll needs 1..9 ticks");
            // A '?' after a drum letter makes it a ghost note, played softly.
            char mark = std::isupper(static_cast<unsigned char>(ch)) ? '!' : 0;
            // Replaces the accent of a capital, so "S?" is as soft as "s?".
            if (i + 1 < text.size() && text[i + 1] == '?') {
                mark = '?';
                ++i;
            }
            put(wr, MiddleC, k->second, accented(vol, mark), 1, lp.step, fx);
        }
    }

    struct Echo {
        int channel, source, delay, percent, transpose;
    };

    // A copy of a music line, kept until its section closes. The stored channels let
    // finishSection() find the lines of one channel without reading their heads again.
    struct SectionLine {
        int line;
        std::string text;
        std::vector<int> channels;
    };

    Song song_;
    int line_ = 0;
    // Set by put() with each note it writes and read for effects on a later hold; 48 serves until
    // there is a first note.
    int lastVolume_ = 48;
    std::vector<std::vector<Echo>> echoes_;  // per section  // of the last note written, for effects on its holds
    bool replaying_ = false;
    std::vector<SectionLine> sectionLines_;
    int bar_ = 16;
    bool inSection_ = false;
    std::vector<ChannelCursor> cursors_;
    std::map<std::string, Progression> progressions_;
    std::map<char, int> kit_;
    // Kept as text until finish(), with loopLine_ for its errors. If it stays empty, the song
    // loops to order 0.
    std::string loopText_;
    int loopLine_ = 0;
};

}  // namespace

// Gives octave * 12 + pitch class: "C-4" is 48, "eb4" 51 and "a4" 57. The octave is a single
// digit; without one, or with more text after it, the result is -1, as it is for text that starts
// with no note letter.
int parseNoteName(const std::string& text) {
    int pc = 0;
    size_t i = readPitchClass(text, pc);
    if (!i || i >= text.size()) return -1;
    // The letter may be followed by '-' as trackers write it: "C-4".
    if (text[i] == '-' && i + 1 < text.size()) ++i;
    std::string oct = text.substr(i);
    if (oct.size() != 1 || !std::isdigit(static_cast<unsigned char>(oct[0]))) return -1;
    // Octave changes at C, as in scientific pitch: "b3" is just below "c4".
    int base = pitchClass(text[0]);
    // readPitchClass() wrapped "cb" and "b#" round within the octave, so the two corrections below
    // carry them across: "cb4" comes out here as 59 and becomes 47, "b#3" comes out as 36 and
    // becomes 48.
    int n = (oct[0] - '0') * 12 + pc;
    if (base == 0 && pc == 11) n -= 12;  // "cb4" is B-3
    if (base == 11 && pc == 0) n += 12;  // "b#3" is C-4
    return n;
}

// Each call gets a new Parser, since one keeps its state after a song. A SongError passes through
// to the caller.
Song parseSong(const std::string& text) { return Parser().parse(text); }

}  // namespace music
