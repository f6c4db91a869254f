// Helpers for the composer tests: compose a source in memory and look at the result through
// the same module library the game plays it with.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layer/sound_kit.h"
#include "tools/music/module_writers.h"
#include "tools/music/song_parser.h"

namespace music_test {

struct ModuleDeleter {
  void operator()(openmpt_module* m) const { openmpt_module_destroy(m); }
};
using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

inline Module load(const std::vector<uint8_t>& bytes) {
  return Module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr));
}

inline std::string metadata(openmpt_module* m, const char* key) {
  const char* s = openmpt_module_get_metadata(m, key);
  std::string out = s ? s : "";
  openmpt_free_string(s);
  return out;
}

inline std::string formatted(openmpt_module* m, int pattern, int row, int channel, int what) {
  const char* s = openmpt_module_format_pattern_row_channel_command(m, pattern, row, channel, what);
  std::string out = s ? s : "";
  openmpt_free_string(s);
  return out;
}

inline std::vector<uint8_t> compose(const std::string& source, const std::string& extension) {
  return music::writeModuleFor(music::parseSong(source), "song" + extension);
}

// The whole song (once through, or more with `repeats`), mixed to mono at `rate`.
inline std::vector<float> renderMono(openmpt_module* m, int rate, int repeats = 0) {
  openmpt_module_set_repeat_count(m, repeats);
  std::vector<float> out, buf(2 * 4096);
  for (;;) {
    size_t got = openmpt_module_read_interleaved_float_stereo(m, rate, 4096, buf.data());
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) out.push_back(0.5f * (buf[2 * i] + buf[2 * i + 1]));
  }
  return out;
}

inline double rms(const std::vector<float>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < v.size(); ++i) sum += double(v[i]) * v[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Frequency of a clean tone from its rising zero crossings between `from` and `to`.
inline double toneFrequency(const std::vector<float>& v, size_t from, size_t to, int rate) {
  long first = -1, last = -1, count = 0;
  for (size_t i = from + 1; i < to && i < v.size(); ++i) {
    if (v[i - 1] < 0 && v[i] >= 0) {
      if (first < 0) first = long(i);
      else ++count;
      last = long(i);
    }
  }
  return count > 0 ? double(count) * rate / double(last - first) : 0.0;
}

// The game's own header test picks the player for the module's format, asking S3M, MOD, MTM in turn.
inline bool passesHeaderTest(const std::vector<uint8_t>& b, const std::string& type) {
  const ModulePlayer* player = findModulePlayer(b.data(), std::min(b.size(), ModuleHeaderBytes));
  std::string name = player ? player->name : "";
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name == type;
}

}  // namespace music_test
