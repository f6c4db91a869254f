// music-report [--channels] [--sources DIR] MODULE...: renders each module as the game plays it
// (44100 Hz stereo, the library's default gain) and prints its format, length, channels,
// patterns, expressive effect commands a row, peak and loudness, whole and per order, so a song
// can be checked for balance and clipping without listening. With --channels it also prints each
// channel's loudness played alone. With --sources it reads NAME.song from DIR for each module and
// lists every looped note that rings on where the source asked for nothing.
// Fails when a module peaks above -1 dBFS, does not load, or holds a stuck note.
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/music/effect_count.h"
#include "tools/music/song_parser.h"
#include "tools/music/stuck_notes.h"

namespace {

constexpr double PeakLimit = 0.891;  // -1 dBFS

double dbfs(double v) { return v > 0 ? 20.0 * std::log10(v) : -999.0; }

// Loudness of one channel played alone, over the whole song.
double soloLevel(const std::vector<char>& data, int channel, int channels) {
    openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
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

std::string stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find_last_of('.'));
}

// The source's stuck notes, printed; returns how many.
int checkSource(const std::string& sources, const std::string& module) {
    const std::string path = sources + "/" + stem(module) + ".song";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("  source %s: cannot read\n", path.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        music::Song song = music::parseSong(text.str());
        auto stuck = music::findStuckNotes(song);
        for (const auto& s : stuck) std::printf("  stuck note: %s\n", music::describe(song, s).c_str());
        if (stuck.empty()) std::printf("  stuck notes: none\n");
        return int(stuck.size());
    } catch (const std::exception& e) {
        std::printf("  source %s: %s\n", path.c_str(), e.what());
        return 1;
    }
}

int report(const char* name, bool channels, const std::string& sources) {
    std::ifstream in(name, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) {
        std::printf("%s: does not load\n", name);
        return 1;
    }
    const char* type = openmpt_module_get_metadata(mod, "type");
    music::EffectCount fx = music::countEffects(mod);
    std::printf("%s: %s, %.1f s, %d channels, %d patterns, %.2f effects a row (%d kinds), %zu bytes\n", name, type,
                openmpt_module_get_duration_seconds(mod), openmpt_module_get_num_channels(mod),
                openmpt_module_get_num_patterns(mod), fx.perRow(), fx.kinds(), data.size());
    openmpt_free_string(type);
    struct Stats {
        double peak = 0, sum = 0;
        size_t n = 0;
    };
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
        std::printf("  order %2d: peak %6.1f dB  rms %6.1f dB\n", order, dbfs(s.peak),
                    dbfs(std::sqrt(s.sum / double(s.n))));
    std::printf("  whole:    peak %6.1f dB  rms %6.1f dB\n", dbfs(all.peak), dbfs(std::sqrt(all.sum / double(all.n))));
    if (channels) {
        int count = openmpt_module_get_num_channels(mod);
        for (int c = 0; c < count; ++c)
            std::printf("  channel %d alone: rms %6.1f dB\n", c, dbfs(soloLevel(data, c, count)));
    }
    openmpt_module_destroy(mod);
    int status = 0;
    if (all.peak > PeakLimit) {
        std::printf("  peaks above -1 dBFS\n");
        status = 1;
    }
    if (!sources.empty() && checkSource(sources, name) > 0) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    bool channels = false;
    std::string sources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--channels")
            channels = true;
        else if (arg == "--sources" && i + 1 < argc)
            sources = argv[++i];
        else
            status |= report(argv[i], channels, sources);
    }
    return status;
}
