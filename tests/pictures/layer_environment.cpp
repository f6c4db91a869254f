// The game's layer, started headless once, so that its own PCX loader can read what we write.
#include <gtest/gtest.h>

#include "tests/support/headless_layer.h"

namespace {

class LayerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { startHeadlessLayer(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LayerEnvironment);

}  // namespace
