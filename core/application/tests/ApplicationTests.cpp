/*
 * Checks the studio application in one process, over an engine that a global test environment
 * starts before the first test runs. Plain tests cover construction, class registration, start-up
 * failure and name lookup. One fixture raises level-load events over a set of camera controllers;
 * the other moves test clocks, paces a frame and runs its steps through animate(). In the step
 * tests a logic class and a state machine defined here record how they are called, the logic
 * through file-level globals that SetUp resets. Those tests depend on order: worlds are
 * initialised first, then clusters are added, then frames are paced and run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "application/ApplicationAccess.h"
#include "application/ClassVocabulary.h"
#include "application/DeviceInputPlatform.h"
#include "application/FlyCameraLogic.h"
#include "application/StartupRecord.h"
#include "application/tests/ApplicationTestSupport.h"
#include "base/ClusterLoadingThread.h"
#include "base/SimulationClock.h"
#include "engine/animation/PAnimatableComponent.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/scene/PNameComponent.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/EngineTestHelpers.h"
#include "engine/testsupport/PhysicsInterfaceSupport.h"
#include "game/animation/BTNode.h"
#include "game/animation/StateMachine.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"

namespace Vornak::Application {
namespace {

using Plinth::PCameraPerspective;
using Plinth::PResult;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Plinth::PGameplay::PCameraControllerComponent;
using Testing::TestApplication;

// Initialising this global registers the environment before main() runs, so no custom main() is
// needed. GoogleTest takes ownership of the object, and nothing here deletes it. The pointer
// itself is never read, hence the attribute.
[[maybe_unused]] ::testing::Environment* const sEngine = ::testing::AddGlobalTestEnvironment(new Testing::StartedEngine);

TEST(ApplicationConstruction, StoresItselfAndItsLevelsAndStartsOnTheDefaultCamera)
{
    // The global pointer has to be null on entry, otherwise the check after the inner scope could
    // not tell that the destructor cleared it.
    EXPECT_EQ(getApplication(), nullptr);
    {
        TestApplication application("levels/start.lvl", nullptr);
        EXPECT_EQ(getApplication(), &application);
        EXPECT_TRUE(application.getStartLevel() == "levels/start.lvl");
        EXPECT_EQ(application.getLoadingLevel().getText(), nullptr);
        EXPECT_EQ(application.getActiveCamera(), &application.getDefaultCamera());
        EXPECT_FLOAT_EQ(application.getDefaultCamera().m_FOV, 0.7853982f);
        const float* colour = application.getClearColour();
        // Copying the four floats into a vector compares the values rather than the pointers. The
        // comparison is exact, with no float tolerance.
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.6f, 0.6f, 0.6f, 1.0f}));
        EXPECT_EQ(application.getTempFolder(), nullptr);
        EXPECT_FALSE(application.getAnimationUpdater().isDirty());
    }
    EXPECT_EQ(getApplication(), nullptr);
}

TEST(ApplicationReflection, ConfigureRegistersTheAbstractApplicationAndTheFlyCamera)
{
    const Plinth::PClassDescriptor* application = Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("Application");
    ASSERT_NE(application, nullptr);
    // Looking up by name and looking up by C++ type must give the same object; a second descriptor
    // under the same name would pass the null check but fail here.
    EXPECT_EQ(application, &Plinth::getClassDescriptorFor<Application>());
    // One descriptor of the name: the class with code is the studio layer's table class.
    EXPECT_EQ(application, ClassVocabulary::findTableDescriptor("Application"));
    EXPECT_EQ(application->getParent(), &Plinth::getClassDescriptorFor<Plinth::PFramework::PApplication>());

    const Plinth::PClassDescriptor* flyCamera = Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("FlyCameraLogic");
    // This is an ASSERT because the lines below dereference the pointer that was looked up.
    ASSERT_EQ(flyCamera, &Plinth::getClassDescriptorFor<Game::FlyCameraLogic>());
    EXPECT_EQ(flyCamera->getParent(), &Plinth::getClassDescriptorFor<Game::SimulationLogic>());
    std::vector<std::string> members;

    // The members are collected in list order, so the comparison that follows pins their order as
    // well as their names. Adding, removing or moving a reflected member of the fly camera means
    // changing the expected list.
    for (const Plinth::PClassMember* member :
         Plinth::PSimpleDoubleListRange<Plinth::PClassMember>(flyCamera->getDataMembers()))
        members.push_back(member->m_name);
    EXPECT_EQ(members, (std::vector<std::string>{"MAX_MOVE_UNITS_PER_SECOND", "MAX_ROTATION_DEGREES_PER_SECOND",
                                                 "FOV_RADIANS_PER_SECOND", "NEAR_CLIP_UNITS_PER_SECOND",
                                                 "PITCH_SCALE"}));
}

TEST(ApplicationReflection, AfterConfigureAndTheEngineStartEveryStudioClassIsRegisteredByNameWithItsKind)
{
    // The three kinds exclude each other: Concrete stands for a class with neither the abstract
    // flag nor the no-default-constructor flag.
    enum Kind { Abstract, Concrete, NoDefault };
    struct LayerClass {
        const char* name;
        Kind kind;
    };
    // By namespace: Vornak, Game, Animation, Gui, Graphics, Graphics::PostProcessing, Physics, Audio,
    // Application, Application::Network, dov, dov::BaseballCrowdStadium.
    const LayerClass classes[] = {
        {"ClusterFixupMarker", Abstract}, {"TimedParam", Abstract}, {"ClassDescriptorCollection", Concrete},
        {"Interval", Concrete}, {"RawDataBlock", Concrete}, {"TimedLinearFloatParam", Concrete},
        {"TimedSineFloatParam", Concrete}, {"BoolParam", NoDefault}, {"FloatParam", NoDefault},
        {"Point3Param", NoDefault}, {"Ray3Param", NoDefault}, {"TimedBoolParam", NoDefault},
        {"Vector3Param", NoDefault},

        {"PauseableComponent", Abstract}, {"SimulationLogic", Abstract}, {"World", Abstract},
        {"ActivateableComponent", Concrete}, {"AnimationComponent", Concrete}, {"AudibleComponent", Concrete},
        {"DbComponent", Concrete}, {"FlyCameraLogic", Concrete}, {"GuiComponent", Concrete},
        {"InputComponent", Concrete}, {"SimulationComponent", Concrete}, {"CharacterComponent", NoDefault},

        {"AnimatableTarget", Abstract}, {"BTNode", Abstract}, {"BlendTree", Abstract}, {"StateMachine", Abstract},
        {"BTBlendableClip", Concrete}, {"BTMaskNode", Concrete}, {"EventNetworkInstance", Concrete},
        {"SkeletalAnimationFixupMarker", Concrete}, {"TargetMask", Concrete}, {"TargetMaskInstance", Concrete},
        {"WeightedAdditiveBlenderController", Concrete}, {"BTAnimationNode", NoDefault},
        {"BTCrossfadeNode", NoDefault}, {"BTFSMNode", NoDefault}, {"BTIKNode", NoDefault},
        {"BTLinearBlendNode", NoDefault}, {"BTLocomotionBlendNode", NoDefault}, {"BTLookAtNode", NoDefault},
        {"BTMixNode", NoDefault}, {"BTRandNode", NoDefault}, {"BTSynchedCrossfadeNode", NoDefault},
        {"DefaultStateMachine", NoDefault}, {"GenericBlendTree", NoDefault}, {"SequencedStateMachine", NoDefault},
        {"SkeletalBlendTree", NoDefault},

        {"AnimationLibrary", Concrete}, {"AnimationStory", Concrete}, {"AnimationStoryEntry", Concrete},
        {"AnimationStoryInstanceSet", Concrete}, {"GuiDynamicMesh", Concrete}, {"Layout", Concrete},
        {"LayoutCollection", Concrete}, {"ShaderEffect", Concrete}, {"Animation", NoDefault},
        {"AnimationStoryInstance", NoDefault}, {"Font", NoDefault}, {"GuiDynamicMeshInstance", NoDefault},
        {"Imageset", NoDefault}, {"Scheme", NoDefault}, {"Window", NoDefault},

        {"UserRenderable", Abstract}, {"VfxEmitter", Abstract}, {"VfxRibbonTrailEmissionSemantic", Abstract},
        {"VfxRibbonTrailTesselationSemantic", Abstract}, {"VfxRibbonTrailUpdateSemantic", Abstract},
        {"Billboard", Concrete}, {"BillboardDynamicMesh", Concrete}, {"ColorMap", Concrete},
        {"ColorRgba", Concrete}, {"CompoundDynamicMesh", Concrete}, {"IndexedMaterialSet", Concrete},
        {"SphericalHarmonics", Concrete}, {"VfxEmitterInstance", Concrete},
        {"VfxEmitterInstanceParticles", Concrete}, {"VfxEmitterInstanceRibbonTrail", Concrete},
        {"VfxEmitterParticles", Concrete}, {"VfxEmitterRibbonTrail", Concrete}, {"VfxPool", Concrete},
        {"VfxRibbonTrail", Concrete}, {"VfxRibbonTrailDynamicMesh", Concrete},
        {"VfxRibbonTrailEmissionSemanticDefault", Concrete}, {"VfxRibbonTrailEmissionSemanticDual", Concrete},
        {"VfxRibbonTrailTesselationSemanticBeam", Concrete}, {"VfxRibbonTrailTesselationSemanticSlash", Concrete},
        {"VfxRibbonTrailUpdateSemanticFade", Concrete}, {"VfxTemplate", Concrete},
        {"BillboardDynamicMeshInstance", NoDefault}, {"CompoundDynamicMeshInstance", NoDefault},
        {"VfxInstance", NoDefault}, {"VfxRibbonTrailDynamicMeshInstance", NoDefault},

        {"ColorCorrection", Concrete}, {"ColorCorrectionBase", Concrete}, {"ColorCorrectionFXAA", Concrete},
        {"ColorCorrectionFXAABase", Concrete},

        {"CharacterController", NoDefault}, {"RigidBodyMetadata", NoDefault},

        {"AudioBank", NoDefault},

        {"Application", Abstract},

        {"SteamTUSData", Concrete},

        {"BaseballCrowdStadium", Concrete},

        {"Seat", Concrete},
    };
    // The clip record registers itself on its first use, as a blend tree's first walk makes it.
    ASSERT_NE(Plinth::getClassDescriptorFor<Animation::BTBlendableClip>().getFallbackObject(), nullptr);
    // Collects the names already seen, so that a row entered twice is reported instead of quietly
    // raising the apparent coverage.
    std::set<std::string> names;
    for (const LayerClass& layerClass : classes) {
        SCOPED_TRACE(layerClass.name);
        EXPECT_TRUE(names.insert(layerClass.name).second) << "listed twice";
        const Plinth::PClassDescriptor* descriptor =
            Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(layerClass.name);
        // A missing class ends the whole test here, because the checks below need the descriptor.
        // The scoped trace tells which name it was.
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->hasFlags(Plinth::PClassDescriptor::Registered));
        // The type lookup is a second way to reach a class by name, and it must lead to the same
        // descriptor as the namespace does.
        EXPECT_EQ(Plinth::PType::findType(layerClass.name), descriptor);
        const uint32_t flags = descriptor->getFlags();
        // Both flags are compared as booleans in both directions, so an unwanted flag fails just
        // as a missing one does. For "Font", listed as NoDefault, the abstract bit must be clear
        // and the other set; for "Layout", listed as Concrete, both must be clear.
        EXPECT_EQ((flags & Plinth::PClassDescriptor::Abstract) != 0, layerClass.kind == Abstract);
        EXPECT_EQ((flags & Plinth::PClassDescriptor::NoDefaultConstructor) != 0, layerClass.kind == NoDefault);
    }
    // Pins the number of distinct rows, so a row dropped from the table by accident is noticed
    // even though every remaining row still passes.
    EXPECT_EQ(names.size(), 106u);
}

TEST(DeviceInputPlatform, CapturingSetsTheWindowsCursorClipAndWithoutAWindowNothingCentres)
{
    DeviceInputPlatform platform;
    Plinth::PFramework::PWindowState& window = Plinth::PFramework::getWindowState();
    // The window state is shared by the whole process, so the handle is kept here and put back
    // before the test ends.
    void* const savedWindow = window.m_window;
    window.m_window = nullptr;
    platform.setCursorCaptured(true);
    // The clip flag follows the capture request even while the window handle is null; only
    // centring needs a window, and it reports false without one.
    EXPECT_EQ(window.m_cursorClipped, 1);
    EXPECT_FALSE(platform.centreCursor());
    platform.setCursorCaptured(false);
    EXPECT_EQ(window.m_cursorClipped, 0);
    window.m_window = savedWindow;
    // No pad devices in the test process: every slot reads as empty, and responses go nowhere.
    EXPECT_FALSE(platform.hasPadDevice(0));
    EXPECT_FALSE(platform.isPadConnected(0));
    // Nothing is asserted about this call: the test only needs it to return normally for a slot
    // that has no device.
    platform.setPadInputResponse(0, Input::PadInput::LeftTrigger, 0.2f, 0.0f, 1.0f);
}

TEST(ApplicationLevels, TheStartLevelIsRequestedWithItsLoadingLevelUnlessSkipped)
{
    TestApplication application("harvo/media/FrontEnd.plv.qz", "harvo/media/SplashScreen.plv.qz");
    // Passing true skips the start level, and then the loading level is not requested either: both
    // pending names stay null.
    application.loadStartLevel(true);
    EXPECT_EQ(application.getGameWorld().getPendingLevel(), nullptr);
    EXPECT_EQ(application.getGameWorld().getPendingLoadingScreen(), nullptr);

    // Replaces only the start level. The loading level given to the constructor stays, which is
    // why the last check still expects the splash screen.
    ASSERT_EQ(application.setStartLevel("harvo/media/LockerRoom.plv.qz"), Plinth::PE_OK);
    application.loadStartLevel(false);
    EXPECT_STREQ(application.getGameWorld().getPendingLevel(), "harvo/media/LockerRoom.plv.qz");
    EXPECT_STREQ(application.getGameWorld().getPendingLoadingScreen(), "harvo/media/SplashScreen.plv.qz");
}

// Camera controllers of a loaded level in the application's entity world, in instance order.
class ApplicationCameras : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world's slots have to be initialised before a cluster is added at the end of this
        // method.
        ASSERT_EQ(mApplication.getWorld().initialiseSlots(), Plinth::PE_OK);
        // The cluster answers the objects' base parts.
        auto* controllers = static_cast<PCameraControllerComponent*>(static_cast<Plinth::PBase*>(
            mCluster.create(3, Plinth::getClassDescriptorFor<PCameraControllerComponent>())));
        ASSERT_NE(controllers, nullptr);
        // The three controllers were created by one call and are used as an array, so index order
        // here is the instance order in which the application meets them.
        mControllers = controllers;
        // The first is no main camera; the second and third are.
        mControllers[0].m_camera = &mCameras[0];
        // Two main cameras are set up on purpose. With only one, the test could not tell "the
        // first main camera" from "any main camera"; here the expected winner is index 1, not 0
        // and not 2.
        mControllers[1].m_camera = &mCameras[1];
        mControllers[1].m_isMainCamera = true;
        mControllers[2].m_camera = &mCameras[2];
        mControllers[2].m_isMainCamera = true;
        // The cluster joins the world only after its controllers are filled in, so the world never
        // holds a half-prepared controller.
        mApplication.getWorld().addCluster(mCluster);
    }
    void TearDown() override
    {
        // The controllers were bound to cameras owned by this fixture, so they let go of them
        // here, while cameras, cluster and application are all still alive.
        for (uint32_t i = 0; i < 3; ++i)
            mControllers[i].setCamera(nullptr);
    }

    // Stands in for the game world's level loading: true announces a loaded level, false the
    // loading screen. The application reacts through the same source, so no level file is needed.
    void raiseLoadState(bool loaded) { mApplication.getGameWorld().getLevelLoadedSource().raise(loaded); }

    // Members are destroyed in reverse order, so the cameras, declared first, outlive both the
    // application that may have one active and the cluster whose controllers point to them.
    PCameraPerspective mCameras[3];
    TestApplication mApplication;
    Plinth::PCluster mCluster;
    PCameraControllerComponent* mControllers = nullptr;
};

TEST_F(ApplicationCameras, ALoadedLevelsFirstMainCameraTakesOverOnlyFromTheDefaultCamera)
{
    raiseLoadState(true);
    // Camera 0 comes first but is not a main camera, and camera 2 is a main camera but comes
    // later, so the choice falls on camera 1.
    EXPECT_EQ(mApplication.getActiveCamera(), &mCameras[1]);
    // The renderer keeps a pointer to the view record inside the camera, so it has to be switched
    // together with the active camera; checking only one of them would miss a half-done switch.
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mCameras[1].getViewRecord());
    EXPECT_TRUE(mApplication.getAnimationUpdater().isDirty());
    // Every controller took control of its camera.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mControllers[i].getBoundCamera(), &mCameras[i]) << i;

    // Another level load while a level camera is active changes nothing.
    mApplication.setActiveCamera(&mCameras[0]);
    raiseLoadState(true);
    EXPECT_EQ(mApplication.getActiveCamera(), &mCameras[0]);

    // The loading screen always brings the default camera back.
    raiseLoadState(false);
    EXPECT_EQ(mApplication.getActiveCamera(), &mApplication.getDefaultCamera());
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mApplication.getDefaultCamera().getViewRecord());
}

TEST_F(ApplicationCameras, SettingNoCameraReturnsToTheDefaultCamera)
{
    // A level camera is made active first, so that the return to the default camera is a real
    // change and not the state the application started in.
    mApplication.setActiveCamera(&mCameras[2]);
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mCameras[2].getViewRecord());
    mApplication.setActiveCamera(nullptr);
    EXPECT_EQ(mApplication.getActiveCamera(), &mApplication.getDefaultCamera());
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mApplication.getDefaultCamera().getViewRecord());
}

// What the logics of the step tests saw: each hook with the physics ticks done by then, and the
// heights of a falling ball's node and of its Bullet body when there is a ball.
std::vector<std::pair<std::string, uint32_t>> gStepHooks;
// Borrowed from the fixture's game world and set in SetUp. It has to be set before any hook runs,
// since record() uses it without a null check.
const Physics::PhysicsWorldHook* gStepPhysics = nullptr;
struct BallSeen {
    float node;
    float body;
};
std::vector<BallSeen> gBallSeen;
// Null when a test has no ball, and then record() adds nothing to gBallSeen. When it is set before
// the first step, entry i of gBallSeen belongs to entry i of gStepHooks.
const Plinth::PPhysics::PPhysicsRigidBody* gBall = nullptr;

// The simulation component creates the logic from its class name, so a test cannot hand it an
// object to write to. That is why the hooks store what they see in globals.
class StepLogic : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(StepLogic);
    void preStep() override { record("pre"); }
    void postStep() override { record("post"); }
    static void reflectRegister();

private:
    static void record(const char* hook)
    {
        // The tick count is read at the moment of the hook, so comparing two entries tells whether
        // physics ran between them.
        gStepHooks.emplace_back(hook, gStepPhysics->getTickCount());
        if (gBall)
            gBallSeen.push_back({gBall->m_targetNode->getLocalMatrix().toMatrix4().getTranslation().getY(),
                                 gBall->getBulletTransform().getTranslation().getY()});
    }
};

// The string is what ties the component to this class: addStepLogic() puts the same "StepLogic"
// into the component's logic class name.
PLINTH_CLASS_DESCRIPTOR(gStepLogicClass, Plinth::PCompiledClassDescriptor<StepLogic, Game::SimulationLogic>("StepLogic"));
// Empty because the class has no members to reflect, but the reflection macros need the
// definition.
void StepLogic::reflectRegister() {}

// The application's steps over a started world, on clocks the test moves.
class ApplicationSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The physics interface has to be running before the game world is initialised below,
        // because that is where the physics world comes from.
        ASSERT_EQ(Plinth::Testing::startPhysicsInterface(), Plinth::PE_OK);
        Plinth::getClassDescriptorFor<StepLogic>().registerClass();
        // The engine was already started when StepLogic joined the registered classes, so the
        // hierarchy numbers are computed again to give the new class its place under
        // SimulationLogic.
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
        ASSERT_EQ(mApplication.getWorld().initialiseSlots(), Plinth::PE_OK);
        ASSERT_EQ(mApplication.getGameWorld().initialise({}), Plinth::PE_OK);
        // The game's sub-step, so that a step of the simulation is four of the physics.
        mApplication.getGameWorld().getPhysicsWorld()->m_SubTimeStep = 1.0f / 240.0f;
        // Set only after the game world has been initialised, and the records are cleared next to
        // it, so no entry from an earlier test is counted in this one.
        gStepPhysics = &mApplication.getGameWorld().getPhysicsHook();
        gStepHooks.clear();
        gBallSeen.clear();
        gBall = nullptr;
    }
    void TearDown() override
    {
        // The ball was a local of the test body and is already destroyed by now, so the pointer is
        // dropped before anything else is shut down.
        gBall = nullptr;
        // The loading thread stops before the game world is terminated, and the physics interface
        // goes last, the reverse of SetUp.
        ClusterLoadingThread::instance().shutdown();
        EXPECT_EQ(mApplication.getGameWorld().terminate(), Plinth::PE_OK);
        Plinth::Testing::stopPhysicsInterface();
    }

    // The next frame runs as many steps as this much real time asks for.
    void frameOf(double steps)
    {
        // Moves the test clock by a number of steps in whole microseconds; the fraction is cut
        // off. With a step of 1/60 s, frameOf(1.5) adds 1.5 / 60 * 1000000 = 25000.
        mClocks.mMicroseconds += uint64_t(steps * SimulationClock::instance().getTimeStep() * 1e6);
        // pace() turns the time that has passed into the number of steps for the frame, which
        // runSteps() then reads. After start(), 1.5 steps of time give two steps, as the tests
        // assert.
        mApplication.getFrameDriver().pace();
    }
    PResult runSteps()
    {
        FrameDriver& driver = mApplication.getFrameDriver();
        for (uint32_t step = 0; step < driver.getStepsThisFrame(); ++step) {
            // The index has to be set before animate(), because the last step of a frame is
            // treated differently: its physics is not waited for within the steps.
            driver.setStepIndex(step);
            // The first failing step ends the frame and its result goes back to the test, so later
            // steps do not run on a broken state.
            if (const PResult result = mApplication.animate(); result != Plinth::PE_OK)
                return result;
        }
        return Plinth::PE_OK;
    }

    // An entity whose simulation component runs StepLogic, adopted by the game world.
    Game::SimulationComponent& addStepLogic()
    {
        auto& entity = *static_cast<Plinth::PEntity*>(
            static_cast<Plinth::PBase*>(mCluster.create(1, Plinth::getClassDescriptorFor<Plinth::PEntity>())));
        auto& simulation = *static_cast<Game::SimulationComponent*>(static_cast<Plinth::PBase*>(
            mCluster.create(1, Plinth::getClassDescriptorFor<Game::SimulationComponent>())));
        // The class name has to be in place before the game world adopts the cluster, as adoption
        // is the point after which the component has its logic.
        simulation.mLogicClassDescName.set("StepLogic");
        EXPECT_EQ(entity.addComponent(simulation), Plinth::PE_OK);
        // The entity and its component are joined first, then the cluster enters the entity world,
        // and only then does the game world adopt it. The component is still inactive when it is
        // returned.
        mApplication.getWorld().addCluster(mCluster);
        EXPECT_EQ(mApplication.getGameWorld().adoptCluster(mCluster, mCluster), Plinth::PE_OK);
        return simulation;
    }

    // Declared first so that the test clocks are there before the application is built and remain
    // until it is gone.
    Testing::TestClocks mClocks;
    TestApplication mApplication;
    Plinth::PCluster mCluster;
};

TEST_F(ApplicationSteps, EveryStepButTheLastWaitsForItsOwnPhysicsBetweenTheLogicsHooks)
{
    Game::SimulationComponent& simulation = addStepLogic();
    // Without this check a component that never got its logic would also leave the hook list
    // empty, and the next expectation would pass for the wrong reason.
    ASSERT_NE(simulation.getLogic(), nullptr);
    // An inactive component's logic is left out.
    ASSERT_EQ(runSteps(), Plinth::PE_OK);
    EXPECT_TRUE(gStepHooks.empty());

    simulation.activateSimulation();
    mApplication.getFrameDriver().start();
    // One and a half steps of real time make a frame of two steps, the smallest frame that has
    // both a step that waits for its physics and a last step that does not.
    frameOf(1.5);
    ASSERT_EQ(mApplication.getFrameDriver().getStepsThisFrame(), 2u);
    ASSERT_EQ(runSteps(), Plinth::PE_OK);
    // Two steps with two hooks each: entries 0 and 1 are the first step's pre and post, entries 2
    // and 3 the second step's.
    ASSERT_EQ(gStepHooks.size(), 4u);
    // The first step's physics ran between its hooks; the last step's is the frame's, started
    // after the steps.
    EXPECT_EQ(gStepHooks[0].first, "pre");
    // With a sub-step of 1/240 s and a step of 1/60 s, the first step runs its physics before its
    // post hook. Only growth is asserted, so the test does not depend on the exact count.
    EXPECT_GT(gStepHooks[1].second, gStepHooks[0].second);
    EXPECT_EQ(gStepHooks[1].first, "post");
    // Equal counts show that no physics ran between the first step's post hook and the second
    // step's pre hook, nor, in the next check, within the second step.
    EXPECT_EQ(gStepHooks[2].second, gStepHooks[1].second);
    EXPECT_EQ(gStepHooks[3].second, gStepHooks[2].second);

    // A paused component's logic is left out.
    gStepHooks.clear();
    simulation.setPaused(true);
    // No new frame is paced, so the driver still reports two steps. The empty list therefore comes
    // from the pause and not from a frame without steps.
    ASSERT_EQ(runSteps(), Plinth::PE_OK);
    EXPECT_TRUE(gStepHooks.empty());
}

TEST_F(ApplicationSteps, PhysicsMovesTheNodesItDrivesWhenTheMainThreadWaitsForItsStep)
{
    using namespace Plinth::PPhysics;
    PPhysicsSphere shape;
    shape.m_radius = 0.5f;
    PPhysicsMaterial material;
    PPhysicsRigidBody ball;
    ball.m_shapes.resize(1);
    ball.m_shapes[0] = &shape;
    ball.m_material = &material;
    ball.m_mass = 1.0f;
    // The body starts at the same height of 10 as the node placed below, so the two already agree
    // when the first pre hook compares them.
    ball.m_initialPosition = Vector3(0.0f, 10.0f, 0.0f);
    ball.setRigidBodyType(PE_RIGIDBODYTYPE_DYNAMIC);
    Plinth::PScene::PNode node;
    Matrix4 placed = Matrix4::identity();
    placed.setTranslation(Vector3(0.0f, 10.0f, 0.0f));
    node.setMatricesForWorldMatrix(Plinth::PMatrix4(placed));
    ball.setTargetNode(&node, nullptr);
    PPhysicsModel model;
    model.addRigidBody(ball);
    PPhysicsWorld& physics = *mApplication.getGameWorld().getPhysicsWorld();
    ASSERT_EQ(physics.addRigidBody(model), Plinth::PE_OK);
    // Set before the first step runs, so that each hook of the frame also records the two heights.
    gBall = &ball;
    addStepLogic().activateSimulation();
    mApplication.getFrameDriver().start();
    frameOf(1.5);
    ASSERT_EQ(mApplication.getFrameDriver().getStepsThisFrame(), 2u);
    ASSERT_EQ(runSteps(), Plinth::PE_OK);

    // Every hook of the frame finds the node where the body is: the first step's physics moved it
    // when the step was waited for, before the post-step hooks.
    ASSERT_EQ(gBallSeen.size(), 4u);
    // Entry 1 is the first step's post hook. The body must have fallen by then, or the equal
    // heights in the loop below would prove nothing.
    EXPECT_LT(gBallSeen[1].body, 10.0f);
    for (const BallSeen& seen : gBallSeen)
        EXPECT_FLOAT_EQ(seen.node, seen.body);
    // The frame's last step overlaps rendering: finished but not yet waited for by the frame, it
    // has left the node alone.
    ASSERT_EQ(mApplication.startPhysicsStep(SimulationClock::instance().getScaledTimeStep()), Plinth::PE_OK);
    // Pausing the scheduling thread lets the started step finish, so the body can be read here
    // without racing the simulation.
    ASSERT_EQ(mApplication.getGameWorld().getSchedulingThread().pause(), Plinth::PE_OK);
    EXPECT_LT(ball.getBulletTransform().getTranslation().getY(), gBallSeen[3].body);
    // An exact comparison, since the node must not have been written at all, while the body has
    // already fallen below its last recorded height.
    EXPECT_EQ(node.getLocalMatrix().toMatrix4().getTranslation().getY(), gBallSeen[3].node);

    // The next frame's update waits for it and moves the node before any logic runs.
    frameOf(1.0);
    // Time left over from the earlier frame of one and a half steps may count towards this one, so
    // only a minimum is asserted.
    ASSERT_GE(mApplication.getFrameDriver().getStepsThisFrame(), 1u);
    ASSERT_EQ(runSteps(), Plinth::PE_OK);
    // Entry 4 is the new frame's first pre hook. The node is lower than at entry 3 although no
    // step of this frame has run yet, so the move came from waiting for the overlapped step.
    EXPECT_LT(gBallSeen[4].node, gBallSeen[3].node);
    EXPECT_FLOAT_EQ(gBallSeen[4].node, gBallSeen[4].body);
    // The model, the body, its shape and the node are locals, so the physics world must let go of
    // them before this scope ends.
    physics.removeModel(model);
}

TEST_F(ApplicationSteps, EachStepPlacesEveryNodeAndTheNodesThatFollowACamera)
{
    // More nodes than one job takes, each a child of the one before.
    constexpr uint32_t kNodes = 250;
    // One node more than the chain needs: the extra node has no parent and no world matrix, and is
    // the one that follows the camera.
    auto* nodes = static_cast<Plinth::PScene::PNode*>(static_cast<Plinth::PBase*>(
        mCluster.create(kNodes + 1, Plinth::getClassDescriptorFor<Plinth::PScene::PNode>())));
    auto* matrices = static_cast<Plinth::PWorldMatrix*>(static_cast<Plinth::PBase*>(
        mCluster.create(kNodes, Plinth::getClassDescriptorFor<Plinth::PWorldMatrix>())));
    for (uint32_t i = 0; i < kNodes; ++i) {
        // Each node sits one unit along X from its parent, so node i must end up at world X = i +
        // 1: node 0 at 1, node 249 at 250. A node placed before its parent would come out with a
        // wrong sum.
        nodes[i].setLocalMatrix(Plinth::PMatrix4(Matrix4::identity().setTranslation(Vector3(1.0f, 0.0f, 0.0f))));
        nodes[i].setLocalToWorldMatrix(&matrices[i]);
        if (i > 0) {
            ASSERT_EQ(nodes[i - 1].addChild(nodes[i]), Plinth::PE_OK);
        }
    }
    // The last node rides with the camera.
    PCameraPerspective camera;
    auto& controller = *static_cast<PCameraControllerComponent*>(static_cast<Plinth::PBase*>(
        mCluster.create(1, Plinth::getClassDescriptorFor<PCameraControllerComponent>())));
    controller.m_camera = &camera;
    controller.m_nodeToUpdate = &nodes[kNodes];
    controller.bindCamera(nullptr);
    controller.setPosition(Vector3(3.0f, 4.0f, 5.0f));
    mApplication.getWorld().addCluster(mCluster);

    // No frame is paced before this, so the test counts on the driver reporting at least one step
    // by itself.
    ASSERT_EQ(runSteps(), Plinth::PE_OK);
    for (uint32_t i = 0; i < kNodes; ++i)
        EXPECT_FLOAT_EQ(matrices[i].getMatrix4().getTranslation().getX(), float(i + 1)) << i;
    // The riding node has no parent, so its local translation can be compared directly with the
    // position given to the controller.
    const Vector3 riding = nodes[kNodes].getLocalMatrix().toMatrix4().getTranslation();
    EXPECT_FLOAT_EQ(riding.getX(), 3.0f);
    EXPECT_FLOAT_EQ(riding.getY(), 4.0f);
    EXPECT_FLOAT_EQ(riding.getZ(), 5.0f);
    // The camera is a local and dies before the fixture's cluster, so the controller has to
    // release it here.
    controller.setCamera(nullptr);
}

// Keeps the steps the animation updater gives it.
class StepMachine : public Animation::StateMachine {
public:
    using StateMachine::StateMachine;
    // The matrix is ignored; a test decides through mReady whether the machine counts as seen.
    bool isReady(const Matrix4&) override { return mReady; }
    void update(float dt, Animation::StateMachineScheduler&) override { mSteps.push_back(dt); }
    // There is no animation network behind this machine, so null is returned and only the calls to
    // update() matter.
    Plinth::PAnimation::PAnimationNetworkInstance* getAnimationInterface() override { return nullptr; }
    bool mReady = true;
    // One entry for each update() call, so both the number of calls and the time handed to each
    // can be checked.
    std::vector<float> mSteps;
};

// The machine's constructor takes arguments, so its descriptor is of the kind without a default
// constructor. The tests therefore take raw space from the cluster and construct in place.
Plinth::PCompiledClassDescriptor<StepMachine, Animation::StateMachine, Plinth::PClassDescriptorWithoutDefaultConstructor>
    gStepMachineClass("ApplicationStepMachine");

TEST_F(ApplicationSteps, EachStepGathersTheWorldsStateMachinesWhenDirtyAndAdvancesTheDeterministicOnes)
{
    Animation::AnimationUpdater& updater = mApplication.getAnimationUpdater();
    StepMachine* machines[2];
    for (bool deterministic : {true, false}) {
        void* place = mCluster.allocateObject(gStepMachineClass, 2);
        ASSERT_NE(place, nullptr);
        // Slot 0 gets the deterministic machine and slot 1 the other. The cluster provides the
        // memory, so there is no delete for these objects.
        machines[deterministic ? 0 : 1] = new (place) StepMachine(deterministic, &updater);
    }
    mApplication.getWorld().addCluster(mCluster);
    ASSERT_TRUE(updater.isDirty());

    mApplication.getFrameDriver().start();
    frameOf(1.5);
    ASSERT_EQ(mApplication.getFrameDriver().getStepsThisFrame(), 2u);
    ASSERT_EQ(runSteps(), Plinth::PE_OK);
    EXPECT_FALSE(updater.isDirty());
    EXPECT_EQ(updater.getStateMachines().getTotal(), 2u);
    const float step = SimulationClock::instance().getScaledTimeStep();
    // The deterministic machine is advanced within every step, so it has two entries of one step
    // each and not a single entry of the sum.
    EXPECT_EQ(machines[0]->mSteps, (std::vector<float>{step, step}));
    // The other waits for the frame's pass, which hands it both steps at once.
    EXPECT_TRUE(machines[1]->mSteps.empty());
    // Time for the other machine adds up over the steps until the frame's pass uses it.
    EXPECT_FLOAT_EQ(updater.getPendingTime(), 2 * step);
    ASSERT_EQ(mApplication.framePass(), Plinth::PE_OK);
    // Exact equality works here because adding a float to itself gives exactly twice its value,
    // with no rounding.
    EXPECT_EQ(machines[1]->mSteps, (std::vector<float>{2 * step}));

    // A machine that came after the steps is gathered by the frame's pass, seen or not.
    void* place = mCluster.allocateObject(gStepMachineClass, 2);
    ASSERT_NE(place, nullptr);
    auto* late = new (place) StepMachine(false, &updater);
    late->mReady = false;
    // The earlier pass used up the pending time and no step has run since, so the late machine
    // gets an update of 0. It gets that one even though mReady is false, because it has just been
    // gathered.
    ASSERT_EQ(mApplication.framePass(), Plinth::PE_OK);
    EXPECT_FALSE(updater.isDirty());
    EXPECT_EQ(late->mSteps, (std::vector<float>{0.0f}));
    // Once gathered, an unseen machine waits.
    ASSERT_EQ(mApplication.framePass(), Plinth::PE_OK);
    EXPECT_EQ(late->mSteps.size(), 1u);
}

// The game's slow motion eases one update of the clock at a time. A frame moves it once at its
// start; the later steps of a fixed-step frame move it as frames of their own do, so that four
// steps a frame ease it as four frames of one step would.
TEST_F(ApplicationSteps, EachStepOfAFixedStepFrameMovesTheTimeScaleAsAFrameOfItsOwn)
{
    // The clock is a process-wide instance, so each case resets its scales before starting and the
    // test resets them again at the end.
    SimulationClock& clock = SimulationClock::instance();
    FrameDriver& driver = mApplication.getFrameDriver();
    struct Case {
        bool fixedStep;
        double realSteps;
        uint32_t stepsPerFrame;
        uint32_t clockUpdates;
    };
    // In the fixed-step case, one update at the frame's start and one for each of the three later
    // steps make four. In the real-time case the frame has two steps, but the clock moves only
    // once.
    for (const Case& c : {Case{true, 1.0, 4, 4}, Case{false, 1.5, 1, 1}}) {
        SCOPED_TRACE(c.fixedStep ? "fixed step" : "real time");
        clock.resetTimeScales();
        clock.setTimeScale(0, 0.5f, 0.5f);
        // A separate clock given the same easing and updated by hand serves as the expected value,
        // so the test does not repeat the easing formula.
        SimulationClock frames;
        frames.setTimeScale(0, 0.5f, 0.5f);
        for (uint32_t update = 0; update < c.clockUpdates; ++update)
            frames.update();
        driver.setFixedStep(c.fixedStep);
        driver.setFixedStepsPerFrame(c.stepsPerFrame);
        driver.start();
        frameOf(c.realSteps);
        // The fixed-step frame runs four steps although only one step of real time passed, so its
        // count comes from the setting and not from the clock.
        ASSERT_EQ(driver.getStepsThisFrame(), c.fixedStep ? c.stepsPerFrame : 2u);
        // As the studio frame starts.
        clock.update();
        ASSERT_EQ(runSteps(), Plinth::PE_OK);
        EXPECT_FLOAT_EQ(clock.getTimeScale(), frames.getTimeScale());
    }
    driver.setFixedStep(false);
    // Leaves the shared clock without slow motion, since the tests that follow read its scaled
    // time step.
    clock.resetTimeScales();
}

TEST(ApplicationAnimation, OnlyAnimatableComponentsMarkTheUpdaterDirty)
{
    const Plinth::PClassDescriptor* animatable =
        &Plinth::getClassDescriptorFor<Plinth::PAnimation::PAnimatableComponent>();
    // A camera is passed for both descriptors, which shows that the descriptor decides the outcome
    // and not the object that comes with it.
    PCameraPerspective object;
    struct Case {
        const Plinth::PClassDescriptor* descriptor;
        bool dirties;
    };
    const Case cases[] = {
        {animatable, true},
        {&Plinth::getClassDescriptorFor<PCameraControllerComponent>(), false},
    };
    for (const Case& c : cases) {
        for (bool added : {true, false}) {
            // Each of the four combinations gets a new application, because a dirty mark left by
            // one would hide a missing mark in the next.
            TestApplication application;
            if (added)
                application.onComponentAdded(*c.descriptor, object);
            else
                application.onComponentRemoved(*c.descriptor);
            EXPECT_EQ(application.getAnimationUpdater().isDirty(), c.dirties) << c.descriptor->getName() << added;
        }
    }
    TestApplication application;
    application.markAnimationDirty();
    EXPECT_TRUE(application.getAnimationUpdater().isDirty());
}

TEST(ApplicationStart, WithoutTempInitialiseFailsAtOnce)
{
    char temp[260] = {};
    // Remembers whether TEMP was set at all, so that the end of the test can restore either its
    // value or its absence.
    const bool hadTemp = Plinth::getEnvironmentVariable("TEMP", temp, sizeof temp) == Plinth::PE_OK;
    ASSERT_TRUE(Plinth::Testing::setEnvironmentVariable("TEMP", nullptr));
    TestApplication application;
    const char* arguments[] = {"Harvo.exe"};
    EXPECT_EQ(application.initApplication(const_cast<char**>(arguments), 1), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(application.getTempFolder(), nullptr);
    // The failure has to come before the database thread is started, so that the caller has no
    // running thread to clean up.
    EXPECT_FALSE(application.getGameWorld().getDatabaseThread().isStarted());
    // Environment variables are shared by the whole process, so later tests would inherit the
    // missing value without this.
    EXPECT_TRUE(Plinth::Testing::setEnvironmentVariable("TEMP", hadTemp ? temp : nullptr));
}

TEST(ApplicationStart, TheStartupRecordIsOneRecordOfItsFixedWords)
{
    const Vornak::Application::StartupRecord& record = Vornak::Application::getStartupRecord();
    // Compares addresses: two calls have to return the same record and not two equal copies.
    EXPECT_EQ(&Vornak::Application::getStartupRecord(), &record);
    EXPECT_EQ(record.mFirst, 0u);
    EXPECT_EQ(record.mSecond, 1);
    EXPECT_EQ(record.mThird, 0u);
    // Compared exactly and not with EXPECT_FLOAT_EQ, so even a neighbouring float would fail. The
    // value is the float nearest to 1/60.
    EXPECT_EQ(record.mStep_s, 0.016666668f);
}

TEST(ApplicationAccess, NamedEntitiesAndDisplayFlags)
{
    Plinth::PEntity entity;
    Plinth::PNameComponent name(Plinth::getClassDescriptorFor<Plinth::PNameComponent>());
    ASSERT_EQ(name.setName("LockerRoom"), Plinth::PE_OK);
    // The entity is not placed in any world here; having the name component attached is enough for
    // the lookup to find it.
    ASSERT_EQ(entity.addComponent(name), Plinth::PE_OK);
    EXPECT_EQ(findNamedActorComponents("LockerRoom"), &name);
    // The name is matched with its case, and a null name gives null.
    EXPECT_EQ(findNamedActorComponents("lockerroom"), nullptr);
    EXPECT_EQ(findNamedActorComponents(nullptr), nullptr);

    const uint8_t* flags = getGameDisplayFlags();
    // All eight bytes are compared in order, so a flag that changed places fails as well.
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 8), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 1, 0}));
}

} // namespace
} // namespace Vornak::Application
