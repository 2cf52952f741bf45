// The my-team screen over CEGUI's null renderer, on a copy of the template save: its set-up reads
// the team's staff, line-up and configuration name; the cards view shows the roster in rows of a
// third of it, turns one card or all of them; leaving a view puts its layout back; back leaves at
// once without a staff visit, and without a return entity goes on to the customisation screen or
// the season hub; the front end's entry opens it on the run's team.
#include <gtest/gtest.h>

#include <CEGUI/Window.h>

#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/InputOwner.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/advancement/TeamAdvancementMyTeamMenu.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/testsupport/MyTeamRig.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Menu = TeamAdvancementMyTeamMenu;

// The screen's two views by name.
constexpr const char* kCardsView = "BrowseTeamStateCards";
constexpr const char* kGridView = "BrowseTeamStateGrid";

bool shown(const Gui::Window* window) { return window && window->getWindow()->isVisible(); }

using MyTeamScreen = Testing::MyTeamRig;

TEST_F(MyTeamScreen, ItShowsTheTeamsNameAndLogoAndItsRosterInThreeRowsOfSixCardsFaceUp)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    EXPECT_EQ(view(), kCardsView);
    EXPECT_TRUE(team->mStaff.isLoaded());
    EXPECT_FALSE(screen.getConfigurationName().empty());
    EXPECT_STREQ(cards().getWindow("TeamAdvancementMyTeam/Background/TOP_BAR/TeamConfigurationName")->getText(),
                 screen.getConfigurationName().c_str());
    CEGUI::String image;
    EXPECT_EQ(cards().getWindow("TeamAdvancementMyTeam/Background/TOP_BAR/TeamLogo")->getProperty(image, "Image"),
              "TeamLogos/1");

    ASSERT_EQ(screen.getCards().size(), 18u);
    const SelectableGrid& grid = screen.getCardGrid();
    ASSERT_EQ(grid.mRows.size(), 3u);
    for (const auto& row : grid.mRows)
        EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, true));
    EXPECT_EQ(screen.getCards()[0].mPlayer->mEntry.mPlayerID, team->mLineup.getEntries()[0].mPlayerID);
}

// A roster that is no multiple of three keeps rows of a third of it and puts the rest in a shorter
// last row.
TEST_F(MyTeamScreen, ARosterOfSeventeenEndsOnAShorterRow)
{
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec("DELETE FROM team_configuration_character_attribute_joins WHERE rowid = (SELECT "
                                  "rowid FROM team_configuration_character_attribute_joins WHERE "
                                  "teamConfigurationID = 1 LIMIT 1);"),
                  Plinth::PE_OK);
    }
    open(makeTeam());
    ASSERT_EQ(screen.getCards().size(), 17u);
    std::vector<size_t> lengths;
    for (const auto& row : screen.getCardGrid().mRows)
        lengths.push_back(row.size());
    EXPECT_EQ(lengths, (std::vector<size_t>{5, 5, 5, 2}));
}

TEST_F(MyTeamScreen, FlipAllTurnsEveryCardToItsBackWithSound88AndTheNextBackWithSound89)
{
    open(makeTeam());
    host.takeSounds();
    EXPECT_EQ(soundsAfterPress("Button_R1"), std::vector<int32_t>{Menu::kCardsToBackSound});
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, false));
    // The backs turning in show, though every card entered with its back hidden.
    for (const SelectablePlayerCard& card : screen.getCards())
        EXPECT_TRUE(shown(card.mBack));
    EXPECT_EQ(soundsAfterPress("Button_R1"), std::vector<int32_t>{Menu::kCardsToFrontSound});
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, true));
}

TEST_F(MyTeamScreen, TheStatsButtonTurnsTheSelectedCardOverAndAtOnceBackAgain)
{
    open(makeTeam());
    host.takeSounds();
    EXPECT_EQ(soundsAfterPress("Button_Cross"), std::vector<int32_t>{SelectablePlayerCard::kFlipSound});
    std::vector<bool> expected(18, true);
    expected[0] = false;
    EXPECT_EQ(frontsShown(), expected);
    EXPECT_TRUE(soundsAfterPress("Button_Cross").empty());
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, true));
}

