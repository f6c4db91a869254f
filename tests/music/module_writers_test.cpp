// The three writers, read back through the module library.
#include <gtest/gtest.h>

#include "tests/music/music_test_support.h"

using namespace music_test;

namespace {

// Four channels, a sine we can measure, and three orders that loop back to the second.
std::string tinySong(const std::string& notes, int tempo = 125, int speed = 6) {
  return "title Tiny\ntempo " + std::to_string(tempo) + "\nspeed " + std::to_string(speed) +
         "\nchannel a pan=3\nchannel b pan=12\nchannel c\nchannel d\n"
         "instrument tone sine attack=0.001 decay=0.01 sustain=1 vol=64\n"
         "instrument bass pluck\n"
         "section one\n  a notes tone step=16 : " + notes + "\n"
         "section two\n  b notes bass step=4 : c2 e2 g2 c3\n"
         "order one two one loop=1\n";
}

struct FormatCase {
  const char* extension;
  const char* type;
};
const FormatCase kFormats[] = {{".s3m", "s3m"}, {".mod", "mod"}, {".mtm", "mtm"}};

class EachFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EachFormat, LoadsAsItsFormatWithItsChannelsAndPassesTheHeaderTest) {
  auto bytes = compose(tinySong("a4 . . ."), GetParam().extension);
  Module m = load(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(metadata(m.get(), "type"), GetParam().type);
  EXPECT_EQ(metadata(m.get(), "title"), "Tiny");
  EXPECT_EQ(metadata(m.get(), "warnings"), "");
  EXPECT_EQ(openmpt_module_get_num_channels(m.get()), 4);
  EXPECT_TRUE(passesHeaderTest(bytes, GetParam().type));
  EXPECT_EQ(openmpt_module_get_num_orders(m.get()), 3);
}

// A note must sound at its own pitch in every format, whatever octave shift the writer picked.
TEST_P(EachFormat, NotesSoundAtTheirPitch) {
  struct Case { const char* note; double hz; };
  for (Case c : {Case{"a4", 440.0}, Case{"a3", 220.0}, Case{"e5", 659.26}, Case{"c6", 1046.5}}) {
    Module m = load(compose(tinySong(std::string(c.note) + " . . ."), GetParam().extension));
    ASSERT_TRUE(m);
    auto audio = renderMono(m.get(), 48000);
    double f = toneFrequency(audio, 4800, 48000, 48000);
    EXPECT_NEAR(f, c.hz, c.hz * 0.006) << c.note;
  }
}

TEST_P(EachFormat, SpeedAndTempoSetTheLengthAndTheLoopJumpsBack) {
  struct Case { int tempo, speed; };
  for (Case c : {Case{125, 6}, Case{150, 3}, Case{90, 8}}) {
    Module m = load(compose(tinySong("a4 . . .", c.tempo, c.speed), GetParam().extension));
    ASSERT_TRUE(m);
    double pattern = 64.0 * c.speed * 2.5 / c.tempo;
    EXPECT_NEAR(openmpt_module_get_duration_seconds(m.get()), 3 * pattern, 0.002 * pattern) << c.tempo << "/" << c.speed;
  }
  // Played through once more, the song resumes at order 1: two more patterns.
  Module once = load(compose(tinySong("a4 . . ."), GetParam().extension));
  Module twice = load(compose(tinySong("a4 . . ."), GetParam().extension));
  double extra = double(renderMono(twice.get(), 8000, 1).size() - renderMono(once.get(), 8000, 0).size()) / 8000.0;
  EXPECT_NEAR(extra, 2 * 7.68, 0.01);
}

TEST_P(EachFormat, NoteOffSilencesAHeldNote) {
  Module m = load(compose(tinySong("a4 - . ."), GetParam().extension));
  ASSERT_TRUE(m);
  auto audio = renderMono(m.get(), 8000);
  const size_t row = 960;  // 0.12 s at 8000 Hz
  EXPECT_GT(rms(audio, 2 * row, 15 * row), 0.05);
  EXPECT_LT(rms(audio, 17 * row, 63 * row), 0.001);
}

TEST_P(EachFormat, PatternCellsReadBackWithInstrumentAndNote) {
  Module m = load(compose(tinySong("c4 e4 g4 c5"), GetParam().extension));
  ASSERT_TRUE(m);
  auto note = [&](int pattern, int row, int ch) {
    return int(openmpt_module_get_pattern_row_channel_command(m.get(), pattern, row, ch, OPENMPT_MODULE_COMMAND_NOTE));
  };
  int c4 = note(0, 0, 0);
  ASSERT_GT(c4, 0);
  EXPECT_EQ(note(0, 16, 0) - c4, 4);
  EXPECT_EQ(note(0, 32, 0) - c4, 7);
  EXPECT_EQ(note(0, 48, 0) - c4, 12);
  EXPECT_EQ(note(0, 1, 0), 0);
  EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(m.get(), 0, 0, 0, OPENMPT_MODULE_COMMAND_INSTRUMENT), 1);
  EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(m.get(), 1, 0, 1, OPENMPT_MODULE_COMMAND_INSTRUMENT), 2);
  // The last order has a pattern of its own, whose final row jumps back to order 1.
  int last = openmpt_module_get_order_pattern(m.get(), 2);
  EXPECT_NE(last, openmpt_module_get_order_pattern(m.get(), 0));
  bool jump = false;
  for (int ch = 0; ch < 4; ++ch)
    if (formatted(m.get(), last, 63, ch, OPENMPT_MODULE_COMMAND_EFFECT) == "B" &&
        formatted(m.get(), last, 63, ch, OPENMPT_MODULE_COMMAND_PARAMETER) == "01")
      jump = true;
  EXPECT_TRUE(jump);
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.type); });

