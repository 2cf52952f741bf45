#include <gtest/gtest.h>

#include <string>

#include "application/ApplicationFolders.h"
#include "application/tests/ApplicationTestSupport.h"
#include "engine/core/PEngine.h"
#include "engine/framework/tests/ApplicationTestSupport.h"
#include "engine/testsupport/EngineTestHelpers.h"

namespace Vornak::Application {
namespace {

using Plinth::PE_OK;
using Plinth::Testing::standIns;

// The studio application with one logging viewport.
class ViewportApplication : public Testing::TestApplication {
public:
    using TestApplication::TestApplication;
    Plinth::PFramework::PApplicationViewport* createViewport() override
    {
        return new Plinth::Testing::LoggingViewport(this, "viewport");
    }
};

// The start's stages with the process's TEMP pointed at a folder of the test's own. The shutdown is
// left out: it makes the cluster-loading service, whose process-wide object outlives the test
// program's engine stop.
class ApplicationLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        standIns() = {};
        char folder[260] = {};
        ASSERT_EQ(Plinth::getCurrentDirectory(folder, sizeof folder), PE_OK);
        mTemp = std::string(folder) + "\\lifecycle_temp\\";
        ASSERT_EQ(createFolders(mTemp.c_str()), PE_OK);
        ASSERT_TRUE(Plinth::Testing::setEnvironmentVariable("TEMP", mTemp.c_str()));
    }

    std::string mTemp;
    ViewportApplication mApplication{"harvo/media/FrontEnd.plv.qz", "harvo/media/SplashScreen.plv.qz"};
};

TEST_F(ApplicationLifecycle, StartMakesTheTempFolderStartsTheWorldAndAppliesTheSwitches)
{
    const char* arguments[] = {"Harvo.exe", "-level", "harvo/media/LockerRoom.plv.qz", "-profileui"};
    ASSERT_EQ(mApplication.initApplication(const_cast<char**>(arguments), 4), PE_OK);
    ASSERT_EQ(mApplication.initScene(), PE_OK);

    // The temporary folder is TEMP's, its trailing separator dropped, with the product's folders.
    EXPECT_STREQ(mApplication.getTempFolder(), (mTemp.substr(0, mTemp.size() - 1) + "\\Vornak\\TEST").c_str());
    EXPECT_EQ(mApplication.getProfilingDisplay(), 1);
    EXPECT_TRUE(mApplication.getGameWorld().getDatabaseThread().isStarted());
    // The level option replaced the start level before initScene asked the world for it.
    EXPECT_STREQ(mApplication.getGameWorld().getPendingLevel(), "harvo/media/LockerRoom.plv.qz");
    EXPECT_STREQ(mApplication.getGameWorld().getPendingLoadingScreen(), "harvo/media/SplashScreen.plv.qz");
    EXPECT_EQ(mApplication.getViewportCount(), 1u);
    EXPECT_TRUE(mApplication.getFrameFunction() ==
                static_cast<Plinth::PFramework::PApplication::FrameFunction>(&Application::runFrame));
}

TEST_F(ApplicationLifecycle, WithoutTempInitialiseFailsAtOnce)
{
    ASSERT_TRUE(Plinth::Testing::setEnvironmentVariable("TEMP", nullptr));
    const char* arguments[] = {"Harvo.exe"};
    EXPECT_EQ(mApplication.initApplication(const_cast<char**>(arguments), 1), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(mApplication.getTempFolder(), nullptr);
    EXPECT_FALSE(mApplication.getGameWorld().getDatabaseThread().isStarted());
}

} // namespace
} // namespace Vornak::Application
