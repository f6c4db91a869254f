// The game's layer, started headless once, so that its own PCX loader can read what we write.
#include <gtest/gtest.h>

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
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LayerEnvironment);

}  // namespace
