// The background queue: jobs run in order off the calling thread, their follow-ups only when the main
// thread asks, a failing job reports instead of ending anything, and nothing posted is lost at the end.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/platform/BackgroundQueue.h"

namespace engine {
namespace {

TEST(BackgroundQueue, JobsRunInOrderOffThisThreadAndFollowUpsRunWhenAskedFor) {
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> ran;          // written by the jobs only
    std::vector<int> followedUp;   // written by the follow-ups only
    bool jobOnMain = false, followUpOffMain = false;
    BackgroundQueue queue;
    for (int i = 0; i < 50; ++i) {
        queue.Post([&, i]() -> BackgroundQueue::FollowUp {
            jobOnMain = jobOnMain || std::this_thread::get_id() == main;
            ran.push_back(i);
            return [&, i] {
                followUpOffMain = followUpOffMain || std::this_thread::get_id() != main;
                followedUp.push_back(i);
            };
        });
    }
    queue.Drain();
    EXPECT_EQ(queue.Pending(), 0);
    ASSERT_EQ(ran.size(), 50u);
    EXPECT_EQ(followedUp, ran);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(jobOnMain);
    EXPECT_FALSE(followUpOffMain);
}

TEST(BackgroundQueue, AFailingJobIsReportedAndTheNextOnesStillRun) {
    std::vector<std::string> failures;
    int after = 0;
    BackgroundQueue queue([&](const std::string& message) { failures.push_back(message); });
    queue.Post([]() -> BackgroundQueue::FollowUp { throw std::runtime_error("disk on fire"); });
    queue.Post([&]() -> BackgroundQueue::FollowUp { return [&] { ++after; }; });
    queue.Post([]() -> BackgroundQueue::FollowUp { return {}; });  // nothing left to do
    queue.Drain();
    EXPECT_EQ(failures, std::vector<std::string>{"disk on fire"});
    EXPECT_EQ(after, 1);
}

TEST(BackgroundQueue, TheEndWaitsForEveryJobAndRunsItsFollowUp) {
    int followUps = 0;
    {
        BackgroundQueue queue;
        for (int i = 0; i < 5; ++i) {
            queue.Post([&]() -> BackgroundQueue::FollowUp {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return [&] { ++followUps; };
            });
        }
    }
    EXPECT_EQ(followUps, 5);
}

}  // namespace
}  // namespace engine
