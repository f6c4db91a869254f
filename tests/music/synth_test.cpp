// Instrument synthesis: deterministic, and loops that join without a click.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/music/music_test_support.h"
#include "tools/music/synth.h"

namespace {

using music::Instrument;
using music::Wave;

Instrument looped(Wave wave) {
  Instrument i = music::presetFor(wave);
  i.loop = true;
  return i;
}

struct LoopCase {
  const char* name;
  Instrument ins;
};

std::vector<LoopCase> loopCases() {
  std::vector<LoopCase> cases;
  cases.push_back({"square", looped(Wave::Pulse)});
  Instrument narrow = looped(Wave::Pulse);
  narrow.duty = 0.125;
  cases.push_back({"narrow pulse", narrow});
  cases.push_back({"saw", looped(Wave::Saw)});
  cases.push_back({"triangle", looped(Wave::Triangle)});
  Instrument vib = looped(Wave::Pulse);
  vib.vibratoDepth = 0.3;
  cases.push_back({"vibrato", vib});
  Instrument pad = looped(Wave::Saw);
  pad.voices = 3;
  pad.detune = 12;
  pad.bright = 8;
  cases.push_back({"pad", pad});
  Instrument pwm = looped(Wave::Pulse);
  pwm.pwm = 0.3;
  pwm.pwmRate = 1.3;
  pwm.vibratoDepth = 0.2;
  cases.push_back({"pulse-width modulation", pwm});
  Instrument sweep = looped(Wave::Saw);
  sweep.bright = 12;
  sweep.brightEnd = 5;
  sweep.sweep = 0.5;
  sweep.sweepRate = 0.7;
  sweep.voices = 2;
  cases.push_back({"filter sweep", sweep});
  Instrument strings = music::parseSong("channel a\ninstrument s strings\nsection x\n  a notes s : c4\norder x\n").instruments[0];
  cases.push_back({"strings", strings});
  return cases;
}

// The step across the loop's seam must be no bigger than the steps inside the loop.
TEST(Synthesis, LoopsJoinSmoothlyAtEveryFormatsRate) {
  for (const auto& c : loopCases()) {
    for (double rate : {music::S3mRate, music::ModRate, music::MtmRate}) {
      for (int note : {36, 48, 72}) {
        music::Sample s = music::synthesize(c.ins, rate, note, rate == music::ModRate);
        ASSERT_TRUE(s.loop) << c.name;
        ASSERT_LT(s.loopStart, s.loopEnd);
        ASSERT_EQ(s.loopEnd, s.data.size());
        int inside = 0;
        for (size_t i = s.loopStart + 1; i < s.loopEnd; ++i) inside = std::max(inside, std::abs(s.data[i] - s.data[i - 1]));
        int seam = std::abs(s.data[s.loopStart] - s.data[s.loopEnd - 1]);
        EXPECT_LE(seam, inside + 1) << c.name << " at " << rate << " note " << note;
        if (rate == music::ModRate) {
          EXPECT_EQ(s.loopStart % 2, 0u) << c.name;
          EXPECT_EQ((s.loopEnd - s.loopStart) % 2, 0u) << c.name;
        }
      }
    }
  }
}

TEST(Synthesis, StruckSoundsRingOutToSilenceAndUseTheFullRange) {
  for (Wave w : {Wave::Pluck, Wave::Bell, Wave::Kick, Wave::Snare, Wave::Hat, Wave::Crash, Wave::Tom, Wave::Noise}) {
    music::Sample s = music::synthesize(music::presetFor(w), music::S3mRate, 48, false);
    ASSERT_GT(s.data.size(), 100u);
    EXPECT_FALSE(s.loop);
    int peak = 0;
    for (int8_t v : s.data) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GE(peak, 120) << int(w);
    EXPECT_LE(std::abs(int(s.data.back())), 1) << int(w);
  }
}

TEST(Synthesis, SameSourceGivesTheSameBytesAndTheSeedMatters) {
  std::string src =
      "channel a\nchannel b\ninstrument n noise seed=7\ninstrument p pluck\ninstrument h hat\ninstrument s saw voices=3\n"
      "drumkit h=h\nsection s\n  a notes p : c3 e3 g3 c4\n  b drums : h.h.\nsection t\n  a notes s : c4 . . -\n  b notes n : c4\n"
      "order s t\n";
  for (const char* ext : {".s3m", ".mod", ".mtm"}) {
    EXPECT_EQ(music_test::compose(src, ext), music_test::compose(src, ext)) << ext;
    std::string other = src;
    other.replace(other.find("seed=7"), 6, "seed=8");
    EXPECT_NE(music_test::compose(src, ext), music_test::compose(other, ext)) << ext;
  }
}

}  // namespace

