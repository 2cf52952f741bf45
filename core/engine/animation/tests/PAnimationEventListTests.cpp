// Event lists: the windows a frame's time crosses, with wrap, and building lists in order.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/animation/PAnimationEventList.h"

using namespace Plinth;
using namespace Plinth::PAnimation;

namespace {

using Fired = std::vector<std::pair<float, uint32_t>>;

// Passed to fireEvents as its callback, with user pointing at a Fired vector. Events are appended
// as they arrive, so the later comparison checks firing order as well as which events fired.
void record(const PAnimationEvent* event, void* user)
{
    static_cast<Fired*>(user)->emplace_back(event->m_time, event->m_id);
}

// Sizes the list before setting events, since setEvent accepts only indices that already exist.
// The given order is kept and nothing is sorted here, which lets a test build an unordered list on
// purpose.
PAnimationEventList listOf(std::initializer_list<PAnimationEvent> events)
{
    PAnimationEventList list;
    EXPECT_EQ(list.resizeEvents(uint32_t(events.size())), PE_OK);
    uint32_t i = 0;
    for (const PAnimationEvent& event : events)
        EXPECT_EQ(list.setEvent(i++, event), PE_OK);
    return list;
}

Fired eventsOf(const PAnimationEventList& list)
{
    Fired events;
    for (uint32_t i = 0; i < list.m_events.getCount(); ++i)
        events.emplace_back(list.m_events[i].m_time, list.m_events[i].m_id);
    return events;
}

TEST(EventList, FiresTheEventsOfTheWindowBothEndsIncludedAndWrapsWhenFromPassesTo)
{
    // Two events share the time 1.0, so a window that touches 1.0 has to fire both, in list order.
    const PAnimationEventList list = listOf({{0.5f, 1}, {1.0f, 2}, {1.0f, 3}, {1.5f, 4}});
    struct Case {
        float from;
        float to;
        Fired fired;
    };
    // When from is greater than to, the window runs from from to the last event and then from the
    // first event to to. For 1.2 to 1.0 that gives 1.5, then 0.5 and both events at 1.0.
    const Case cases[] = {
        {0.5f, 1.0f, {{0.5f, 1}, {1.0f, 2}, {1.0f, 3}}},
        {1.0f, 1.2f, {{1.0f, 2}, {1.0f, 3}}},
        {1.0f, 1.0f, {{1.0f, 2}, {1.0f, 3}}},
        {1.1f, 1.4f, {}},
        {2.0f, 3.0f, {}},
        {-1.0f, 9.0f, {{0.5f, 1}, {1.0f, 2}, {1.0f, 3}, {1.5f, 4}}},
        // Wrapped: the end of the timeline, then its start.
        {1.4f, 0.2f, {{1.5f, 4}}},
        {1.4f, 0.5f, {{1.5f, 4}, {0.5f, 1}}},
        {1.2f, 1.0f, {{1.5f, 4}, {0.5f, 1}, {1.0f, 2}, {1.0f, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Fired fired;
        EXPECT_EQ(list.fireEvents(c.from, c.to, record, &fired), PE_OK);
        EXPECT_EQ(fired, c.fired);
    }

    Fired fired;
    EXPECT_EQ(list.fireEvents(0.0f, 2.0f, nullptr, &fired), PE_NULL_POINTER);
    // An empty list accepts even a wrapped window. The vector is shared with the refused null
    // callback above, so its emptiness covers both calls.
    EXPECT_EQ(PAnimationEventList().fireEvents(1.0f, 0.0f, record, &fired), PE_OK);
    EXPECT_TRUE(fired.empty());
}

TEST(EventList, EventsAreAddedInTimeOrderAfterEqualTimes)
{
    PAnimationEventList list;
    // Id 7 arrives after 1.5 is already in the list, yet has to land between id 2, its equal in
    // time, and id 3.
    for (const PAnimationEvent& event : {PAnimationEvent(1.0f, 2), PAnimationEvent(0.5f, 1), PAnimationEvent(1.5f, 3),
                                         PAnimationEvent(1.0f, 7), PAnimationEvent(-1.0f, 9)})
        ASSERT_EQ(list.addEvent(event), PE_OK);
    EXPECT_EQ(eventsOf(list), (Fired{{-1.0f, 9}, {0.5f, 1}, {1.0f, 2}, {1.0f, 7}, {1.5f, 3}}));

    PAnimationEventList unordered = listOf({{1.5f, 131186}, {0.5f, 1}, {1.0f, 2}});
    EXPECT_EQ(unordered.sortEvents(), PE_OK);
    EXPECT_EQ(eventsOf(unordered), (Fired{{0.5f, 1}, {1.0f, 2}, {1.5f, 131186}}));

    // Resizing keeps the first events and adds (0, 0) ones; only existing events can be set.
    ASSERT_EQ(unordered.resizeEvents(4), PE_OK);
    // The added event sits at the end with time 0, so growing a sorted list can leave it out of
    // time order until it is sorted again.
    EXPECT_EQ(eventsOf(unordered), (Fired{{0.5f, 1}, {1.0f, 2}, {1.5f, 131186}, {0.0f, 0}}));
    // With four events the last index is 3, so 4 is the first one refused.
    EXPECT_EQ(unordered.setEvent(4, {2.0f, 5}), PE_OUT_OF_RANGE);
    ASSERT_EQ(unordered.resizeEvents(1), PE_OK);
    EXPECT_EQ(eventsOf(unordered), (Fired{{0.5f, 1}}));

    // Copies own their events.
    PAnimationEventList copy = unordered;
    ASSERT_EQ(unordered.setEvent(0, {3.0f, 3}), PE_OK);
    EXPECT_EQ(eventsOf(copy), (Fired{{0.5f, 1}}));
}

} // namespace
