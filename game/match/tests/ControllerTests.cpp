// The controllers' base: switched off at a play's end and a cinematic's start, and the smoothing
// of pointer movements.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "game/ActivateableComponent.h"
#include "game/SimulationComponent.h"
#include "game/match/Controller.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

class ControllerTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<Game::ActivateableComponent>(),
                           &Plinth::getClassDescriptorFor<Controller>()});
        mSimulation.mLogicClassDescName.set("Controller");
        ASSERT_EQ(mEntity.addComponent(mSimulation), Plinth::PE_OK);
        ASSERT_EQ(mEntity.addComponent(mActivateable), Plinth::PE_OK);
        mSimulation.attachLogic(mCluster, &mQueue);
        mSimulation.tryInitialise();
        mController = static_cast<Controller*>(mSimulation.getLogic());
        ASSERT_NE(mController, nullptr);
    }
    void TearDown() override
    {
        mController->release();
        mSimulation.release(mCluster);
        mActivateable.detachFromEntity();
        mSimulation.detachFromEntity();
        FrameworkTest::TearDown();
    }
    template <typename E>
    void post(const E& event)
    {
        mSimulation.broadcastEvent(event);
        mQueue.dispatchAll();
    }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Plinth::PEntity mEntity;
    Game::SimulationComponent mSimulation;
    Game::ActivateableComponent mActivateable;
    Controller* mController = nullptr;
};

TEST_F(ControllerTest, PlayEndAndCinematicStartSwitchTheEntityOff)
{
    ASSERT_EQ(mActivateable.activate(), Plinth::PE_OK);
    ASSERT_TRUE(mActivateable.isActive());
    post(PlayEnding());
    EXPECT_FALSE(mActivateable.isActive());

    // Switched on again for the next play, a cinematic in its middle switches it off at once.
    ASSERT_EQ(mActivateable.activate(), Plinth::PE_OK);
    ASSERT_TRUE(mActivateable.isActive());
    post(CinematicStarting(3, true));
    EXPECT_FALSE(mActivateable.isActive());
}

TEST_F(ControllerTest, PointerMovementsAreWeightedTowardsTheNewest)
{
    // Nothing until the ring is made.
    Vector2 smoothed = mController->smoothPointerDelta(5.0f, 5.0f, 50);
    EXPECT_FLOAT_EQ(smoothed.getX(), 0.0f);
    EXPECT_FLOAT_EQ(smoothed.getY(), 0.0f);

    mController->resetPointerHistory();
    // Sensitivity 50: a scale of 1^5 x 2. One movement of 21 among six: weight 6/6 of 21/6.
    smoothed = mController->smoothPointerDelta(21.0f, 42.0f, 50);
    EXPECT_FLOAT_EQ(smoothed.getX(), 21.0f * 6.0f / 21.0f * 2.0f);
    EXPECT_FLOAT_EQ(smoothed.getY(), -42.0f * 6.0f / 21.0f * 2.0f);
    // A second one becomes the newest; the first weighs 5/6 now.
    smoothed = mController->smoothPointerDelta(0.0f, 0.0f, 50);
    EXPECT_FLOAT_EQ(smoothed.getX(), 21.0f * 5.0f / 21.0f * 2.0f);

    // The sensitivity option's scale.
    struct Case {
        int32_t sensitivity;
        float scale;
    };
    for (const Case c : {Case{0, 2.0f * std::pow(0.5f, 5.0f)}, Case{100, 2.0f * std::pow(1.5f, 5.0f)}}) {
        mController->resetPointerHistory();
        for (int i = 0; i < 6; ++i)
            smoothed = mController->smoothPointerDelta(1.0f, 0.0f, c.sensitivity);
        EXPECT_FLOAT_EQ(smoothed.getX(), c.scale) << c.sensitivity;
    }
}

} // namespace
} // namespace Vornak::dov
