// The post-game pages on their entity: the way through them over the humans' count and the game
// mode to the front end's return, and what the result, the line score, the box scores and the star
// points show of a small match.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <map>
#include <string>
#include <vector>

#include <CEGUI/widgets/ListHeader.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/postgame/PostGameMenu.h"
#include "game/screens/postgame/tests/CellFonts.h"
#include "game/screens/postgame/tests/PostGameFixtures.h"
#include "game/screens/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"

namespace Vornak::dov {
namespace {

using postgame::Step;
using postgame::Testing::SideBuilder;

// A layout of nested windows from their paths under the root, each of its type; the windows a path
// passes through are plain.
std::string pageLayout(const char* root, const std::map<std::string, std::string>& windows)
{
    struct Node {
        std::string mType = "DefaultWindow";
        std::map<std::string, Node> mChildren;
    };
    Testing::loadMenuTestsScheme();
    Node top;
    for (const auto& [path, type] : windows) {
        Node* node = &top;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            node = &node->mChildren[path.substr(start, end - start)];
            start = end + 1;
        }
        node->mType = type;
    }
    std::function<std::string(const std::string&, const Node&)> markup = [&](const std::string& name,
                                                                              const Node& node) {
        std::string inside;
        for (const auto& [child, grandchildren] : node.mChildren)
            inside += markup(child, grandchildren);
        return Testing::window(node.mType, name, "{{0,0},{0,0},{0,600},{0,300}}", inside);
    };
    return Testing::layoutFile(markup(root, top));
}

// A bonus row's look: its description and amount as plain properties, so the test reads back what
// the page wrote.
class BonusRowLook {
public:
    BonusRowLook()
    {
        mFiles.publish("PostGameTests.looknfeel", "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                                                      Testing::widgetLook("PostGameTests/BonusRow",
                                                                          {"Description", "Amount"}) +
                                                      "</Falagard>");
        mFiles.publish("PostGameTests.scheme",
                       "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"PostGameTests\">"
                       "<LookNFeel filename=\"PostGameTests.looknfeel\"/>"
                       "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                           Testing::falagardMapping("PostGameTests/BonusRow", "DefaultWindow", "Core/Default") +
                           "</GUIScheme>");
        EXPECT_EQ(Gui::guardCegui([] {
                      CEGUI::SchemeManager::getSingleton().createFromFile("PostGameTests.scheme", "",
                                                                          CEGUI::XREA_RETURN);
                  }),
                  Plinth::PE_OK);
    }

private:
    Gui::Testing::GuiFiles mFiles;
};

const std::string kButton = "MenuTests/Button";
const std::string kPanel = "MenuTests/Panel";
// A line score column's header, which the board colours.
const std::string kHeader = "Harvo/CentredLabel";
const std::string kList = "MenuTests/List";
const std::string kLabel = "EgoTests/PlayerLabel";

std::string boxScoreLayout()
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

std::map<std::string, std::string> scoreBoxes()
{
    Testing::loadGameLooks({kHeader});
    const std::string prefix = "Content/ScoreBoard/ScoreBoxesContainer/";
    std::map<std::string, std::string> windows{{"Content/ScoreBoard/VenueTitle", kPanel},
                                               {"Background/BGTOPBAR/HelpTicker", kPanel},
                                               {"Content/LowerBox_Container/ButtonNext", kButton}};
    for (const char* side : {"Home", "Away"}) {
        windows[prefix + side + "_Team"] = kPanel;
        windows[prefix + side + "_Total"] = kPanel;
        windows[prefix + side + "_EgoControl_1"] = kLabel;
        windows[prefix + side + "_EgoControl_2"] = kLabel;
    }
    for (uint32_t column = 1; column <= kLineScoreColumns; ++column) {
        windows[prefix + std::to_string(column)] = kHeader;
        windows[prefix + "Away_Score_" + std::to_string(column)] = kPanel;
        windows[prefix + "Home_Score_" + std::to_string(column)] = kPanel;
    }
    return windows;
}

