// The loading screen's label and tip windows, and the windows of the screens' other layouts, found
// through the GUI component of the screen's entity over CEGUI's null renderer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/reflection/PClassRegistration.h"
#include "game/gui/GuiComponent.h"
#include "game/application/LoadingScreenTips.h"
#include "game/application/LoadingScreens.h"
#include "game/application/ScreenWindows.h"
#include "game/application/tests/ScreenActor.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"

namespace Harvo::Testing {
namespace {

using Vornak::dov::GameEntryLoadingScreen;

std::string window(const std::string& name, const std::string& inside = "")
{
    return "<Window type=\"DefaultWindow\" name=\"" + name + "\">" + inside + "</Window>";
}

std::string layoutFile(const std::string& windows)
{
    return "<?xml version=\"1.0\" ?><GUILayout version=\"4\">" + windows + "</GUILayout>";
}

// The loading screen's tree as the game's layout names it.
const std::string kLoadingScreen = layoutFile(window(
    "LoadingScreen", window("MetalBG", window("BlueBar", window("Label")) +
                                           window("ProTipContainer", window("ProTipLabel1")))));

void registerScreenClass()
{
    static constexpr Plinth::PClassRegistration kClasses[] = {Plinth::registration<GameEntryLoadingScreen>};
    [[maybe_unused]] static const bool registered = (Plinth::registerClasses(kClasses), true);
}

// The screen on its entity, whose GUI component holds a layout per file, each published as the
// file's name with the text given.
class LoadingScreenActor {
public:
    explicit LoadingScreenActor(std::initializer_list<std::pair<std::string, std::string>> layouts, bool gui = true)
    {
        registerScreenClass();
        EXPECT_EQ(mCollection.mLayouts.resize(uint32_t(layouts.size())), Plinth::PE_OK);
        uint32_t index = 0;
        for (const auto& [file, text] : layouts) {
            mFiles.publish(file, text);
            Vornak::Gui::Layout& layout = mLayouts[index];
            layout.mLayoutName.set(file.c_str());
            EXPECT_EQ(layout.load(), Plinth::PE_OK);
            mCollection.mLayouts[index++] = &layout;
        }
        mGui.mLayouts = &mCollection;
        mActor = std::make_unique<ScreenActor>("LoadingScreen", "GameEntryLoadingScreen",
                                               gui ? std::initializer_list<Plinth::PComponent*>{&mGui}
                                                   : std::initializer_list<Plinth::PComponent*>{});
        mScreen = &mActor->start<GameEntryLoadingScreen>();
    }

