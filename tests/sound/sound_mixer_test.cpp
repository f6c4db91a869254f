// The kit in-process with the silent device: the mixer is driven by hand, as the audio callback would be,
// and what it gives is measured: silence, fades, the note's pitch and level, the channels' sides, the cut
// at full scale, and the same samples whenever the same music is played from its start.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/sound_kit.h"
#include "tests/support/files.h"
#include "tests/support/module_writer.h"
#include "tests/support/temp_folder.h"

namespace {

std::string tempPath(const std::string& name) {
    static TempFolder folder;
    return folder.file(name);
}

// The kit opened on a settings file made from config (device forced to silence: no callback but ours).
void openKit(SoundConfig config, int channels = 12) {
    config.device = SoundDeviceSilence;
    std::vector<uint8_t> bytes(SoundConfigBytes);
    encodeSoundConfig(config, bytes.data());
    std::string cfg = tempPath("midas.cfg");
    writeBytes(cfg, bytes);
    soundClose();
    soundUseModules(&OpenmptModules);
    soundSetDefaults();
    soundLoadConfig(cfg.c_str());
    soundInit();
    soundOpenChannels(channels);
}

std::string moduleFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = tempPath(name);
    writeBytes(path, bytes);
    return path;
}

LoadedModule* load(const std::string& path) {
    LoadedModule* m = nullptr;
    EXPECT_EQ(moduleLoad(path.c_str(), &modulePlayers[0], 0, &m), soundOk) << soundErrorText(soundErrBadModule);
    return m;
}

std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0x5555);  // not silence: every frame must be written
    mixerRender(out.data(), frames, nullptr);
    return out;
}

int peak(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < v.size() && i < to; ++i) p = std::max(p, std::abs(static_cast<int>(v[i])));
    return p;
}

// Root mean square of one side (0 left, 1 right) over frames [from, to).
double rms(const std::vector<int16_t>& v, int side, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t f = from; f < to && 2 * f + 1 < v.size(); ++f, ++n) sum += double(v[2 * f + side]) * v[2 * f + side];
    return n ? std::sqrt(sum / double(n)) : 0;
}

