/*
 * Constructing a PostGameRig resets the shared match set-up, gives it two teams with users in
 * their slots, starts the menu on an entity holding generated layouts, and hands it the records of
 * a small match. The layouts come from maps of window path to widget type, so a page finds its
 * windows by name without the game's own layout files. A test then moves on with click, which
 * fires the button's event and plays the frames that follow, and reads the result through page,
 * text, window and boxScoreList. The match set-up is global, so it is reset again when the rig
 * goes, and two rigs must not be alive together.
 */
#pragma once
// The post-game pages' test rig: the pages on their entity over small layouts of the windows each
// page looks for, after a small match of two sides (home won 3-2) with the humans asked for; the
// pages' buttons clicked through their windows, what they show read from the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include <CEGUI/SchemeManager.h>
#include <CEGUI/Window.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/postgame/PostGameMenu.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/PostGameCellFonts.h"
#include "game/screens/testsupport/WindowTree.h"
#include "game/screens/testsupport/PostGameFixtures.h"

namespace Vornak::dov::postgame::Testing {

// A layout of nested windows from their paths under the root, each of its type; the windows a path
// passes through are plain.
inline std::string pageLayout(const char* root, const std::map<std::string, std::string>& windows)
{
    // The scheme is loaded here because the markup made below names its widget types, and this
    // runs while the rig's entity is still being initialised.
    dov::Testing::loadMenuTestsScheme();
    dov::Testing::WindowTree top;
    // The map yields its paths sorted, and a path sorts before the longer ones that extend it. So
    // "Content/TeamLogo" is added with its own type before "Content/TeamLogo/RedX" passes through
    // it, in whatever order the caller wrote them.
    for (const auto& [path, type] : windows)
        top.add(path, type);
    // The scale parts are zero, so the root is 600 by 300 pixels whatever the size of the display.
    return dov::Testing::layoutFile(top.markup(root, "{{0,0},{0,0},{0,600},{0,300}}"));
}

// A bonus row's look: its description and amount as plain properties, so the test reads back what
// the page wrote.
class BonusRowLook {
public:
    BonusRowLook()
    {
        // Published ahead of the scheme, which names this file and has it read when the scheme is
        // created.
        mFiles.publish("PostGameTests.looknfeel",
                       "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                           dov::Testing::widgetLook("PostGameTests/BonusRow", {"Description", "Amount"}) + "</Falagard>");
        mFiles.publish("PostGameTests.scheme",
                       "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"PostGameTests\">"
                       "<LookNFeel filename=\"PostGameTests.looknfeel\"/>"
                       "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                           dov::Testing::falagardMapping("PostGameTests/BonusRow", "DefaultWindow", "Core/Default") +
                           "</GUIScheme>");
        // XREA_RETURN hands back a scheme of this name that is already loaded instead of failing,
        // so the look can be made more than once while CEGUI is up. A failure is recorded by
        // EXPECT_EQ but does not stop the constructor; layouts that use the row would then fail
        // later.
        EXPECT_EQ(Gui::guardCegui([] {
                      CEGUI::SchemeManager::getSingleton().createFromFile("PostGameTests.scheme", "",
                                                                          CEGUI::XREA_RETURN);
                  }),
                  Plinth::PE_OK);
    }

private:
    Gui::Testing::GuiFiles mFiles;
};

inline const std::string kButton = "MenuTests/Button";
inline const std::string kPanel = "MenuTests/Panel";
// A line score column's header, which the board colours.
inline const std::string kHeader = "Harvo/CentredLabel";
// The rig's boxScoreList casts a window of this type to CEGUI::MultiColumnList, so the type has to
// stay mapped to that class.
inline const std::string kList = "MenuTests/List";
inline const std::string kLabel = "EgoTests/PlayerLabel";

// Serves both the batting and the pitching page. The root is "BoxScore" in each, so the window
// paths are the same and only the layout's name tells the two pages apart.
inline std::string boxScoreLayout()
{
    return pageLayout("BoxScore", {{"Content/Grids/Away/Grid", kList},
                                   {"Content/Grids/Home/Grid", kList},
                                   {"Content/Grids/Away/Grid/ArrowUp", kButton},
                                   {"Content/Grids/Away/Grid/ArrowDown", kButton},
                                   {"Content/Grids/Home/Grid/ArrowUp", kButton},
                                   {"Content/Grids/Home/Grid/ArrowDown", kButton},
                                   {"Content/SelectionBox", kPanel},
                                   {"Background/BGTOPBAR/AwayLogo", kPanel},
                                   {"Background/BGTOPBAR/HomeLogo", kPanel},
                                   {"Background/BGTOPBAR/AwayPlayer1", kLabel},
                                   {"Background/BGTOPBAR/AwayPlayer2", kLabel},
                                   {"Background/BGTOPBAR/HomePlayer1", kLabel},
                                   {"Background/BGTOPBAR/HomePlayer2", kLabel},
                                   {"Content/LowerBox_Container/ButtonNext", kButton},
                                   {"Content/LowerBox_Container/ButtonBack", kButton}});
}

inline std::map<std::string, std::string> scoreBoxes()
{
    // The column headers take their look from outside the menu tests' scheme, so it is loaded
    // before a layout can name it.
    dov::Testing::loadGameLooks({kHeader});
    const std::string prefix = "Content/ScoreBoard/ScoreBoxesContainer/";
    std::map<std::string, std::string> windows{{"Content/ScoreBoard/VenueTitle", kPanel},
                                               {"Background/BGTOPBAR/HelpTicker", kPanel},
                                               {"Content/LowerBox_Container/ButtonNext", kButton}};
    // Gives names such as "Home_Team", "Home_Total" and "Home_EgoControl_1", with two labels a
    // side for the humans.
    for (const char* side : {"Home", "Away"}) {
        windows[prefix + side + "_Team"] = kPanel;
        windows[prefix + side + "_Total"] = kPanel;
        windows[prefix + side + "_EgoControl_1"] = kLabel;
        windows[prefix + side + "_EgoControl_2"] = kLabel;
    }
    // Columns count from 1 and the last one is included. A header's name is the bare number, so
    // column 1 has "1", "Away_Score_1" and "Home_Score_1" under the container.
    for (uint32_t column = 1; column <= kLineScoreColumns; ++column) {
        windows[prefix + std::to_string(column)] = kHeader;
        windows[prefix + "Away_Score_" + std::to_string(column)] = kPanel;
        windows[prefix + "Home_Score_" + std::to_string(column)] = kPanel;
    }
    return windows;
}

// Two cards a side, numbered from 0 where the score board's labels number from 1. A card sits
// directly under the root and is itself a list, with the button, the account name and the
// contribution as its children.
inline std::map<std::string, std::string> summaryCards()
{
    std::map<std::string, std::string> windows{{"Background/LowerBox_Container/ButtonNext", kButton},
                                               {"Background/LowerBox_Container/ButtonBack", kButton},
                                               {"Background/BGTOPBAR/AwayLogo", kPanel},
                                               {"Background/BGTOPBAR/HomeLogo", kPanel}};
    for (const char* card : {"AwayPlayer0", "AwayPlayer1", "HomePlayer0", "HomePlayer1"}) {
        windows[card] = kList;
        windows[std::string(card) + "/PlayerButton"] = kLabel;
        windows[std::string(card) + "/AccountName"] = kPanel;
        windows[std::string(card) + "/Contribution"] = kPanel;
    }
    return windows;
}

// The bonus rows use the widget type that BonusRowLook defines, so a BonusRowLook has to exist
// before a layout made from these windows is loaded.
inline std::map<std::string, std::string> starPointWindows()
{
    std::map<std::string, std::string> windows{{"Background/LowerBox_Container/ButtonNext", kButton},
                                               {"Background/AccountName", kPanel},
                                               {"Background/InGameStarpoints/Amount", kPanel},
                                               {"Background/TotalStarPoints/Amount", kPanel},
                                               {"Background/BGTOPBAR/TeamLogo", kPanel},
                                               {"Background/LevelUpContainer/LeveMeterContainer", kPanel}};
    // Rows count from 0, so the last one is numbered kBonusRowCount - 1.
    for (uint32_t row = 0; row < postgame::kBonusRowCount; ++row)
        windows["Background/Bonus" + std::to_string(row)] = "PostGameTests/BonusRow";
    return windows;
}

// A match of two small sides: home won 3-2, the home side's batters with lines, two pitchers.
inline GameRecords smallMatch(bool seasonMode)
{
    GameRecords records;
    records.mSeasonMode = seasonMode;
    // The line score makes the 3: 0 + 1 + 0 + 2, and the two batters' runs, 2 + 1, agree with it.
    // Player 2 is a pitcher by trade who also bats, in slot 9, so he has a line of both kinds.
    records.mSides[kHomeTeam] = SideBuilder("Bats", 3)
                                    .player(1, "Ann", "Able")
                                    .player(2, "Ben", "Baker", 1)
                                    .appears(1, 1)
                                    .appears(2, 9)
                                    .bats(1, 4, 2, 2, 1, 2)
                                    .bats(2, 3, 1, 1)
                                    .pitches(2, 27, 5, 2, 7)
                                    .runs({0, 1, 0, 2})
                                    .build();
    // The line score makes the 2: 1 + 0 + 0 + 1. Player 5 appears in slot 9 and pitches but has no
    // batting line, so the pages also meet a player who appeared without one. The name holds
    // square brackets, which CEGUI reads as a formatting tag in a window's text unless they are
    // escaped.
    records.mSides[kAwayTeam] = SideBuilder("[i]Owls", 7)
                                    .player(5, "Cy", "Cole", 1)
                                    .player(6, "Di", "Dunn")
                                    .appears(6, 1)
                                    .appears(5, 9)
                                    .bats(6, 4, 1, 1, 1, 1)
                                    .pitches(5, 24, 6, 3)
                                    .runs({1, 0, 0, 1})
                                    .build();
    // The records point at the teams of the current match set-up, so those teams and their users
    // must be in place before this function is called. The rig's constructor keeps that order.
    records.mSides[kHomeTeam].mTeam = getMatchSetup().mHomeTeam;
    records.mSides[kAwayTeam].mTeam = getMatchSetup().mAwayTeam;
    return records;
}

// The leaderboard pages' grids with their titles and messages, the tabs with their parts, the
// labels and the lower bar.
inline std::map<std::string, std::string> leaderboardWindows()
{
    std::map<std::string, std::string> windows = {{"Content/FilterLabel", kPanel},
                                                  {"Content/CategoryLabel", kPanel},
                                                  {"Content/LeaderboardTab/_auto_labeltemplate", kPanel},
                                                  {"Content/LeaderboardTab/__auto_fence", kPanel},
                                                  {"Content/LeaderboardTab/__auto_background", kPanel},
                                                  {"Content/LeaderboardTab/__auto_container", kPanel},
                                                  {"Content/LeaderboardTab/__auto_selection", kPanel}};
    // A grid is a list with its title and message as children, so "Content/SingleLeaderBoard" also
    // brings "Content/SingleLeaderBoard/Title" and "Content/SingleLeaderBoard/MessageLabel".
    for (const char* grid : {"DoubleLeaderboardTop", "DoubleLeaderboardBottom", "ExhibitionLeaderBoard",
                             "SingleLeaderBoard"}) {
        windows[std::string("Content/") + grid] = kList;
        windows[std::string("Content/") + grid + "/Title"] = kPanel;
        windows[std::string("Content/") + grid + "/MessageLabel"] = kPanel;
    }
    for (const char* button :
         {"ButtonNext", "ButtonFilter", "ButtonToggle", "ButtonSignIn", "ButtonPlayAgain", "ButtonProfile"})
        windows[std::string("Content/LowerBox_Container/") + button] = kButton;
    return windows;
}

// The pages on their entity after the small match, the humans seated home first, the mode given.
struct PostGameRig {
    // The counts index straight into a team's mSlots, so neither may be larger than the number of
    // slots. Zero is fine and leaves that side without a user.
    explicit PostGameRig(uint32_t homeHumans, uint32_t awayHumans, GameMode mode = GameMode::Exhibition)
    {
        // Clears what an earlier test may have left before this match is written.
        resetMatchSetup();
        MatchSetup& setup = getMatchSetup();
        setup.mGameMode = mode;
        setup.mStadiumNumber = 2;
        setup.mHomeTeam = MatchTeamRef(new MatchTeam());
        setup.mAwayTeam = MatchTeamRef(new MatchTeam());
        // One counter runs through both loops, so no two humans share a pad. With one human at
        // home and two away, home has pad 0 and away has pads 1 and 2.
        uint32_t pad = 0;
        for (uint32_t human = 0; human < homeHumans; ++human)
            setup.mHomeTeam->mSlots[human].mUser = slotUserWord(&host.addUser(int32_t(pad++)));
        for (uint32_t human = 0; human < awayHumans; ++human)
            setup.mAwayTeam->mSlots[human].mUser = slotUserWord(&host.addUser(int32_t(pad++)));
        // The menu is started on its entity first, then given the match. The teams and users are
        // already set by now, since smallMatch reads the teams from the set-up.
        entity.start(menu);
        menu.startPostGame(smallMatch(mode == GameMode::Season));
        settle();
    }
    // The body of a destructor runs before the members are destroyed, so the slots let go of their
    // user words while the host that added those users is still there.
    ~PostGameRig() { resetMatchSetup(); }

