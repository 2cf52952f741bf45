/*
 * Checks when an input component tells the entity's logic that input was suspended, and when its
 * bindings hear their source. A logic class that counts the calls stands in for a game's own, and
 * plain listeners record the values raised. Each raise carries a different number, so the recorded
 * lists show exactly which raises got through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/ImmediateSource.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "game/input/InputComponent.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;

namespace {

int gInputSuspensions = 0;

class InputLosingLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(InputLosingLogic);

    void onInputSuspended() override { ++gInputSuspensions; }

    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(gInputLosingLogicClass,
                        Plinth::PCompiledClassDescriptor<InputLosingLogic, SimulationLogic>("InputLosingLogic"));
void InputLosingLogic::reflectRegister() {}

class InputComponentOnAnEntity : public Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<InputLosingLogic>()});
        // The count is global and outlives a fixture, so each test starts it again.
        gInputSuspensions = 0;
        mSimulation.mLogicClassDescName.set("InputLosingLogic");
        ASSERT_EQ(mEntity.addComponent(mSimulation), Plinth::PE_OK);
        ASSERT_EQ(mEntity.addComponent(mInput), Plinth::PE_OK);
        // Creates the logic from the class name set above, so the class has to be registered by
        // now.
        mSimulation.attachLogic(mCluster, &mQueue);
        ASSERT_NE(mSimulation.getLogic(), nullptr);
    }

    Plinth::PEntity mEntity;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    SimulationComponent mSimulation;
    InputComponent mInput;
};

TEST_F(InputComponentOnAnEntity, DeactivationTellsTheLogicAtOnceOrAtTheResumeWhenPaused)
{
    EXPECT_EQ(mInput.deactivateInput(), Plinth::PE_OK);
    EXPECT_EQ(gInputSuspensions, 1);

    // The flag alone is not the pause: pause() and resume() are called by hand after each change
    // of it.
    mInput.setPaused(true);
    mInput.pause();
    EXPECT_EQ(mInput.deactivateInput(), Plinth::PE_OK);
    EXPECT_EQ(gInputSuspensions, 1);
    mInput.setPaused(false);
    mInput.resume();
    EXPECT_EQ(gInputSuspensions, 2);

    // A new pause drops the wish made during the last one.
    mInput.setPaused(true);
    mInput.pause();
    EXPECT_EQ(mInput.deactivateInput(), Plinth::PE_OK);
    // This second pause() without a resume between is the new pause; the resume below finds no
    // wish left, and the count stays 2.
    mInput.pause();
    mInput.setPaused(false);
    mInput.resume();
    EXPECT_EQ(gInputSuspensions, 2);
}

struct Heard {
    void onValue(int value) { mValues.push_back(value); }
    std::vector<int> mValues;
};

// A layer's hold and a pause silence the same bindings: whichever comes first remembers which were
// live, and they wake when both have ended; a wish made meanwhile waits for that.
TEST_F(InputComponentOnAnEntity, ALayersHoldAndAPauseWakeOnlyTheLiveBindingsOnceBothEnd)
{
    Event::ImmediateSource<int> source;
    Heard live;
    Heard asleep;
    ASSERT_EQ(mInput.keepBinding(source.connect(&Heard::onValue, &live)), Plinth::PE_OK);
    Event::ConnectionHandle sleeping = source.connect(&Heard::onValue, &asleep);
    ASSERT_EQ(mInput.keepBinding(sleeping), Plinth::PE_OK);
    // Suspended before any hold or pause, so neither may wake it when it ends.
    sleeping->suspend();

    mInput.setHeldByLayer(true);
    source.raise(1);
    // A whole pause inside the hold: its end must not wake the bindings, so 2 goes unheard.
    mInput.pauseNow();
    mInput.resumeNow();
    source.raise(2);
    // Now the two overlap the other way: the hold ends first, and the pause still keeps 3 out.
    mInput.pauseNow();
    mInput.setHeldByLayer(false);
    source.raise(3);
    mInput.resumeNow();
    source.raise(4);
    EXPECT_EQ(live.mValues, (std::vector<int>{4}));
    EXPECT_TRUE(asleep.mValues.empty());

    // Activation while held waits for the layer to go.
    mInput.setHeldByLayer(true);
    mInput.activateInput();
    source.raise(5);
    mInput.setHeldByLayer(false);
    source.raise(6);
    EXPECT_EQ(live.mValues, (std::vector<int>{4, 6}));
    // Unlike the end of a hold or pause, activation also wakes the binding that was asleep before.
    EXPECT_EQ(asleep.mValues, (std::vector<int>{6}));
    // Neither holding nor pausing counts as a deactivation for the logic.
    EXPECT_EQ(gInputSuspensions, 0);
}

} // namespace