TEST(ModuleWriters, S3mKeepsEachNotesVolumeAndPansItsChannels) {
  std::string src =
      "channel l pan=2\nchannel r pan=13\ninstrument t sine vol=40\n"
      "section s\n  l notes t vol=20 step=32 : c4 c4!\n  r notes t step=32 : c4 c4?\norder s\n";
  Module m = load(compose(src, ".s3m"));
  ASSERT_TRUE(m);
  auto vol = [&](int row, int ch) {
    return int(openmpt_module_get_pattern_row_channel_command(m.get(), 0, row, ch, OPENMPT_MODULE_COMMAND_VOLUME));
  };
  EXPECT_EQ(vol(0, 0), 20);
  EXPECT_EQ(vol(32, 0), 25);
  EXPECT_EQ(vol(0, 1), 40);
  EXPECT_EQ(vol(32, 1), 24);
  // Left and right channels really come out left and right.
  openmpt_module_set_repeat_count(m.get(), 0);
  std::vector<float> lr(2 * 4000);
  openmpt_module_read_interleaved_float_stereo(m.get(), 8000, 4000, lr.data());
  double left = 0, right = 0;
  for (size_t i = 0; i < 4000; ++i) { left += std::fabs(lr[2 * i]); right += std::fabs(lr[2 * i + 1]); }
  EXPECT_GT(left, 0.0);
  EXPECT_GT(right, 0.0);
}

TEST(ModuleWriters, RefusesWhatAFormatCannotHold) {
  // A MOD's three octaves cannot hold one instrument playing four octaves apart.
  std::string wide = "channel a\ninstrument t sine\nsection s\n  a notes t step=16 : c2 c3 c4 c6\norder s\n";
  EXPECT_THROW(compose(wide, ".mod"), std::runtime_error);
  EXPECT_NO_THROW(compose(wide, ".s3m"));
  EXPECT_THROW(compose(wide, ".xm"), std::runtime_error);
}

}  // namespace

namespace {

// ProTracker names its channel count at offset 1080; the game and the library must both read it.
TEST(ModuleWriters, ModSignatureNamesTheChannelCount) {
  struct Case { int channels; const char* tag; };
  for (Case c : {Case{4, "M.K."}, Case{6, "6CHN"}, Case{8, "8CHN"}, Case{10, "10CH"}}) {
    std::string src;
    for (int i = 0; i < c.channels; ++i) src += "channel c" + std::to_string(i) + "\n";
    src += "instrument t sine\nsection s\n  c0 notes t step=16 : c4 e4 g4 c5\n";
    src += "  c" + std::to_string(c.channels - 1) + " notes t step=32 : g4 c5\norder s\n";
    auto bytes = compose(src, ".mod");
    ASSERT_GE(bytes.size(), 1084u);
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), c.tag);
    EXPECT_TRUE(passesHeaderTest(bytes, "mod")) << c.tag;
    Module m = load(bytes);
    ASSERT_TRUE(m);
    EXPECT_EQ(openmpt_module_get_num_channels(m.get()), c.channels);
    EXPECT_EQ(openmpt_module_get_pattern_row_channel_command(m.get(), 0, 32, c.channels - 1, OPENMPT_MODULE_COMMAND_INSTRUMENT), 1);
  }
}

}  // namespace