// The amplitude of one frequency in one side over frames [from, to) (Goertzel).
double toneLevel(const std::vector<int16_t>& v, int side, size_t from, size_t to, double hz, int rate) {
    const double k = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0;
    size_t n = 0;
    for (size_t f = from; f < to && 2 * f + 1 < v.size(); ++f, ++n) {
        const double s0 = v[2 * f + side] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return n ? 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(n) : 0;
}

// The test modules' sine: 32 samples a cycle, played at 8363 Hz for C-4, seven semitones up for G-4.
constexpr double C4 = 8363.0 / 32, G4 = C4 * 1.4983070768766815;

std::vector<int16_t> after(const std::vector<int16_t>& v, int frames) {
    return std::vector<int16_t>(v.begin() + 2 * frames, v.end());
}

class SoundMixer : public testing::Test {
  protected:
    void TearDown() override { soundClose(); }
    // The module played from its start on a kit opened with cfg, frames long.
    std::vector<int16_t> played(const SoundConfig& cfg, const std::vector<uint8_t>& module, int frames) {
        openKit(cfg);
        if (modulePlay(load(moduleFile("played.s3m", module)), 0) != soundOk) ADD_FAILURE() << "no play";
        return render(frames);
    }
    const SoundConfig config = soundConfigDefaults();
    const int ramp = config.mixRate / 200;  // the kit's fade length, in frames
};

TEST_F(SoundMixer, NothingPlayingIsSilence) {
    openKit(config);
    EXPECT_EQ(render(1024), std::vector<int16_t>(2048, 0));
    LoadedModule* m = load(moduleFile("a.s3m", makeS3m(4)));
    EXPECT_EQ(render(1024), std::vector<int16_t>(2048, 0)) << "loaded, not played";
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    render(1000);
    ASSERT_EQ(moduleStop(m), soundOk);
    render(ramp);
    EXPECT_EQ(render(1024), std::vector<int16_t>(2048, 0)) << "stopped";
}

TEST_F(SoundMixer, NewModuleFadesInToTheNoteItPlays) {
    const std::vector<int16_t> out = played(config, makeS3m(4), 4096);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // A straight fade over the first 5 ms: a third of the level in its first quarter, the whole level after.
    const double steady = rms(out, 0, ramp, 4096);
    EXPECT_GT(steady, 2000);
    EXPECT_LT(rms(out, 0, 0, ramp / 4), steady / 3);
    EXPECT_NEAR(rms(out, 0, ramp, ramp + 2048), rms(out, 0, 2048, 4096), steady / 50) << "the note holds";
    // What is heard is the note of the module: C-4, not a fifth above or below.
    const double c4 = toneLevel(out, 0, ramp, 4096, C4, config.mixRate);
    EXPECT_GT(c4, 1.3 * steady);  // a sine's amplitude is its RMS times the root of 2
    EXPECT_LT(toneLevel(out, 0, ramp, 4096, C4 * 1.5, config.mixRate), c4 / 10);
    EXPECT_LT(toneLevel(out, 0, ramp, 4096, C4 / 1.5, config.mixRate), c4 / 10);
}

TEST_F(SoundMixer, StopIsSilentWithinAFewMillisecondsAndDoesNotClick) {
    openKit(config);
    LoadedModule* m = load(moduleFile("a.s3m", makeS3m(4)));
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    auto before = render(1000);
    int lastLeft = before[2 * 999], lastRight = before[2 * 999 + 1];
    ASSERT_EQ(moduleStop(m), soundOk);
    auto after = render(1024);
    // No step: the first frame after the stop carries on from the last frame heard, then it decays.
    EXPECT_LE(std::abs(after[0] - lastLeft), 1 + std::abs(lastLeft) / 50);
    EXPECT_LE(std::abs(after[1] - lastRight), 1 + std::abs(lastRight) / 50);
    for (int i = 1; i < ramp; ++i) EXPECT_LE(std::abs(after[2 * i]), std::abs(after[2 * i - 2])) << i;
    EXPECT_EQ(peak(after, 2 * ramp), 0);
    EXPECT_EQ(moduleFree(m), soundOk);
}

TEST_F(SoundMixer, NextModuleHearsNothingOfThePreviousOne) {
    const std::vector<uint8_t> bBytes = makeS3m(4, 4096, 0x47);
    const std::vector<int16_t> alone = played(config, bBytes, 2048);
    openKit(config);
    std::string a = moduleFile("a.s3m", makeS3m(4, 4096, 0x40));
    std::string b = moduleFile("b.s3m", bBytes);
    LoadedModule* ma = load(a);
    LoadedModule* mb = load(b);
    struct {
        const char* what;
        bool stopFirst;
    } ways[] = {{"stop, then play the next", true}, {"play the next over the first", false}};
    for (const auto& way : ways) {
        ASSERT_EQ(modulePlay(ma, 0), soundOk);
        render(777);
        if (way.stopFirst) {
            ASSERT_EQ(moduleStop(ma), soundOk);
        }
        ASSERT_EQ(modulePlay(mb, 0), soundOk);
        auto out = render(2048);
        // Once the old module's last frame has faded, what is heard is the next module as it sounds alone.
        EXPECT_EQ(after(out, ramp), after(alone, ramp)) << way.what;
        EXPECT_LT(toneLevel(out, 0, ramp, 2048, C4, config.mixRate),
                  toneLevel(out, 0, ramp, 2048, G4, config.mixRate) / 10)
            << way.what;
        ASSERT_EQ(moduleStop(mb), soundOk);
        render(ramp);
    }
    EXPECT_EQ(moduleFree(ma), soundOk);
    EXPECT_EQ(moduleFree(mb), soundOk);
}

TEST_F(SoundMixer, PlayingAgainStartsFromTheTop) {
    openKit(config);
    LoadedModule* m = load(moduleFile("a.s3m", makeS3m(4)));
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    const auto first = render(1024);
    render(5000);
    ASSERT_EQ(moduleStop(m), soundOk);
    render(ramp);
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    auto out = render(1024);
    EXPECT_EQ(out, first);
    EXPECT_GT(peak(out), 3000);
}

// A tracker goes back to the first order at the song's end; the music never runs out.
TEST_F(SoundMixer, SongStartsAgainAtItsEnd) {
    SoundConfig cfg = config;
    cfg.mixRate = 8000;  // fewer frames to mix through the whole song
    // One pattern of 64 rows at speed 6 and 125 BPM: 7.68 s; its note sounds from row 0 to the end.
    const int songFrames = 64 * 6 * cfg.mixRate / 50;
    const std::vector<int16_t> song = played(cfg, makeS3m(4), songFrames);
    auto again = render(cfg.mixRate);
    EXPECT_GT(peak(song, 2 * static_cast<size_t>(songFrames - 800)), 1000) << "the note holds to the end";
    // The second time round is the song from its top, frame for frame.
    EXPECT_EQ(after(again, 400), std::vector<int16_t>(song.begin() + 2 * 400, song.begin() + 2 * cfg.mixRate));
    EXPECT_GT(peak(again, 2 * 400), 1000);
}

TEST_F(SoundMixer, MasterVolumeScalesEveryFrameAndEightBitsKeepTheTopByte) {
    const std::vector<int16_t> full = played(config, makeS3m(4), 4096);
    EXPECT_GT(peak(full), 3000);
    // At full volume the kit adds and takes nothing: the loudness the module player gives the module itself.
    const std::vector<uint8_t> bytes = makeS3m(4);
    openmpt_module* own = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    std::vector<int16_t> alone(2 * 4096);
    openmpt_module_read_interleaved_stereo(own, config.mixRate, 4096, alone.data());
    openmpt_module_destroy(own);
    for (int side : {0, 1})
        EXPECT_NEAR(rms(full, side, ramp, 4096), rms(alone, side, ramp, 4096), rms(alone, side, ramp, 4096) / 50)
            << "side " << side;
    for (uint16_t volume : {48, 32, 1, 0}) {
        SoundConfig cfg = config;
        cfg.masterVolume = volume;
        const std::vector<int16_t> out = played(cfg, makeS3m(4), 4096);
        for (size_t i = 2 * ramp; i < out.size(); ++i)
            ASSERT_EQ(out[i], full[i] * volume / 64) << "volume " << volume << " at " << i;
    }
    SoundConfig eight = config;
    eight.sixteenBit = 0;
    const std::vector<int16_t> out = played(eight, makeS3m(4), 4096);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i] & 0xFF, 0) << i;
    for (size_t i = 2 * ramp; i < out.size(); ++i) ASSERT_EQ(out[i], full[i] & ~0xFF) << i;
}

