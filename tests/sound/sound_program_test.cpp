// The kit as the game uses it, through sound_probe: exit status and texts of the error exits, start and
// stop of modules under the sanitizers, and what the headless run writes with --audio-out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "layer/sound_config.h"
#include "tests/support/files.h"
#include "tests/support/module_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<uint8_t> defaultConfig(uint16_t device = SoundDeviceAutodetect) {
    SoundConfig c = soundConfigDefaults();
    c.device = device;
    std::vector<uint8_t> b(SoundConfigBytes);
    encodeSoundConfig(c, b.data());
    return b;
}

using Words = std::vector<std::string>;

Words concat(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SoundProgram : public testing::Test {
  protected:
    // A fresh, empty folder to run the probe in (each case of a table gets its own).
    void newFolder() { folder = std::make_unique<TempFolder>(); }

    void put(const std::string& name, const std::vector<uint8_t>& bytes) { writeBytes(path(name), bytes); }
    std::string path(const std::string& name) const { return folder->file(name); }

    // The probe in the folder, with its actions and the platform's options (headless unless the
    // environment settings given pick SDL's drivers for a window run).
    ProgramRun run(const Words& actions, const Words& platformOptions = {}, const Words& environment = {}) {
        Words arguments = actions;
        arguments.push_back("--");
        if (environment.empty()) arguments.push_back("--headless");
        arguments.insert(arguments.end(), platformOptions.begin(), platformOptions.end());
        return runProgram(SOUND_PROBE, arguments, {.folder = folder->path, .environment = environment});
    }

    std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
};

struct EndCase {
    const char* what;
    const char* file;
    std::vector<uint8_t> bytes;  // empty: the file is not written
    int status;
    const char* err;  // the whole of stderr
};

TEST_F(SoundProgram, StartMusicEndsTheProgramWithTheKitsTexts) {
    std::vector<uint8_t> flt8 = makeMod(8);
    memcpy(&flt8[1080], "FLT8", 4);
    std::vector<uint8_t> mtmWithTag = makeMtm(4);
    memcpy(&mtmWithTag[1080], "M.K.", 4);
    const EndCase cases[] = {
        {"text is no module",
         "junk.s3m",
         {'h', 'e', 'l', 'l', 'o', '\n'},
         1,
         "Error: Unknown module format: junk.s3m\n"},
        {"a MOD tag nobody asks for", "flt8.mod", flt8, 1, "Error: Unknown module format: flt8.mod\n"},
        {"11-channel S3M", "wide.s3m", makeS3m(11), 1, "Error: Too many channels in module: wide.s3m\n"},
        {"16-channel S3M", "wide.s3m", makeS3m(16), 1, "Error: Too many channels in module: wide.s3m\n"},
        {"12-channel MOD", "wide.mod", makeMod(12), 1, "Error: Too many channels in module: wide.mod\n"},
        {"11-channel MTM", "wide.mtm", makeMtm(11), 1, "Error: Too many channels in module: wide.mtm\n"},
        {"missing module file", "tilaa.s3m", {}, 1, "MIDAS Error: Unable to open file tilaa.s3m\n"},
        {"an MTM carrying a MOD signature", "tagged.mod", mtmWithTag, 1,
         "MIDAS Error: tagged.mod is not a valid MOD module (it reads as MTM)\n"},
        {"10-channel S3M plays", "ten.s3m", makeS3m(10), 0, ""},
        {"10-channel MOD plays", "ten.mod", makeMod(10), 0, ""},
        {"4-channel MOD plays", "four.mod", makeMod(4), 0, ""},
        {"6CHN MOD plays", "six.mod", makeMod(6), 0, ""},
        {"MTM plays", "four.mtm", makeMtm(4), 0, ""},
        // Shorter than the 1084 header bytes and still a good module.
        {"560-byte S3M plays", "small.s3m", makeS3m(4, 256), 0, ""},
    };
    for (const EndCase& c : cases) {
        newFolder();
        put("midas.cfg", defaultConfig());
        if (!c.bytes.empty()) put(c.file, c.bytes);
        ProgramRun r = run({std::string("play:") + c.file + ":200"});
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST_F(SoundProgram, ModuleItsPlayerCannotReadIsAKitError) {
    put("midas.cfg", defaultConfig());
    std::vector<uint8_t> broken = makeS3m(4);
    broken.resize(60);  // signature there, the rest missing
    put("broken.s3m", broken);
    ProgramRun r = run({"play:broken.s3m:100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("MIDAS Error: broken.s3m is not a valid S3M module", 0), 0u) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
}

TEST_F(SoundProgram, ModuleThatCannotBeReadIsAKitError) {
    put("midas.cfg", defaultConfig());
    ASSERT_EQ(mkdir(path("folder.s3m").c_str(), 0755), 0);
    ProgramRun r = run({"play:folder.s3m:100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "MIDAS Error: Unable to read file folder.s3m\n");
}

struct ConfigCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* err;
};

std::vector<uint8_t> withWord(int word, uint16_t value) {
    std::vector<uint8_t> b = defaultConfig();
    b[2 * word] = static_cast<uint8_t>(value & 0xFF);
    b[2 * word + 1] = static_cast<uint8_t>(value >> 8);
    return b;
}

TEST_F(SoundProgram, BadSettingsFileEndsWithAMidasError) {
    std::vector<uint8_t> longer = defaultConfig();
    longer.push_back(0);
    std::vector<uint8_t> shorter = defaultConfig();
    shorter.pop_back();
    const ConfigCase cases[] = {
        {"empty", {}, "MIDAS Error: midas.cfg is 0 bytes long, it must be 14\n"},
        {"one byte short", shorter, "MIDAS Error: midas.cfg is 13 bytes long, it must be 14\n"},
        {"one byte long", longer, "MIDAS Error: midas.cfg is 15 bytes long, it must be 14\n"},
        {"much too long", std::vector<uint8_t>(5000, 0), "MIDAS Error: midas.cfg is 5000 bytes long, it must be 14\n"},
        {"device", withWord(0, 7), "MIDAS Error: midas.cfg: output device 7 is out of range (0..1)\n"},
        {"rate", withWord(1, 65535), "MIDAS Error: midas.cfg: mixing rate 65535 is out of range (8000..48000)\n"},
        {"volume", withWord(4, 65), "MIDAS Error: midas.cfg: master volume 65 is out of range (0..64)\n"},
        {"buffer", withWord(6, 2048), "MIDAS Error: midas.cfg: buffer length 2048 is out of range (256..1024)\n"},
    };
    for (const ConfigCase& c : cases) {
        newFolder();
        put("midas.cfg", c.bytes);
        ProgramRun r = run({});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST_F(SoundProgram, SettingsFileMissingOrUnreadable) {
    ProgramRun missing = run({});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "MIDAS Error: Unable to open configuration file midas.cfg\n");
    ASSERT_EQ(mkdir(path("midas.cfg").c_str(), 0755), 0);
    ProgramRun folder = run({});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "MIDAS Error: Unable to read configuration file midas.cfg\n");
}

TEST_F(SoundProgram, StartStopStartOfTwoModulesLeavesNothingBehind) {
    put("midas.cfg", defaultConfig());
    put("a.s3m", makeS3m(4, 4096, 0x40));
    put("b.mod", makeMod(4));
    // Under the sanitizers a leak or a bad access ends the probe with a report and a failing status.
    ProgramRun r =
        run({"play:a.s3m:300", "play:b.mod:300", "play:a.s3m:300", "play:b.mod:50", "start:a.s3m", "sleep:100"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Stopping the same music twice is harmless: it is off already.
    ProgramRun twice =
        run({"start:a.s3m", "sleep:100", "stop", "stop", "start:b.mod", "sleep:100", "stop", "stop", "stop"});
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.err, "");
    // Closing twice, and stopping what the close has already freed, are harmless.
    ProgramRun closed = run({"start:a.s3m", "close", "close", "stop", "close"});
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(closed.err, "");
}

// --- headless audio -----------------------------------------------------------------------------

struct Wav {
    bool ok = false;
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved
};

uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint16_t le16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

Wav readWav(const std::string& file) {
    Wav w;
    std::string s = readText(file);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") || s.compare(8, 4, "WAVE")) return w;
    for (size_t at = 12; at + 8 <= s.size();) {
        std::string id = s.substr(at, 4);
        uint32_t size = le32(s, at + 4);
        size_t body = at + 8;
        if (id == "fmt " && body + 16 <= s.size()) {
            w.channels = le16(s, body + 2);
            w.rate = static_cast<int>(le32(s, body + 4));
            w.bits = le16(s, body + 14);
        } else if (id == "data") {
            size_t n = std::min<size_t>(size, s.size() - body) / 2;
            w.samples.resize(n);
            for (size_t i = 0; i < n; ++i) w.samples[i] = static_cast<int16_t>(le16(s, body + 2 * i));
            w.ok = w.channels > 0;
            return w;
        }
        at = body + size + (size & 1);
    }
    return w;
}

// Root mean square of both channels over [fromMs, toMs).
double rms(const Wav& w, int fromMs, int toMs) {
    size_t from = static_cast<size_t>(fromMs) * w.rate / 1000 * 2, to = static_cast<size_t>(toMs) * w.rate / 1000 * 2;
    to = std::min(to, w.samples.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(w.samples[i]) * w.samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The time of the first non-zero sample at or after fromMs, in ms (or -1).
double firstSoundMs(const Wav& w, int fromMs) {
    for (size_t i = static_cast<size_t>(fromMs) * w.rate / 1000 * 2; i < w.samples.size(); ++i)
        if (w.samples[i]) return 1000.0 * double(i / 2) / w.rate;
    return -1;
}

TEST_F(SoundProgram, HeadlessAudioOutHoldsTheMusicInVirtualTime) {
    put("midas.cfg", defaultConfig());
    put("a.s3m", makeS3m(4, 4096, 0x40));
    put("b.mod", makeMod(4));
    ProgramRun r = run({"sleep:100", "play:a.s3m:500", "sleep:400", "play:b.mod:500"}, {"--audio-out", "out.wav"});
    ASSERT_EQ(r.status, 0) << r.err;
    Wav w = readWav(path("out.wav"));
    ASSERT_TRUE(w.ok) << "no WAV written by the headless platform";
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.rate, 44100);
    double lengthMs = 1000.0 * double(w.samples.size() / 2) / w.rate;
    EXPECT_NEAR(lengthMs, 1500, 30);
    // Silence before the first module; each module heard within 50 ms of its start; silence between.
    EXPECT_EQ(rms(w, 0, 95), 0);
    double first = firstSoundMs(w, 0);
    EXPECT_GE(first, 90);
    EXPECT_LE(first, 150);
    EXPECT_GT(rms(w, 150, 600), 1000);
    EXPECT_EQ(rms(w, 620, 995), 0);
    double second = firstSoundMs(w, 620);
    EXPECT_GE(second, 990);
    EXPECT_LE(second, 1050);
    EXPECT_GT(rms(w, 1050, 1490), 1000);
}

TEST_F(SoundProgram, EveryWayOutClosesTheKitAndEndsTheRecordingThere) {
    struct {
        const char* what;
        Words actions;
        Words options;
        int status;
        const char* err;
    } ways[] = {
        {"normal end", {"start:a.s3m", "sleep:200"}, {}, 0, ""},
        {"the kit's error exit",
         {"start:a.s3m", "sleep:200", "play:missing.s3m:10"},
         {},
         1,
         "MIDAS Error: Unable to open file missing.s3m\n"},
        {"fatal error",
         {"start:a.s3m", "sleep:200", "play:junk.mod:10"},
         {},
         1,
         "Error: Unknown module format: junk.mod\n"},
        {"headless time limit", {"start:a.s3m", "sleep:1000"}, {"--until", "200"}, 3, ""},
    };
    for (const auto& way : ways) {
        newFolder();
        put("midas.cfg", defaultConfig());
        put("a.s3m", makeS3m(4));
        put("junk.mod", std::vector<uint8_t>(2000, 'x'));
        ProgramRun r = run(way.actions, concat({"--audio-out", "out.wav"}, way.options));
        EXPECT_EQ(r.status, way.status) << way.what << "\n" << r.err;
        EXPECT_EQ(r.err, way.err) << way.what;
        EXPECT_EQ(r.out, "kit closed at exit\n") << way.what;
        Wav w = readWav(path("out.wav"));
        ASSERT_TRUE(w.ok) << way.what;
        EXPECT_NEAR(1000.0 * double(w.samples.size() / 2) / w.rate, 200, 10) << way.what;
        EXPECT_GT(rms(w, 50, 190), 1000) << way.what;
    }
}

// However the program ends while music plays, the recording's end falls smoothly to silence: the last
// milliseconds are silent and no step on the way there is larger than the music's own steps.
TEST_F(SoundProgram, EveryWayOutFadesTheMusicToSilence) {
    const struct {
        const char* what;
        Words actions;
        Words options;
        int status;
    } ways[] = {
        {"normal end", {"start:a.s3m", "sleep:300"}, {}, 0},
        {"headless time limit", {"start:a.s3m", "sleep:1000"}, {"--until", "300"}, 3},
        {"SIGTERM", {"start:a.s3m", "sleep:300", "signal:15", "sleep:1000"}, {}, 128 + SIGTERM},
        {"SIGINT", {"start:a.s3m", "sleep:300", "signal:2", "sleep:1000"}, {}, 128 + SIGINT},
        {"SIGHUP", {"start:a.s3m", "sleep:300", "signal:1", "sleep:1000"}, {}, 128 + SIGHUP},
        {"fatal error", {"start:a.s3m", "sleep:300", "play:junk.mod:10"}, {}, 1},
    };
    for (const auto& way : ways) {
        newFolder();
        put("midas.cfg", defaultConfig());
        // A loud square-ish tune: cut off anywhere, it ends far from zero.
        put("a.s3m", makeS3m(4, 4096, 0x40));
        put("junk.mod", std::vector<uint8_t>(2000, 'x'));
        ProgramRun r = run(way.actions, concat({"--audio-out", "out.wav"}, way.options));
        EXPECT_EQ(r.status, way.status) << way.what << "\n" << r.err;
        Wav w = readWav(path("out.wav"));
        ASSERT_TRUE(w.ok) << way.what;
        const size_t frames = w.samples.size() / 2;
        const size_t rate = static_cast<size_t>(w.rate);
        ASSERT_GT(frames, rate / 4) << way.what;
        EXPECT_GT(rms(w, 100, 290), 1000) << way.what << ": no music before the end";
        // The music's largest step from one sample to the next, over its last 100 ms before the end.
        const size_t fadeFrames = rate * 10 / 1000;
        int musicStep = 0;
        for (size_t i = frames - fadeFrames - rate / 10; i < frames - fadeFrames; ++i)
            for (int c = 0; c < 2; ++c)
                musicStep = std::max(musicStep, std::abs(w.samples[2 * i + c] - w.samples[2 * (i - 1) + c]));
        int fadeStep = 0;
        for (size_t i = frames - fadeFrames; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                fadeStep = std::max(fadeStep, std::abs(w.samples[2 * i + c] - w.samples[2 * (i - 1) + c]));
        EXPECT_LE(fadeStep, musicStep) << way.what;
        for (size_t i = frames - rate / 1000; i < frames; ++i)
            ASSERT_EQ(w.samples[2 * i] | w.samples[2 * i + 1], 0) << way.what << ": not silent at the end";
    }
}

// During a game the players hold keys; an error exit then must not wait for them to be let go.
TEST_F(SoundProgram, ErrorExitsDuringAGameDoNotWaitForHeldKeys) {
    const struct {
        const char* what;
        Words actions;
        const char* err;
    } exits[] = {
        {"the kit's error exit",
         {"keyboard", "start:a.s3m", "sleep:100", "play:missing.s3m:10"},
         "MIDAS Error: Unable to open file missing.s3m\n"},
        {"fatal error",
         {"keyboard", "start:a.s3m", "sleep:100", "play:junk.mod:10"},
         "Error: Unknown module format: junk.mod\n"},
    };
    for (const auto& e : exits) {
        newFolder();
        put("midas.cfg", defaultConfig());
        put("a.s3m", makeS3m(4));
        put("junk.mod", std::vector<uint8_t>(2000, 'x'));
        // Held from the start and never let go; the time limit ends a run that waits (status 3).
        put("keys.txt", {'0', ' ', 'd', 'o', 'w', 'n', ' ', 'l', 'e', 'f', 't', '\n'});
        ProgramRun r = run(e.actions, {"--keys", "keys.txt", "--until", "5000"});
        EXPECT_EQ(r.status, 1) << e.what << "\n" << r.err;
        EXPECT_EQ(r.err, e.err) << e.what;
        EXPECT_EQ(r.out, "kit closed at exit\n") << e.what;
    }
}

TEST_F(SoundProgram, SilenceSettingOpensNoAudioDevice) {
    put("midas.cfg", defaultConfig(SoundDeviceSilence));
    put("a.s3m", makeS3m(4));
    ProgramRun r = run({"play:a.s3m:500"}, {"--audio-out", "out.wav"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Nothing opened, so nothing written (or at most an empty recording).
    Wav w = readWav(path("out.wav"));
    EXPECT_TRUE(w.samples.empty());
}

// The window platform: SDL's disk driver stands in for a sound card and records what the device got.
TEST_F(SoundProgram, WindowPlaysThroughTheAudioDeviceOrFallsBackToSilence) {
    put("midas.cfg", defaultConfig());
    put("a.s3m", makeS3m(4));
    put("b.mod", makeMod(4));
    const Words sdl = {"SDL_VIDEODRIVER=dummy", "SDL_DISKAUDIOFILE=device.raw", "SDL_DISKAUDIODELAY=1"};
    ProgramRun heard = run({"play:a.s3m:300", "play:b.mod:300", "start:a.s3m", "sleep:100"}, {},
                           concat(sdl, {"SDL_AUDIODRIVER=disk"}));
    EXPECT_EQ(heard.status, 0) << heard.err;
    std::string raw = readText(path("device.raw"));
    int peak = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(le16(raw, i)))));
    EXPECT_GT(peak, 1000) << raw.size() << " bytes recorded";
    // No device to be had: autodetect plays in silence, without an error.
    ProgramRun silent = run({"play:a.s3m:100"}, {}, concat(sdl, {"SDL_AUDIODRIVER=no-such-driver"}));
    EXPECT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.err.find("MIDAS Error"), std::string::npos) << silent.err;
}

}  // namespace