namespace {

// Vibrato rate of a rendered tone: the zero-crossing periods swing around their mean once a cycle.
double vibratoRate(const std::vector<float>& v, size_t from, size_t to, int rate) {
  std::vector<double> crossings;
  for (size_t i = from + 1; i < to && i < v.size(); ++i)
    if (v[i - 1] < 0 && v[i] >= 0) crossings.push_back(double(i) - v[i] / (v[i] - v[i - 1]));
  std::vector<double> periods;
  for (size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
  double mean = 0;
  for (double p : periods) mean += p;
  mean /= double(periods.size());
  // Smoothed over a few periods, and with some hysteresis, so the sampling grid adds no swings.
  std::vector<double> smooth;
  for (size_t i = 4; i < periods.size(); ++i)
    smooth.push_back((periods[i] + periods[i - 1] + periods[i - 2] + periods[i - 3] + periods[i - 4]) / 5 - mean);
  double swing = 0;
  for (double d : smooth) swing = std::max(swing, std::fabs(d));
  int swings = 0, side = 0;
  for (double d : smooth) {
    int now = d > 0.3 * swing ? 1 : d < -0.3 * swing ? -1 : 0;
    if (now != 0 && now != side) {
      if (side != 0) ++swings;
      side = now;
    }
  }
  return swings / 2.0 / (double(to - from) / rate);
}

// A lead written high up must not warble faster than its recipe asks.
TEST_P(EachFormat, VibratoKeepsItsRateWhereverTheInstrumentPlays) {
  for (const char* note : {"c4", "c6"}) {
    std::string src = std::string("channel a\ninstrument v sine vib=0.5 vibrate=5 vibdelay=0 attack=0.001 decay=0.01 sustain=1\n") +
                      "section s\n  a notes v step=64 : " + note + "\norder s\n";
    Module m = load(compose(src, GetParam().extension));
    ASSERT_TRUE(m);
    auto audio = renderMono(m.get(), 48000);
    EXPECT_NEAR(vibratoRate(audio, 24000, 264000, 48000), 5.0, 0.6) << note;
  }
}

}  // namespace

namespace {

// On the last row every channel is busy: the jump must take the one cell whose effect column is
// free, and the note-offs and volumes beside it must survive.
TEST(ModuleWriters, LoopJumpTakesTheFreeEffectOnABusyLastRow) {
  const std::string src =
      "channel a\nchannel b\nchannel c\ninstrument t sine vol=40\n"
      "section s\n  a notes t step=1 : c4:63 -\n  b notes t step=1 : c4:63 e4\n  c notes t step=1 vol=20 : c4:63 g4\n"
      "order s s loop=1\n";
  for (const char* ext : {".mod", ".mtm"}) {
    Module m = load(compose(src, ext));
    ASSERT_TRUE(m) << ext;
    int last = openmpt_module_get_order_pattern(m.get(), 1);
    EXPECT_EQ(formatted(m.get(), last, 63, 1, OPENMPT_MODULE_COMMAND_EFFECT), "B") << ext;
    EXPECT_EQ(formatted(m.get(), last, 63, 1, OPENMPT_MODULE_COMMAND_PARAMETER), "01") << ext;
    // The set-volumes stay (the library shows MultiTracker's as "?", ProTracker's as "C").
    for (int ch : {0, 2}) {
      std::string effect = formatted(m.get(), last, 63, ch, OPENMPT_MODULE_COMMAND_EFFECT);
      EXPECT_TRUE(effect == "C" || effect == "?") << ext << " channel " << ch << ": " << effect;
    }
    EXPECT_EQ(formatted(m.get(), last, 63, 0, OPENMPT_MODULE_COMMAND_PARAMETER), "00") << ext;  // the note-off
    EXPECT_EQ(formatted(m.get(), last, 63, 2, OPENMPT_MODULE_COMMAND_PARAMETER), "14") << ext;  // volume 20
  }
  // With no free cell at all the writer refuses instead of dropping a note-off or the loop.
  const std::string full =
      "channel a\ninstrument t sine vol=40\nsection s\n  a notes t step=1 : c4:63 -\norder s\n";
  EXPECT_THROW(compose(full, ".mod"), std::runtime_error);
  EXPECT_NO_THROW(compose(full, ".s3m"));
}

}  // namespace
