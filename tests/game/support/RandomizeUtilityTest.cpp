#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/platform/Random.h"
#include "game/support/RandomizeUtility.h"

namespace Corvane::Covertake {
namespace {

TEST(RandomizeUtilityTest, ShortListsStayAsTheyAreAndDrawNothing) {
    engine::Random::Seed(3);
    std::vector<int> empty;
    std::vector<int> one{42};
    RandomizeUtility::Shuffle(empty);
    RandomizeUtility::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(engine::Random::DrawCount(), 0u);
}

TEST(RandomizeUtilityTest, OneDrawPerStepFromTheEnd) {
    // Replaying the same seed by hand gives the draws the shuffle must have made.
    for (int n : {2, 3, 8}) {
        engine::Random::Seed(11);
        std::vector<int> expected(n);
        for (int i = 0; i < n; ++i) expected[i] = i;
        for (int m = n; m > 1; --m) {
            const int k = engine::Random::Range(0, m);
            EXPECT_LT(k, m);
            std::swap(expected[k], expected[m - 1]);
        }
        engine::Random::Seed(11);
        std::vector<int> list(n);
        for (int i = 0; i < n; ++i) list[i] = i;
        RandomizeUtility::Shuffle(list);
        EXPECT_EQ(list, expected) << n << " elements";
        EXPECT_EQ(engine::Random::DrawCount(), static_cast<std::uint64_t>(n - 1));
    }
}

TEST(RandomizeUtilityTest, EveryOrderOfThreeIsAboutEquallyLikely) {
    engine::Random::Seed(5);
    std::map<std::vector<int>, int> seen;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) {
        std::vector<int> list{1, 2, 3};
        RandomizeUtility::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, runs / 6, runs / 60);
}

TEST(RandomizeUtilityTest, ShuffledCopyKeepsTheElementsAndLeavesTheInput) {
    engine::Random::Seed(9);
    const std::vector<std::string> input{"a", "b", "b", "c", "d"};
    std::vector<std::string> copy = RandomizeUtility::CreateShuffledList(input);
    EXPECT_EQ(input, (std::vector<std::string>{"a", "b", "b", "c", "d"}));
    std::vector<std::string> sorted = copy;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, input);
}

}  // namespace
}  // namespace Corvane::Covertake
