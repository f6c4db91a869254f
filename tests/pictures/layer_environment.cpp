// The game's layer, started headless once, so that its own PCX loader can read what we write.
// The environment also clears away the run's test folders at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "layer/platform.h"
#include "layer/video.h"

namespace {

class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char name[] = "pictures_tests", headless[] = "--headless", cost[] = "--frame-cost", zero[] = "0";
        static char* argv[] = {name, headless, cost, zero, nullptr};
        platformStart(4, argv);
        ASSERT_TRUE(allocateBuffers());
    }
    // The test folders of this run (see temp_files.h) go when the run ends.
    void TearDown() override {
        const std::string prefix = "dorpic_" + std::to_string(getpid()) + "_";
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove_all(entry.path(), ignored);
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LayerEnvironment);

}  // namespace
