#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ParallelLoad.h"

namespace {

TEST(ParallelLoad, RunsEveryItemOnceAndKeepsIndexOrder) {
    // More items than threads, so threads claim several each.
    const std::size_t count = static_cast<std::size_t>(engine::LoadThreadCount()) * 4 + 3;
    std::vector<std::atomic<int>> runs(count);
    const std::vector<std::string> results = engine::ParallelLoad(count, [&](std::size_t i) {
        runs[i].fetch_add(1);
        return "item " + std::to_string(i);
    });
    ASSERT_EQ(results.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(runs[i].load(), 1) << i;
        EXPECT_EQ(results[i], "item " + std::to_string(i));
    }
    EXPECT_TRUE(engine::ParallelLoad(0, [](std::size_t) { return 1; }).empty());
}

TEST(ParallelLoad, RethrowsTheLowestFailingItemAfterRunningThemAll) {
    // The later failure is the quick one, so it is usually thrown first; the error a loop over the
    // items would stop at is still the one reported.
    constexpr std::size_t kCount = 24;
    std::atomic<int> ran{0};
    try {
        engine::ParallelLoad(kCount, [&](std::size_t i) {
            ran.fetch_add(1);
            if (i == 20) throw std::runtime_error("item 20");
            if (i == 3) {
                volatile double slow = 0.0;
                for (int k = 0; k < 200000; ++k) slow = slow + k;
                throw std::invalid_argument("item 3");
            }
            return static_cast<int>(i);
        });
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "item 3");
    }
    EXPECT_EQ(ran.load(), static_cast<int>(kCount));
}

TEST(ParallelLoad, UsesAtLeastOneThread) { EXPECT_GE(engine::LoadThreadCount(), 1); }

}  // namespace