// The test module's channels sit left (even) and right (odd): in stereo a note is heard on its side, in
// mono the same on both whichever channel plays it.
TEST_F(SoundMixer, ChannelsMixToTheirSideInStereoAndToTheMiddleInMono) {
    const std::vector<int16_t> left = played(config, makeS3m(4, 4096, 0x40, 1u << 0), 4096);
    const std::vector<int16_t> right = played(config, makeS3m(4, 4096, 0x40, 1u << 1), 4096);
    const std::vector<int16_t> both = played(config, makeS3m(4, 4096, 0x40, 0x3), 4096);
    EXPECT_GT(rms(left, 0, ramp, 4096), 2 * rms(left, 1, ramp, 4096));
    EXPECT_GT(rms(right, 1, ramp, 4096), 2 * rms(right, 0, ramp, 4096));
    EXPECT_NEAR(rms(left, 0, ramp, 4096), rms(right, 1, ramp, 4096), rms(left, 0, ramp, 4096) / 100);
    // Two channels in phase: each side hears both.
    EXPECT_GT(rms(both, 0, ramp, 4096), 1.1 * rms(left, 0, ramp, 4096));
    EXPECT_GT(rms(both, 1, ramp, 4096), 1.1 * rms(right, 1, ramp, 4096));
    SoundConfig mono = config;
    mono.stereo = 0;
    const std::vector<int16_t> monoLeft = played(mono, makeS3m(4, 4096, 0x40, 1u << 0), 4096);
    const std::vector<int16_t> monoRight = played(mono, makeS3m(4, 4096, 0x40, 1u << 1), 4096);
    for (size_t f = 0; f < 4096; ++f) {
        ASSERT_EQ(monoLeft[2 * f], monoLeft[2 * f + 1]) << f;
        ASSERT_EQ(monoRight[2 * f], monoRight[2 * f + 1]) << f;
    }
    EXPECT_NEAR(rms(monoLeft, 0, ramp, 4096), rms(monoRight, 0, ramp, 4096), rms(monoLeft, 0, ramp, 4096) / 100);
    EXPECT_GT(rms(monoLeft, 0, ramp, 4096), 1000);
}

