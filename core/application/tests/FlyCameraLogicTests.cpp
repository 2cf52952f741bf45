/*
 * Drives the fly camera's logic in two ways: through simulated keys, the input map and the router,
 * and by calling its handlers directly with made-up events. The fixture builds an entity, its
 * components and a test application, and attach() adds the components before the logic
 * initialises, since that is when the logic looks for them and binds its actions. The results are
 * read from the logic, the camera, the controller and the application's active camera. The
 * expected numbers rest on a fixed step of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "application/FlyCameraLogic.h"
#include "application/tests/ApplicationTestSupport.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/ActivateableComponent.h"
#include "game/input/InputComponent.h"
#include "game/SimulationComponent.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::Game {
namespace {

using Plinth::PCameraPerspective;
using Plinth::PGameplay::PCameraControllerComponent;
using Vectormath::Scalar::Aos::Vector3;

// The time one handler call or frame stands for in the expected values: a speed of 600 a second
// gives 10 a step.
constexpr float kStep = 1.0f / 60.0f;

// Every fly camera action but the near clip's on a key of its own; "QZ_FLYCAM_FWDBACK" on W and S.
constexpr const char* kMappedActions[][2] = {
    {"QZ_FLYCAM_FWDBACK", "Key_W"},     {"QZ_FLYCAM_UPDOWN", "Key_R"},     {"QZ_FLYCAM_LR", "Key_D"},
    {"QZ_FLYCAM_PITCH", "Key_T"},       {"QZ_FLYCAM_YAW", "Key_Y"},        {"QZ_FLYCAM_FOV", "Key_U"},
    {"QZ_FLYCAM_INCR_SENS", "Key_I"},   {"QZ_FLYCAM_DECR_SENS", "Key_O"},  {"QZ_FLYCAM_CYC_TS_SENS", "Key_P"},
    {"QZ_FLYCAM_LOCK", "Key_L"},        {"QZ_FLYCAM_ENABLE", "Key_F"},
};

// Each call returns the same static object, so a new event overwrites the one before. That works
// because each event is used up by its handler before the next is made; two results must not be
// held at once.
const Input::DeviceEvent* event(float value)
{
    static Input::DeviceEvent storage;
    storage = {value, nullptr};
    return &storage;
}

// An entity with the fly camera's components, its input routed by the test world's service, in front
// of an application whose default camera is active.
class FlyCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        Plinth::PInputs::PInputMap* map = new (16) Plinth::PInputs::PInputMap();
        for (const auto& [action, keyName] : kMappedActions)
            ASSERT_EQ(map->addInputSource(action, Plinth::PInputs::PInputSourceKey(Plinth::Testing::key(keyName))),
                      Plinth::PE_OK);
        mInput.mService.setInputMap(map);
        // The keyboard counts for pad 0's user.
        mInput.joinPads({0, 1});
        // The component needs its router before attach(), because the logic makes its bindings
        // while it initialises.
        mInputComponent.setRouter(&mInput.router());
        mController.m_camera = &mCamera;
        mController.bindCamera(nullptr);
    }
    // The camera is a member of the fixture and not the controller's own, so the controller lets
    // go of it before the members are destroyed.
    void TearDown() override { mController.setCamera(nullptr); }

    // The entity gets its components, then its logic initialises.
    FlyCameraLogic* attach()
    {
        // The logic is created from this class name, which is also what makes the static_cast
        // below valid.
        mSimulation.mLogicClassDescName.set("FlyCameraLogic");
        // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that
        // return void. Callers check the returned pointer for null themselves.
        EXPECT_EQ(mEntity.addComponent(mSimulation), Plinth::PE_OK);
        EXPECT_EQ(mEntity.addComponent(mActivation), Plinth::PE_OK);
        EXPECT_EQ(mEntity.addComponent(mInputComponent), Plinth::PE_OK);
        EXPECT_EQ(mEntity.addComponent(mController), Plinth::PE_OK);
        mSimulation.attachLogic(mCluster, &mQueue);
        // Comes after all components are added: a logic that finds no input or controller
        // component at this point reports it and binds nothing.
        mSimulation.tryInitialise();
        return static_cast<FlyCameraLogic*>(mSimulation.getLogic());
    }
    // The camera's angle above the horizontal.
    float pitch() const
    {
        const Vector3 axis = Plinth::PWorldMatrix::expand(mCamera.getLocalToWorldMatrix()).getCol(2).getXYZ();
        // acos gives the angle between the camera's z axis and straight up, and taking off a
        // quarter turn measures it from the horizon. The camera looks along its negative z, so an
        // axis with y of -0.5 gives 2.094 - 1.571 = 0.524, a view 30 degrees upward.
        return std::acos(normalize(axis).getY()) - 1.5707964f;
    }

    // Members are destroyed in reverse order, so the input world, declared first, outlives the
    // input component that refers to its router.
    Input::Testing::InputTestWorld mInput;
    Application::Testing::TestApplication mApplication;
    PCameraPerspective mCamera;
    Plinth::PEntity mEntity;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    SimulationComponent mSimulation;
    ActivateableComponent mActivation;
    InputComponent mInputComponent;
    PCameraControllerComponent mController;
};

// Each case leaves out one of the two components the logic needs. Everything is local to the case,
// so one case's report or binding cannot count for the other.
TEST_F(FlyCamera, WithoutItsComponentsItReportsAndBindsNothing)
{
    struct Case {
        bool withInput;
        bool withController;
        const char* report;
    };
    const Case cases[] = {
        {false, true, "FlyCameraLogic was attached to an entity but no Input component was specified.\n"},
        {true, false, "FlyCameraLogic was attached to an entity but no PCameraControllerComponent was specified!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Plinth::Testing::CapturingSink sink;
        Plinth::PEntity entity;
        Plinth::PCluster cluster;
        SimulationComponent simulation;
        InputComponent input;
        PCameraControllerComponent controller;
        simulation.mLogicClassDescName.set("FlyCameraLogic");
        ASSERT_EQ(entity.addComponent(simulation), Plinth::PE_OK);
        input.setRouter(&mInput.router());
        if (c.withInput) {
            ASSERT_EQ(entity.addComponent(input), Plinth::PE_OK);
        }
        if (c.withController) {
            ASSERT_EQ(entity.addComponent(controller), Plinth::PE_OK);
        }
        simulation.attachLogic(cluster, &mQueue);
        simulation.tryInitialise();
        // The logic object exists even though it could not set itself up.
        ASSERT_NE(simulation.getLogic(), nullptr);
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].channel, 3);
        EXPECT_EQ(sink.m_lines[0].text, c.report);
        // This matters most in the second case, where the input component is present: nothing may
        // be bound before the controller has been found as well.
        EXPECT_EQ(mInput.router().getRecordCount(), 0u);
    }
}

TEST_F(FlyCamera, BindsEveryMappedActionInOrderAndKeepsTheEnableConnection)
{
    Plinth::Testing::CapturingSink sink;
    FlyCameraLogic* logic = attach();
    ASSERT_NE(logic, nullptr);
    // The near clip's action is not in the map: it alone is left out.
    std::vector<std::string> bound;
    for (uint32_t i = 0; i < mInput.router().getRecordCount(); ++i)
        bound.push_back(mInput.router().getRecord(i).getActionName());
    // The expected list keeps the order of kMappedActions, so changing the order in the table or
    // in the logic's bindings fails the comparison.
    std::vector<std::string> mapped;
    for (const auto& [action, keyName] : kMappedActions)
        mapped.push_back(action);
    EXPECT_EQ(bound, mapped);
    ASSERT_TRUE(logic->getEnableConnection());
    EXPECT_EQ(logic->getEnableConnection()->getReferenceCount(), 2);

    // The entity starts inactive: its bindings are silent but the enable action's.
    EXPECT_FALSE(mActivation.isActive());
    // If this binding were silenced with the others, an inactive fly camera could not be switched
    // on by its own key.
    EXPECT_FALSE(logic->getEnableConnection()->isSuspended());
    // The key stays down from here on, so the frame after activation sees it without a second
    // press.
    mInput.mDevices.pressKey("Key_W");
    mInput.frame();
    EXPECT_EQ(logic->getSmoothedForward(), 0.0f);

    // Active, held W drives the camera forward through the router: one smoothed step of 0.02.
    ASSERT_EQ(mActivation.activate(), Plinth::PE_OK);
    mInput.frame();
    EXPECT_FLOAT_EQ(logic->getSmoothedForward(), 0.02f);
    // One step moves the camera 30 * 0.02 / 60 = 0.01, and forward is the negative z direction.
    EXPECT_NEAR(mController.m_flyController.getPosition().getZ(), -30.0f * 0.02f * kStep, 1e-6f);
}

// Only pads 0 and 1 have users in this fixture, so pad 5 finds no owner. A missing number, a
// missing option and a null user list give none either.
TEST_F(FlyCamera, TheCameraPadIsTheUserOfThePadTheOptionNames)
{
    struct Case {
        std::vector<const char*> arguments;
        bool withUsers;
        // -1 stands for an expected null owner.
        int32_t ownerPad;
    };
    const Case cases[] = {
        {{"Harvo.exe", "-campad", "1"}, true, 1},
        {{"Harvo.exe", "-campad", "5"}, true, -1},
        {{"Harvo.exe", "-campad"}, true, -1},
        {{"Harvo.exe"}, true, -1},
        {{"Harvo.exe", "-campad", "1"}, false, -1},
    };
    for (const Case& c : cases) {
        const CommandLine options(int32_t(c.arguments.size()), c.arguments.data());
        Input::InputOwner* owner = FlyCameraLogic::findCameraPadOwner(options, c.withUsers ? &mInput.mUsers : nullptr);
        EXPECT_EQ(owner, c.ownerPad < 0 ? nullptr : mInput.userOfPad(c.ownerPad)) << c.arguments.size() << c.withUsers;
    }
}

TEST_F(FlyCamera, AnalogInputIsSmoothedAndFallsBackThreeTimesFaster)
{
    FlyCameraLogic* logic = attach();
    ASSERT_NE(logic, nullptr);
    // Called directly, the handler does not pass through the router, so it works although the
    // entity has not been activated.
    logic->onForward(event(1.0f));
    EXPECT_FLOAT_EQ(logic->getSmoothedForward(), 0.02f);
    logic->onForward(event(1.0f));
    EXPECT_FLOAT_EQ(logic->getSmoothedForward(), 0.0396f);
    logic->onForward(event(0.0f));
    EXPECT_FLOAT_EQ(logic->getSmoothedForward(), 0.0396f * 0.94f);
}

TEST_F(FlyCamera, PitchStaysWithinSeventyTwoDegreesOfTheHorizon)
{
    FlyCameraLogic* logic = attach();
    ASSERT_NE(logic, nullptr);
    logic->mMaxRotationSpeed = 400.0f;
    for (float direction : {1.0f, -1.0f}) {
        // The negative scale reverses the direction and the large one makes far bigger steps, so
        // the limit is approached from both sides and at very different speeds.
        for (float scale : {-0.5f, 30.0f}) {
            logic->mPitchScale = scale;
            for (int i = 0; i < 200; ++i) {
                logic->onPitch(event(direction));
                // Checked after every step, as a view that overshoots and then comes back would
                // pass a check at the end. The small margin allows for float rounding.
                ASSERT_LE(std::fabs(pitch()), FlyCameraLogic::kPitchLimit + 1e-3f) << direction << " " << scale;
            }
        }
    }
}

TEST_F(FlyCamera, LensSensitivityAndBlendStayInTheirRanges)
{
    FlyCameraLogic* logic = attach();
    ASSERT_NE(logic, nullptr);

    // The near clip falls to 0.5 and no further, and rises without limit.
    logic->mNearClipSpeed = 600.0f;
    logic->onNearClip(event(-1.0f));
    EXPECT_FLOAT_EQ(mCamera.m_nearPlane, 0.5f);
    logic->onNearClip(event(1.0f));
    logic->onNearClip(event(1.0f));
    // Two steps of 600 / 60 = 10 each on top of the lower limit give 20.5.
    EXPECT_FLOAT_EQ(mCamera.m_nearPlane, 0.5f + 2.0f * 600.0f * kStep);

    // The field of view stays between one degree and half a turn.
    logic->mFieldOfViewSpeed = 600.0f;
    // At this speed a single step reaches either end of the range, so each call tests one limit.
    logic->onFieldOfView(event(1.0f));
    EXPECT_FLOAT_EQ(mCamera.m_FOV, 3.1415927f);
    logic->onFieldOfView(event(-1.0f));
    EXPECT_FLOAT_EQ(mCamera.m_FOV, 3.1415927f / 180.0f);

    // Starting from 1, these counts are enough to reach 100 and then come all the way down to
    // 0.01, where the value has to stop exactly.
    for (int i = 0; i < 8; ++i)
        logic->onSensitivityUp(nullptr);
    EXPECT_FLOAT_EQ(logic->getSensitivity(), 100.0f);
    for (int i = 0; i < 16; ++i)
        logic->onSensitivityDown(nullptr);
    EXPECT_FLOAT_EQ(logic->getSensitivity(), 0.01f);

    std::vector<float> blends;
    for (int i = 0; i < 3; ++i) {
        logic->onCycleTimeScaleBlend(nullptr);
        blends.push_back(logic->getTimeScaleBlend());
    }
    // The blend goes round three values, and the third press brings back 0.5, from which the next
    // one leads to 1 again.
    EXPECT_EQ(blends, (std::vector<float>{1.0f, 0.0f, 0.5f}));
}

TEST_F(FlyCamera, LockedItOnlyCyclesTheBlendUnlocksAndSwitchesTheView)
{
    FlyCameraLogic* logic = attach();
    ASSERT_NE(logic, nullptr);
    logic->onToggleLock(nullptr);
    ASSERT_TRUE(logic->isLocked());
    logic->onForward(event(1.0f));
    logic->onSensitivityUp(nullptr);
    // Exact comparisons are right here, because the locked handlers must leave the starting values
    // untouched.
    EXPECT_EQ(logic->getSmoothedForward(), 0.0f);
    EXPECT_EQ(logic->getSensitivity(), 1.0f);
    logic->onCycleTimeScaleBlend(nullptr);
    EXPECT_EQ(logic->getTimeScaleBlend(), 1.0f);

    // Enabling makes the fly camera the application's view and unlocks; disabling gives it back.
    logic->onEnable(nullptr);
    EXPECT_TRUE(mActivation.isActive());
    EXPECT_EQ(mApplication.getActiveCamera(), &mCamera);
    EXPECT_FALSE(logic->isLocked());
    // The same action switches off again, so the view has to return to the application's default
    // camera and not stay on the fly camera.
    logic->onEnable(nullptr);
    EXPECT_FALSE(mActivation.isActive());
    EXPECT_EQ(mApplication.getActiveCamera(), &mApplication.getDefaultCamera());
}

} // namespace
} // namespace Vornak::Game