namespace {

// A plucked string carries no offset: not in its first tenth of a second, where it is loud, nor over
// its whole ring, at any pitch a bass or a pizzicato plays, in any seed.
TEST(Synthesis, PluckedStringsHaveNoDc) {
  struct Case { int note; unsigned seed; double rate; };
  for (Case c : {Case{28, 1, music::S3mRate}, Case{28, 5, music::ModRate}, Case{40, 3, music::MtmRate},
                 Case{52, 9, music::S3mRate}, Case{64, 2, music::ModRate}}) {
    Instrument ins = music::presetFor(Wave::Pluck);
    ins.seed = c.seed;
    music::Sample s = music::synthesize(ins, c.rate, c.note, false);
    auto mean = [&](size_t from, size_t to) {
      double sum = 0;
      for (size_t i = from; i < to; ++i) sum += s.data[i];
      return sum / double(to - from);
    };
    EXPECT_LT(std::abs(mean(0, size_t(c.rate / 10))), 2.0) << c.note << " seed " << c.seed;
    EXPECT_LT(std::abs(mean(0, s.data.size())), 0.75) << c.note << " seed " << c.seed;
  }
}

}  // namespace

namespace {

// How bright a stretch of sound is: the energy of its sample-to-sample steps over its own energy.
double brightness(const music::Sample& s, size_t from, size_t to) {
  double steps = 0, level = 0;
  for (size_t i = from + 1; i < to && i < s.data.size(); ++i) {
    double d = double(s.data[i]) - s.data[i - 1];
    steps += d * d;
    level += double(s.data[i]) * s.data[i];
  }
  return level > 0 ? std::sqrt(steps / level) : 0.0;
}

// Share of one stretch that is above zero: a pulse's width.
double widthAt(const music::Sample& s, size_t from, size_t length) {
  size_t high = 0;
  for (size_t i = from; i < from + length; ++i) high += s.data[i] > 0;
  return double(high) / double(length);
}

// Timbre that moves: the pulse width swings through the loop, the brightness settles after the
// attack and sweeps in the loop; without these settings the tone stays as it is.
TEST(Synthesis, TimbreMovesThroughTheLoop) {
  const double rate = music::S3mRate;
  const size_t cycle = 64;  // C-4 at the S3M rate
  Instrument plain = looped(Wave::Pulse);
  plain.duty = 0.3;
  Instrument pwm = plain;
  pwm.pwm = 0.25;
  pwm.pwmRate = 1.0;
  auto widths = [&](const Instrument& ins) {
    music::Sample s = music::synthesize(ins, rate, 48, false);
    double lo = 1, hi = 0;
    for (size_t at = s.loopStart; at + cycle <= s.loopEnd; at += cycle * 8) {
      lo = std::min(lo, widthAt(s, at, cycle));
      hi = std::max(hi, widthAt(s, at, cycle));
    }
    return hi - lo;
  };
  EXPECT_GT(widths(pwm), 0.3);
  EXPECT_LT(widths(plain), 0.05);

  Instrument settle = looped(Wave::Saw);
  settle.bright = 40;
  settle.brightEnd = 3;
  settle.attack = 0.005;
  settle.decay = 0.4;
  music::Sample s = music::synthesize(settle, rate, 48, false);
  EXPECT_GT(brightness(s, 0, size_t(0.05 * rate)), 1.8 * brightness(s, s.loopStart, s.loopEnd));

  Instrument sweep = looped(Wave::Saw);
  sweep.bright = 10;
  sweep.sweep = 0.6;
  sweep.sweepRate = 1.0;
  music::Sample w = music::synthesize(sweep, rate, 48, false);
  double lo = 1e9, hi = 0;
  for (size_t at = w.loopStart; at + 8 * cycle <= w.loopEnd; at += 8 * cycle) {
    lo = std::min(lo, brightness(w, at, at + 8 * cycle));
    hi = std::max(hi, brightness(w, at, at + 8 * cycle));
  }
  EXPECT_GT(hi, 1.5 * lo);
}

// Drums: a kick and a snare start with a transient, the open hat rings on where the closed one is
// shut, and the S3M makes its cymbals at 22 kHz so their top is heard.
TEST(Synthesis, DrumsHaveTransientsAndTwoHats) {
  const double rate = 22050;
  // The steps between samples in the first 3 ms stand far above those of the drum's body.
  auto steepest = [](const music::Sample& s, size_t from, size_t to) {
    int most = 0;
    for (size_t i = from + 1; i < to; ++i) most = std::max(most, std::abs(s.data[i] - s.data[i - 1]));
    return most;
  };
  for (Wave w : {Wave::Kick, Wave::Snare, Wave::Tom}) {
    music::Sample s = music::synthesize(music::presetFor(w), rate, 48, false);
    if (w != Wave::Snare) {  // a snare's body is a rattle of noise, as steep as its crack
      EXPECT_GT(steepest(s, 0, size_t(0.003 * rate)), 2 * steepest(s, size_t(0.03 * rate), size_t(0.08 * rate))) << int(w);
    }
    EXPECT_GE(steepest(s, 0, size_t(0.003 * rate)), 40) << int(w);
  }
  auto song = music::parseSong("channel a\ninstrument c hat\ninstrument o openhat\nsection x\n  a notes c : c4\norder x\n");
  music::Sample closed = music::synthesize(song.instruments[0], rate, 48, false);
  music::Sample open = music::synthesize(song.instruments[1], rate, 48, false);
  EXPECT_GT(open.data.size(), 3 * closed.data.size());
  auto level = [](const music::Sample& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to && i < s.data.size(); ++i) sum += double(s.data[i]) * s.data[i];
    return std::sqrt(sum / double(to - from));
  };
  const size_t from = size_t(0.06 * rate), to = size_t(0.085 * rate);
  EXPECT_GT(level(open, from, to), 5 * level(closed, from, to));
  EXPECT_GT(level(open, size_t(0.15 * rate), size_t(0.2 * rate)), 5.0);
}

