/*
 * Checks that an Event calls its handlers in the order they were added, and that handlers may be
 * added or removed during Invoke.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace engine {
namespace {

TEST(EventTest, HandlersRunInOrderAndCanBeRemovedEvenWhileRunning) {
    Event<int> event;
    std::vector<std::string> log;
    EventHandle second = 0;
    event.Add([&](int v) {
        log.push_back("first " + std::to_string(v));
        event.Remove(second);
    });
    second = event.Add([&](int v) { log.push_back("second " + std::to_string(v)); });
    // Every Invoke adds one more handler, first called by the following Invoke, so the second one
    // logs "added" once.
    event.Add([&](int) { event.Add([&](int) { log.push_back("added"); }); });
    event.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"})) << "removed before its turn; the new one waits";
    log.clear();
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "added"}));
    EXPECT_FALSE(event.Remove(second));
    event.RemoveAll();
    EXPECT_EQ(event.Count(), 0);
}

}  // namespace
}  // namespace engine
