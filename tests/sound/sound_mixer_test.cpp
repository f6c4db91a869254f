// The kit in-process with the silent device: the mixer is driven by hand, as the audio callback would be,
// and compared with what libopenmpt renders for the same module on its own.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <unistd.h>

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

// What libopenmpt gives for the file from its start, with the kit's render settings.
std::vector<int16_t> reference(const std::string& path, const SoundConfig& config, int frames) {
    FILE* f = fopen(path.c_str(), "rb");
    std::vector<uint8_t> data(1 << 20);
    data.resize(fread(data.data(), 1, data.size(), f));
    fclose(f);
    openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    openmpt_module_set_repeat_count(mod, -1);
    openmpt_module_ctl_set_integer(mod, "dither", 0);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, config.stereo ? 100 : 0);
    const int lengths[] = {1, 2, 4, 8};
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                    lengths[config.interpolation]);
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0);
    openmpt_module_read_interleaved_stereo(mod, config.mixRate, static_cast<size_t>(frames), out.data());
    openmpt_module_destroy(mod);
    return out;
}

int peak(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < v.size() && i < to; ++i) p = std::max(p, std::abs(static_cast<int>(v[i])));
    return p;
}

class SoundMixer : public testing::Test {
  protected:
    void TearDown() override {
        soundClose();
        for (const char* name : {"midas.cfg", "a.s3m", "b.s3m"}) std::remove(tempPath(name).c_str());
    }
    const SoundConfig config = soundConfigDefaults();
    const int ramp = config.mixRate / 200;  // the kit's fade length, in frames
};

TEST_F(SoundMixer, NewModuleFadesInThenIsExactlyTheModule) {
    openKit(config);
    std::string a = moduleFile("a.s3m", makeS3m(4));
    ASSERT_EQ(modulePlay(load(a), 0), soundOk);
    auto out = render(2048);
    auto ref = reference(a, config, 2048);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    for (int i = 0; i < ramp; ++i) EXPECT_LE(std::abs(out[2 * i]), std::abs(ref[2 * i])) << i;
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 2 * ramp, out.end()),
              std::vector<int16_t>(ref.begin() + 2 * ramp, ref.end()));
    EXPECT_GT(peak(out), 3000);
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
    openKit(config);
    std::string a = moduleFile("a.s3m", makeS3m(4, 4096, 0x40));
    std::string b = moduleFile("b.s3m", makeS3m(4, 4096, 0x47));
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
        auto ref = reference(b, config, 2048);
        // Once the old module's last frame has faded, what is heard is the next module from its start.
        EXPECT_EQ(std::vector<int16_t>(out.begin() + 2 * ramp, out.end()),
                  std::vector<int16_t>(ref.begin() + 2 * ramp, ref.end()))
            << way.what;
        ASSERT_EQ(moduleStop(mb), soundOk);
        render(ramp);
    }
    EXPECT_EQ(moduleFree(ma), soundOk);
    EXPECT_EQ(moduleFree(mb), soundOk);
}

TEST_F(SoundMixer, PlayingAgainStartsFromTheTop) {
    openKit(config);
    std::string a = moduleFile("a.s3m", makeS3m(4));
    LoadedModule* m = load(a);
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    render(5000);
    ASSERT_EQ(moduleStop(m), soundOk);
    render(ramp);
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    auto out = render(1024);
    auto ref = reference(a, config, 1024);
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 2 * ramp, out.end()),
              std::vector<int16_t>(ref.begin() + 2 * ramp, ref.end()));
}

// A tracker goes back to the first order at the song's end; the music never runs out.
TEST_F(SoundMixer, SongStartsAgainAtItsEnd) {
    SoundConfig cfg = config;
    cfg.mixRate = 8000;  // fewer frames to mix through the whole song
    openKit(cfg);
    std::string a = moduleFile("a.s3m", makeS3m(4));
    // One pattern of 64 rows at speed 6 and 125 BPM: 7.68 s; its note sounds from row 0 to the end.
    const int songFrames = 64 * 6 * cfg.mixRate / 50;
    ASSERT_EQ(modulePlay(load(a), 0), soundOk);
    auto song = render(songFrames);
    auto again = render(cfg.mixRate);
    auto ref = reference(a, cfg, cfg.mixRate);
    EXPECT_GT(peak(song, 2 * static_cast<size_t>(songFrames - 800)), 1000) << "the note holds to the end";
    // The second time round is the song from its top, frame for frame.
    EXPECT_EQ(std::vector<int16_t>(again.begin() + 2 * 400, again.end()),
              std::vector<int16_t>(ref.begin() + 2 * 400, ref.end()));
    EXPECT_GT(peak(again, 2 * 400), 1000);
}

TEST_F(SoundMixer, SettingsShapeTheOutput) {
    struct Case {
        const char* what;
        uint16_t volume, stereo, sixteenBit, rate;
    } cases[] = {
        {"half volume", 32, 1, 1, 44100}, {"no volume", 0, 1, 1, 44100}, {"mono", 64, 0, 1, 44100},
        {"8-bit", 64, 1, 0, 44100},       {"low rate", 64, 1, 1, 8000},
    };
    for (const Case& c : cases) {
        SoundConfig cfg = config;
        cfg.masterVolume = c.volume;
        cfg.stereo = c.stereo;
        cfg.sixteenBit = c.sixteenBit;
        cfg.mixRate = c.rate;
        openKit(cfg);
        std::string a = moduleFile("a.s3m", makeS3m(4));
        ASSERT_EQ(modulePlay(load(a), 0), soundOk);
        auto out = render(4096);
        auto ref = reference(a, cfg, 4096);
        for (size_t i = 2 * (cfg.mixRate / 200); i < out.size(); ++i) {
            int expected = ref[i] * c.volume / 64;
            if (!c.sixteenBit) expected &= ~0xFF;
            ASSERT_EQ(out[i], expected) << c.what << " at " << i;
            if (!c.stereo && i % 2) {
                ASSERT_EQ(out[i], out[i - 1]) << c.what << " at " << i;
            }
        }
        if (c.volume) {
            EXPECT_GT(peak(out), 1000) << c.what;
        }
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
