#include <gtest/gtest.h>

#include <vector>

#include "application/ApplicationAccess.h"
#include "application/DeviceInputPlatform.h"
#include "application/FlyCameraLogic.h"
#include "application/tests/ApplicationTestSupport.h"
#include "base/ClassVocabulary.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/framework/PWindowWin32Base.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/scene/PNameComponent.h"
#include "engine/testsupport/EngineTestHelpers.h"

namespace Vornak::Application {
namespace {

using Plinth::PCameraPerspective;
using Plinth::PGameplay::PCameraControllerComponent;
using Testing::TestApplication;

[[maybe_unused]] ::testing::Environment* const sEngine = ::testing::AddGlobalTestEnvironment(new Testing::StartedEngine);

TEST(ApplicationConstruction, StoresItselfAndItsLevelsAndStartsOnTheDefaultCamera)
{
    EXPECT_EQ(getApplication(), nullptr);
    {
        TestApplication application("levels/start.lvl", nullptr);
        EXPECT_EQ(getApplication(), &application);
        EXPECT_TRUE(application.getStartLevel() == "levels/start.lvl");
        EXPECT_EQ(application.getLoadingLevel().getText(), nullptr);
        EXPECT_EQ(application.getActiveCamera(), &application.getDefaultCamera());
        EXPECT_FLOAT_EQ(application.getDefaultCamera().m_FOV, 0.7853982f);
        const float* colour = application.getClearColour();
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
    EXPECT_EQ(application, &Plinth::getClassDescriptorFor<Application>());
    // One descriptor of the name: the class with code is the studio layer's table class.
    EXPECT_EQ(application, ClassVocabulary::findTableDescriptor("Application"));
    EXPECT_EQ(application->getParent(), &Plinth::getClassDescriptorFor<Plinth::PFramework::PApplication>());

    const Plinth::PClassDescriptor* flyCamera = Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("FlyCameraLogic");
    ASSERT_EQ(flyCamera, &Plinth::getClassDescriptorFor<Game::FlyCameraLogic>());
    EXPECT_EQ(flyCamera->getParent(), &Plinth::getClassDescriptorFor<Game::SimulationLogic>());
    std::vector<std::string> members;

    for (const Plinth::PClassMember* member :
         Plinth::PSimpleDoubleListRange<Plinth::PClassMember>(flyCamera->getDataMembers()))
        members.push_back(member->m_name);
    EXPECT_EQ(members, (std::vector<std::string>{"MAX_MOVE_UNITS_PER_SECOND", "MAX_ROTATION_DEGREES_PER_SECOND",
                                                 "FOV_RADIANS_PER_SECOND", "NEAR_CLIP_UNITS_PER_SECOND",
                                                 "PITCH_SCALE"}));
}

TEST(DeviceInputPlatform, CapturingSetsTheWindowsCursorClipAndWithoutAWindowNothingCentres)
{
    DeviceInputPlatform platform;
    Plinth::PFramework::PWindowState& window = Plinth::PFramework::getWindowState();
    void* const savedWindow = window.m_window;
    window.m_window = nullptr;
    platform.setCursorCaptured(true);
    EXPECT_EQ(window.m_cursorClipped, 1);
    EXPECT_FALSE(platform.centreCursor());
    platform.setCursorCaptured(false);
    EXPECT_EQ(window.m_cursorClipped, 0);
    window.m_window = savedWindow;
    // No pad devices in the test process: every slot reads as empty, and responses go nowhere.
    EXPECT_FALSE(platform.hasPadDevice(0));
    EXPECT_FALSE(platform.isPadConnected(0));
    platform.setPadInputResponse(0, Input::PadInput::LeftTrigger, 0.2f, 0.0f, 1.0f);
}

TEST(ApplicationLevels, TheStartLevelIsRequestedWithItsLoadingLevelUnlessSkipped)
{
    TestApplication application("harvo/media/FrontEnd.plv.qz", "harvo/media/SplashScreen.plv.qz");
    application.loadStartLevel(true);
    EXPECT_EQ(application.getGameWorld().getPendingLevel(), nullptr);
    EXPECT_EQ(application.getGameWorld().getPendingLoadingScreen(), nullptr);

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
        ASSERT_EQ(mApplication.getWorld().initialiseSlots(), Plinth::PE_OK);
        // The cluster answers the objects' base parts.
        auto* controllers = static_cast<PCameraControllerComponent*>(static_cast<Plinth::PBase*>(
            mCluster.create(3, Plinth::getClassDescriptorFor<PCameraControllerComponent>())));
        ASSERT_NE(controllers, nullptr);
        mControllers = controllers;
        // The first is no main camera; the second and third are.
        mControllers[0].m_camera = &mCameras[0];
        mControllers[1].m_camera = &mCameras[1];
        mControllers[1].m_isMainCamera = true;
        mControllers[2].m_camera = &mCameras[2];
        mControllers[2].m_isMainCamera = true;
        mApplication.getWorld().addCluster(mCluster);
    }
    void TearDown() override
    {
        for (uint32_t i = 0; i < 3; ++i)
            mControllers[i].setCamera(nullptr);
    }

    void raiseLoadState(bool loaded) { mApplication.getGameWorld().getLevelLoadedSource().raise(loaded); }

    PCameraPerspective mCameras[3];
    TestApplication mApplication;
    Plinth::PCluster mCluster;
    PCameraControllerComponent* mControllers = nullptr;
};

TEST_F(ApplicationCameras, ALoadedLevelsFirstMainCameraTakesOverOnlyFromTheDefaultCamera)
{
    raiseLoadState(true);
    EXPECT_EQ(mApplication.getActiveCamera(), &mCameras[1]);
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mCameras[1]);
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
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mApplication.getDefaultCamera());
}

