// The game's one way to start and stop its music: only the module in currentMusic ever plays.
#include "play/current_music.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "layer/backends/backends.h"
#include "layer/sound_kit.h"
#include "play/game_state.h"
#include "tests/support/files.h"
#include "tests/support/module_writer.h"
#include "tests/support/temp_folder.h"
#include "tests/sound/silent_kit.h"

namespace {

class CurrentMusic : public testing::Test {
protected:
    void SetUp() override {
        startSilentSoundKit(file("midas.cfg"));
        currentMusic = nullptr;
    }
    void TearDown() override {
        soundClose();
        currentMusic = nullptr;
    }
    std::string file(const std::string& name) { return folder.file(name); }
    std::string module(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = file(name);
        writeBytes(path, bytes);
        return path;
    }
    TempFolder folder;
};

TEST_F(CurrentMusic, StartingAnotherTuneStopsAndFreesTheOneBefore) {
    const std::string title = module("title.s3m", makeS3m(4)), level = module("level.mod", makeMod(6));
    startCurrentMusic(title.c_str());
    const ModuleHandle first = currentMusic;
    ASSERT_TRUE(moduleIsLoaded(first));
    startCurrentMusic(level.c_str());
    ASSERT_TRUE(moduleIsLoaded(currentMusic));
    EXPECT_EQ(moduleChannels(currentMusic), 6);
    // The new module may be given the freed one's address; any other way the first is gone.
    EXPECT_TRUE(first == currentMusic || !moduleIsLoaded(first));
    const ModuleHandle second = currentMusic;
    stopCurrentMusic();
    EXPECT_EQ(currentMusic, nullptr);
    EXPECT_FALSE(moduleIsLoaded(second));
    // Stopping with nothing playing is harmless.
    stopCurrentMusic();
    EXPECT_EQ(currentMusic, nullptr);
}

}  // namespace