std::map<std::string, std::string> summaryCards()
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

std::map<std::string, std::string> starPointWindows()
{
    std::map<std::string, std::string> windows{{"Background/LowerBox_Container/ButtonNext", kButton},
                                               {"Background/AccountName", kPanel},
                                               {"Background/InGameStarpoints/Amount", kPanel},
                                               {"Background/TotalStarPoints/Amount", kPanel},
                                               {"Background/BGTOPBAR/TeamLogo", kPanel},
                                               {"Background/LevelUpContainer/LeveMeterContainer", kPanel}};
    for (uint32_t row = 0; row < postgame::kBonusRowCount; ++row)
        windows["Background/Bonus" + std::to_string(row)] = "PostGameTests/BonusRow";
    return windows;
}

// A match of two small sides: home won 3-2, the home side's batters with lines, two pitchers.
postgame::GameRecords smallMatch(bool seasonMode)
{
    postgame::GameRecords records;
    records.mSeasonMode = seasonMode;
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
    records.mSides[kAwayTeam] = SideBuilder("[i]Owls", 7)
                                    .player(5, "Cy", "Cole", 1)
                                    .player(6, "Di", "Dunn")
                                    .appears(6, 1)
                                    .appears(5, 9)
                                    .bats(6, 4, 1, 1, 1, 1)
                                    .pitches(5, 24, 6, 3)
                                    .runs({1, 0, 0, 1})
                                    .build();
    records.mSides[kHomeTeam].mTeam = getMatchSetup().mHomeTeam;
    records.mSides[kAwayTeam].mTeam = getMatchSetup().mAwayTeam;
    return records;
}

struct PostGameRig {
    explicit PostGameRig(uint32_t homeHumans, uint32_t awayHumans, GameMode mode = GameMode::Exhibition)
    {
        resetMatchSetup();
        MatchSetup& setup = getMatchSetup();
        setup.mGameMode = mode;
        setup.mStadiumNumber = 2;
        setup.mHomeTeam = MatchTeamRef(new MatchTeam());
        setup.mAwayTeam = MatchTeamRef(new MatchTeam());
        uint32_t pad = 0;
        for (uint32_t human = 0; human < homeHumans; ++human)
            setup.mHomeTeam->mSlots[human].mUser = slotUserWord(&host.addUser(int32_t(pad++)));
        for (uint32_t human = 0; human < awayHumans; ++human)
            setup.mAwayTeam->mSlots[human].mUser = slotUserWord(&host.addUser(int32_t(pad++)));
        entity.start(menu);
        menu.startPostGame(smallMatch(mode == GameMode::Season));
        settle();
    }
    ~PostGameRig() { resetMatchSetup(); }

    void settle() { Testing::runFrames(3, {&entity}); }
    StateMachineMenu::State* page() const { return menu.getCurrentState(); }
    Gui::Window* window(const char* layout, const char* name) const { return entity.layout(layout)->findWindow(name); }
    std::string text(const char* layout, const char* name) const { return window(layout, name)->getText(); }

    // Next through the result, the line score and both box scores to the three stars.
    void walkToThreeStars()
    {
        menu.mResult.onNext(nullptr);
        settle();
        menu.mScoreboard.onNext(nullptr);
        settle();
        menu.mBattingBoxScore.onNext(nullptr);
        settle();
        menu.mPitchingBoxScore.onNext(nullptr);
        settle();
    }

    Testing::MenuTestHost host;
    Testing::EgoControlLooks looks;
    postgame::Testing::CellFonts cellFonts;
    BonusRowLook bonusLook;
    Testing::MenuEntity entity{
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
                                        {"Background/LowerBox_Container/ButtonNext", kButton}})}}};
    PostGameMenu menu;
};

