// The modifiers overview over CEGUI's null renderer: its set-up returns to its caller, and the
// details of the group under the cursor show its three ranks with the level each needs, locked
// while the team's level is below the first; leaving it empties its grids, however often it goes.
// The skill bars of a card.
#include <gtest/gtest.h>

#include <CEGUI/Window.h>

#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/advancement/PlayerSkillDisplay.h"
#include "game/screens/advancement/TeamAdvacementModifiersOverview.h"
#include "game/screens/testsupport/ScreenOnTemplateSave.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::window;
using Overview = TeamAdvacementModifiersOverview;

// Ends in a slash because text() appends a path relative to the details' fence, such as
// "Rank1/Level".
constexpr const char* kDetails = "ModifiersOverview/Background/Details/Fence/";

// Builds the layout from the inside out as nested window strings; the names along the nesting form
// the paths the tests look up. It runs as an argument of the base constructor, so the scheme and
// the looks whose types the strings use are loaded before the base class is built.
std::string overviewLayout()
{
    Testing::loadMenuTestsScheme();
    Testing::loadGameLooks({"Harvo/Label", "Harvo/ModifierTile", "Harvo/PlayerBar"});
    const std::string icon = "<Window type=\"MenuTests/Panel\" name=\"ModifierIcon\">" + window("LockedLabel") +
                             "</Window>";
    std::string ranks;
    // Ranks are named from 1, so index 0 of a group belongs to "Rank1", while the grids below are
    // named from 0, "Grid0" to "Grid4".
    for (int rank = 1; rank <= 3; ++rank)
        ranks += window("Rank" + std::to_string(rank),
                        "<Window type=\"Harvo/Label\" name=\"Level\"/>" + window("effect"));
    const std::string details =
        window("Details", window("Fence", icon + window("ModifierName") + window("Description", window("Text")) + ranks));
    std::string grids;
    for (int tab = 0; tab < 5; ++tab)
        grids += window("Grid" + std::to_string(tab));
    const std::string tile =
        "<Window type=\"Harvo/ModifierTile\" name=\"Template\">" + window("LockedLabel") + "</Window>";
    const std::string grid = window(
        "ModifiersGrid", window("Fence", window("TabBar") + tile + window("ArrowUp") + window("ArrowDown") +
                                             window("GridClipper", window("Grid", grids) + window("SelectionBox"))));
    return layoutFile(window(
        "ModifiersOverview",
        window("Background", window("TOP_BAR", window("PlayerXPControl") +
                                                   "<Window type=\"Harvo/PlayerBar\" name=\"PlayerBar\"/>") +
                                 grid + details + window("LowerBox_Container", Testing::glyphButton("ButtonBack")))));
}

class ModifiersOverviewScreen : public Testing::ScreenOnTemplateSave<Overview> {
protected:
    ModifiersOverviewScreen()
        : ScreenOnTemplateSave("TeamAdvancementHireStaff",
                               {{"TeamAdvancementModifiersOverview.layout", overviewLayout()}})
    {
    }

    // The modifier system is shared through instance(), so it is cleared before the save's rows
    // fill it. A failed ASSERT leaves SetUp early, and gtest then skips the test's body.
    void SetUp() override
    {
        ScreenOnTemplateSave::SetUp();
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        ModifierSystem& system = ModifierSystem::instance();
        system.clear();
        // Pairs a query with the member function that takes its answer, ranks before modifiers.
        // The braced list needs both pairs to have the same type, so a handler with another
        // signature cannot simply be added.
        for (auto [query, answer] : {std::pair{ModifierSystem::ranksQuery(), &ModifierSystem::onRanksLoaded},
                                     std::pair{ModifierSystem::modifiersQuery(), &ModifierSystem::onModifiersLoaded}}) {
            // Made anew in each pass, so the modifiers' query does not start from the ranks'
            // result.
            Game::DbQueryResult result;
            ASSERT_EQ(connection.runQuery(query, result), Plinth::PE_OK);
            (system.*answer)(result);
        }
    }
    // Empties the shared system so that these groups do not reach the next test.
    void TearDown() override { ModifierSystem::instance().clear(); }

    std::string text(const std::string& path) { return layout().getWindow((kDetails + path).c_str())->getText(); }
    Gui::Layout& layout() { return *entity.layout(Overview::kLayout); }
};

