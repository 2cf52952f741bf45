/*
 * Drives a TickSubscriptionList by hand and checks when its subscriptions fire, with how much
 * time, and when they leave. A new subscription waits in a pending list until the outermost update
 * ends, so most tests run one update just to let it join. Nodes come from a pool shared by all
 * lists, which is why the fixture empties it before each test, and releasing that pool also
 * empties the lists. Nested updates are started from a ticker's action, in the middle of a
 * delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/testsupport/FailingAllocations.h"
#include "engine/core/diagnostics/PChannel.h"
#include "base/SimulationClock.h"
#include "base/TickSubscription.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Vornak;
using Vornak::Event::ConnectionHandle;

namespace {

constexpr float kStep = 0.016666668f;

struct Tick {
    std::string name;
    float seconds;
    // Compares the floats exactly, so expected values must be formed the way the list forms them.
    // Adding kStep to itself gives exactly 2.0f * kStep.
    bool operator==(const Tick&) const = default;
};
using TickLog = std::vector<Tick>;

// Records each tick it is given, then runs whatever the test asked for inside the delivery.
class Ticker {
public:
    Ticker(TickLog& log, std::string name) : mLog(&log), mName(std::move(name)) {}

    void onTick(float seconds)
    {
        // Logged before the action runs, so the entries of a nested update come after the one that
        // started it.
        mLog->push_back({mName, seconds});
        if (mAction)
            mAction();
    }

    std::function<void()> mAction;

private:
    TickLog* mLog;
    std::string mName;
};

size_t countFreeNodes()
{
    size_t count = 0;
    // The first word of a free node holds the address of the next free node, so the chain can be
    // walked without knowing the node's type.
    for (const void* node = TickSubscription::getPool().getFreeHead(); node; node = *static_cast<const void* const*>(node))
        ++count;
    return count;
}

size_t countListed(const TickSubscription* subscription)
{
    size_t count = 0;
    for (; subscription; subscription = subscription->getNext())
        ++count;
    return count;
}

// Every test starts from an empty pool and a clock at rest at 1/60 s.
class TickSubscriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool outlives a single test, and the node counts below assume it starts without
        // blocks.
        ASSERT_EQ(TickSubscription::releasePool(), Plinth::PE_OK);
        clock().resetTimeScales();
        clock().setTimeStep(kStep);
    }
    void TearDown() override { clock().resetTimeScales(); }

    static SimulationClock& clock() { return SimulationClock::instance(); }

    // Subscribes and connects a ticker of the given name.
    ConnectionHandle subscribe(const char* name, float period, bool scaled, bool repeat)
    {
        // Each ticker is allocated on its own because the connection keeps its address; tickers
        // stored directly in the vector would move when it grows.
        mTickers.push_back(std::make_unique<Ticker>(mLog, name));
        return mList.subscribeAndConnect(period, scaled, repeat, &Ticker::onTick, mTickers.back().get());
    }
    Ticker& ticker(size_t index) { return *mTickers[index]; }

    TickLog mLog;
    std::vector<std::unique_ptr<Ticker>> mTickers;
    // Declared last and so destroyed first, while the tickers and the log its connections lead to
    // still exist.
    TickSubscriptionList mList;
};

} // namespace

TEST_F(TickSubscriptionTest, PerFrameSubscriptionFiresOnEveryUpdateWithItsStep)
{
    const ConnectionHandle handle = subscribe("frame", 0.0f, true, true);
    mList.update(kStep);
    EXPECT_TRUE(mLog.empty()) << "joins the list only at the end of its first update";
    mList.update(kStep);
    mList.update(0.25f);
    EXPECT_EQ(mLog, (TickLog{{"frame", kStep}, {"frame", 0.25f}}));
    EXPECT_EQ(countListed(mList.getHead()), 1u);
}

TEST_F(TickSubscriptionTest, OneShotDelayFiresOnceAfterItsPeriodAndGoes)
{
    const ConnectionHandle handle = subscribe("delay", 0.3f, true, false);
    mList.update(kStep);
    int updates = 0;
    // Time starts to gather after the joining update, and 0.3 s at 1/60 s per step takes 18
    // updates. The limit of 30 ends the loop if the subscription never fires.
    while (mLog.empty() && updates < 30) {
        mList.update(kStep);
        ++updates;
    }
    EXPECT_EQ(updates, 18);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_NEAR(mLog[0].seconds, 0.3f, 0.0001f);
    EXPECT_EQ(mList.getHead(), nullptr);
    EXPECT_EQ(handle->getSource(), nullptr) << "the listener's connection outlives the subscription, detached";
    // A full block of free nodes means the fired subscription has gone back to the pool.
    EXPECT_EQ(countFreeNodes(), size_t(TickSubscription::kPoolBlockSize));
}

TEST_F(TickSubscriptionTest, UnscaledSubscriptionsGatherTimeAsIfUnslowed)
{
    clock().setTimeScale(0, 0.5f, 0.0f);
    clock().update();
    ASSERT_EQ(clock().getScaledTimeStep(), kStep * 0.5f);

    const ConnectionHandle scaled = subscribe("scaled", 10.0f, true, true);
    const ConnectionHandle unscaled = subscribe("unscaled", 10.0f, false, true);
    mList.update(clock().getScaledTimeStep());
    mList.update(clock().getScaledTimeStep());
    const TickSubscription* first = mList.getHead();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getNext(), nullptr);
    // The first update just lets both join, so one step has been gathered. At half speed the
    // scaled subscription holds half a step and the unscaled one a whole step, since its time is
    // multiplied back up.
    EXPECT_EQ(first->getAccumulated(), kStep * 0.5f);
    EXPECT_EQ(first->getNext()->getAccumulated(), kStep);
}

TEST_F(TickSubscriptionTest, FiresInListOrderOldestFirst)
{
    const ConnectionHandle a = subscribe("a", 0.0f, true, true);
    const ConnectionHandle b = subscribe("b", 0.0f, true, true);
    mList.update(kStep);
    // Subscribed between updates, c still waits for the end of the next one. That update logs a
    // and b, and the one after it logs a, b and c.
    const ConnectionHandle c = subscribe("c", 0.0f, true, true);
    mList.update(kStep);
    mList.update(kStep);
    EXPECT_EQ(mLog, (TickLog{{"a", kStep}, {"b", kStep}, {"a", kStep}, {"b", kStep}, {"c", kStep}}));
}

TEST_F(TickSubscriptionTest, SubscriptionStaysWhileItHasAnyConnection)
{
    ConnectionHandle handle = subscribe("held", 0.0f, true, true);
    mList.update(kStep);
    handle->suspend();
    mList.update(kStep);
    EXPECT_EQ(countListed(mList.getHead()), 1u) << "a suspended connection keeps it";
    EXPECT_TRUE(mLog.empty());

    // Dropping the handle does not shorten the list at once; the next update finds the
    // subscription without a connection and removes it.
    handle.reset();
    mList.update(kStep);
    EXPECT_EQ(mList.getHead(), nullptr);
}

TEST_F(TickSubscriptionTest, UnconnectedSubscriptionGoesAtItsFirstUpdate)
{
    mList.subscribe(1.0f, true, true);
    // The first update merges the subscription and does not examine it, so it is still listed. The
    // second one finds it unconnected.
    mList.update(kStep);
    EXPECT_NE(mList.getHead(), nullptr);
    mList.update(kStep);
    EXPECT_EQ(mList.getHead(), nullptr);
}

TEST_F(TickSubscriptionTest, SubscriptionMadeDuringAnUpdateWaitsForTheOutermostToEnd)
{
    const ConnectionHandle outer = subscribe("outer", 0.0f, true, true);
    mList.update(kStep);
    mLog.clear();
    ConnectionHandle late;
    int depth = 0;
    ticker(0).mAction = [&] {
        // The nested update fires this same ticker again, so without the guard the action would
        // recurse without end.
        if (++depth > 1)
            return;
        late = subscribe("late", 0.0f, true, true);
        mList.update(kStep);
        EXPECT_EQ(mList.getUpdateDepth(), 1);
        EXPECT_NE(mList.getPending(), nullptr) << "a nested update does not merge";
    };
    mList.update(kStep);
    // The nested update finds the outer subscription still holding the step it is firing with.
    EXPECT_EQ(mLog, (TickLog{{"outer", kStep}, {"outer", 2.0f * kStep}}));
    EXPECT_EQ(mList.getPending(), nullptr);
    EXPECT_EQ(countListed(mList.getHead()), 2u);
    // The late subscription joined at the very end and has gathered nothing, neither from the
    // nested update nor from the outer one.
    EXPECT_EQ(mList.getHead()->getNext()->getAccumulated(), 0.0f);
    EXPECT_EQ(mList.getUpdateDepth(), 0);
}

TEST_F(TickSubscriptionTest, NestedUpdateThatDropsTheNextSubscriptionLeavesTheOuterSafe)
{
    const ConnectionHandle first = subscribe("first", 0.0f, true, true);
    const ConnectionHandle once = subscribe("once", 0.0f, true, false);
    const ConnectionHandle last = subscribe("last", 0.0f, true, true);
    mList.update(kStep);
    bool nested = false;
    ticker(0).mAction = [&] {
        if (nested)
            return;
        nested = true;
        mList.update(kStep);
    };
    mList.update(kStep);
    // The first ticker fires and starts the nested update, which fires it again with two steps
    // gathered, then fires and removes the one-shot, then fires the last. The outer update had the
    // one-shot as its next stop and must go on to the last one, which has gathered a new step
    // since its nested firing.
    const TickLog expected{{"first", kStep}, {"first", 2.0f * kStep}, {"once", kStep}, {"last", kStep}, {"last", kStep}};
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(countListed(mList.getHead()), 2u);
}

TEST_F(TickSubscriptionTest, NestedUpdateKeepsTheOneShotAnOuterUpdateIsRaising)
{
    const ConnectionHandle once = subscribe("once", 0.0f, true, false);
    mList.update(kStep);
    bool nested = false;
    ticker(0).mAction = [&] {
        if (nested)
            return;
        nested = true;
        mList.update(kStep);
        // The nested update fires the one-shot a second time but must not remove it, because the
        // outer update is still inside its delivery. The removal happens once that delivery has
        // returned.
        EXPECT_NE(mList.getHead(), nullptr);
    };
    mList.update(kStep);
    EXPECT_EQ(mLog.size(), 2u);
    EXPECT_EQ(mList.getHead(), nullptr);
    EXPECT_EQ(countFreeNodes(), size_t(TickSubscription::kPoolBlockSize));
}

TEST_F(TickSubscriptionTest, AdvanceFiresWithinTheToleranceOfItsPeriod)
{
    struct Case {
        float period;
        bool scaled;
        float step;
        float inverseScale;
        bool fires;
    };
    constexpr Case kCases[] = {
        {0.1f, true, 0.09995f, 4.0f, true},   // 0.00005 short: within tolerance
        {0.1f, true, 0.0998f, 4.0f, false},   // 0.0002 short
        {0.1f, false, 0.025f, 4.0f, true},    // unscaled: the step times the inverse scale
        {0.1f, false, 0.02f, 4.0f, false},
        {0.0f, true, 0.0f, 1.0f, true},       // period 0 fires even on an empty step
    };
    for (const Case& test : kCases) {
        TickLog log;
        Ticker ticker(log, "t");
        // Built directly, without the list or the pool, so advance() can be tested on its own.
        TickSubscription subscription(test.period, test.scaled, true);
        const ConnectionHandle handle = subscription.getSource().connect(&Ticker::onTick, &ticker);
        EXPECT_EQ(subscription.advance(test.step, test.inverseScale), test.fires) << test.step;
        EXPECT_EQ(log.size(), test.fires ? 1u : 0u) << test.step;
        // Firing clears the gathered time, and falling short keeps it for the next step.
        EXPECT_EQ(subscription.getAccumulated() == 0.0f, test.fires) << test.step;
    }
}

TEST_F(TickSubscriptionTest, PoolGrowsInBlocksOfTwoHundredAndTakesBackNodes)
{
    {
        TickSubscriptionList list;
        for (int i = 0; i < 201; ++i)
            ASSERT_NE(list.subscribe(0.0f, true, true), nullptr);
        EXPECT_EQ(TickSubscription::getPool().countBlocks(), 2u);
        // The 201st subscription needs a second block: two blocks of 200 less 201 used leave 199.
        // Destroying the list returns the nodes but keeps both blocks.
        EXPECT_EQ(countFreeNodes(), 199u);
    }
    EXPECT_EQ(countFreeNodes(), 400u) << "a list gives its subscriptions back when it goes";
}

TEST_F(TickSubscriptionTest, ReservePoolAddsOneBlockOfTheAskedSize)
{
    EXPECT_EQ(TickSubscription::reservePool(5), Plinth::PE_OK);
    EXPECT_EQ(TickSubscription::getPool().countBlocks(), 1u);
    EXPECT_EQ(countFreeNodes(), 5u);
    // A negative size and a failed allocation give different results, and neither changes the
    // number of blocks.
    EXPECT_EQ(TickSubscription::reservePool(-1), Plinth::PE_INVALID_ARGUMENT);
    Plinth::Testing::FailingAllocations noMemory;
    EXPECT_EQ(TickSubscription::reservePool(5), Plinth::PE_OUT_OF_MEMORY);
    EXPECT_EQ(TickSubscription::getPool().countBlocks(), 1u);
}

TEST_F(TickSubscriptionTest, SubscribeWithoutMemoryReportsAndLeavesTheListAlone)
{
    mList.subscribe(0.0f, true, true);
    Plinth::Testing::CapturingSink sink;
    {
        Plinth::Testing::FailingAllocations noMemory;
        // The first subscription left free nodes in its block, which could serve the next one
        // without allocating. Releasing the pool forces a new block to be asked for. It also takes
        // away the first subscription, so the head is null below.
        TickSubscription::releasePool();
        EXPECT_EQ(mList.subscribe(0.0f, true, true), nullptr);
    }
    EXPECT_EQ(mList.getPending(), nullptr);
    EXPECT_EQ(mList.getHead(), nullptr);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
}

TEST_F(TickSubscriptionTest, ReleasingThePoolEmptiesEveryLiveList)
{
    // The two subscriptions cover both places a node can be in, the active list and the pending
    // one, and the second list shows that the release reaches beyond a single list.
    ConnectionHandle active = subscribe("active", 0.0f, true, true);
    mList.update(kStep);
    ConnectionHandle pending = subscribe("pending", 0.0f, true, true);
    TickSubscriptionList other;
    other.subscribe(0.5f, false, false);

    EXPECT_EQ(TickSubscription::releasePool(), Plinth::PE_OK);
    EXPECT_EQ(TickSubscription::getPool().countBlocks(), 0u);
    for (const TickSubscriptionList* list : {&mList, &other}) {
        EXPECT_EQ(list->getHead(), nullptr);
        EXPECT_EQ(list->getPending(), nullptr);
    }
    // The handles are still held, so the connections survive their subscriptions and have lost
    // their source.
    EXPECT_EQ(active->getSource(), nullptr);
    EXPECT_EQ(pending->getSource(), nullptr);

    // The lists and the handles stay usable; the pool builds itself again.
    mList.update(kStep);
    active.reset();
    pending.reset();
    const ConnectionHandle again = subscribe("again", 0.0f, true, true);
    mList.update(kStep);
    mList.update(kStep);
    EXPECT_EQ(mLog, (TickLog{{"again", kStep}}));
}

TEST_F(TickSubscriptionTest, ReleasingThePoolFromInsideAnUpdateIsRefused)
{
    const ConnectionHandle handle = subscribe("frame", 0.0f, true, true);
    mList.update(kStep);
    Plinth::Testing::CapturingSink sink;
    Plinth::PResult result = Plinth::PE_OK;
    // The request comes while the list is delivering from a pool node, which the release would
    // free under it. It is refused and reported, the subscription stays, and the same call
    // succeeds after the update.
    ticker(0).mAction = [&] { result = TickSubscription::releasePool(); };
    mList.update(kStep);
    EXPECT_EQ(result, Plinth::PE_RESOURCE_UNAVAILABLE);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(countListed(mList.getHead()), 1u);
    EXPECT_EQ(TickSubscription::releasePool(), Plinth::PE_OK);
}