TEST(PostGameMenu, TheWayThroughThePagesFollowsTheHumansCountAndTheGameMode)
{
    const struct {
        const char* name;
        uint32_t home;
        uint32_t away;
        GameMode mode;
        // After the three stars, the player summaries, the star points: which are shown.
        bool summary;
        bool starPoints;
        FrontEndReturn target;
    } cases[] = {
        {"computer only", 0, 0, GameMode::Exhibition, false, false, FrontEndReturn::MainMenu},
        {"one human", 1, 0, GameMode::Exhibition, false, true, FrontEndReturn::MainMenu},
        {"one human, season", 0, 1, GameMode::Season, false, true, FrontEndReturn::SeasonStandings},
        {"two on one team", 0, 2, GameMode::Exhibition, true, true, FrontEndReturn::MainMenu},
        {"one on each team", 1, 1, GameMode::Exhibition, true, false, FrontEndReturn::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostGameRig rig(c.home, c.away, c.mode);
        EXPECT_EQ(rig.page(), &rig.menu.mResult);
        EXPECT_TRUE(rig.entity.isShown("PostGameResult"));
        EXPECT_EQ(rig.menu.getControllers().size(), std::max<size_t>(c.home + c.away, 1));
        // Each human's counters are held for him; the computer has none.
        EXPECT_EQ(rig.menu.getStatistics().getEntries().size(), c.home + c.away);
        rig.walkToThreeStars();
        ASSERT_EQ(rig.page(), &rig.menu.mThreeStars);
        getMatchSetup().mFrontEndReturn = FrontEndReturn::CharacterEditor;
        rig.menu.mThreeStars.onNext(nullptr);
        rig.settle();
        if (c.summary) {
            ASSERT_EQ(rig.page(), &rig.menu.mPlayerSummary);
            rig.menu.mPlayerSummary.onNext(nullptr);
            rig.settle();
        }
        if (c.starPoints) {
            ASSERT_EQ(rig.page(), &rig.menu.mStarpointSummary);
            rig.menu.mStarpointSummary.onNext(nullptr);
            rig.settle();
            if (c.mode == GameMode::Season) {
                // The first press shows the leveling widgets; once they are up the next finishes.
                EXPECT_FALSE(rig.menu.isFinishing());
                rig.menu.onLevelingShown();
                rig.menu.mStarpointSummary.onNext(nullptr);
                rig.settle();
            }
        }
        // Saved (here without the save logic), it is back to the front end; the level-ups never come.
        EXPECT_TRUE(rig.menu.isFinishing());
        EXPECT_NE(rig.page(), &rig.menu.mLevelUpSummary);
        EXPECT_EQ(getMatchSetup().mFrontEndReturn, c.target);
        EXPECT_EQ(rig.menu.getLastStep(), c.starPoints ? Step::Leaderboards : Step::Finish);
    }
}

TEST(PostGameMenu, BackStepsReturnThroughTheBoxScoresAndTheLineScore)
{
    PostGameRig rig(1, 0);
    rig.walkToThreeStars();
    rig.menu.mThreeStars.onBack(nullptr);
    rig.settle();
    EXPECT_EQ(rig.page(), &rig.menu.mPitchingBoxScore);
    rig.menu.mPitchingBoxScore.onBack(nullptr);
    rig.settle();
    EXPECT_EQ(rig.page(), &rig.menu.mBattingBoxScore);
    rig.menu.mBattingBoxScore.onBack(nullptr);
    rig.settle();
    EXPECT_EQ(rig.page(), &rig.menu.mScoreboard);
}

TEST(PostGameMenu, TheResultAndTheLineScoreNameTheTeamsLiterally)
{
    // The away humans lost: their team is featured, and they hear the losing track.
    PostGameRig rig(0, 1);
    EXPECT_EQ(rig.text("PostGameResult", "PostGameResult/Content/Result"), "\\[i]Owls lose");
    EXPECT_EQ(rig.text("PostGameResult", "PostGameResult/Content/FinalScore"), "Final Score: 3-2");
    EXPECT_FALSE(rig.window("PostGameResult", "PostGameResult/Content/TeamLogo/RedX")->getWindow()->isVisible());
    EXPECT_FALSE(rig.window("PostGameResult", "PostGameResult/Content/SeriesScore")->getWindow()->isVisible());
    CEGUI::String image;
    rig.window("PostGameResult", "PostGameResult/Content/TeamLogo")->getProperty(image, "Image");
    EXPECT_EQ(image, "TeamLogos/7");
    EXPECT_TRUE(rig.window("PostGameResult", "PostGameResult/Content/Player1")->getWindow()->isVisible());
    EXPECT_FALSE(rig.window("PostGameResult", "PostGameResult/Content/Player2")->getWindow()->isVisible());
    EXPECT_EQ(rig.menu.getMusicTrack(), postgame::kLossMusicTrack);

    rig.menu.mResult.onNext(nullptr);
    rig.settle();
    constexpr const char* kBoard = "PostGameScoreboard";
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Background/BGTOPBAR/HelpTicker"),
              "Bats defeated the \\[i]Owls");
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer/Away_Team"),
              "\\[i]Owls");
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer/Home_Total"), "3");
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer/Home_Score_4"),
              "2");
    rig.window(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/VenueTitle")->getProperty(image, "Image");
    EXPECT_EQ(image, "ScoreBoard/Stadium2");
}

