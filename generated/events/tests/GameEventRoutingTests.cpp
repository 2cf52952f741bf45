/*
 * Sends a BallHit through a small component tree, from a broadcast at the root through the pending
 * queue to two handlers on the child, and checks that the handlers do not share one event object.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/world/PCluster.h"
#include "events/GameEvents.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;
using Vornak::Game::Testing::CallLog;
using Plinth::PE_OK;

namespace {

// A handler that changes its copy of a game event changes neither the queued event nor what the
// next handler gets.
class BallHitListener {
public:
    explicit BallHitListener(CallLog& log) : mLog(&log) {}
    void onBallHit(dov::BallHit event)
    {
        mLog->push_back(event.bunt ? "bunt" : "swing");
        event.bunt = !event.bunt;
    }

private:
    CallLog* mLog;
};

class GameEventRoutingTest : public Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({});
    }

    SimulationComponent& makeComponent(SimulationComponent* parent = nullptr)
    {
        SimulationComponent& component = mComponents.emplace_back();
        component.attachLogic(mCluster, &mQueue);
        if (parent) {
            EXPECT_EQ(parent->addChild(component), PE_OK);
        }
        return component;
    }

    CallLog mLog;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    // A deque keeps references to its elements valid when emplace_back adds more, so the root
    // returned by makeComponent survives the making of the child.
    std::deque<SimulationComponent> mComponents;
};

TEST_F(GameEventRoutingTest, AGameEventIsSubscribedByItsNameAndEachHandlerGetsItsOwnCopy)
{
    SimulationComponent& root = makeComponent();
    SimulationComponent& child = makeComponent(&root);
    BallHitListener first(mLog);
    BallHitListener second(mLog);
    child.subscribe(&BallHitListener::onBallHit, &first);
    child.subscribe(&BallHitListener::onBallHit, &second);
    // Both handlers take the same event type, so they share one source.
    ASSERT_EQ(child.getRouter().getCount(), 1u);
    EXPECT_STREQ(child.getRouter().getName(0), "dov::BallHit");
    EXPECT_EQ(child.getRouter().getSource<dov::BallHit>(), child.getRouter().getSourceAt(0));

    root.broadcastEvent(dov::BallHit(true));
    mQueue.dispatchAll();
    // Each handler flips its own copy after logging. Were that copy shared, the second entry would
    // be "swing".
    EXPECT_EQ(mLog, (CallLog{"bunt", "bunt"}));
}

} // namespace
