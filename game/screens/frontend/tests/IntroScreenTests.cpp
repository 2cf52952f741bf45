// The intro screen on its entity: the prompt hidden until the screen is in, then shown; the move
// on to the title menu once per arming, by the confirm action or after 15 s; pause and resume.
// There is no title menu in this world, so each move on is one report of the missing screen.
#include <gtest/gtest.h>

#include "game/gui/Window.h"
#include "game/screens/frontend/IntroScreen.h"
#include "game/screens/frontend/tests/FrontEndLayouts.h"

namespace Vornak::dov {
namespace {

constexpr const char* kMissingTitle = "Unable to find screen TitleMenu\n";

struct IntroRig {
    IntroRig() { entity.start(intro); }
    bool promptShown() const { return intro.getPrompt() && intro.getPrompt()->getWindow()->isVisible(); }
    // Steps of 1/20 s.
    void run(float seconds)
    {
        for (int step = 0; step < int(seconds * 20.0f + 0.5f); ++step)
            entity.step(0.05f);
    }

    Testing::MenuTestHost host;
    Testing::MenuEntity entity{
        IntroScreen::kEntityName,
        {{"IntroScreen.layout",
          Testing::screenLayout("IntroScreen",
                                Testing::window("DefaultWindow", "OverlayEffects", "{{0,0},{0,0},{1,0},{1,0}}",
                                                Testing::window("DefaultWindow", "PressToStart",
                                                                "{{0,400},{0,500},{0,880},{0,560}}", "")))}}};
    IntroScreen intro;
};

TEST(IntroScreen, ThePromptShowsOnceTheScreenIsInAndItMovesOnOnceByItselfAfter15Seconds)
{
    IntroRig rig;
    Gui::Testing::ErrorSink reports;
    ASSERT_NE(rig.intro.getPrompt(), nullptr);
    EXPECT_EQ(rig.entity.activateable().activate(), Plinth::PE_OK);
    EXPECT_FALSE(rig.promptShown());
    EXPECT_FALSE(rig.intro.isArmed());
    // The activation and the enter time take a few steps.
    rig.run(0.25f);
    EXPECT_TRUE(rig.promptShown());
    EXPECT_TRUE(rig.intro.isArmed());
    rig.run(14.8f);
    EXPECT_EQ(reports.count(kMissingTitle), 0u);
    rig.run(0.2f);
    EXPECT_EQ(reports.count(kMissingTitle), 1u);
    EXPECT_FALSE(rig.intro.isArmed());
    rig.run(30.0f);
    EXPECT_EQ(reports.count(kMissingTitle), 1u);
}

TEST(IntroScreen, APressAtSecond14MovesOnOnceAndTheTimerDoesNotFireAfterwards)
{
    IntroRig rig;
    Gui::Testing::ErrorSink reports;
    EXPECT_EQ(rig.entity.activateable().activate(), Plinth::PE_OK);
    rig.run(14.0f);
    rig.intro.proceed();
    rig.intro.proceed();
    rig.run(5.0f);
    EXPECT_EQ(reports.count(kMissingTitle), 1u);
}

TEST(IntroScreen, PausingHidesThePromptAndResumingShowsItAndStartsThe15SecondsAgain)
{
    IntroRig rig;
    Gui::Testing::ErrorSink reports;
    EXPECT_EQ(rig.entity.activateable().activate(), Plinth::PE_OK);
    rig.run(10.0f);
    rig.intro.pause();
    EXPECT_FALSE(rig.promptShown());
    rig.intro.resume();
    EXPECT_TRUE(rig.promptShown());
    rig.run(14.0f);
    EXPECT_EQ(reports.count(kMissingTitle), 0u);
    rig.run(1.1f);
    EXPECT_EQ(reports.count(kMissingTitle), 1u);
}

} // namespace
} // namespace Vornak::dov
