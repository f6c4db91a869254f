// The module players' operations and the kit's error texts, in-process with the silent device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/sound_kit.h"
#include "tests/support/files.h"
#include "tests/support/module_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/sound/silent_kit.h"

namespace {

class SoundModules : public testing::Test {
  protected:
    void SetUp() override {
        startSilentSoundKit(file("midas.cfg"));
    }
    void TearDown() override { soundClose(); }
    std::string file(const std::string& name) { return folder.file(name); }
    std::string module(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = file(name);
        writeBytes(path, bytes);
        return path;
    }
    TempFolder folder;
};

TEST_F(SoundModules, ChannelCountIsWhatTheModuleSays) {
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int player;
        int channels;
    } cases[] = {
        {"one.s3m", makeS3m(1), 0, 1},  {"seven.s3m", makeS3m(7), 0, 7}, {"twelve.s3m", makeS3m(12), 0, 12},
        {"four.mod", makeMod(4), 1, 4}, {"six.mod", makeMod(6), 1, 6},   {"ten.mod", makeMod(10), 1, 10},
        {"five.mtm", makeMtm(5), 2, 5},
    };
    for (const auto& c : cases) {
        LoadedModule* m = nullptr;
        ASSERT_EQ(moduleLoad(module(c.name, c.bytes).c_str(), &modulePlayers[c.player], 0, &m), soundOk)
            << c.name << ": " << soundErrorText(soundErrBadModule);
        EXPECT_EQ(moduleChannels(m), c.channels) << c.name;
        EXPECT_EQ(moduleFree(m), soundOk);
    }
}

// The player the header chose plays the file; a file that is really another format is refused.
TEST_F(SoundModules, FileIsPlayedOnlyByThePlayerItWasGivenTo) {
    std::vector<uint8_t> mtmWithTag = makeMtm(4);
    memcpy(&mtmWithTag[1080], "M.K.", 4);  // the MOD player's signature, in the MTM's sample data
    std::vector<uint8_t> odd = makeMod(4);
    memcpy(&odd[1080], "04CH", 4);  // takes the header test, but the library reads no MOD in it
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int player;
        const char* refusal;  // nullptr: it loads
    } cases[] = {
        {"a.s3m", makeS3m(4), 0, nullptr},
        {"a.mod", makeMod(4), 1, nullptr},
        {"a.mtm", makeMtm(4), 2, nullptr},
        {"tagged.mod", mtmWithTag, 1, "is not a valid MOD module (it reads as MTM)"},
        {"odd.mod", odd, 1, "is not a valid MOD module (it reads as STK)"},
        {"s3m.mtm", makeS3m(4), 2, "is not a valid MTM module (it reads as S3M)"},
        {"mod.s3m", makeMod(4), 0, "is not a valid S3M module (it reads as MOD)"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(findModulePlayer(c.bytes.data(), c.bytes.size()), nullptr) << c.name;
        std::string path = module(c.name, c.bytes);
        LoadedModule* m = nullptr;
        int err = moduleLoad(path.c_str(), &modulePlayers[c.player], 0, &m);
        if (!c.refusal) {
            EXPECT_EQ(err, soundOk) << c.name << ": " << soundErrorText(soundErrBadModule);
            EXPECT_EQ(moduleFree(m), soundOk) << c.name;
            continue;
        }
        EXPECT_EQ(err, soundErrBadModule) << c.name;
        EXPECT_EQ(m, nullptr) << c.name;
        EXPECT_EQ(soundErrorText(soundErrBadModule), path + " " + c.refusal) << c.name;
    }
}

TEST_F(SoundModules, MissingFileIsNamedInTheText) {
    LoadedModule* m = reinterpret_cast<LoadedModule*>(1);
    EXPECT_EQ(moduleLoad("no-such-file.s3m", &modulePlayers[0], 0, &m), soundErrFileOpen);
    EXPECT_EQ(m, nullptr);
    EXPECT_STREQ(soundErrorText(soundErrFileOpen), "Unable to open file no-such-file.s3m");
}

TEST_F(SoundModules, StaleHandlesAreRefusedNotFreedTwice) {
    LoadedModule* m = nullptr;
    ASSERT_EQ(moduleLoad(module("a.s3m", makeS3m(4)).c_str(), &modulePlayers[0], 0, &m), soundOk);
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    EXPECT_EQ(moduleStop(m), soundOk);
    EXPECT_EQ(moduleStop(m), soundOk);  // stopping what is not playing is harmless
    EXPECT_EQ(moduleFree(m), soundOk);
    EXPECT_EQ(moduleFree(m), soundErrNoSuchModule);
    EXPECT_EQ(moduleStop(m), soundErrNoSuchModule);
    EXPECT_EQ(modulePlay(m, 0), soundErrNoSuchModule);
    EXPECT_EQ(modulePlay(nullptr, 0), soundErrNoSuchModule);
}

TEST_F(SoundModules, FreeingAPlayingModuleStopsItFirst) {
    LoadedModule* m = nullptr;
    ASSERT_EQ(moduleLoad(module("a.s3m", makeS3m(4)).c_str(), &modulePlayers[0], 0, &m), soundOk);
    ASSERT_EQ(modulePlay(m, 0), soundOk);
    EXPECT_EQ(moduleFree(m), soundOk);
    // The mixer no longer reaches the freed module (the sanitizers would see it if it did).
    std::vector<int16_t> frames(2 * 512);
    mixerRender(frames.data(), 512, nullptr);
    int loud = 0;
    for (size_t i = 2 * 300; i < frames.size(); ++i) loud += frames[i] != 0;
    EXPECT_EQ(loud, 0);
}

