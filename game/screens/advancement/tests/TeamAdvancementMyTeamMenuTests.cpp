// The my-team screen over CEGUI's null renderer, on a copy of the template save: its set-up reads
// the team's staff, line-up and configuration name; the cards view shows the roster in rows of a
// third of it, turns one card or all of them; leaving a view puts its layout back; back leaves at
// once without a staff visit, and without a return entity goes on to the customisation screen or
// the season hub; the front end's entry opens it on the run's team.
#include <gtest/gtest.h>

#include <CEGUI/ImageManager.h>
#include <CEGUI/Window.h>

#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/input/Actor.h"
#include "game/menus/MenuEntity.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/advancement/TeamAdvancementMyTeamMenu.h"
#include "game/screens/frontend/OpenFrontEndEntry.h"
#include "game/screens/testsupport/ScreenOnTemplateSave.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::window;
using Menu = TeamAdvancementMyTeamMenu;

constexpr uint32_t kLayoutCards = 18;

std::string panel(const char* name) { return std::string("<Window type=\"MenuTests/Panel\" name=\"") + name + "\"/>"; }

// The player bar in the game's own look, which the screen blanks.
std::string topBar()
{
    Testing::loadGameLooks({"Harvo/PlayerBar"});
    return window("TOP_BAR", window("PlayerXPControl") + "<Window type=\"Harvo/PlayerBar\" name=\"PlayerBar\"/>" +
                                 panel("TeamLogo") + window("TeamConfigurationName"));
}

std::string lowerBox(std::initializer_list<const char*> buttons)
{
    std::string inside;
    for (const char* button : buttons)
        inside += std::string("<Window type=\"MenuTests/Button\" name=\"") + button + "\"/>";
    return window("LowerBox_Container", inside);
}

// The cards in the game's own looks, which hold every property the screen writes.
std::string cardsLayout()
{
    Testing::loadMenuTestsScheme();
    Testing::loadGameLooks({"Harvo/PlayerCardFront", "Harvo/PlayerCardBack"});
    std::vector<std::string> images = {"TeamLogosMicro/1"};
    for (int background = 1; background <= 8; ++background)
        images.push_back("TradingCardBackgrounds/BG_0" + std::to_string(background));
    for (const std::string& image : images)
        if (!CEGUI::ImageManager::getSingleton().isDefined(image.c_str()))
            CEGUI::ImageManager::getSingleton().create("BasicImage", image.c_str());
    std::string cards;
    for (uint32_t card = 1; card <= kLayoutCards; ++card)
        cards += window("PlayerCard" + std::to_string(card),
                        "<Window type=\"Harvo/PlayerCardFront\" name=\"Front\"/>"
                        "<Window type=\"Harvo/PlayerCardBack\" name=\"Back\"><Property name=\"Visible\" "
                        "value=\"false\"/></Window>",
                        card <= Menu::BrowseTeamStateCards::kLayoutCards);
    const std::string clipper =
        window("GridClipper", window("Grid", cards) + window("SelectionBox") + window("ArrowUp") + window("ArrowDown"));
    return layoutFile(window(
        "TeamAdvancementMyTeam",
        window("Background", topBar() + clipper +
                                 lowerBox({"ButtonStats", "ButtonBack", "ButtonAppearance", "ButtonStaff",
                                           "ButtonGrid", "ButtonFlip"}))));
}

std::string gridLayout()
{
    Testing::loadMenuTestsScheme();
    const std::string list = "<Window type=\"MenuTests/List\" name=\"PlayerGrid\">" + window("ArrowUp") +
                             window("ArrowDown") + "</Window>";
    return layoutFile(window(
        "TeamAdvancementMyTeam",
        window("Background", topBar() + list +
                                 lowerBox({"ButtonStats", "ButtonBack", "ButtonAppearance", "ButtonStaff",
                                           "ButtonGrid"}))));
}

bool shown(const Gui::Window* window) { return window && window->getWindow()->isVisible(); }

// The screen on its entity, querying a copy of the template; the team is configuration 1 of team 1,
// whose roster holds 18 players, at level 1: no staff and no candidates.
class MyTeamScreen : public Testing::ScreenOnTemplateSave<Menu> {
protected:
    MyTeamScreen()
        : ScreenOnTemplateSave("SeasonProgressMenu", {{"TeamAdvancementMyTeam.layout", cardsLayout()},
                                                      {"TeamAdvancementMyTeamGrid.layout", gridLayout()}})
    {
    }

    CustomizeTeamInfoRef makeTeam(uint32_t mode = CustomizeTeamInfo::kModeConfiguration)
    {
        CustomizeTeamInfoRef team(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 1, 1));
        team->mMode = mode;
        return team;
    }

    // Set up on the team, every read answered, activated and entered.
    void open(const CustomizeTeamInfoRef& team)
    {
        ActivationCondition* condition = nullptr;
        ASSERT_EQ(screen.setUp(team, condition), Plinth::PE_OK);
        save.answerQueries();
        ASSERT_TRUE(condition && condition->isMet());
        ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        Testing::playFrames(30, {&entity});
    }

    Gui::Layout& cards() { return *entity.layout(Menu::kCardsLayout); }
    std::vector<bool> frontsShown() const
    {
        std::vector<bool> fronts;
        for (const SelectablePlayerCard& card : screen.mCardsState.mCards)
            fronts.push_back(card.mFrontShown);
        return fronts;
    }
};