    GameEntryLoadingScreen& screen() { return *mScreen; }
    ScreenActor& actor() { return *mActor; }
    // The window's text in the first layout; empty when it has none.
    std::string text(const char* name)
    {
        Vornak::Gui::Window* window = mLayouts[0].findWindow(name);
        return window && window->getText() ? window->getText() : "";
    }

private:
    Vornak::Gui::Testing::GuiFiles mFiles;
    Vornak::Gui::Layout mLayouts[2];
    Vornak::Gui::LayoutCollection mCollection;
    Vornak::Game::GuiComponent mGui;
    std::unique_ptr<ScreenActor> mActor;
    GameEntryLoadingScreen* mScreen = nullptr;
};

TEST(LoadingScreenTexts, TheLabelCyclesItsDotsFromTheSecondTextOnTheFirstCall)
{
    LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
    for (const char* expected : {"LOADING.", "LOADING..", "LOADING...", "LOADING", "LOADING."}) {
        Vornak::dov::advanceLoadingDots(loading.screen());
        EXPECT_EQ(loading.text(GameEntryLoadingScreen::kLabelWindow), expected);
    }
}

TEST(LoadingScreenTexts, TwentyTipsDifferAndTheTwentyFirstStartsANewRound)
{
    LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
    Vornak::dov::getTipBag().refill();
    std::set<std::string> shown;
    for (int draw = 0; draw < 20; ++draw) {
        Vornak::dov::showNextProTip(loading.screen());
        shown.insert(loading.text(GameEntryLoadingScreen::kTipWindow));
    }
    EXPECT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.count(""), 0u);
    Vornak::dov::showNextProTip(loading.screen());
    EXPECT_EQ(Vornak::dov::getTipBag().getRemainingCount(), 22u);
}

TEST(LoadingScreenTexts, AMissingLayoutOrWindowLeavesTheTextsAsTheyWere)
{
    const std::string labelOnly =
        layoutFile(window("LoadingScreen", window("MetalBG", window("BlueBar", window("Label")))));
    const struct {
        const char* name;
        std::string file;
        std::string text;
        bool gui;
    } cases[] = {
        {"no GUI component", "LoadingScreen.layout", kLoadingScreen, false},
        {"another layout's windows", "PauseScreen.layout", kLoadingScreen, true},
        {"no tip window", "LoadingScreen.layout", labelOnly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingScreenActor loading({{c.file, c.text}}, c.gui);
        Vornak::dov::showNextProTip(loading.screen());
        EXPECT_EQ(loading.text(GameEntryLoadingScreen::kTipWindow), "");
        if (c.text != labelOnly) {
            Vornak::dov::advanceLoadingDots(loading.screen());
            EXPECT_EQ(loading.text(GameEntryLoadingScreen::kLabelWindow), "");
        }
    }
}

TEST(LoadingScreenTexts, TheScreenStepsItsDotsAndTipsOnItsTimersOnceActive)
{
    LoadingScreenActor loading({{"LoadingScreen.layout", kLoadingScreen}});
    ASSERT_EQ(loading.actor().activateable().activate(), Plinth::PE_OK);
    const std::string firstTip = loading.text(GameEntryLoadingScreen::kTipWindow);
    EXPECT_NE(firstTip, "");
    Vornak::Game::SimulationComponent& simulation = loading.actor().simulation();
    // New timers join at the end of the step that finds them.
    simulation.tickTimers(0.0f);
    for (const char* expected : {"LOADING.", "LOADING..", "LOADING...", "LOADING"}) {
        simulation.tickTimers(0.31f);
        EXPECT_EQ(loading.text(GameEntryLoadingScreen::kLabelWindow), expected);
    }
    // 1.24 s so far: the tip changes at 6 s.
    simulation.tickTimers(4.7f);
    EXPECT_EQ(loading.text(GameEntryLoadingScreen::kTipWindow), firstTip);
    simulation.tickTimers(0.2f);
    EXPECT_NE(loading.text(GameEntryLoadingScreen::kTipWindow), firstTip);
}

TEST(ScreenWindows, EachLookupReadsItsOwnLayout)
{
    const std::string pause = layoutFile(window("PauseScreen", window("Title")));
    const std::string inputTest = layoutFile(window("InputTest", window("Title")));
    LoadingScreenActor actor({{"layouts/PauseScreen.layout", pause}, {"InputTest.layout", inputTest}});
    const GameEntryLoadingScreen& logic = actor.screen();
    Vornak::Gui::Window* pauseTitle = Vornak::dov::findPauseScreenWindow(logic, "PauseScreen/Title");
    ASSERT_NE(pauseTitle, nullptr);
    EXPECT_STREQ(pauseTitle->getName(), "PauseScreen/Title");
    EXPECT_NE(Vornak::dov::findInputTestWindow(logic, "InputTest/Title"), nullptr);
    EXPECT_EQ(Vornak::dov::findInputTestWindow(logic, "PauseScreen/Title"), nullptr);
    EXPECT_EQ(Vornak::dov::findLoadingScreenWindow(logic, "PauseScreen/Title"), nullptr);

    // The placeholder: one wrapper without a window, on which every operation does nothing.
    Vornak::Gui::Window& placeholder = Vornak::dov::getErrorWindow();
    EXPECT_EQ(&placeholder, &Vornak::dov::getErrorWindow());
    EXPECT_STREQ(placeholder.getName(), "errorWindow");
    EXPECT_EQ(placeholder.getWindow(), nullptr);
    placeholder.setText("ignored");
    EXPECT_EQ(placeholder.getText(), nullptr);
}

} // namespace
} // namespace Harvo::Testing
