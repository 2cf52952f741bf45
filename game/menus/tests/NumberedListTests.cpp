// The numbered list: its place shown as "%u of %u", both arrows stepping round the list with the
// pressed arrow lit and their sounds, and an empty list that steps nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/lists/NumberedList.h"
#include "game/menus/testsupport/MenuTestHost.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// One area serves the four windows, as the test calls step itself and clicks nowhere.
const std::string kArea = "{{0,0},{0,0},{0,100},{0,40}}";

TEST(NumberedList, ArrowsStepRoundTheListShowingThePlaceWithThePressedArrowLit)
{
    Testing::MenuTestHost host;
    Testing::MenuLayout menu{window("DefaultWindow", "Text", kArea) + window("DefaultWindow", "Place", kArea) +
                             window("MenuTests/Panel", "Previous", kArea) + window("MenuTests/Panel", "Next", kArea)};
    Gui::Layout& layout = menu.layout();
    NumberedList list;
    list.initialise(layout.getWindow("Menu/Text"), layout.getWindow("Menu/Place"), layout.getWindow("Menu/Previous"),
                    layout.getWindow("Menu/Next"));
    list.setEntries({"Alpha", "Bravo", "Charlie"});
    // Joins entry and place with a slash, so one string checks both windows; with both empty the
    // slash is left.
    const auto shown = [&] {
        return std::string(layout.getWindow("Menu/Text")->getText()) + " / " + layout.getWindow("Menu/Place")->getText();
    };
    const auto colours = [&](const char* arrow) {
        return std::string(menu.cegui(arrow)->getProperty("ImageColours").c_str());
    };
    // setEntries shows the first entry at once, and the place counts from 1.
    EXPECT_EQ(shown(), "Alpha / 1 of 3");

    const struct {
        int32_t direction;
        const char* shown;
        const char* lit;
        const char* plain;
        int32_t sound;
    } steps[] = {
        {-1, "Charlie / 3 of 3", "Menu/Previous", "Menu/Next", 7},
        {1, "Alpha / 1 of 3", "Menu/Next", "Menu/Previous", 8},
        {1, "Bravo / 2 of 3", "Menu/Next", "Menu/Previous", 8},
    };
    // From the first entry, -1 wraps to the last of three, and 1 wraps back to the first. The
    // arrow not pressed is checked as well, so the colour lit by the step before must be gone.
    for (const auto& s : steps) {
        list.step(s.direction);
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(colours(s.lit), "ffffaaaa") << s.shown;
        EXPECT_EQ(colours(s.plain), "ffffffff") << s.shown;
        EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{s.sound}) << s.shown;
    }

    // With no entries a step plays no sound and keeps index 0, where wrapping by a count of zero
    // would have no result.
    list.setEntries({});
    list.step(1);
    EXPECT_EQ(shown(), " / ");
    EXPECT_EQ(list.getIndex(), 0u);
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{});
}

} // namespace
} // namespace Vornak::dov
