#include <gtest/gtest.h>

#include "layer/random.h"

namespace {

TEST(Random, ClassicRunTimeSequence) {
    seedRandom(1);
    const int expected[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126};
    for (int e : expected) EXPECT_EQ(nextRandom(), e);
}

TEST(Random, StaysInFifteenBitsAndRepeatsForASeed) {
    seedRandom(123456789u);
    int first[100];
    for (int& v : first) {
        v = nextRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
    seedRandom(123456789u);
    for (int v : first) EXPECT_EQ(nextRandom(), v);
}

// The seed and the draw count are the whole state: seeding again and drawing as many numbers
// lands on the same place in the sequence.
TEST(Random, TheDrawCountWithTheSeedReplaysTheSequence) {
    seedRandom(99);
    EXPECT_EQ(randomDraws(), 0u);
    for (int i = 0; i < 37; ++i) nextRandom();
    EXPECT_EQ(randomDraws(), 37u);
    const int next = nextRandom();
    const uint32_t count = randomDraws() - 1;

    seedRandom(99);
    for (uint32_t i = 0; i < count; ++i) nextRandom();
    EXPECT_EQ(nextRandom(), next);
    seedRandom(7);
    EXPECT_EQ(randomDraws(), 0u);
}

}  // namespace