// The loudest music the kit plays, ten channels in phase at the module's full master volume, stays a clean
// wave inside full scale: nothing overflows into a wrap or a cut, also where a loud module takes over.
TEST_F(SoundMixer, TheLoudestMusicStaysUndistortedInsideFullScale) {
    std::vector<uint8_t> loud = makeS3m(10, 4096, 0x40, 0x3FF);
    loud[0x33] = 0xFF;
    const std::vector<int16_t> out = played(config, loud, 4096);
    EXPECT_GT(peak(out), 15000);
    EXPECT_LT(peak(out), 32767);
    // A cut wave or a wrapped one is full of overtones.
    for (int side : {0, 1}) {
        const double c4 = toneLevel(out, side, ramp, 4096, C4, config.mixRate);
        EXPECT_GT(c4, 2000) << "side " << side;
        EXPECT_LT(toneLevel(out, side, ramp, 4096, 2 * C4, config.mixRate), c4 / 50) << "side " << side;
        EXPECT_LT(toneLevel(out, side, ramp, 4096, 3 * C4, config.mixRate), c4 / 50) << "side " << side;
    }
    // A loud module over another: from frame to frame the wave moves no faster than the louder one alone.
    std::vector<uint8_t> loudG = makeS3m(10, 4096, 0x47, 0x3FF);
    loudG[0x33] = 0xFF;
    LoadedModule* other = load(moduleFile("other.s3m", loudG));
    int step = 0;
    for (size_t i = 2 * ramp + 2; i < out.size(); ++i) step = std::max(step, std::abs(out[i] - out[i - 2]));
    for (int at : {100, 333, 1000}) {
        render(at);
        ASSERT_EQ(modulePlay(other, 0), soundOk);
        const std::vector<int16_t> over = render(2 * ramp);
        for (size_t i = 2; i < over.size(); ++i)
            ASSERT_LE(std::abs(over[i] - over[i - 2]), 2 * step) << "switched after " << at << ", frame " << i / 2;
    }
}

// Without interpolation the 32-sample sine is a staircase, heard as images of the note around the sample's
// own rate; each better setting takes them further down.
TEST_F(SoundMixer, InterpolationSettingsSmoothTheWave) {
    double images[4];
    for (uint16_t setting : {0, 1, 2, 3}) {
        SoundConfig cfg = config;
        cfg.interpolation = setting;
        const std::vector<int16_t> out = played(cfg, makeS3m(4), 8192);
        EXPECT_GT(toneLevel(out, 0, ramp, 8192, C4, cfg.mixRate), 5000) << "setting " << setting;
        images[setting] = toneLevel(out, 0, ramp, 8192, 8363 - C4, cfg.mixRate) +
                          toneLevel(out, 0, ramp, 8192, 8363 + C4, cfg.mixRate);
    }
    EXPECT_GT(images[0], 100);
    EXPECT_GT(images[0], 10 * images[1]) << "none against linear";
    EXPECT_GT(images[1], 3 * images[2]) << "linear against cubic";
    EXPECT_LT(images[3], images[1] / 3) << "sinc against linear";
}

// The pitch does not depend on the mixing rate.
TEST_F(SoundMixer, EveryRateHearsTheSameNote) {
    for (uint16_t rate : {8000, 22050, 44100, 48000}) {
        SoundConfig cfg = config;
        cfg.mixRate = rate;
        const std::vector<int16_t> out = played(cfg, makeS3m(4, 4096, 0x47), rate / 4);
        // 50 ms after the fade: about 20 cycles.
        const size_t from = rate / 200, to = from + rate / 20;
        const double level = rms(out, 0, from, to);
        EXPECT_GT(level, 2000) << rate << " Hz";
        EXPECT_GT(toneLevel(out, 0, from, to, G4, rate), 1.3 * level) << rate << " Hz";
        EXPECT_LT(toneLevel(out, 0, from, to, C4, rate), level / 10) << rate << " Hz";
    }
}

TEST_F(SoundMixer, DeviceBufferStaysShortAtEveryRate) {
    struct {
        uint16_t rate, configured;
        int expected;
    } cases[] = {{44100, 1024, 1024},
                 {48000, 1024, 1024},
                 {44100, 256, 256},
                 {22050, 1024, 512},
                 {11025, 512, 256},
                 {8000, 1024, 256},
                 {8000, 256, 256},
                 {32000, 1000, 512},
                 // Not powers of two: a device would round these up, to 1024 frames (46 ms) for the first.
                 {22050, 520, 512},
                 {11025, 300, 256},
                 {44100, 1023, 512},
                 {48000, 257, 256}};
    for (const auto& c : cases) {
        SoundConfig cfg = config;
        cfg.mixRate = c.rate;
        cfg.bufferFrames = c.configured;
        int frames = mixerDeviceBufferFrames(cfg);
        EXPECT_EQ(frames, c.expected) << c.rate << " Hz, " << c.configured << " frames";
        // At most 25 ms a buffer, unless the shortest buffer allowed is already longer.
        EXPECT_TRUE(frames == 256 || frames * 1000 <= 25 * c.rate) << c.rate;
        EXPECT_EQ(frames & (frames - 1), 0) << frames << " is what the device takes as it is";
    }
}

}  // namespace