    // A page change takes effect over the following frames, so the constructor and click both end
    // here. A test that acts on the menu directly has to call this itself before reading a page.
    void settle() { dov::Testing::runFrames(3, {&entity}); }
    std::string page() const { return menu.getCurrentState()->getName(); }
    // The layout is named without its ".layout" ending, and the window by its path from the root,
    // as in "BoxScore/Content/SelectionBox". The result may be null when there is no such window;
    // click checks for that, while text and boxScoreList do not, so they need a name that exists.
    Gui::Window* window(const char* layout, const char* name) const { return entity.layout(layout)->findWindow(name); }
    std::string text(const char* layout, const char* name) const { return window(layout, name)->getText(); }

    // A box score page's list of the side ("Away", "Home").
    const CEGUI::MultiColumnList& boxScoreList(const char* layout, const std::string& side) const
    {
        // The path is the same on the batting and the pitching page, so the layout's name alone
        // picks the page.
        const std::string grid = "BoxScore/Content/Grids/" + side + "/Grid";
        return *dynamic_cast<const CEGUI::MultiColumnList*>(window(layout, grid.c_str())->getWindow());
    }
    // A click on the shown page's button ("ButtonNext", "ButtonBack"), then the frames it takes.
    void click(const char* button)
    {
        // Read before the click, while the page that holds the button is still the current one.
        const char* layout = menu.getCurrentState()->getLayoutName();
        Gui::Window* found = nullptr;
        // The prefixes begin with the pages' root names, so only the one belonging to the shown
        // layout can match. A page with a new root needs its prefix in kLowerBars before its
        // buttons can be clicked.
        for (const char* lowerBar : kLowerBars)
            if (!found)
                found = entity.layout(layout)->findWindow((std::string(lowerBar) + button).c_str());
        // A failed ASSERT_NE returns from this function only. The test goes on, and
        // walkToThreeStars would still make its remaining clicks.
        ASSERT_NE(found, nullptr) << layout << " has no " << button;
        CEGUI::WindowEventArgs args(found->getWindow());
        // Fires the event straight at its subscribers, with no mouse position and no check that
        // the button is visible or enabled. A test that cares whether the player could press the
        // button has to check that separately.
        found->getWindow()->fireEvent("Clicked", args);
        settle();
    }
    // Next through the result, the line score and both box scores to the three stars.
    void walkToThreeStars()
    {
        // Four clicks from the result page: the first leads to the line score, the second and
        // third to the two box scores, and the fourth to the three stars. The pages passed are not
        // checked, so the walk has to begin on the result page.
        for (int page = 0; page < 4; ++page)
            click("ButtonNext");
    }
    // The pages' lower bars, each page finding its own.
    static constexpr const char* kLowerBars[] = {
        "PostGameResult/Content/LowerBox_Container/",     "PostGameScoreboard_Container/Content/LowerBox_Container/",
        "BoxScore/Content/LowerBox_Container/",           "PostGameThreeStars_Container/Content/LowerBox_Container/",
        "PlayerSummary/Background/LowerBox_Container/",   "StarpointSummary/Background/LowerBox_Container/",
        "LevelupSummary/Background/LowerBox_Container/",  "PostGameLeaderboards/Content/LowerBox_Container/"};