TEST_F(MyTeamScreen, LeavingTheCardsViewShowsTheFirstTwelveCardsAgainAndKeepsTheTeam)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    cards().getWindow("TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard13")->show();
    cards().getWindow("TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard1")->hide();
    press("Button_RT");
    Testing::playFrames(60, {&entity});
    EXPECT_EQ(view(), kGridView);
    for (uint32_t card = 1; card <= Testing::kMyTeamLayoutCards; ++card)
        EXPECT_EQ(shown(cards().getWindowFormatted("TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard%u",
                                                   card)),
                  card <= 12)
            << card;
    EXPECT_TRUE(screen.getCards().empty());
    EXPECT_EQ(screen.getTeam(), team);

    press("Button_RT");
    Testing::playFrames(60, {&entity});
    EXPECT_EQ(view(), kCardsView);
    EXPECT_EQ(screen.getCards().size(), 18u);
}

TEST_F(MyTeamScreen, WithNoStaffAndNoCandidatesTheStaffButtonIsDisabledButAppearanceIsNot)
{
    open(makeTeam());
    ASSERT_NE(lowerButton("ButtonStaff"), nullptr);
    EXPECT_TRUE(lowerButton("ButtonStaff")->getWindow()->isDisabled());
    ASSERT_NE(lowerButton("ButtonAppearance"), nullptr);
    EXPECT_FALSE(lowerButton("ButtonAppearance")->getWindow()->isDisabled());
    EXPECT_FALSE(screen.isStaffButtonHopping());
    screen.onStaff();
    EXPECT_FALSE(screen.wasStaffVisited());
}

// Appearance hands the team on to the locker room, whose entry opens the character editor.
TEST_F(MyTeamScreen, AppearanceLeavesWithTheTeamSharedForTheCharacterEditor)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    setSharedMenuData(nullptr);
    press("Button_Triangle");
    Testing::playFrames(60, {&entity});
    EXPECT_TRUE(screen.isLeaving());
    EXPECT_EQ(getSharedMenuData(), team);
    EXPECT_EQ(getMatchSetup().mFrontEndReturn, FrontEndReturn::CharacterEditor);
    EXPECT_FALSE(entity.isShown(Menu::kCardsLayout));
    setSharedMenuData(nullptr);
    resetMatchSetup();
}

TEST_F(MyTeamScreen, BackWithoutAStaffVisitLeavesAtOnceForTheCallerAndLetsTheTeamGo)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    screen.mReturnEntity = &caller.entity();
    screen.onBack();
    Testing::playFrames(60, {&entity});
    EXPECT_EQ(host.mSaveRequests, 0);
    EXPECT_TRUE(screen.isLeaving());
    EXPECT_FALSE(screen.getTeam());
    EXPECT_FALSE(entity.isShown(Menu::kCardsLayout));
}

// Without a return entity the screen goes on by the team's mode; neither screen is on this
// front end, so each is reported and the screen stays with its team.
TEST_F(MyTeamScreen, WithoutAReturnEntityBackGoesOnToTheCustomisationScreenOrTheSeasonHub)
{
    constexpr struct {
        uint32_t mode;
        const char* screen;
    } kModes[] = {{CustomizeTeamInfo::kModeConfiguration, "CustomizeTeam"},
                  {CustomizeTeamInfo::kModeSeason, "SeasonProgressMenu"}};
    for (const auto& row : kModes) {
        SCOPED_TRACE(row.screen);
        const CustomizeTeamInfoRef team = makeTeam(row.mode);
        open(team);
        Gui::Testing::ErrorSink errors;
        screen.onBack();
        EXPECT_EQ(errors.count((std::string("Unable to find screen ") + row.screen).c_str()), 1u) << errors.all();
        EXPECT_EQ(screen.getTeam(), team);
        EXPECT_TRUE(entity.isShown(Menu::kCardsLayout));
    }
}

// Back from the locker room (2, and 4 with the team screens' music) the screen opens on the team the
// run last handed on.
TEST_F(MyTeamScreen, TheFrontEndsEntryOpensItOnTheRunsTeam)
{
    for (const FrontEndReturn value : {FrontEndReturn::MyTeam, kReturnToMyTeamWithMusic}) {
        SCOPED_TRACE(uint32_t(value));
        const CustomizeTeamInfoRef team = makeTeam();
        setSharedMenuData(team);
        EXPECT_EQ(openFrontEndEntry(value), Plinth::PE_OK);
        EXPECT_EQ(screen.getTeam(), team);
        EXPECT_EQ(screen.getReturnEntity(), nullptr);
    }
    setSharedMenuData(CustomizeTeamInfoRef());
}

} // namespace
} // namespace Vornak::dov