TEST_F(MyTeamScreen, ItShowsTheTeamsNameAndLogoAndItsRosterInThreeRowsOfSixCardsFaceUp)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    EXPECT_EQ(screen.getCurrentState(), &screen.mCardsState);
    EXPECT_TRUE(team->mStaff.isLoaded());
    EXPECT_FALSE(screen.getConfigurationName().empty());
    EXPECT_STREQ(cards().getWindow("TeamAdvancementMyTeam/Background/TOP_BAR/TeamConfigurationName")->getText(),
                 screen.getConfigurationName().c_str());
    CEGUI::String image;
    EXPECT_EQ(cards().getWindow("TeamAdvancementMyTeam/Background/TOP_BAR/TeamLogo")->getProperty(image, "Image"),
              "TeamLogos/1");

    ASSERT_EQ(screen.mCardsState.mCards.size(), 18u);
    const SelectableGrid& grid = screen.mCardsState.mNavigator.mGrid;
    ASSERT_EQ(grid.mRows.size(), 3u);
    for (const auto& row : grid.mRows)
        EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, true));
    EXPECT_EQ(screen.mCardsState.mCards[0].mPlayer->mEntry.mPlayerID, team->mLineup.getEntries()[0].mPlayerID);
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
    ASSERT_EQ(screen.mCardsState.mCards.size(), 17u);
    std::vector<size_t> lengths;
    for (const auto& row : screen.mCardsState.mNavigator.mGrid.mRows)
        lengths.push_back(row.size());
    EXPECT_EQ(lengths, (std::vector<size_t>{5, 5, 5, 2}));
}

TEST_F(MyTeamScreen, FlipAllTurnsEveryCardToItsBackWithSound88AndTheNextBackWithSound89)
{
    open(makeTeam());
    host.takeSounds();
    EXPECT_FALSE(screen.mCardsState.flipAllCards());
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{Menu::kCardsToBackSound});
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, false));
    // The backs turning in show, though every card entered with its back hidden.
    for (const SelectablePlayerCard& card : screen.mCardsState.mCards)
        EXPECT_TRUE(shown(card.mBack));
    EXPECT_TRUE(screen.mCardsState.flipAllCards());
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{Menu::kCardsToFrontSound});
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, true));
}

TEST_F(MyTeamScreen, TheStatsButtonTurnsTheSelectedCardOverAndAtOnceBackAgain)
{
    open(makeTeam());
    host.takeSounds();
    screen.mCardsState.primaryAction();
    EXPECT_EQ(host.takeSounds(), std::vector<int32_t>{SelectablePlayerCard::kFlipSound});
    std::vector<bool> expected(18, true);
    expected[0] = false;
    EXPECT_EQ(frontsShown(), expected);
    screen.mCardsState.primaryAction();
    EXPECT_TRUE(host.takeSounds().empty());
    EXPECT_EQ(frontsShown(), std::vector<bool>(18, true));
}

TEST_F(MyTeamScreen, LeavingTheCardsViewShowsTheFirstTwelveCardsAgainAndKeepsTheTeam)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    cards().getWindow("TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard13")->show();
    cards().getWindow("TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard1")->hide();
    screen.switchView(screen.mGridState);
    Testing::playFrames(60, {&entity});
    EXPECT_EQ(screen.getCurrentState(), &screen.mGridState);
    for (uint32_t card = 1; card <= kLayoutCards; ++card)
        EXPECT_EQ(shown(cards().getWindowFormatted("TeamAdvancementMyTeam/Background/GridClipper/Grid/PlayerCard%u",
                                                   card)),
                  card <= 12)
            << card;
    EXPECT_TRUE(screen.mCardsState.mCards.empty());
    EXPECT_EQ(screen.getTeam(), team);

    screen.switchView(screen.mCardsState);
    Testing::playFrames(60, {&entity});
    EXPECT_EQ(screen.getCurrentState(), &screen.mCardsState);
    EXPECT_EQ(screen.mCardsState.mCards.size(), 18u);
}

TEST_F(MyTeamScreen, WithNoStaffAndNoCandidatesTheStaffButtonIsDisabledButAppearanceIsNot)
{
    open(makeTeam());
    ASSERT_NE(screen.mCardsState.mStaff.mWindow, nullptr);
    EXPECT_TRUE(screen.mCardsState.mStaff.mWindow->getWindow()->isDisabled());
    ASSERT_NE(screen.mCardsState.mAppearance.mWindow, nullptr);
    EXPECT_FALSE(screen.mCardsState.mAppearance.mWindow->getWindow()->isDisabled());
    EXPECT_FALSE(screen.mCardsState.mStaffHop.isHopping());
    screen.onStaff();
    EXPECT_FALSE(screen.wasStaffVisited());
}

// Appearance hands the team on to the locker room, whose entry opens the character editor.
TEST_F(MyTeamScreen, AppearanceLeavesWithTheTeamSharedForTheCharacterEditor)
{
    const CustomizeTeamInfoRef team = makeTeam();
    open(team);
    setSharedMenuData(nullptr);
    screen.mCardsState.onAppearance(nullptr);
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
        EXPECT_EQ(screen.mReturnEntity, nullptr);
    }
    setSharedMenuData(CustomizeTeamInfoRef());
}

} // namespace
} // namespace Vornak::dov
