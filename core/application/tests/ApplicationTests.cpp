#include <gtest/gtest.h>

#include <vector>

#include "application/Application.h"

namespace Vornak::Application {
namespace {

class TestApplication : public Application {
public:
    TestApplication(const char* startLevel, const char* loadingLevel) : Application(nullptr, startLevel, loadingLevel)
    {
    }
    const char* getProductName() const override { return "TEST"; }
};

TEST(ApplicationConstruction, StoresItselfAndItsLevelsAndStartsOnTheDefaultCamera)
{
    EXPECT_EQ(getApplication(), nullptr);
    {
        TestApplication application("levels/start.lvl", nullptr);
        EXPECT_EQ(getApplication(), &application);
        EXPECT_TRUE(application.getStartLevel() == "levels/start.lvl");
        EXPECT_TRUE(application.getLoadingLevel().getText() == nullptr);
        EXPECT_EQ(application.getActiveCamera(), &application.getDefaultCamera());
        EXPECT_FLOAT_EQ(application.getDefaultCamera().m_FOV, 0.7853982f);
        const float* colour = application.getClearColour();
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.6f, 0.6f, 0.6f, 1.0f}));
        EXPECT_TRUE(application.getTempFolder().getText() == nullptr);
    }
    EXPECT_EQ(getApplication(), nullptr);
}

} // namespace
} // namespace Vornak::Application
