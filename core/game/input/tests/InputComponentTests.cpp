#include <gtest/gtest.h>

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
        gInputSuspensions = 0;
        mSimulation.mLogicClassDescName.set("InputLosingLogic");
        ASSERT_EQ(mEntity.addComponent(mSimulation), Plinth::PE_OK);
        ASSERT_EQ(mEntity.addComponent(mInput), Plinth::PE_OK);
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
    mInput.pause();
    mInput.setPaused(false);
    mInput.resume();
    EXPECT_EQ(gInputSuspensions, 2);
}

} // namespace
