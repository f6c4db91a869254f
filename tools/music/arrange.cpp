#include "tools/music/arrange.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace music {

Arrangement arrange(const Song& song) {
  Arrangement arr;
  const int channels = int(song.channels.size());
  std::vector<int> patternOf(song.sections.size(), -1);
  for (int s : song.order) {
    if (patternOf[size_t(s)] < 0) {
      patternOf[size_t(s)] = int(arr.patterns.size());
      arr.patterns.push_back(song.sections[size_t(s)]);
    }
    arr.order.push_back(patternOf[size_t(s)]);
  }
  // The jump lives in the last pattern; when that pattern is also played earlier, the last
  // order gets a copy of its own so the earlier plays run on.
  int last = arr.order.back();
  if (std::count(arr.order.begin(), arr.order.end(), last) > 1) {
    arr.patterns.push_back(arr.patterns[size_t(last)]);
    last = int(arr.patterns.size()) - 1;
    arr.order.back() = last;
  }
  Pattern& p = arr.patterns[size_t(last)];
  int chosen = channels - 1;
  for (int ch = channels - 1; ch >= 0; --ch) {
    if (p.at(kRows - 1, ch, channels).note == kNoNote) {
      chosen = ch;
      break;
    }
  }
  p.at(kRows - 1, chosen, channels).jumpTo = song.loopOrder;
  return arr;
}

int fitTranspose(const Song& song, const Arrangement& arr, int instrument, int lo, int hi) {
  int low = INT_MAX, high = INT_MIN;
  for (const Pattern& p : arr.patterns)
    for (const Cell& c : p.cells)
      if (c.instrument == instrument && c.note >= 0) {
        low = std::min(low, c.note);
        high = std::max(high, c.note);
      }
  if (low == INT_MAX) return 0;
  for (int shift : {0, 12, -12, 24, -24, 36, -36, 48, -48}) {
    if (low - shift >= lo && high - shift <= hi) return shift;
  }
  throw std::runtime_error("instrument \"" + song.instruments[size_t(instrument - 1)].name +
                           "\" spans more notes than this format can write");
}

}  // namespace music
