/*
 * Checks that LockedQueue delivers values in push order and runs a caller's action either together
 * with a push or only while the queue is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LockedQueue.h"

using Vornak::LockedQueue;

TEST(LockedQueue, ActionsRunWithTheirPushOrOnAnEmptyQueueOnly)
{
    LockedQueue<int> queue;
    std::vector<std::string> actions;
    EXPECT_TRUE(queue.runIfEmpty([&] { actions.push_back("empty"); }));
    queue.pushBack(1, [&] { actions.push_back("pushed 1"); });
    queue.pushBack(2);
    EXPECT_FALSE(queue.runIfEmpty([&] { actions.push_back("empty"); }));
    int value = 0;
    for (int expected : {1, 2}) {
        ASSERT_TRUE(queue.popFront(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_FALSE(queue.popFront(value));
    EXPECT_TRUE(queue.runIfEmpty([&] { actions.push_back("empty again"); }));
    // The single "empty" before "pushed 1" proves that the refused call did not run its action.
    EXPECT_EQ(actions, (std::vector<std::string>{"empty", "pushed 1", "empty again"}));
}
