#include "tools/music/tracker_effects.h"

#include <stdexcept>

namespace music {

std::vector<Effect> protrackerEffects(const Pattern& pattern, const Song& song, bool opening) {
  const int channels = int(song.channels.size());
  std::vector<Effect> fx(pattern.cells.size());
  for (size_t i = 0; i < pattern.cells.size(); ++i) {
    const Cell& c = pattern.cells[i];
    Effect own;
    if (c.note == kNoteOff) own = {0xC, 0};
    else if (c.note >= 0 && c.volume >= 0 && c.volume != song.instruments[size_t(c.instrument - 1)].volume)
      own = {0xC, unsigned(c.volume)};
    if (c.jumpTo >= 0) {
      if (own.command != 0) throw std::runtime_error("no free effect on the last row for the jump back to the loop");
      own = {0xB, unsigned(c.jumpTo)};
    }
    fx[i] = own;
  }
  if (opening) {
    std::vector<Effect> wanted;
    if (song.speed != 6) wanted.push_back({0xF, unsigned(song.speed)});
    if (song.tempo != 125) wanted.push_back({0xF, unsigned(song.tempo)});
    for (int ch = 0; ch < channels && !wanted.empty(); ++ch) {
      if (fx[size_t(ch)].command == 0) {
        fx[size_t(ch)] = wanted.back();
        wanted.pop_back();
      }
    }
    if (!wanted.empty()) throw std::runtime_error("no free effect on the first row for the speed and tempo");
  }
  return fx;
}

}  // namespace music
