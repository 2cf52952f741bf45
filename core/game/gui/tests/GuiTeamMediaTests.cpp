// The my-team and staff screens' clusters, as the build makes them, at 1280 x 720: a small card's
// back holds a long last name and its rating labels, and a line of its face fits a rating row; a
// team list's name column holds the widest names.
#include <gtest/gtest.h>

#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiMediaFixture.h"

namespace Vornak::Gui::Testing {
namespace {

class GuiTeamMediaTest : public GuiMediaTest {
protected:
    static void SetUpTestSuite()
    {
        GuiMediaTest::SetUpTestSuite();
        ASSERT_NO_FATAL_FAILURE(load("TeamAdvancementMyTeam.ags"));
        ASSERT_NO_FATAL_FAILURE(load("TeamAdvancementStaffScreens.ags"));
    }
};

TEST_F(GuiTeamMediaTest, ASmallCardsBackHoldsALongNameAndItsRatingLabels)
{
    Layout& cards = layout("TeamAdvancementMyTeam");
    const ShownAt720p shown(cards);
    for (const char* card : {"PlayerCard1", "PlayerCard18"}) {
        SCOPED_TRACE(card);
        Window* back =
            cards.findWindow((std::string("TeamAdvancementMyTeam/Background/GridClipper/Grid/") + card + "/Back").c_str());
        ASSERT_NE(back, nullptr);
        const float width = back->getPixelSize().d_x.d_offset;
        const float height = back->getPixelSize().d_y.d_offset;
        ASSERT_GT(width, 0.0f);
        // The name's row spans 0.9 of the card, a rating's label 0.25 and a rating's row 0.07 of
        // its height (the back's look).
        const struct {
            const char* text;
            float room;
        } texts[] = {{"Fairweather", 0.9f}, {"moj", 0.25f}, {"spd", 0.25f}, {"acc", 0.25f}};
        for (const auto& text : texts)
            EXPECT_LE(extentOf(*back, text.text), text.room * width) << text.text;
        const CEGUI::Font* face = back->getWindow()->getFont();
        ASSERT_NE(face, nullptr);
        EXPECT_LE(face->getFontHeight(), 0.07f * height);
    }
    EXPECT_EQ(ceguiErrors(), "");
}

// A list's name column is a quarter of it: a staff list's short names and a player list's full
// names end before the next column's numbers.
TEST_F(GuiTeamMediaTest, ATeamListsNameColumnHoldsTheWidestNames)
{
    const std::vector<const char*> staffNames = {"W. Underwood", "M. Pettibone", "G. Radcliffe"};
    const std::vector<const char*> playerNames = {"Wade Castellan", "Sully Finnegan"};
    const struct {
        const char* layout;
        const char* list;
        const std::vector<const char*>& names;
    } lists[] = {
        {"TeamAdvancementHireStaffGrid", "StaffSelection/Background/StaffListRenderWindow/StaffList/Grid", staffNames},
        {"TeamAdvancementHireStaffGrid", "StaffSelection/Background/PlayerGridRenderWindow/PlayerGrid", playerNames},
        {"TeamAdvancementManageStaff", "StaffSelection/Background/StaffForHireGrid", staffNames},
        {"TeamAdvancementManageStaff", "StaffSelection/Background/MyStaffGrid", staffNames},
        {"TeamAdvancementAssignStaffGrid", "AssignStaff/Background/StaffListRenderWindow/StaffList/Grid", staffNames},
        {"TeamAdvancementFireStaff", "FireStaff/Background/StaffMemberWalkedAway/Grid", staffNames},
        {"TeamAdvancementFireStaff", "FireStaff/Background/AffectedPlayersGrid", playerNames},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        Layout& screen = layout(list.layout);
        const ShownAt720p shown(screen);
        Window* grid = screen.findWindow(list.list);
        ASSERT_NE(grid, nullptr);
        const float column = 0.25f * grid->getPixelSize().d_x.d_offset;
        ASSERT_GT(column, 0.0f);
        for (const char* name : list.names)
            EXPECT_LE(extentOf(*grid, name), column) << name;
    }
    EXPECT_EQ(ceguiErrors(), "");
}

// The overview clones its tiles from the template and sets their icon, stars and lock mark.
TEST_F(GuiTeamMediaTest, TheModifierTilesTemplateCarriesTheIconStarsAndLockMark)
{
    Layout& overview = layout("TeamAdvancementModifiersOverview");
    ASSERT_EQ(overview.load(), Plinth::PE_OK);
    Window* tile = overview.findWindow("ModifiersOverview/Background/ModifiersGrid/Fence/Template");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->hasProperty("Icon"));
    EXPECT_TRUE(tile->hasProperty("Stars"));
    EXPECT_NE(overview.findWindow("ModifiersOverview/Background/ModifiersGrid/Fence/Template/LockedLabel"), nullptr);
    overview.unload();
    EXPECT_EQ(ceguiErrors(), "");
}

} // namespace
} // namespace Vornak::Gui::Testing
