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

}  // namespace
