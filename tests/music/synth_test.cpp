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
  return cases;
}

// The step across the loop's seam must be no bigger than the steps inside the loop.
TEST(Synthesis, LoopsJoinSmoothlyAtEveryFormatsRate) {
  for (const auto& c : loopCases()) {
    for (double rate : {music::kS3mRate, music::kModRate, music::kMtmRate}) {
      for (int note : {36, 48, 72}) {
        music::Sample s = music::synthesize(c.ins, rate, note, rate == music::kModRate);
        ASSERT_TRUE(s.loop) << c.name;
        ASSERT_LT(s.loopStart, s.loopEnd);
        ASSERT_EQ(s.loopEnd, s.data.size());
        int inside = 0;
        for (size_t i = s.loopStart + 1; i < s.loopEnd; ++i) inside = std::max(inside, std::abs(s.data[i] - s.data[i - 1]));
        int seam = std::abs(s.data[s.loopStart] - s.data[s.loopEnd - 1]);
        EXPECT_LE(seam, inside + 1) << c.name << " at " << rate << " note " << note;
        if (rate == music::kModRate) {
          EXPECT_EQ(s.loopStart % 2, 0u) << c.name;
          EXPECT_EQ((s.loopEnd - s.loopStart) % 2, 0u) << c.name;
        }
      }
    }
  }
}

TEST(Synthesis, StruckSoundsRingOutToSilenceAndUseTheFullRange) {
  for (Wave w : {Wave::Pluck, Wave::Bell, Wave::Kick, Wave::Snare, Wave::Hat, Wave::Crash, Wave::Tom, Wave::Noise}) {
    music::Sample s = music::synthesize(music::presetFor(w), music::kS3mRate, 48, false);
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
  for (Case c : {Case{28, 1, music::kS3mRate}, Case{28, 5, music::kModRate}, Case{40, 3, music::kMtmRate},
                 Case{52, 9, music::kS3mRate}, Case{64, 2, music::kModRate}}) {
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