TEST_F(SoundModules, PlayNeedsEnoughOpenChannels) {
    soundOpenChannels(6);
    LoadedModule* m = nullptr;
    ASSERT_EQ(moduleLoad(module("seven.s3m", makeS3m(7)).c_str(), &modulePlayers[0], 0, &m), soundOk);
    EXPECT_EQ(modulePlay(m, 0), soundErrNoChannels);
    EXPECT_STREQ(soundErrorText(soundErrNoChannels), "Module needs 7 channels, only 6 are open");
    soundOpenChannels(7);
    EXPECT_EQ(modulePlay(m, 0), soundOk);
    EXPECT_EQ(modulePlay(m, 1), soundErrNoChannels);
}

TEST_F(SoundModules, NothingLoadsOnceTheKitIsClosed) {
    std::string a = module("a.s3m", makeS3m(4));
    soundClose();
    soundClose();
    LoadedModule* m = nullptr;
    EXPECT_EQ(moduleLoad(a.c_str(), &modulePlayers[0], 0, &m), soundErrNotInitialised);
    EXPECT_EQ(m, nullptr);
}

TEST_F(SoundModules, CloseFreesWhatIsStillLoadedAndStopMusicAfterItIsHarmless) {
    std::string a = module("a.s3m", makeS3m(4));
    ModuleHandle playing = startMusic(a.c_str());
    LoadedModule* idle = nullptr;
    ASSERT_EQ(moduleLoad(a.c_str(), &modulePlayers[0], 0, &idle), soundOk);
    soundClose();
    // Both are gone (a leak would show under the sanitizers); the game's handle is now stale.
    stopMusic(playing);
    stopMusic(nullptr);
    SetUp();
    EXPECT_EQ(moduleFree(idle), soundErrNoSuchModule);
}

TEST(SoundErrors, TextIsTheDetailOfTheFailingCallOrAGenericOne) {
    std::vector<std::string> generic;
    soundFail(-7, "a detail for another code");
    for (int code = soundOk + 1; code < soundErrorCount; ++code) {
        generic.push_back(soundErrorText(code));
        EXPECT_FALSE(generic.back().empty()) << code;
        EXPECT_NE(generic.back(), "a detail for another code") << code;
    }
    for (size_t i = 0; i < generic.size(); ++i)
        for (size_t j = i + 1; j < generic.size(); ++j) EXPECT_NE(generic[i], generic[j]);
    EXPECT_EQ(soundFail(soundErrFileRead, "Unable to read file %s", "x.mod"), soundErrFileRead);
    EXPECT_STREQ(soundErrorText(soundErrFileRead), "Unable to read file x.mod");
    EXPECT_STREQ(soundErrorText(soundErrFileOpen), "Unable to open file");
    EXPECT_STREQ(soundErrorText(-1), "Undefined error");
    EXPECT_STREQ(soundErrorText(soundErrorCount), "Undefined error");
}

}  // namespace

namespace {

// A song of the game as built, or nothing while the data is not built yet.
std::vector<uint8_t> gameSong(const char* name) {
    std::vector<uint8_t> bytes;
    FILE* file = fopen((std::string(GAMEDATA_DIR) + "/" + name).c_str(), "rb");
    if (!file) return bytes;
    int c;
    while ((c = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    mixerRender(out.data(), frames, nullptr);
    return out;
}

}  // namespace

// A module started again after it was stopped and freed (the game does so with every level's song)
// sounds sample for sample as it did the first time, also when it was cut off in the middle of a note.
TEST_F(SoundModules, ModuleStartedAgainSoundsAsTheFirstTime) {
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int cutAfter;  // frames of the first play before it is stopped
    } cases[] = {
        {"held.s3m", makeS3m(4, 4096, 0x40), 7001},
        {"high.s3m", makeS3m(2, 512, 0x52), 3333},
        {"a.mod", makeMod(4), 5000},
        {"a.mtm", makeMtm(5), 4444},
        // Songs whose notes were still fading in the library's mixer when they were cut off.
        {"taisto.mod", gameSong("taisto.mod"), 300000},
        {"tanssiva.s3m", gameSong("tanssiva.s3m"), 300000},
    };
    for (const auto& c : cases) {
        if (c.bytes.empty()) continue;
        const std::string path = module(c.name, c.bytes);
        ModuleHandle first = startMusic(path.c_str());
        const std::vector<int16_t> heard = render(8000);
        render(c.cutAfter);
        stopMusic(first);
        render(2000);  // the stop's fade-out has ended
        ModuleHandle again = startMusic(path.c_str());
        EXPECT_EQ(render(8000), heard) << c.name;
        stopMusic(again);
        render(2000);
    }
}

// The same name with other bytes behind it is another module, not the one kept from before.
TEST_F(SoundModules, FileChangedOnDiskIsLoadedAnew) {
    const std::string path = module("changing.s3m", makeS3m(4));
    LoadedModule* m = nullptr;
    ASSERT_EQ(moduleLoad(path.c_str(), &modulePlayers[0], 0, &m), soundOk);
    ASSERT_EQ(moduleFree(m), soundOk);
    writeBytes(path, makeS3m(7));
    ASSERT_EQ(moduleLoad(path.c_str(), &modulePlayers[0], 0, &m), soundOk);
    EXPECT_EQ(moduleChannels(m), 7);
    // Two at once from one file: the second is a module of its own.
    LoadedModule* other = nullptr;
    ASSERT_EQ(moduleLoad(path.c_str(), &modulePlayers[0], 0, &other), soundOk);
    EXPECT_NE(other, m);
    EXPECT_EQ(moduleFree(m), soundOk);
    EXPECT_EQ(moduleFree(other), soundOk);
}