TEST(Synthesis, S3mCymbalsAreMadeAt22kHz) {
  const std::string src =
      "channel a\nchannel b\ninstrument t saw\ninstrument h hat\ninstrument q saw rate=22050\n"
      "instrument low hat rate=16744\nsection x\n  a notes t : c4\n  b notes h : c4\norder x\n";
  auto bytes = music_test::compose(src, ".s3m");
  const size_t orders = bytes[0x20] | bytes[0x21] << 8;
  auto c2spd = [&](int instrument) {
    size_t at = size_t(bytes[0x60 + orders + 2 * size_t(instrument)] | bytes[0x61 + orders + 2 * size_t(instrument)] << 8) * 16;
    return unsigned(bytes[at + 0x20] | bytes[at + 0x21] << 8 | bytes[at + 0x22] << 16);
  };
  EXPECT_EQ(c2spd(0), 16744u);
  EXPECT_EQ(c2spd(1), 22050u);
  EXPECT_EQ(c2spd(2), 22050u);
  // Heard through the player: the hat reaches well above what a 16.7 kHz sample can hold.
  auto top = [](const std::string& source) {
    music_test::Module m = music_test::load(music_test::compose(source, ".s3m"));
    auto audio = music_test::renderMono(m.get(), 44100);
    double sum = 0;
    for (double hz = 9000; hz <= 12000; hz += 250) sum += music_test::toneLevel(audio, 0, 2000, hz, 44100);
    return sum;
  };
  std::string low = src;
  low.replace(low.find("notes h"), 7, "notes low");
  EXPECT_GT(top(src), 3 * top(low));
}

}  // namespace
