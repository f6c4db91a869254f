// Helpers for the composer tests: compose a source in memory and look at the result through
// the same module library the game plays it with.
#pragma once

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/sound_kit.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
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

// The module played by the game's own sound kit, as the audio callback would take it: written to a
// file, loaded and started through the kit (its silent device, so no callback but ours), and
// rendered by its mixer at 44100 Hz; mixed to mono, `seconds` long.
inline std::vector<float> playInGame(const std::vector<uint8_t>& bytes, const std::string& extension, double seconds) {
  const TempFolder folder;
  const std::string stem = folder.file("play");
  SoundConfig config = soundConfigDefaults();
  config.device = SoundDeviceSilence;
  config.mixRate = 44100;
  std::vector<uint8_t> cfg(SoundConfigBytes);
  encodeSoundConfig(config, cfg.data());
  writeBytes(stem + ".cfg", cfg);
  writeBytes(stem + extension, bytes);
  soundClose();
  soundUseModules(&OpenmptModules);
  soundSetDefaults();
  soundLoadConfig((stem + ".cfg").c_str());
  soundInit();
  soundOpenChannels(12);
  LoadedModule* m = nullptr;
  std::vector<float> out;
  const ModulePlayer* player = findModulePlayer(bytes.data(), std::min(bytes.size(), ModuleHeaderBytes));
  if (player && moduleLoad((stem + extension).c_str(), player, 0, &m) == soundOk && modulePlay(m, 0) == soundOk) {
    std::vector<int16_t> frames(2 * 1024);
    const size_t wanted = size_t(seconds * 44100);
    while (out.size() < wanted) {
      mixerRender(frames.data(), 1024, nullptr);
      for (size_t i = 0; i < 1024 && out.size() < wanted; ++i)
        out.push_back(float(frames[2 * i] + frames[2 * i + 1]) / 65536.0f);
    }
    moduleFree(m);
  }
  soundClose();
  return out;
}

// Energy of one frequency between `from` and `to` (Goertzel), as an amplitude.
inline double toneLevel(const std::vector<float>& v, size_t from, size_t to, double hz, int rate) {
  const double w = 2 * 3.14159265358979 * hz / rate, k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to && i < v.size(); ++i) {
    double s0 = v[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double n = double(std::min(to, v.size()) - from);
  return n > 0 ? 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / n : 0.0;
}

// The game's own header test picks the player for the module's format, asking S3M, MOD, MTM in turn.
inline bool passesHeaderTest(const std::vector<uint8_t>& b, const std::string& type) {
  const ModulePlayer* player = findModulePlayer(b.data(), std::min(b.size(), ModuleHeaderBytes));
  std::string name = player ? player->name : "";
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name == type;
}

}  // namespace music_test
