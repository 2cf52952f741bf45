// Rows cloned from a layout's template row: names, parents, what is hidden afterwards, and a
// missing template or parent.
#include <gtest/gtest.h>

#include <string>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/CloneWindowRows.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// The line-up's two boxes, each with its template row and the parent its rows go under.
std::string box(const std::string& name)
{
    // The template and Layout are siblings inside PlayerContainer, so rows cloned under Layout
    // never mix with the template they come from. The joined strings are sibling windows; the
    // nested call is a child.
    return window("DefaultWindow", name, "{{0,0},{0,0},{0,600},{0,600}}",
                  window("DefaultWindow", "PlayerContainer", "{{0,0},{0,0},{1,0},{1,0}}",
                         window("DefaultWindow", "PlayerTemplate", "{{0,0},{0,0},{1,0},{0,40}}",
                                window("DefaultWindow", "Name", "{{0,0},{0,0},{1,0},{1,0}}")) +
                             window("DefaultWindow", "Layout", "{{0,0},{0,0},{1,0},{1,0}}")));
}

TEST(CloneWindowRows, BenchAndBattingRowsGoUnderTheirOwnParentsAndTheTemplateAndRootEndHidden)
{
    Testing::MenuTestHost host;
    Testing::MenuLayout menu(window("DefaultWindow", "Content", "{{0,0},{0,0},{1,0},{1,0}}",
                                    box("BenchedPlayersBox") + box("CurrentPlayersBox")),
                             "PreGameLineUp");
    Gui::Layout& layout = menu.layout();
    // No row count is passed to cloneWindowRows: the length of the array sets it, five here and
    // nine for the batting rows.
    Gui::Window* bench[5] = {};
    Gui::Window* batting[9] = {};
    cloneWindowRows(layout, "PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/PlayerTemplate",
                    "PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/Layout", "Player", bench);
    // Both calls use the base name "Player". The names don't clash, because a window's full name
    // starts with its parent's path, and the two Layout windows sit in different boxes.
    cloneWindowRows(layout, "PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/PlayerTemplate",
                    "PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/Layout", "Player", batting);
    for (int i = 0; i < 9; ++i) {
        // A fatal assertion, since the next lines dereference the row and a null one would crash
        // the test instead of failing it.
        ASSERT_NE(batting[i], nullptr) << i;
        EXPECT_EQ(std::string(batting[i]->getName()),
                  "PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/Layout/Player" + std::to_string(i));
        // Each clone brings the template's children.
        EXPECT_TRUE(batting[i]->getWindow()->isChild("Name"));
    }
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(bench[i], nullptr) << i;
        EXPECT_EQ(std::string(bench[i]->getName()),
                  "PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/Layout/Player" + std::to_string(i));
    }
    // The exact count also catches a row too many, or the template itself moved under Layout,
    // which the loops above would miss.
    EXPECT_EQ(menu.cegui("PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/Layout")->getChildCount(), 5u);
    EXPECT_FALSE(menu.cegui("PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/PlayerTemplate")->isVisible());
    // The root is hidden by now, yet the row checked next still counts as visible: isVisible reads
    // the window's own flag, not that of its ancestors. A clone must therefore not take over the
    // hidden state of its template.
    EXPECT_FALSE(layout.getRootWindow()->isVisible());
    EXPECT_TRUE(batting[0]->getWindow()->isVisible());
}

TEST(CloneWindowRows, AMissingTemplateOrParentGivesNullRowsAndIsReported)
{
    Testing::MenuTestHost host;
    Testing::MenuLayout menu(box("Box"), "Lineup");
    Gui::Testing::ErrorSink errors;
    Gui::Window* rows[2] = {};
    cloneWindowRows(menu.layout(), "Lineup/Box/PlayerContainer/Gone", "Lineup/Box/PlayerContainer/Layout", "Player",
                    rows);
    EXPECT_EQ(rows[0], nullptr);
    // A missing template is reported once for the call, although two rows were asked for.
    EXPECT_EQ(errors.count("Window Lineup/Box/PlayerContainer/Gone could not be found"), 1u);
    cloneWindowRows(menu.layout(), "Lineup/Box/PlayerContainer/PlayerTemplate", "Lineup/Box/Nowhere", "Player", rows);
    EXPECT_EQ(rows[0], nullptr);
    EXPECT_EQ(rows[1], nullptr);
    // The first call named a parent that exists, so both reports come from the second call: one
    // for each of the two rows. A missing parent is thus looked up per row, a missing template
    // only once.
    EXPECT_EQ(errors.count("Window Lineup/Box/Nowhere could not be found"), 2u);
    EXPECT_FALSE(menu.layout().getRootWindow()->isVisible());
}

} // namespace
} // namespace Vornak::dov