TEST(PostGameMenu, TheBoxScoresPutTheAwayTableLeftAndGiveBothTheSameRowCount)
{
    PostGameRig rig(1, 0);
    rig.menu.mResult.onNext(nullptr);
    rig.settle();
    rig.menu.mScoreboard.onNext(nullptr);
    rig.settle();
    const auto list = [&](uint32_t column) -> const CEGUI::MultiColumnList& {
        return *rig.menu.mBattingBoxScore.mGrids[column].getMultiColumnList();
    };
    EXPECT_EQ(list(0).getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText(), "4");
    EXPECT_EQ(list(0).getListHeader()->getSegmentFromColumn(0).getText(),
              "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']\\[i]Owls");
    // Home lists two batters and away one with a pitcher who never got a line: both tables fit, so
    // they end with as many rows.
    EXPECT_EQ(list(0).getRowCount(), list(1).getRowCount());
    EXPECT_EQ(rig.menu.mBattingBoxScore.mScrollIndex, 0u);

    rig.menu.mBattingBoxScore.onNext(nullptr);
    rig.settle();
    const CEGUI::MultiColumnList& pitching = *rig.menu.mPitchingBoxScore.mGrids[1].getMultiColumnList();
    EXPECT_EQ(pitching.getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText(), "9.0");
    EXPECT_EQ(pitching.getColumnCount(), 7u);
}

TEST(PostGameMenu, AnExhibitionsStarPointPageShowsZeroPointsAndNoBonuses)
{
    PostGameRig rig(1, 0);
    rig.walkToThreeStars();
    rig.menu.mThreeStars.onNext(nullptr);
    rig.settle();
    ASSERT_EQ(rig.page(), &rig.menu.mStarpointSummary);
    constexpr const char* kPage = "PostGameStarpointSummary";
    EXPECT_EQ(rig.text(kPage, "StarpointSummary/Background/InGameStarpoints/Amount"), "0");
    EXPECT_EQ(rig.text(kPage, "StarpointSummary/Background/TotalStarPoints/Amount"), "0");
    CEGUI::String description;
    rig.window(kPage, "StarpointSummary/Background/Bonus0")->getProperty(description, "Description");
    EXPECT_EQ(description, "No bonuses...");
    EXPECT_TRUE(rig.window(kPage, "StarpointSummary/Background/Bonus0")->getWindow()->isVisible());
    EXPECT_FALSE(rig.window(kPage, "StarpointSummary/Background/Bonus1")->getWindow()->isVisible());
    EXPECT_FALSE(
        rig.window(kPage, "StarpointSummary/Background/LevelUpContainer/LeveMeterContainer")->getWindow()->isVisible());
}

} // namespace
} // namespace Vornak::dov
