// Reading song sources: the higher notation expands to the right cells, and a source that
// cannot be understood is refused with its line number.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/music/music_test_support.h"
#include "tools/music/arrange.h"
#include "tools/music/song_parser.h"
#include "tools/music/stuck_notes.h"

namespace {

using music::Cell;
using music::NoNote;
using music::NoteOff;

const std::string kHead =
    "channel a\nchannel b\nchannel c\nchannel d\n"
    "instrument t saw\ninstrument k kick\ninstrument s snare\ndrumkit k=k s=s\n";

std::vector<int> notesOf(const music::Song& song, int section, int channel, int step) {
  std::vector<int> out;
  int channels = int(song.channels.size());
  for (int r = 0; r < music::PatternRows; r += step) out.push_back(song.sections[size_t(section)].at(r, channel, channels).note);
  return out;
}

TEST(SongSource, NoteNames) {
  struct Case { const char* text; int note; };
  for (Case c : {Case{"c4", 48}, Case{"C-4", 48}, Case{"a4", 57}, Case{"c#4", 49}, Case{"db4", 49}, Case{"bb3", 46},
                 Case{"b3", 47}, Case{"cb4", 47}, Case{"b#3", 48}, Case{"e0", 4}, Case{"x4", -1}, Case{"c", -1},
                 Case{"c44", -1}, Case{"", -1}}) {
    EXPECT_EQ(music::parseNoteName(c.text), c.note) << c.text;
  }
}

TEST(SongSource, DegreesFollowTheChordAndTheFloor) {
  auto song = music::parseSong(kHead +
                               "chords p step=32 : Am C/E\n"
                               "section s\n  a over p t floor=e2 step=4 : 1 3 5 8 r 7 10 12\n"
                               "order s\n");
  // Am above E-2: A-2 C-3 E-3 A-3, its bass A-2, then the seventh G-3, C-4, E-4.
  // C/E: the root C-3 sits above the floor; 'r' is the slash bass E-2.
  EXPECT_EQ(notesOf(song, 0, 0, 4), (std::vector<int>{33, 36, 40, 45, 33, 43, 48, 52, 36, 40, 43, 48, 28, 46, 52, 55}));
}

TEST(SongSource, ChordsAreVoicedCloseAboveTheFloorAndStruckOnEachChange) {
  auto song = music::parseSong(kHead +
                               "chords p step=16 : C G7 . Fmaj7\n"
                               "section s\n  a,b,c chord p t floor=g3\norder s\n");
  auto at = [&](int row, int ch) { return song.sections[0].at(row, ch, 4).note; };
  // C: G-3 C-4 E-4. G7 with three voices drops its fifth: G-3 B-3 F-4. Fmaj7: A-3 E-4 F-4.
  EXPECT_EQ((std::vector<int>{at(0, 0), at(0, 1), at(0, 2)}), (std::vector<int>{43, 48, 52}));
  EXPECT_EQ((std::vector<int>{at(16, 0), at(16, 1), at(16, 2)}), (std::vector<int>{43, 47, 53}));
  EXPECT_EQ(at(32, 0), NoNote);  // held through the '.'
  EXPECT_EQ((std::vector<int>{at(48, 0), at(48, 1), at(48, 2)}), (std::vector<int>{45, 52, 53}));
  EXPECT_EQ(at(1, 0), NoNote);
}

TEST(SongSource, ShortLinesRepeatAndCopiedSectionsReplaceOnlyTheChannelsTheyWrite) {
  auto song = music::parseSong(kHead +
                               "section s\n  a drums : k.s.\n  b notes t step=8 : c4 - e4 g4:5\n"
                               "section u from s\n  b notes t step=32 : d4 -\n"
                               "order s u\n");
  // 'k.s.' fills the 64 rows sixteen times.
  EXPECT_EQ(notesOf(song, 0, 0, 2), std::vector<int>(32, 48));
  EXPECT_EQ(song.sections[0].at(2, 0, 4).instrument, 3);
  EXPECT_EQ(song.sections[0].at(1, 0, 4).note, NoNote);
  EXPECT_EQ(notesOf(song, 0, 1, 8), (std::vector<int>{48, NoteOff, 52, 55, NoNote, NoNote, NoNote, NoNote}));
  EXPECT_EQ(notesOf(song, 1, 0, 2), notesOf(song, 0, 0, 2));
  EXPECT_EQ(notesOf(song, 1, 1, 32), (std::vector<int>{50, NoteOff}));
  EXPECT_EQ(song.sections[1].at(8, 1, 4).note, NoNote);
}

TEST(SongSource, OrderAndLoop) {
  auto song = music::parseSong(kHead + "section i\n  a drums : k...\nsection m\n  a drums : s...\n"
                                       "order i m\norder m i loop=m\n");
  EXPECT_EQ(song.order, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(song.loopOrder, 1);
  EXPECT_EQ(music::parseSong(kHead + "section i\n  a drums : k...\norder i i i loop=2\n").loopOrder, 2);
}

TEST(SongSource, RefusedSourcesNameTheLine) {
  struct Case { std::string source; int line; const char* says; };
  const std::string s = kHead + "section s\n";  // lines 1..9; line 10 is the first music line
  const Case cases[] = {
      {kHead + "instrument x organ\n", 9, "unknown wave"},
      {s + "  a notes t : c4 h4\n", 10, "not a note"},
      {s + "  a notes t step=32 : c4 d4 e4\n", 10, "past the 64 rows"},
      {s + "  a notes t : c4 d4 e4 | f4\n", 10, "bar line"},
      {s + "  e notes t : c4\n", 10, "unknown word"},
      {s + "  a,e notes t : c4\n", 10, "no channel"},
      {s + "  a notes t : c4 d4 e4\n  b drums : k\norder s\n", 10, "does not divide"},
      {s + "  a drums : kx\n", 10, "no drum for 'x'"},
      {s + "  a over nothing t : 1\n", 10, "no chords"},
      {s + "  a notes q : c4\n", 10, "no instrument"},
      {kHead + "chords p : C Hm\n", 9, "not a chord"},
      {s + "  a drums : k...\norder s loop=t\n", 11, "not in the order"},
      {s + "  a drums : k...\norder s t\n", 11, "no section"},
      {s + "  a drums : k...\n", 10, "needs an order"},
      {kHead + "tempo 20\n", 9, "tempo must be 32..255"},
      {s + "  a notes t : c4~0\n", 10, "two hex digits"},
      {s + "  a notes t : c4~6\n", 10, "two hex digits"},
      {s + "  a notes t : c4~62:2\n", 10, "unknown effect ':'"},
      {s + "  a notes t : c4 .<\n", 10, "'<' needs a note"},
      {s + "  a notes t : c4@6\n", 10, "the value of '@' must be 1..5"},
      {s + "  a notes t : c4 -~\n", 10, "a silence takes no effects"},
      {s + "  a notes t : c4&\n", 10, "'&' needs its two steps"},
      {s + "  a drums : k0..\n", 10, "a drum roll needs 1..9 ticks"},
      {s + "  a echo z\n", 10, "no channel called \"z\""},
      {s + "  a echo a\n", 10, "cannot echo itself"},
      {kHead + "section s vol=0\n", 9, "vol must be 1..100"},
      {kHead + "section s transpose=2\n", 9, "write \"section NAME"},
      {s + "  a drums : k...\n  b notes t step=16 : c4\n  b echo a\n", 12, "whole section"},
      {kHead + "instrument x pulse duty=nan\n", 9, "duty must be a finite number"},
      {kHead + "instrument x saw voices=3 detune=nan\n", 9, "detune must be a finite number"},
      {kHead + "instrument x pulse vib=-nan\n", 9, "vib must be a finite number"},
      {kHead + "instrument x pulse attack=inf\n", 9, "attack must be a finite number"},
      {kHead + "instrument x pulse decay=-infinity\n", 9, "decay must be a finite number"},
      {kHead + "instrument x pulse vol=nan\n", 9, "vol must be a whole number"},
      {"channel a,b\n", 1, "a channel name is letters"},
      {"channel 1\nchannel 2\nchannel 3\nchannel 4\nchannel 5\nchannel 6\nchannel 7\nchannel 8\nchannel 9\n"
       "channel 10\nchannel 11\n", 11, "at most 10 channels"},
      {s + "  a notes t : c9\n", 10, "out of the range"},
      {kHead + "chords p : C\nsection s\n  a,b chord p t floor=c1 transpose=-24\n", 11, "out of the range"},
      {kHead + "chords p : C | G\nchords p : Am F C\nsection s\n  a drums : k...\norder s\n", 10, "must divide 64"},
  };
  for (const Case& c : cases) {
    try {
      music::parseSong(c.source);
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const music::SongError& e) {
      EXPECT_EQ(e.line, c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

// A rest silences its channels on its first row, whatever sounded before.
TEST(SongSource, RestSilencesTheChannelOnItsFirstRow) {
  auto song = music::parseSong(kHead +
                               "section s\n  a notes t step=16 : c4 . . .\n  b notes t step=16 : e4 . . .\n"
                               "section u\n  a,b rest\nsection v\n  a notes t step=16 : c4 .\n  a rest step=32\n"
                               "order s u v\n");
  EXPECT_EQ(song.sections[1].at(0, 0, 4).note, NoteOff);
  EXPECT_EQ(song.sections[1].at(0, 1, 4).note, NoteOff);
  EXPECT_EQ(song.sections[1].at(1, 0, 4).note, NoNote);
  EXPECT_EQ(song.sections[2].at(0, 0, 4).note, 48);
  EXPECT_EQ(song.sections[2].at(32, 0, 4).note, NoteOff);  // a rest later in a line, too
  EXPECT_TRUE(music::findStuckNotes(song).empty());
}

// A looped note that rings on where the source asked for nothing is found, with where it should have
// stopped and how long it sounds on: through a section that leaves its channel out, into the loop,
// or after a line that ends early. Struck sounds ring out by themselves and are never stuck.
TEST(SongSource, StuckNotesAreFound) {
  const std::string head = kHead + "instrument p pluck\n";  // instruments: t saw (looped), k, s, p pluck
  struct Case {
    const char* name;
    std::string body;
    std::vector<int> where;  // channel, order, row; empty when nothing sticks
    double seconds;
  };
  const double row = 6 * 2.5 / 125;
  const Case cases[] = {
      {"held to the end of its line", "section s\n  a notes t step=16 : c4 . . .\norder s\n", {}, 0},
      {"a section without the channel", "section s\n  a notes t step=16 : c4 . . .\nsection u\n  b drums : k...\n"
                                        "order s u s\n", {0, 1, 0}, 64 * row},
      {"into the loop", "section s\n  a drums : ....k...\nsection u\n  a notes t step=16 : c4 . . .\n"
                        "order s u\n", {0, 0, 0}, 4 * row},
      {"a hold at the top of the next section", "section s\n  a notes t step=16 : c4 . . .\n"
                                                "section u\n  a notes t step=16 : . . - .\norder s u\n", {}, 0},
      {"a silenced channel", "section s\n  a notes t step=16 : c4 . . -\nsection u\n  b drums : k...\n"
                             "order s u\n", {}, 0},
      {"a note cut short", "section s\n  a notes t step=16 : c4 . . c4'3\nsection u\n  b drums : k...\norder s u\n", {}, 0},
      {"a note faded out", "section s\n  a notes t step=16 : c4 . . c4>\nsection u\n  b drums : k...\norder s u\n", {}, 0},
      {"a fade that stops short", "section s\n  a notes t step=4 : c4:15 c4>1\nsection u\n  b drums : k...\norder s u\n",
       {0, 1, 0}, 0},
      {"a struck sound", "section s\n  a notes p step=16 : c4 . . .\nsection u\n  b drums : k...\norder s u\n", {}, 0},
      {"a drum line that starts late", "section s\n  a notes t step=16 : c4 . . .\nsection u\n  a drums : ..k.\n"
                                       "order s u s\n", {0, 1, 0}, 2 * row},
  };
  for (const Case& c : cases) {
    auto stuck = music::findStuckNotes(music::parseSong(head + c.body));
    if (c.where.empty()) {
      EXPECT_TRUE(stuck.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(stuck.size(), 1u) << c.name;
    EXPECT_EQ((std::vector<int>{stuck[0].channel, stuck[0].order, stuck[0].row}), c.where) << c.name;
    if (c.seconds > 0) {
      EXPECT_NEAR(stuck[0].seconds, c.seconds, 1e-6) << c.name;
    }
  }
}

// An echo is its source later and quieter, in the source's cells of this very section.
TEST(SongSource, EchoCopiesTheSourceLaterAndQuieter) {
  auto song = music::parseSong(kHead +
                               "section s\n  a notes t step=8 vol=40 : c4~44 d4 e4 f4 g4 a4 b4 c5\n  b echo a delay=3 vol=50\n"
                               "section u from s\n  a notes t step=8 : e4 . . . . . . -\n"
                               "order s u\n");
  const auto& s0 = song.sections[0];
  EXPECT_EQ(s0.at(3, 1, 4).note, 48);
  EXPECT_EQ(s0.at(3, 1, 4).volume, 20);
  EXPECT_EQ(s0.at(4, 1, 4).fx, music::Fx::Vibrato);  // the effects come along
  EXPECT_EQ(s0.at(11, 1, 4).note, 50);
  EXPECT_EQ(s0.at(0, 1, 4).note, NoNote);
  EXPECT_TRUE(s0.at(0, 1, 4).asked);  // the echo of what came before is still sounding
  // The copied section echoes its own new part.
  EXPECT_EQ(song.sections[1].at(3, 1, 4).note, 52);
  EXPECT_EQ(song.sections[1].at(59, 1, 4).note, NoteOff);
  EXPECT_TRUE(music::findStuckNotes(song).empty());
}

// Effects fill the rows of their note: the ones that go on from its second row, the ones that start
// it on its first; the first written keeps a row that two want.
TEST(SongSource, EffectsFillTheRowsOfTheirNote) {
  auto song = music::parseSong(kHead + "section s\n  a notes t step=4 : c4~53 d4:2<4 e4^8~ f4@2'3 g4:11\n"
                                       "  b drums : k.s3....k...k....\n"
                                       "order s\n");
  const auto& p = song.sections[0];
  auto fx = [&](int row, int ch) { return std::make_pair(p.at(row, ch, 4).fx, p.at(row, ch, 4).fxParam); };
  using music::Fx;
  EXPECT_EQ(fx(0, 0).first, Fx::None);
  EXPECT_EQ(fx(1, 0), std::make_pair(Fx::Vibrato, 0x53));
  EXPECT_EQ(fx(3, 0), std::make_pair(Fx::Vibrato, 0x53));
  EXPECT_EQ(p.at(4, 0, 4).volume, 48 / 4);  // a swell starts low ...
  EXPECT_EQ(fx(5, 0), std::make_pair(Fx::VolumeUp, 4));  // ... and slides up
  EXPECT_EQ(fx(11, 0), std::make_pair(Fx::VolumeUp, 4));
  EXPECT_EQ(fx(12, 0), std::make_pair(Fx::Glide, 8));   // the glide takes every row; the vibrato none
  EXPECT_EQ(fx(15, 0), std::make_pair(Fx::Glide, 8));
  EXPECT_EQ(fx(16, 0), std::make_pair(Fx::Delay, 2));
  EXPECT_EQ(fx(19, 0), std::make_pair(Fx::Cut, 3));     // the cut ends the note's last row
  EXPECT_EQ(fx(2, 1), std::make_pair(Fx::Retrigger, 3));
  EXPECT_EQ(fx(0, 1).first, Fx::None);
}

// A section copied into another key moves its pitched notes and leaves the drums; a '?' after a
// drum letter is a ghost note.
TEST(SongSource, TransposedCopiesAndGhostNotes) {
  auto song = music::parseSong(kHead + "section s\n  a notes t step=16 : c4 e4 g4 c5\n  b drums : k.s?.\n"
                                       "section u from s transpose=2\norder s u\n");
  EXPECT_EQ(song.sections[1].at(0, 0, 4).note, 50);
  EXPECT_EQ(song.sections[1].at(48, 0, 4).note, 62);
  EXPECT_EQ(song.sections[1].at(0, 1, 4).note, 48);  // the kick stays a kick
  EXPECT_EQ(song.sections[0].at(2, 1, 4).volume, (50 * 3 + 2) / 5);  // the snare, softly
  EXPECT_EQ(song.sections[0].at(0, 1, 4).volume, 60);
}

// A section's vol= plays all its notes at that share of their volume: the bridge quieter, the return
// as loud as ever. A copy starts at full volume unless it says otherwise.
TEST(SongSource, SectionVolumeScalesItsNotes) {
  auto song = music::parseSong(kHead + "section s vol=50\n  a notes t step=16 vol=40 : c4 e4? g4 c5\n  b drums : k...\n"
                                       "section u from s\norder s u\n");
  auto arr = music::arrange(song);
  EXPECT_EQ(arr.patterns[0].at(0, 0, 4).volume, 20);
  EXPECT_EQ(arr.patterns[0].at(16, 0, 4).volume, (24 + 1) / 2);
  EXPECT_EQ(arr.patterns[0].at(0, 1, 4).volume, 30);  // the kick at its own 60
  EXPECT_EQ(arr.patterns[1].at(0, 0, 4).volume, 40);
  EXPECT_EQ(song.sections[0].at(0, 0, 4).volume, 40);  // the source stays as written
}

// The examples of the data folder's README compose as they stand, so the documentation stays true:
// the small song in every format, and the effects example inside a song of its own.
TEST(SongSource, TheReadmeExamplesCompose) {
  std::ifstream in(std::string(DORVANTO_MUSIC_SOURCE_DIR) + "/../README.md");
  ASSERT_TRUE(in);
  std::string line, song, effects;
  bool inSong = false, inEffects = false;
  while (std::getline(in, line)) {
    const bool code = line.rfind("    ", 0) == 0;
    if (line.rfind("    # A four-bar loop", 0) == 0) inSong = true;
    if (line.rfind("    lead notes lead : a5:4~", 0) == 0) inEffects = true;
    if (!code && !line.empty()) inSong = inEffects = false;
    if (inSong) song += (line.size() >= 4 ? line.substr(4) : "") + "\n";
    if (inEffects && code) effects += "  " + line.substr(4) + "\n";
  }
  ASSERT_FALSE(song.empty());
  ASSERT_EQ(std::count(effects.begin(), effects.end(), '\n'), 3) << effects;
  for (const char* ext : {".s3m", ".mod", ".mtm"}) EXPECT_NO_THROW(music_test::compose(song, ext)) << ext << "\n" << song;
  const std::string withEffects =
      "channel lead\nchannel drum\nchannel lead2\ninstrument lead pulse\ninstrument kick kick\ninstrument snare snare\n"
      "drumkit k=kick s=snare\nsection x\n" + effects + "order x\n";
  for (const char* ext : {".s3m", ".mod"}) EXPECT_NO_THROW(music_test::compose(withEffects, ext)) << ext << "\n" << withEffects;
}

}  // namespace