TEST_F(ApplicationCameras, SettingNoCameraReturnsToTheDefaultCamera)
{
    mApplication.setActiveCamera(&mCameras[2]);
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mCameras[2]);
    mApplication.setActiveCamera(nullptr);
    EXPECT_EQ(mApplication.getActiveCamera(), &mApplication.getDefaultCamera());
    EXPECT_EQ(mApplication.getRenderer().getCamera(), &mApplication.getDefaultCamera());
}

TEST(ApplicationAnimation, OnlyAnimatableComponentsMarkTheUpdaterDirty)
{
    const Plinth::PClassDescriptor* animatable =
        Plinth::PEngineClassVocabulary::findTableDescriptor("PAnimatableComponent");
    ASSERT_NE(animatable, nullptr);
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
    const bool hadTemp = Plinth::getEnvironmentVariable("TEMP", temp, sizeof temp) == Plinth::PE_OK;
    ASSERT_TRUE(Plinth::Testing::setEnvironmentVariable("TEMP", nullptr));
    TestApplication application;
    const char* arguments[] = {"Harvo.exe"};
    EXPECT_EQ(application.initApplication(const_cast<char**>(arguments), 1), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(application.getTempFolder(), nullptr);
    EXPECT_FALSE(application.getGameWorld().getDatabaseThread().isStarted());
    EXPECT_TRUE(Plinth::Testing::setEnvironmentVariable("TEMP", hadTemp ? temp : nullptr));
}

TEST(ApplicationAccess, NamedEntitiesAndDisplayFlags)
{
    Plinth::PEntity entity;
    Plinth::PNameComponent name(Plinth::getClassDescriptorFor<Plinth::PNameComponent>());
    ASSERT_EQ(name.setName("LockerRoom"), Plinth::PE_OK);
    ASSERT_EQ(entity.addComponent(name), Plinth::PE_OK);
    EXPECT_EQ(findNamedActorComponents("LockerRoom"), &name);
    EXPECT_EQ(findNamedActorComponents("lockerroom"), nullptr);
    EXPECT_EQ(findNamedActorComponents(nullptr), nullptr);

    const uint8_t* flags = getGameDisplayFlags();
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 8), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 1, 0}));
}

} // namespace
} // namespace Vornak::Application
