// Tracker effects from the song language, played by the game's own sound kit and measured: the
// pitch moves, the volume moves, the note starts late or stops early, the part comes back as an
// echo. One table, every format; each effect is also read back as the format's own command.
#include <gtest/gtest.h>

#include <functional>

#include "tests/music/music_test_support.h"

using namespace music_test;

namespace {

constexpr int kRate = 44100;
constexpr size_t kTick = kRate / 50;  // speed 6, tempo 125: a tick is 20 ms
constexpr size_t kRow = 6 * kTick;

std::string song(const std::string& body) {
  return "title Effects\nchannel a pan=8\nchannel b pan=8\nchannel c\nchannel d\n"
         "instrument tone sine attack=0.001 decay=0.01 sustain=1 vol=64\n"
         "instrument ping sine attack=0.001 decay=0.03 sustain=0 vol=64\n"
         "instrument slow sine attack=0.6 decay=0.01 sustain=1 vol=64\n"
         "drumkit p=ping\n"
         "section s\n" + body + "\norder s\n";
}

double frequency(const std::vector<float>& v, size_t from, size_t to) { return toneFrequency(v, from, to, kRate); }

// The first sample that is clearly heard.
size_t onset(const std::vector<float>& v) {
  for (size_t i = 0; i < v.size(); ++i)
    if (std::fabs(v[i]) > 0.02f) return i;
  return v.size();
}

// Spread of the pitch over 40 ms windows: highest over lowest.
double pitchSpread(const std::vector<float>& v, size_t from, size_t to) {
  double lo = 1e9, hi = 0;
  for (size_t at = from; at + kRate / 25 <= to; at += kRate / 100) {
    double f = frequency(v, at, at + kRate / 25);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  return hi / lo;
}

struct EffectCase {
  const char* name;
  std::string body;
  int row;              // a row that carries the effect
  const char* s3m;      // the command letter as each format writes it ("" when none)
  const char* mod;
  bool inMtm;           // the library's MultiTracker player ignores note delays and retriggers
  std::function<void(const std::vector<float>&)> check;
};

const EffectCase kCases[] = {
    {"steady tone, for comparison", "  a notes tone step=16 : a4 . . .", 1, "", "", true,
     [](const std::vector<float>& v) {
       EXPECT_LT(pitchSpread(v, 2 * kRow, 14 * kRow), 1.004);
       EXPECT_LT(toneLevel(v, kRow, 15 * kRow, 659.26, kRate), 0.01);
       EXPECT_LT(onset(v), kTick / 2);
     }},
    {"vibrato", "  a notes tone step=16 : a4~84 . . .", 1, "H", "4", true,
     [](const std::vector<float>& v) { EXPECT_GT(pitchSpread(v, 2 * kRow, 14 * kRow), 1.03); }},
    {"glide to the note", "  a notes tone step=16 : a4 c5^2 . .", 16, "G", "3", true,
     [](const std::vector<float>& v) {
       EXPECT_LT(frequency(v, 16 * kRow + kTick, 16 * kRow + 4 * kTick), 470.0);
       EXPECT_NEAR(frequency(v, 28 * kRow, 31 * kRow), 523.25, 5.0);
     }},
    {"pitch slide up", "  a notes tone step=16 : a4/2 . . .", 1, "F", "1", true,
     [](const std::vector<float>& v) { EXPECT_GT(frequency(v, 14 * kRow, 15 * kRow), 1.1 * frequency(v, 0, kRow)); }},
    {"pitch slide down", "  a notes tone step=16 : a4\\2 . . .", 1, "E", "2", true,
     [](const std::vector<float>& v) { EXPECT_LT(frequency(v, 14 * kRow, 15 * kRow), 0.9 * frequency(v, 0, kRow)); }},
    {"swell", "  a notes tone step=16 : a4< . . .", 1, "D", "A", true,
     [](const std::vector<float>& v) { EXPECT_LT(rms(v, 0, kRow), 0.5 * rms(v, 14 * kRow, 16 * kRow)); }},
    {"fade", "  a notes tone step=16 : a4> . . .", 1, "D", "A", true,
     [](const std::vector<float>& v) { EXPECT_LT(rms(v, 14 * kRow, 16 * kRow), 0.1 * rms(v, 0, kRow)); }},
    {"arpeggio", "  a notes tone step=16 : a4&47 . . .", 1, "J", "0", true,
     [](const std::vector<float>& v) {
       double root = toneLevel(v, kRow, 15 * kRow, 440.0, kRate);
       EXPECT_GT(toneLevel(v, kRow, 15 * kRow, 554.37, kRate), 0.25 * root);
       EXPECT_GT(toneLevel(v, kRow, 15 * kRow, 659.26, kRate), 0.25 * root);
     }},
    {"note delay", "  a notes tone step=16 : a4@3 . . .", 0, "S", "E", false,
     [](const std::vector<float>& v) {
       EXPECT_GE(onset(v), 3 * kTick - kTick / 4);
       EXPECT_LE(onset(v), 3 * kTick + kTick / 2);
     }},
    {"note cut", "  a notes tone step=16 : a4'2 . . .", 15, "S", "E", true,
     [](const std::vector<float>& v) {
       EXPECT_GT(rms(v, 14 * kRow, 15 * kRow), 0.05);
       EXPECT_LT(rms(v, 15 * kRow + 3 * kTick, 16 * kRow), 0.002);
     }},
    {"retrigger", "  a notes ping step=16 : a4*3 . . .", 4, "Q", "E", false,
     [](const std::vector<float>& v) {
       // Struck again every three ticks: eight fresh starts in four rows, where the plain note is long gone.
       int starts = 0;
       for (size_t t = 4 * 6; t < 8 * 6; ++t) {
         size_t at = t * kTick;
         if (rms(v, at, at + kTick / 4) > 4 * rms(v, at - kTick / 4, at) + 0.005) ++starts;
       }
       EXPECT_NEAR(starts, 8, 1);
     }},
    {"drum roll", "  a drums step=16 : p4...", 4, "Q", "E", false,
     [](const std::vector<float>& v) { EXPECT_GT(rms(v, 4 * kRow, 8 * kRow), 0.02); }},
    {"sample offset", "  a notes slow step=16 : a4+24 . . .", 0, "O", "9", true,
     [](const std::vector<float>& v) { EXPECT_GT(rms(v, kTick, 3 * kTick), 0.5 * rms(v, 12 * kRow, 14 * kRow)); }},
    {"sample from its start, for comparison", "  a notes slow step=16 : a4 . . .", 0, "", "", true,
     [](const std::vector<float>& v) { EXPECT_LT(rms(v, kTick, 3 * kTick), 0.2 * rms(v, 12 * kRow, 14 * kRow)); }},
    {"echo", "  a notes tone step=8 : a4 - . . . . . .\n  b echo a delay=16 vol=50", 16, "", "", true,
     [](const std::vector<float>& v) {
       double first = rms(v, kRow, 7 * kRow);
       EXPECT_LT(rms(v, 8 * kRow + kTick, 16 * kRow), 0.002);
       EXPECT_NEAR(rms(v, 17 * kRow, 23 * kRow) / first, 0.5, 0.08);
       EXPECT_LT(rms(v, 24 * kRow + kTick, 32 * kRow), 0.002);
     }},
};

struct Format {
  const char* extension;
  const char* type;
};

class Effects : public ::testing::TestWithParam<Format> {};

TEST_P(Effects, SoundAsTheyShouldThroughTheGamesPlayer) {
  for (const EffectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const bool mtm = std::string(GetParam().type) == "mtm";
    if (mtm && !c.inMtm) {
      // Refused, rather than written and silently not played.
      EXPECT_THROW(compose(song(c.body), GetParam().extension), std::runtime_error);
      continue;
    }
    auto bytes = compose(song(c.body), GetParam().extension);
    c.check(playInGame(bytes, GetParam().extension, 4.0));
    // The library names MultiTracker's commands in its own way; S3M and MOD in theirs.
    const char* letter = std::string(GetParam().type) == "s3m" ? c.s3m : c.mod;
    if (*letter && !mtm) {
      Module m = load(bytes);
      ASSERT_TRUE(m);
      EXPECT_EQ(formatted(m.get(), 0, c.row, 0, OPENMPT_MODULE_COMMAND_EFFECT), letter);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Effects,
                         ::testing::Values(Format{".s3m", "s3m"}, Format{".mod", "mod"}, Format{".mtm", "mtm"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
