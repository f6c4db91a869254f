// music-report MODULE...: renders each module as the game plays it (44100 Hz stereo, the
// library's default gain) and prints its format, length, peak and loudness per order, so a
// song can be checked for balance and clipping without listening. With --channels it also
// prints each channel's loudness played alone.
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

double dbfs(double v) { return v > 0 ? 20.0 * std::log10(v) : -999.0; }

// Loudness of one channel played alone, over the whole song.
double soloLevel(const std::vector<char>& data, int channel, int channels) {
  openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(data.data(), data.size(), openmpt_log_func_silent,
                                                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!ext) return 0;
  openmpt_module_ext_interface_interactive ia{};
  openmpt_module_ext_get_interface(ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &ia, sizeof ia);
  for (int c = 0; c < channels; ++c) ia.set_channel_mute_status(ext, c, c != channel);
  openmpt_module* mod = openmpt_module_ext_get_module(ext);
  std::vector<float> buf(2 * 1024);
  double sum = 0;
  size_t n = 0;
  for (;;) {
    size_t got = openmpt_module_read_interleaved_float_stereo(mod, 22050, 1024, buf.data());
    if (got == 0) break;
    for (size_t i = 0; i < 2 * got; ++i) sum += double(buf[i]) * buf[i];
    n += 2 * got;
  }
  openmpt_module_ext_destroy(ext);
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

int report(const char* name, bool channels) {
  std::ifstream in(name, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!mod) {
    std::printf("%s: does not load\n", name);
    return 1;
  }
  const char* type = openmpt_module_get_metadata(mod, "type");
  std::printf("%s: %s, %d channels, %.1f s, %zu bytes\n", name, type, openmpt_module_get_num_channels(mod),
              openmpt_module_get_duration_seconds(mod), data.size());
  openmpt_free_string(type);
  struct Stats { double peak = 0, sum = 0; size_t n = 0; };
  std::map<int, Stats> perOrder;
  Stats all;
  std::vector<float> buf(2 * 1024);
  for (;;) {
    int order = openmpt_module_get_current_order(mod);
    size_t got = openmpt_module_read_interleaved_float_stereo(mod, 44100, 1024, buf.data());
    if (got == 0) break;
    Stats& s = perOrder[order];
    for (size_t i = 0; i < 2 * got; ++i) {
      double v = std::fabs(buf[i]);
      s.peak = std::max(s.peak, v);
      s.sum += v * v;
      all.peak = std::max(all.peak, v);
      all.sum += v * v;
    }
    s.n += 2 * got;
    all.n += 2 * got;
  }
  for (auto& [order, s] : perOrder)
    std::printf("  order %2d: peak %6.1f dB  rms %6.1f dB\n", order, dbfs(s.peak), dbfs(std::sqrt(s.sum / double(s.n))));
  std::printf("  whole:    peak %6.1f dB  rms %6.1f dB\n", dbfs(all.peak), dbfs(std::sqrt(all.sum / double(all.n))));
  if (channels) {
    int count = openmpt_module_get_num_channels(mod);
    for (int c = 0; c < count; ++c) std::printf("  channel %d alone: rms %6.1f dB\n", c, dbfs(soloLevel(data, c, count)));
  }
  openmpt_module_destroy(mod);
  return all.peak < 1.0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  bool channels = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--channels") channels = true;
    else status |= report(argv[i], channels);
  }
  return status;
}