    // Members are made in the order declared and destroyed in reverse. The host comes first, so it
    // outlives the entity, the menu and the users' words in the slots.
    dov::Testing::MenuTestHost host;
    dov::Testing::EgoControlLooks looks;
    CellFonts cellFonts;
    // Has to stay above the entity, whose star point layout names the widget type that this
    // member's scheme defines.
    BonusRowLook bonusLook;
    // The initialiser runs the layout functions, which load schemes and looks as they go. A file's
    // name and its root can differ: "PostGameVSSummary.layout" has the root "PlayerSummary". Paths
    // given to window, and the entries in kLowerBars, begin with the root and not with the file's
    // name.
    dov::Testing::MenuEntity entity{
        PostGameMenu::kEntityName,
        {{"PostGameResult.layout", pageLayout("PostGameResult", {{"Content/Result", kPanel},
                                                                 {"Content/TeamLogo", kPanel},
                                                                 {"Content/TeamLogo/RedX", kPanel},
                                                                 {"Content/Player1", kLabel},
                                                                 {"Content/Player2", kLabel},
                                                                 {"Content/FinalScore", kPanel},
                                                                 {"Content/SeriesScore", kPanel},
                                                                 {"Content/LowerBox_Container/ButtonNext", kButton}})},
         {"PostGameScoreboard.layout", pageLayout("PostGameScoreboard_Container", scoreBoxes())},
         {"PostGameBoxScoreBatting.layout", boxScoreLayout()},
         {"PostGameBoxScorePitching.layout", boxScoreLayout()},
         {"PostGameThreeStars.layout",
          pageLayout("PostGameThreeStars_Container", {{"Content/SelectionBox", kPanel},
                                                      {"Content/Bar/Performance1/Label", kPanel},
                                                      {"Content/Bar/Performance2/Label", kPanel},
                                                      {"Content/Bar/Performance3/Label", kPanel},
                                                      {"Content/LowerBox_Container/ButtonNext", kButton},
                                                      {"Content/LowerBox_Container/ButtonBack", kButton},
                                                      {"Content/LowerBox_Container/ButtonFlip", kButton},
                                                      {"Content/LowerBox_Container/ButtonHelp", kButton}})},
         {"PostGameVSSummary.layout", pageLayout("PlayerSummary", summaryCards())},
         {"PostGameStarpointSummary.layout", pageLayout("StarpointSummary", starPointWindows())},
         {"PostGameLevelupSummary.layout",
          pageLayout("LevelupSummary", {{"Background/UnlockedModifiers/Grid", kList},
                                        {"Background/UnlockedPlayerSlots/Grid", kList},
                                        {"Background/UnlockedContract", kPanel},
                                        {"Background/BGTOPBAR/TeamLogo", kPanel},
                                        {"Background/LowerBox_Container/ButtonNext", kButton}})},
         {"PostGameLeaderboards.layout", pageLayout("PostGameLeaderboards", leaderboardWindows())}}};
    // Declared after the entity it is started on, so it is destroyed while that entity still
    // exists.
    PostGameMenu menu;
};

} // namespace Vornak::dov::postgame::Testing