TEST_F(ModifiersOverviewScreen, ItReturnsToItsCallerAndShowsAGroupsRanksLockedBelowItsFirstLevel)
{
    // Starts as null so that the check after setUp() proves the screen filled it in through the
    // reference.
    ActivationCondition* condition = nullptr;
    ASSERT_EQ(screen.setUp(&caller.entity(), condition, world.userOfPad(0)), Plinth::PE_OK);
    EXPECT_EQ(screen.getReturnEntity(), &caller.entity());
    ASSERT_NE(condition, nullptr);

    // The last group of the system, as the screen's grids hold it.
    const std::vector<ModifierGroup>& groups = ModifierSystem::instance().groups();
    ASSERT_FALSE(groups.empty());
    // With equal counts the last group of the screen can be compared with the last of the system,
    // which is what the rest of the test does.
    ASSERT_EQ(screen.getState().mList.mGroups.size(), groups.size());
    const ModifierGroup& last = groups.back();
    ASSERT_EQ(last.size(), 3u);
    // If the first rank needed only level 1, the first pass below would not be locked and the two
    // passes would test the same thing.
    ASSERT_GT(last.front()->mLevelRequired, 1u);
    const ModifierGroupRecord& group = screen.getState().mList.mGroups.back();
    Gui::Window* lock = layout().getWindow("ModifiersOverview/Background/Details/Fence/ModifierIcon/LockedLabel");

    // Level 1 is below the first rank, so the lock shows; the first rank's own level already opens
    // the group, so the bound is inclusive.
    for (const int32_t level : {1, int32_t(last.front()->mLevelRequired)}) {
        SCOPED_TRACE(level);
        screen.onModifierGroupSelected(group, level);
        EXPECT_EQ(text("ModifierName"), last.front()->mName);
        EXPECT_EQ(lock->getWindow()->isVisible(), level == 1);
        for (uint32_t rank = 0; rank < 3; ++rank) {
            const std::string row = "Rank" + std::to_string(rank + 1);
            EXPECT_EQ(text(row + "/Level"), "Level " + std::to_string(last[rank]->mLevelRequired));
            // The expected text comes from the rank itself, so this checks which rank lands in
            // which row, not the wording.
            EXPECT_EQ(text(row + "/effect"), last[rank]->effectsText(true, false));
        }
    }
    screen.clearDetails();
    EXPECT_EQ(text("ModifierName"), "");
    EXPECT_EQ(text("Rank1/Level"), "");
    EXPECT_FALSE(lock->getWindow()->isVisible());
}

TEST_F(ModifiersOverviewScreen, LeavingItTwiceLeavesItsGridsEmptyBothTimes)
{
    // The state is filled by hand without setUp(), so finishClose() has to manage with whatever
    // the lists hold.
    Overview::BrowseModifiersState& state = screen.getState();
    ModifierRecord record;
    state.mList.mModifiers.push_back(record);
    state.mList.mGroups.push_back({});
    state.mList.mTiles.push_back(std::make_unique<SelectableModifierGroup>());
    // The row holds a plain pointer to a tile that mTiles owns, so the rows must be emptied
    // together with the tiles or they would dangle.
    state.mList.mGrids[0].mRows = {{state.mList.mTiles.back().get()}};
    // The second pass closes lists that are already empty and must still answer PE_OK.
    for (int leave = 0; leave < 2; ++leave) {
        ASSERT_EQ(state.finishClose(screen), Plinth::PE_OK);
        EXPECT_TRUE(state.mList.mTiles.empty());
        EXPECT_TRUE(state.mList.mGroups.empty());
        EXPECT_TRUE(state.mList.mGrids[0].mRows.empty());
    }
}

// The bar's baseline is hidden when the level is the game skill's, and a level near nothing still
// shows a sliver.
TEST(SkillBars, TheBaselineHidesAtTheLevelAndTheBarNeverEmpties)
{
    // Declared before the card so that it is destroyed after it.
    Testing::MenuTestHost host;
    Testing::loadGameLooks({"Harvo/PlayerCardBack"});
    Testing::MenuLayout card("<Window type=\"Harvo/PlayerCardBack\" name=\"Card\"/>");
    Gui::Window& back = *card.layout().getWindow("Menu/Card");
    // The look's properties are typed: its bool reads back "true" or "false".
    constexpr struct {
        float game;
        float base;
        const char* visible;
        float level;
    } kCases[] = {{0.5f, 0.5f, "false", 0.5f}, {0.5f, 0.50005f, "false", 0.50005f},
                  {0.4f, 0.01f, "true", 0.035f}, {0.3f, 0.6f, "true", 0.6f}};
    // Levels 0.5 and 0.50005 count as equal, so the comparison has a tolerance. A base of 0.01 is
    // drawn as 0.035, the sliver, while 0.6 passes through unchanged.
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.base);
        SkillState skills;
        // Mind the names: the game skill comes out as the bar's baseline, and the base skill as
        // its level.
        skills.mGameSkills[uint32_t(Skill::Contact)] = row.game;
        skills.mBaseSkills[uint32_t(Skill::Contact)] = row.base;
        // The 2 picks the group of properties, here those that start with "Skill2".
        showSkillBars(back, 2, Skill::Contact, skills);
        CEGUI::String value;
        EXPECT_EQ(back.getProperty(value, "Skill2BaselineVisible"), row.visible);
        EXPECT_FLOAT_EQ(std::stof(back.getProperty(value, "Skill2Level").c_str()), row.level);
        // The baseline's value is written even in the cases where it is hidden.
        EXPECT_FLOAT_EQ(std::stof(back.getProperty(value, "Skill2Baseline").c_str()), row.game);
        EXPECT_EQ(back.getProperty(value, "Skill2Name"), effectShortName(uint32_t(Skill::Contact)));
        EXPECT_EQ(back.getProperty(value, "Skill2Preview"), "0");
    }
}

} // namespace
} // namespace Vornak::dov
