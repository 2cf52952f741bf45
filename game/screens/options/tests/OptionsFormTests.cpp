// The options screen's two forms on a layout of its frame: the front end's shows its top bar and
// the credits, the match's its own background without them.
#include <gtest/gtest.h>

#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/options/OptionsMenu.h"
#include "game/screens/options/tests/OptionsTestHost.h"

namespace Vornak::dov {
namespace {

using Testing::kWhole;
using Testing::win;

std::string panel(const char* name) { return win("DefaultWindow", name, kWhole.c_str()); }

std::string optionsFrame()
{
    Testing::loadMenuTestsScheme();
    return Testing::layoutFile(win(
        "DefaultWindow", "OptionsMenu", kWhole.c_str(),
        win("DefaultWindow", "Background", kWhole.c_str(),
            panel("TOP_BAR") + panel("FrontEnd") + panel("InGame")) +
            win("DefaultWindow", "Content", kWhole.c_str(),
                win("DefaultWindow", "LowerBox_Container", kWhole.c_str(),
                    Testing::glyphButton("ButtonDone") + Testing::glyphButton("ButtonBack") +
                        Testing::glyphButton("ButtonDefaults") + Testing::glyphButton("ButtonCredits")))));
}

TEST(OptionsForms, TheCreditsAreOfferedInTheFrontEndOnly)
{
    const struct {
        bool frontEnd;
        bool credits;
        bool topBar;
        bool inGame;
    } cases[] = {{true, true, true, false}, {false, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frontEnd ? "front end" : "in a match");
        Testing::MenuTestHost menus;
        Testing::OptionsTestHost host;
        Testing::MenuEntity entity{OptionsMenu::kEntityName, {{"OptionsAdvanced.layout", optionsFrame()}}};
        OptionsMenu menu;
        entity.start(menu);
        ASSERT_EQ(menu.open(nullptr, nullptr, c.frontEnd), Plinth::PE_OK);
        Gui::Layout& layout = *entity.layout(OptionsMenu::kLayoutName);
        const auto shown = [&](const char* name) {
            Gui::Window* window = layout.getWindow(name);
            return window && window->getWindow()->isVisible();
        };
        EXPECT_EQ(shown("OptionsMenu/Content/LowerBox_Container/ButtonCredits"), c.credits);
        EXPECT_EQ(shown("OptionsMenu/Background/TOP_BAR"), c.topBar);
        EXPECT_EQ(shown("OptionsMenu/Background/InGame"), c.inGame);
        EXPECT_TRUE(shown("OptionsMenu/Content/LowerBox_Container/ButtonBack"));
    }
}

} // namespace
} // namespace Vornak::dov
