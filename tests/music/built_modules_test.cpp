// Every module the build puts in the game's folder, checked as the game will use it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/music/music_test_support.h"
#include "shell/directory_scan.h"
#include "tools/music/effect_count.h"
#include "tools/music/stuck_notes.h"

using namespace music_test;

namespace {

std::vector<std::string> builtModules() {
  std::vector<std::string> names;
  std::istringstream in(DORVANTO_MUSIC_MODULES);
  std::string name;
  while (std::getline(in, name, ','))
    if (!name.empty()) names.push_back(name);
  return names;
}

std::string stemOf(const std::string& module) { return module.substr(0, module.find('.')); }

class BuiltModule : public ::testing::TestWithParam<std::string> {};

TEST_P(BuiltModule, IsAFinishedSongTheGameCanPlay) {
  const std::string name = GetParam();
  const std::string type = name.substr(name.size() - 3);
  auto bytes = readBytes(std::string(DORVANTO_GAMEDATA_DIR) + "/" + name);
  ASSERT_FALSE(bytes.empty()) << name;
  EXPECT_TRUE(passesHeaderTest(bytes, type));
  Module m = load(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(metadata(m.get(), "type"), type);
  EXPECT_EQ(metadata(m.get(), "warnings"), "") << name;
  int channels = openmpt_module_get_num_channels(m.get());
  EXPECT_GE(channels, 4);
  EXPECT_LE(channels, 8);  // the game refuses more than 10; we stay at the trackers' usual 4..8
  double seconds = openmpt_module_get_duration_seconds(m.get());
  EXPECT_GE(seconds, 120.0) << name << ": two to three minutes before the loop";
  EXPECT_LE(seconds, 180.0) << name;
  // Played, not typed: expressive effect commands on at least three rows in ten, of five kinds or more.
  music::EffectCount fx = music::countEffects(m.get());
  EXPECT_GE(fx.perRow(), 0.3) << name;
  EXPECT_GE(fx.kinds(), 5) << name;

  // Rendered as the game plays it: 44100 Hz stereo at the library's default gain, and on
  // through the jump back to the loop point.
  openmpt_module_set_repeat_count(m.get(), 1);
  std::vector<float> buf(2 * 4410);
  double peak = 0, sum = 0, offset = 0;
  size_t frames = 0, quietTenths = 0, tenths = 0;
  for (;;) {
    size_t got = openmpt_module_read_interleaved_float_stereo(m.get(), 44100, 4410, buf.data());
    if (got == 0) break;
    double part = 0;
    for (size_t i = 0; i < 2 * got; ++i) {
      peak = std::max(peak, double(std::fabs(buf[i])));
      part += double(buf[i]) * buf[i];
      offset += buf[i];
    }
    sum += part;
    frames += got;
    if (std::sqrt(part / double(2 * got)) < 0.003) ++quietTenths;
    ++tenths;
  }
  EXPECT_LE(peak, 0.891) << name << " peaks above -1 dBFS";
  double level = std::sqrt(sum / double(2 * frames));
  EXPECT_GT(level, 0.04) << name << " is too quiet";
  // No offset in the mix (a plucked sample with DC once put -27 dBFS of it there).
  EXPECT_LT(std::fabs(offset / double(2 * frames)), 0.002) << name;
  // No stretch of the song drops out: at most one quiet tenth of a second in twenty.
  EXPECT_LE(quietTenths * 20, tenths) << name;
}

// Every looped note stops where its source says: a part that rests or leaves a section out must not
// leave the last note of its phrase ringing.
TEST_P(BuiltModule, SourceHasNoStuckNote) {
  const std::string path = std::string(DORVANTO_MUSIC_SOURCE_DIR) + "/" + stemOf(GetParam()) + ".song";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  music::Song song = music::parseSong(text.str());
  for (const auto& stuck : music::findStuckNotes(song)) ADD_FAILURE() << GetParam() << ": " << music::describe(song, stuck);
}

INSTANTIATE_TEST_SUITE_P(GameFolder, BuiltModule, ::testing::ValuesIn(builtModules()), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// Loudness of a whole built song as the game plays it, once through and on through its loop.
double songLevel(const std::string& name) {
  Module m = load(readBytes(std::string(DORVANTO_GAMEDATA_DIR) + "/" + name));
  if (!m) return 0;
  auto audio = renderMono(m.get(), 22050, 1);
  return rms(audio, 0, audio.size());
}

// The player never reaches for the volume between tunes: every song within 2 dB of every other.
TEST(BuiltModules, AllSongsAreEquallyLoud) {
  double lo = 1e9, hi = -1e9;
  std::string quietest, loudest;
  for (const std::string& name : builtModules()) {
    double db = 20 * std::log10(songLevel(name));
    if (db < lo) { lo = db; quietest = name; }
    if (db > hi) { hi = db; loudest = name; }
  }
  EXPECT_LE(hi - lo, 2.0) << quietest << " at " << lo << " dB, " << loudest << " at " << hi << " dB";
}

// A level restarts its tune and a good player is in a room for under a minute: the lead (the first
// channel) is playing its theme within 4 seconds.
TEST(BuiltModules, LevelTunesReachTheirThemeWithinFourSeconds) {
  for (const char* name : {"tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m"}) {
    Module m = load(readBytes(std::string(DORVANTO_GAMEDATA_DIR) + "/" + name));
    ASSERT_TRUE(m) << name;
    double first = -1;
    for (int o = 0; o < openmpt_module_get_num_orders(m.get()) && first < 0; ++o) {
      int p = openmpt_module_get_order_pattern(m.get(), o);
      for (int r = 0; r < openmpt_module_get_pattern_num_rows(m.get(), p) && first < 0; ++r) {
        int note = openmpt_module_get_pattern_row_channel_command(m.get(), p, r, 0, OPENMPT_MODULE_COMMAND_NOTE);
        if (note > 0 && note < 120) first = openmpt_module_set_position_order_row(m.get(), o, r);
      }
    }
    EXPECT_GE(first, 0.0) << name;
    EXPECT_LE(first, 4.0) << name;
  }
}

// The Battle menu lists the S3M files first, then the MTM, then the MOD ones, each kind by name; the
// game's own tunes are among them, and the first tune offered must be one meant for a Battle.
TEST(BuiltModules, TheFirstTuneTheBattleMenuOffersIsABattleTune) {
  char slots[20][13];
  int count = 0;
  for (const char* pattern : {"*.s3m", "*.mtm", "*.mod"}) count = scanFolder(DORVANTO_GAMEDATA_DIR, pattern, slots, count, 20);
  ASSERT_GT(count, 0);
  const std::string first = slots[0];
  for (const char* own : {"tilaa.s3m", "naks.s3m", "hirvar.s3m", "tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m"})
    EXPECT_NE(first, own) << "the Battle menu opens on a tune of the story";
  auto names = builtModules();
  EXPECT_NE(std::find(names.begin(), names.end(), first), names.end()) << first << " is none of our songs";
}

TEST(BuiltModules, IncludeTheGamesSongsAndBattleTunesInEachFormat) {
  auto names = builtModules();
  for (const char* needed : {"tilaa.s3m", "naks.s3m", "hirvar.s3m", "tanssiva.s3m", "dorvanto.s3m", "kuivoo.s3m"})
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
  auto has = [&](const char* ext) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(ext); });
  };
  EXPECT_TRUE(has(".mod"));
  EXPECT_TRUE(has(".mtm"));
  EXPECT_LE(names.size(), 20u);  // the game lists at most 20 modules
}

}  // namespace
