// The playoff bracket's parts over CEGUI's null renderer: the selection's moves, the series cards'
// fronts and game logs, their common width, and their flips on the cards' stories.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/BasicImage.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/CeguiGuard.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/season/progress/SeasonPlayoffSeriesControl.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/testsupport/EgoControlLooks.h"

namespace Vornak::dov {
namespace {

// Two different team IDs. Since bestOfSeven swaps them between home and away, a row shows A's runs
// on the left only if the card looks up which side A was on.
constexpr uint32_t kA = 4, kB = 9;

// The menus' fonts for the whole program: a page's labels and list cells draw with them, and a
// font that went with one test must not stay CEGUI's default for the next.
class PlayoffFonts : public ::testing::Environment {
public:
    // gtest runs this once, before the first test of the program, so the looks and fonts exist
    // before any rig builds a layout from them.
    void SetUp() override
    {
        mLooks = std::make_unique<Testing::EgoControlLooks>();
        // The game logs' font, its rows 16 pixels high.
        Testing::loadDialogFonts();
    }
    // gtest owns the environment object and deletes it only when its own state goes at program
    // exit, so the reset releases the looks earlier, right after the last test.
    void TearDown() override { mLooks.reset(); }

private:
    std::unique_ptr<Testing::EgoControlLooks> mLooks;
};
::testing::Environment* const g_playoffFonts = ::testing::AddGlobalTestEnvironment(new PlayoffFonts);

// Forwards to the support helper and adds a default for the inside, so that windows without
// children can leave it out.
std::string window(const std::string& type, const std::string& name, const std::string& area,
                   const std::string& inside = "")
{
    return Testing::window(type, name, area, inside);
}

// One card: logos with their marks and the score over the game log and its arrows, in a series
// window of the width given.
std::string seriesCard(int number, int seriesWidth, int containerWidth)
{
    // Both marks cover the whole 40 by 40 logo and carry the same names in each team window; the
    // parents "Team0" and "Team1" keep their paths apart.
    auto team = [](int index) {
        return window("MenuTests/Panel", "Team" + std::to_string(index), "{{0,0},{0,0},{0,40},{0,40}}",
                      window("MenuTests/Panel", "RedX", "{{0,0},{0,0},{1,0},{1,0}}") +
                          window("MenuTests/Panel", "Highlight", "{{0,0},{0,0},{1,0},{1,0}}"));
    };
    const std::string score = window("MenuTests/Panel", "Score", "{{0,0},{0,0},{0,40},{0,20}}");
    // The teams and the score all start at the logos' top left corner and overlap. The tests read
    // their sizes, texts and alphas, not their places.
    const std::string logos = window("DefaultWindow", "Logos", "{{0,0},{0,0},{1,0},{1,0}}", team(0) + team(1) + score);
    // The log is 100 pixels high, the limit that a long game log runs into, and lies over the top
    // part of the logos. Below it the logos stay free to be clicked.
    const std::string log = window("MenuTests/List", "GameLog", "{{0,0},{0,0},{1,0},{0,100}}",
                                   Testing::property("Font", "DadizIzero_TinyPlain") +
                                   window("MenuTests/Button", "ArrowUp", "{{0,0},{0,0},{0,10},{0,10}}") +
                                       window("MenuTests/Button", "ArrowDown", "{{0,0},{0,0},{0,10},{0,10}}"));
    const std::string width = std::to_string(seriesWidth), inner = std::to_string(containerWidth);
    // An area lists left, top, right and bottom, each as a scale and a pixel offset. Series 1 at
    // width 400 becomes {{0,0},{0,200},{0,400},{0,380}}: 180 pixels high, with 20 free before
    // series 2 at 400. The container's width is given in pixels here, so the cards start out with
    // different widths.
    return window("DefaultWindow", "Series" + std::to_string(number), "{{0,0},{0," + std::to_string(number * 200) +
                                                                          "},{0," + width + "},{0," +
                                                                          std::to_string(number * 200 + 180) + "}}",
                  window("DefaultWindow", "Container", "{{0,0},{0,0},{0," + inner + "},{1,0}}", logos + log));
}

// The whole bracket page as layout text. The scheme is loaded first, since the window types named
// here come from it. Only the final's series window can change its width; the containers stay 250,
// 200 and 300 pixels wide, so series 2 has the widest card.
std::string bracketLayout(int finalSeriesWidth = 400)
{
    Testing::loadMenuTestsScheme();
    const std::string whole = "{{0,0},{0,0},{1,0},{1,0}}";
    // The selection box is a later sibling of the bracket and lies over series 1, from 200 to 380
    // pixels down. It lets the mouse pass through, as otherwise a click at (100, 350) would end on
    // the box and not reach the card.
    return Testing::layoutFile(window(
        "DefaultWindow", "SeasonPlayoffsBrackets", "{{0,0},{0,0},{0,1280},{0,720}}",
        window("DefaultWindow", "Content", whole,
               window("DefaultWindow", "Bracket", whole,
                      seriesCard(0, finalSeriesWidth, 250) + seriesCard(1, 400, 200) + seriesCard(2, 400, 300)) +
                   window("MenuTests/Panel", "SelectionBox", "{{0,0},{0,200},{0,200},{0,380}}",
                          Testing::property("MousePassThroughEnabled", "true") +
                          window("DefaultWindow", "ButtonFlip", "{{0,0},{0,0},{0,20},{0,20}}",
                                 window("MenuTests/Panel", "Image", whole))))));
}

// One game record. The runs are given by home and away, not by team A and B, and a game counts as
// played unless the caller says otherwise.
SeasonGameRecord game(int32_t home, int32_t away, int32_t homeRuns, int32_t awayRuns, bool played = true)
{
    SeasonGameRecord record;
    record.mHomeTeamID = home;
    record.mAwayTeamID = away;
    record.mHomeRuns = homeRuns;
    record.mAwayRuns = awayRuns;
    record.mPlayed = played;
    return record;
}

// A best of seven between A (home first) and B: A wins the games listed true.
PlayoffSeries bestOfSeven(std::initializer_list<bool> aWins)
{
    // Team A is kA and the series number is 1, whichever card the series is later put on. The
    // games are added in the order of the list, without a check that a team has already won four.
    PlayoffSeries series;
    series.mSeriesNumber = 1;
    series.mSeriesLength = 7;
    uint32_t index = 0;
    for (bool aWon : aWins) {
        // The index is the game's place in the series, from 0, and decides who is at home. It has
        // to advance once for each game, or the home games would no longer follow the
        // best-of-seven pattern.
        const bool aHome = isTeamAAtHome(7, index++);
        const int32_t home = aHome ? kA : kB, away = aHome ? kB : kA;
        // aWon == aHome means that the home team won, 5 to 2; otherwise the visitors won, 3 to 1.
        // When A wins away, aWon is true and aHome false, so the record holds home 1, away 3, and
        // A's runs are the second number.
        series.mGames.push_back(aWon == aHome ? game(home, away, 5, 2) : game(home, away, 1, 3));
    }
    return series;
}

// A bracket layout with three real cards and their flip stories, without the season menu around
// them. Tests reach the controls, the CEGUI lists and the stories directly, so they can check each
// part by itself.
struct BracketRig {
    explicit BracketRig(std::string layoutText = bracketLayout())
        : entity{"SeasonProgressMenu", {{"SeasonPlayoffsBrackets.layout", std::move(layoutText)}}}
    {
        for (uint32_t number = 0; number < 3; ++number) {
            const std::string card =
                "SeasonPlayoffsBrackets/Content/Bracket/Series" + std::to_string(number) + "/Container";
            const std::string logos = card + "/Logos", log = card + "/GameLog";
            // The story that turns a card to its back plays on the logos, the one that turns it to
            // the front on the game log. Both have to exist before initialise, which takes them as
            // pointers.
            flipBack[number] = &story("FlipBack" + std::to_string(number), logos);
            flipFront[number] = &story("FlipFront" + std::to_string(number), log);
            controls[number] = std::make_shared<SeasonPlayoffSeriesControl>();
            controls[number]->initialise(layout(), number, flipFront[number], flipBack[number]);
        }
    }
    // Adds a story with a single "Fade" on the target window and ties it to this rig's layout,
    // where the target's path is found. The entity keeps the story; the rig holds just a pointer
    // to it.
    Gui::AnimationStoryInstance& story(const std::string& name, const std::string& target)
    {
        names.push_back(name);
        targets.push_back(target);
        Gui::AnimationStoryInstance& instance =
            entity.addStory(names.back().c_str(), {{targets.back().c_str(), "Fade", 0.0f, 0.5f}});
        instance.setLayout(&layout());
        return instance;
    }
    Gui::Layout& layout() { return *entity.layout("SeasonPlayoffsBrackets.layout"); }
    SeasonPlayoffSeriesControl& card(uint32_t number) { return *controls[number]; }
    // The CEGUI list inside the card's game log, for checks on rows and pixel heights.
    CEGUI::MultiColumnList& log(uint32_t number) { return *card(number).mGameLog.getMultiColumnList(); }
    // CEGUI writes the property into a local string, so the result has to be copied into a
    // std::string before that local goes.
    static std::string image(Gui::Window* window)
    {
        CEGUI::String value;
        return window->getProperty(value, "Image").c_str();
    }

    // Members are destroyed from the last to the first: the controls go before the entity, which
    // holds the layout and stories they were given, and the host goes last. Keep this order when
    // adding members.
    Testing::MenuTestHost host;
    Testing::MenuEntity entity;
    std::vector<std::string> names, targets;
    std::array<Gui::AnimationStoryInstance*, 3> flipFront{}, flipBack{};
    std::array<std::shared_ptr<SeasonPlayoffSeriesControl>, 3> controls;
};

// Series 0 is the final, 1 and 2 are the semi-finals. Up and down both switch between the two
// semi-finals, so up from 1 and down from 2 wrap nowhere else. The last semi-final is updated only
// on the way to the final: 2 with a stored 1 goes right to 0 and stores 2, which left then returns
// to.
TEST(PlayoffBracket, TheSelectionMovesBetweenTheSemiFinalsAndToAFinalThatHasGames)
{
    using D = NavigationDirection;
    const struct {
        const char* what;
        uint32_t selected, lastSemiFinal;
        D direction;
        bool finalHasGames;
        uint32_t selectedAfter, lastSemiFinalAfter;
        // The sound the move answers with: 5 down, 6 up, 7 left, 8 right, or kNoMove when the
        // selection stays where it is.
        int32_t sound;
    } cases[] = {
        {"up to the other semi-final", 1, 1, D::Up, false, 2, 1, 6},
        {"down to the other semi-final", 2, 1, D::Down, true, 1, 1, 5},
        {"left from a semi-final", 2, 1, D::Left, true, 2, 1, kNoMove},
        {"right before the final has games", 1, 1, D::Right, false, 1, 1, kNoMove},
        {"right to the final", 2, 1, D::Right, true, 0, 2, 8},
        {"up from the final", 0, 2, D::Up, true, 0, 2, kNoMove},
        {"down from the final", 0, 2, D::Down, true, 0, 2, kNoMove},
        {"right from the final", 0, 2, D::Right, true, 0, 2, kNoMove},
        {"left back to the semi-final it came from", 0, 2, D::Left, true, 2, 2, 7},
    };
    for (const auto& c : cases) {
        // navigateBracket changes both values in place, so each case works on its own copies of
        // the const table.
        uint32_t selected = c.selected, lastSemiFinal = c.lastSemiFinal;
        EXPECT_EQ(navigateBracket(selected, lastSemiFinal, c.direction, c.finalHasGames), c.sound) << c.what;
        EXPECT_EQ(selected, c.selectedAfter) << c.what;
        EXPECT_EQ(lastSemiFinal, c.lastSemiFinalAfter) << c.what;
    }
}

// Four wins decide a best of seven, so 4-2 and 2-4 have a winner and 3-3 has none, and neither
// team is then highlighted or crossed out.
TEST(SeasonPlayoffSeriesControl, TheFrontHighlightsTheTeamThatWonTheSeriesAndTheLogListsEachGame)
{
    BracketRig rig;
    const struct {
        const char* what;
        PlayoffSeries series;
        const char* score;
        float highlightA, highlightB;
    } cases[] = {
        {"4-2 in a best of seven", bestOfSeven({true, false, true, true, false, true}), "4 - 2", 1.0f, 0.0f},
        {"3-3", bestOfSeven({true, false, false, true, false, true}), "3 - 3", 0.0f, 0.0f},
        {"2-4", bestOfSeven({false, true, false, false, true, false}), "2 - 4", 0.0f, 1.0f},
    };
    // One card goes through all the cases, so each fill also has to clear the one before. After
    // 4-2 the highlight must fall from 1 back to 0, and the log must hold 6 rows again, not 12.
    SeasonPlayoffSeriesControl& card = rig.card(1);
    for (const auto& c : cases) {
        card.fill(c.series);
        EXPECT_STREQ(card.mScore->getText(), c.score) << c.what;
        EXPECT_FLOAT_EQ(card.mHighlights[0]->alpha(), c.highlightA) << c.what;
        EXPECT_FLOAT_EQ(card.mHighlights[1]->alpha(), c.highlightB) << c.what;
        // The loser of a won series is marked out.
        EXPECT_FLOAT_EQ(card.mRedX[0]->alpha(), c.highlightB) << c.what;
        EXPECT_FLOAT_EQ(card.mRedX[1]->alpha(), c.highlightA) << c.what;
        EXPECT_EQ(rig.log(1).getRowCount(), c.series.mGames.size()) << c.what;
    }

    // Team A's runs stay left whether A was at home or away; a game not played yet says so.
    PlayoffSeries series = bestOfSeven({true, false, true});
    // The fourth game has kA at home and 0-0 runs, but is not played. Its row must show the word
    // and leave the second column empty, not print two zeros.
    series.mGames.push_back(game(kA, kB, 0, 0, false));
    card.fill(series);
    CEGUI::MultiColumnList& log = rig.log(1);
    ASSERT_EQ(log.getRowCount(), 4u);
    // The third row tests the swap: A wins that game away, so the record has home 1, away 3, and
    // the row reads 3, 1. A is at home in the first two, which keep the record's order.
    const std::vector<std::vector<std::string>> rows = {{"5", "2"}, {"1", "3"}, {"3", "1"}, {"scheduled", ""}};
    for (uint32_t row = 0; row < rows.size(); ++row)
        for (uint32_t column = 0; column < 2; ++column) {
            // A grid position without an item gives a null pointer. It counts as an empty text
            // here, so the second column of the scheduled game may be either.
            const CEGUI::ListboxItem* cell = log.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
            EXPECT_EQ(cell ? std::string(cell->getText().c_str()) : "", rows[row][column]) << row << "," << column;
        }
}

TEST(SeasonPlayoffSeriesControl, ASeriesWithoutTeamsShowsTheLeagueLogoAndNoScore)
{
    BracketRig rig;
    SeasonPlayoffSeriesControl& final = rig.card(0);
    // A score is put in by hand first. Without it the text could be empty from the start, and the
    // check below would pass even if fill left the score alone.
    final.mScore->setText("1 - 0");
    PlayoffSeries none;
    // The series has a length but no games and no teams, the state of a final whose semi-finals
    // are still open.
    none.mSeriesLength = 5;
    final.fill(none);
    EXPECT_EQ(BracketRig::image(final.mTeams[0]), "HarvoLogo/Logo");
    EXPECT_EQ(BracketRig::image(final.mTeams[1]), "HarvoLogo/Logo");
    EXPECT_STREQ(final.mScore->getText(), "");
    EXPECT_FLOAT_EQ(final.mHighlights[0]->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(final.mRedX[1]->alpha(), 0.0f);
    EXPECT_EQ(rig.log(0).getRowCount(), 0u);
}

TEST(SeasonPlayoffSeriesControl, TheThreeCardsTakeTheWidestCardsWidthAndTheLogosTheirImagesShape)
{
    // The league's logo twice as wide as high, on logos 40 pixels high.
    ASSERT_EQ(Gui::guardCegui([] {
                  // CEGUI reports errors by throwing. guardCegui runs the lambda and gives back a
                  // result code, which stops the test here if the image could not be made.
                  CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
                  // The image manager is a singleton that outlives a test, and creating a name
                  // twice throws, so the image is made only if it is not there yet.
                  if (!images.isDefined("HarvoLogo/Logo"))
                      static_cast<CEGUI::BasicImage&>(images.create("BasicImage", "HarvoLogo/Logo"))
                          .setArea(CEGUI::Rectf(0.0f, 0.0f, 64.0f, 32.0f));
              }),
              Plinth::PE_OK);
    // Nobody has qualified in an empty tournament, so each card falls back on the league's logo
    // and the logo's shape decides the width of all six team windows.
    PlayoffTournament tournament;
    {
        // The block ends the first rig's life before the second rig builds its own host and
        // layout.
        BracketRig rig;
        fillBracketPanels(rig.controls, tournament);
        for (uint32_t number = 0; number < 3; ++number) {
            CEGUI::URect area;
            // The containers start at 250, 200 and 300 pixels. All take the widest, 300, stored as
            // a share of the 400 pixel series window: 300 / 400 = 0.75.
            rig.card(number).mContainer->getArea(area);
            // 300 pixels of the series window's 400.
            EXPECT_FLOAT_EQ(area.getWidth().d_scale, 0.75f) << number;
            EXPECT_FLOAT_EQ(rig.card(number).mContainer->getPixelSize().d_x.d_offset, 300.0f) << number;
            for (Gui::Window* logo : rig.card(number).mTeams) {
                // The image is 64 by 32, twice as wide as high, so a logo 40 pixels high becomes
                // 80 wide. Its width too is kept as a share, here of the 300 pixels its card has
                // by now; the card's width must therefore be set before the logo's share is worked
                // out.
                EXPECT_FLOAT_EQ(logo->getPixelSize().d_x.d_offset, 80.0f) << number;
                EXPECT_FLOAT_EQ(logo->getArea(area).getWidth().d_scale, 80.0f / 300.0f) << number;
            }
        }
    }
    // A parent without width gives its card no width.
    BracketRig rig(bracketLayout(0));
    fillBracketPanels(rig.controls, tournament);
    CEGUI::URect area;
    // 300 / 0 has no finite result, so the card's scale becomes 0. The other cards are not
    // affected and still get 300 / 400.
    EXPECT_FLOAT_EQ(rig.card(0).mContainer->getArea(area).getWidth().d_scale, 0.0f);
    EXPECT_FLOAT_EQ(rig.card(1).mContainer->getArea(area).getWidth().d_scale, 0.75f);
}

// The logs take the height the longest needs, within the 100 pixels of their cards: a seven-game
// log outgrows them and alone shows its down arrow; short logs all shrink to the longest of them.
TEST(SeasonPlayoffSeriesControl, TheThreeGameLogsTakeOneHeightAndOnlyALogThatOverflowsShowsItsArrow)
{
    const struct {
        const char* what;
        // An initializer_list does not own its elements. They live as long as this table because
        // the table is initialised directly from the braces; a copy of a list that outlives the
        // table would point at nothing.
        std::array<std::initializer_list<bool>, 3> games;
        bool overflows;
    } cases[] = {
        {"a full best of seven", {{{true, false}, {true, false, true, false, true, false, true}, {true, true}}}, true},
        {"short series", {{{true}, {true, false, true}, {true, true}}}, false},
    };
    // Rows are 16 pixels high: seven need 112 and overflow the 100 of the card, while three need
    // 48 and fit.
    for (const auto& c : cases) {
        BracketRig rig;
        for (uint32_t number = 0; number < 3; ++number)
            rig.card(number).fill(bestOfSeven(c.games[number]));
        // All three cards must be filled first, since the common height comes from the longest
        // log.
        fitGameLogs(rig.controls);
        const float height = rig.log(0).getPixelSize().d_height;
        for (uint32_t number = 0; number < 3; ++number) {
            EXPECT_FLOAT_EQ(rig.log(number).getPixelSize().d_height, height) << c.what << " " << number;
            // The height is shared, the arrow is not: in the first case logs 0 and 2 hold two rows
            // in 100 pixels and have nothing to scroll to.
            const bool arrow = rig.card(number).mGameLog.mDownArrow.mWindow->getWindow()->isVisible();
            EXPECT_EQ(arrow, c.overflows && number == 1) << c.what << " " << number;
        }
        if (c.overflows) {
            EXPECT_FLOAT_EQ(height, 100.0f) << c.what;
        } else {
            EXPECT_LT(height, 100.0f) << c.what;
            const CEGUI::MultiColumnList& longest = rig.log(1);
            // The rows have to fit the area the list draws them in, which can be smaller than the
            // window. The check after this one keeps it from passing with 0 >= 0 on a list without
            // rows.
            EXPECT_GE(longest.getListRenderArea().getHeight(), longest.getTotalRowsHeight()) << c.what;
            EXPECT_GT(longest.getTotalRowsHeight(), 0.0f) << c.what;
        }
    }
}

// flip() returns whether it started a turn. The side that counts as showing changes when the turn
// starts, not when it ends, so isFrontShowing() is already false while the first story still runs.
TEST(SeasonPlayoffSeriesControl, ACardTurnsOnceAtATimeAndTwiceBackToItsFront)
{
    BracketRig rig;
    SeasonPlayoffSeriesControl& card = rig.card(2);
    ASSERT_TRUE(card.isFrontShowing());
    EXPECT_TRUE(card.flip());
    EXPECT_FALSE(card.isFrontShowing());
    EXPECT_TRUE(rig.flipBack[2]->isActive());
    // A second press while the card turns is ignored.
    EXPECT_FALSE(card.flip());
    EXPECT_FALSE(card.isFrontShowing());
    // 40 frames are enough for the story to end; until then the card refuses another flip.
    Testing::playFrames(40, {&rig.entity});
    EXPECT_FALSE(card.isFlipping());

    EXPECT_TRUE(card.flip());
    EXPECT_TRUE(card.isFrontShowing());
    EXPECT_TRUE(rig.flipFront[2]->isActive());
    // The turn has to be over before the next step. Otherwise flipSeriesIfIdle could do nothing
    // merely because the card is busy, and the test would not show that it leaves an idle front
    // alone.
    Testing::playFrames(40, {&rig.entity});

    // Back to the front only from the back.
    card.flipSeriesIfIdle();
    EXPECT_TRUE(card.isFrontShowing());
    EXPECT_FALSE(rig.flipBack[2]->isActive());
    card.flip();
    Testing::playFrames(40, {&rig.entity});
    card.flipSeriesIfIdle();
    EXPECT_TRUE(card.isFrontShowing());
}

TEST(SeasonPlayoffSeriesControl, AClickOnACardNamesItsSeries)
{
    BracketRig rig;
    std::vector<uint32_t> clicked;
    // The connection takes a member function and an object, so the listener is a small struct that
    // writes into the test's vector through a pointer.
    struct Listener {
        void onClicked(uint32_t series) { heard->push_back(series); }
        std::vector<uint32_t>* heard;
    } listener{&clicked};
    // Declared after the rig and the listener, so it is destroyed before the objects its
    // connections refer to.
    Event::ConnectionManager connections;
    for (uint32_t number = 0; number < 3; ++number)
        connections.add(rig.card(number).mClicked.connect(&Listener::onClicked, &listener));
    // Each series lies 200 pixels below the one before, its logos below its log: a click on the
    // logos of series 1, 2 and 0.
    for (float y : {350.0f, 550.0f, 150.0f})
        Testing::clickAt(100.0f, y);
    // The order 1, 2, 0 differs from the order of connecting, so the numbers must come from the
    // card that was hit.
    EXPECT_EQ(clicked, (std::vector<uint32_t>{1, 2, 0}));
}

// The hub's bracket pages without a season: no final has games yet.
struct BracketPagesRig {
    // Both bracket pages get the same layout and so share one selection box. The sounds are
    // emptied last, so a test hears only what its own calls caused.
    BracketPagesRig()
    {
        entity.start(menu);
        menu.bindPlayoffWindows(bracket(), bracket());
        host.takeSounds();
    }
    Gui::Layout& bracket() { return *entity.layout("SeasonPlayoffsBrackets.layout"); }
    // The selection box's top, in pixels: each series lies 200 pixels below the one before.
    float boxTop() { return menu.mSelectionBox.mBox->getWindow()->getUnclippedOuterRect().get().top(); }

    // The menu is the last member and goes first, while the entity and the layout it was bound to
    // still exist.
    Testing::MenuTestHost host;
    Testing::MenuEntity entity{"SeasonProgressMenu", {{"SeasonPlayoffsBrackets.layout", bracketLayout()}}};
    SeasonProgressMenu menu;
};

TEST(SeasonPlayoffPages, NavigationMovesTheBoxWithItsSoundsAndTheSimulatingBracketHearsItOnlyWhileIdle)
{
    using D = NavigationDirection;
    BracketPagesRig rig;
    SeasonProgressMenu& menu = rig.menu;
    ASSERT_EQ(menu.mSelectedSeries, 1u);
    menu.mPlayoffProgress.onNavigate(menu, D::Down);
    EXPECT_EQ(menu.mSelectedSeries, 2u);
    // Series 2 starts at 2 * 200 = 400 pixels, and the box's top must lie there.
    EXPECT_FLOAT_EQ(rig.boxTop(), 400.0f);
    // No final yet: right stays, silently.
    menu.mPlayoffProgress.onNavigate(menu, D::Right);
    EXPECT_EQ(menu.mSelectedSeries, 2u);
    menu.mPlayoffProgress.onNavigate(menu, D::Up);
    EXPECT_FLOAT_EQ(rig.boxTop(), 200.0f);
    // Down gives 5 and up gives 6; the refused move to the right adds nothing between them. Taking
    // the sounds also empties the list, which the check for silence further down relies on.
    EXPECT_EQ(rig.host.takeSounds(), (std::vector<int32_t>{5, 6}));

    SeasonProgressMenu::PlayoffSimGamesState& simulating = menu.mPlayoffSimGames;
    // The phase is set by hand, without entering the state or running a simulation. While it is
    // Simulating, navigation, flips and clicks must all leave the selection and the card as they
    // were.
    simulating.mPhase = SeasonProgressMenu::SimulationPhase::Simulating;
    simulating.onNavigate(menu, D::Down);
    simulating.onFlipSeries(menu);
    simulating.onSeriesClicked(2);
    EXPECT_EQ(menu.mSelectedSeries, 1u);
    EXPECT_TRUE(menu.mSeriesControls[1]->isFrontShowing());
    EXPECT_TRUE(rig.host.takeSounds().empty());
    simulating.mPhase = SeasonProgressMenu::SimulationPhase::Idle;
    // onSeriesClicked gets only a series number, so the state needs its own pointer to the menu.
    // The test sets it because the state was never entered here.
    simulating.mMenu = &menu;
    simulating.onSeriesClicked(2);
    EXPECT_EQ(menu.mSelectedSeries, 2u);
    // The flip acts on the selected series, which the click has just changed to 2.
    simulating.onFlipSeries(menu);
    EXPECT_FALSE(menu.mSeriesControls[2]->isFrontShowing());
}

TEST(SeasonPlayoffPages, FlippingTurnsTheSelectedCardAndPushesTheFlipButton)
{
    BracketPagesRig rig;
    SeasonProgressMenu& menu = rig.menu;
    Gui::Animation* push = rig.bracket()
                               .getWindow(SeasonProgressMenu::PlayoffStateBase::kFlipButtonImage)
                               ->getAnimation("ButtonControlButtonPushed");
    // A null animation must stop the test here, because the last check dereferences it.
    ASSERT_NE(push, nullptr);
    menu.mPlayoffProgress.onFlipSeries(menu);
    // Series 1 is selected at the start, so its card turns and the one of series 2 keeps its
    // front.
    EXPECT_FALSE(menu.mSeriesControls[1]->isFrontShowing());
    EXPECT_TRUE(menu.mSeriesControls[2]->isFrontShowing());
    EXPECT_TRUE(push->isRunning());
}

// The start page as layout text. Names and nesting have to match the paths the state looks its
// windows up by. Nearly everything fills its parent and overlaps, as the test reads texts and
// visibility, not places.
std::string startLayout()
{
    Testing::loadMenuTestsScheme();
    const std::string whole = "{{0,0},{0,0},{1,0},{1,0}}";
    auto panel = [&whole](const std::string& name, const std::string& inside = "") {
        return window("MenuTests/Panel", name, whole, inside);
    };
    const std::string bar =
        window("DefaultWindow", "BGTOPBAR", whole,
               panel("PlayoffTitle") + panel("SeasonEgoLabel") +
                   Testing::egoControlWindow("Player1", "{{0,0},{0,0},{0,300},{0,60}}") +
                   Testing::egoControlWindow("Player2", "{{0,0},{0,60},{0,300},{0,120}}"));
    const std::string box = window(
        "DefaultWindow", "YourTeamBox", whole,
        window("DefaultWindow", "FencedBox_Small", whole,
               panel("GodRays") + window("DefaultWindow", "TeamLogosContainer", whole, panel("TeamLogo"))));
    const std::string content =
        box + panel("PlayoffText") + panel("SeasonSuccessContainer") + panel("SeasonFailContainer") +
        window("DefaultWindow", "LowerBox_Container", whole,
               window("MenuTests/Button", "ButtonProceed", "{{0,0},{0,0},{0,100},{0,40}}", panel("__auto_buttonimage")));
    return Testing::layoutFile(window("DefaultWindow", "SeasonPlayoffsStart_Container", whole,
                                      window("DefaultWindow", "Background", whole, bar) +
                                          window("DefaultWindow", "Content", whole, content)));
}

TEST(SeasonPlayoffPages, TheStartPageTellsATeamThatMissedThePlayoffsSo)
{
    using Start = SeasonProgressMenu::PlayoffStartState;
    Testing::MenuTestHost host;
    Testing::MenuEntity entity{"SeasonProgressMenu", {{"SeasonPlayoffsStart.layout", startLayout()}}};
    // Each branch of the page has its own story: clouds on branch 1, shown to a team that missed
    // the playoffs, and stars on branch 0.
    Gui::AnimationStoryInstance& clouds =
        entity.addTimedStory("SeasonPlayoffsStart_ShowClouds", Start::kBranches[1].mWindow, 0.5f);
    Gui::AnimationStoryInstance& stars =
        entity.addTimedStory("SeasonPlayoffsStart_ShowStars", Start::kBranches[0].mWindow, 0.5f);
    SeasonProgressMenu menu;
    entity.start(menu);
    Gui::Layout& start = *entity.layout("SeasonPlayoffsStart.layout");

    StateMachineMenu::EnterArgs args;
    // No season was loaded into the menu, so the player's team has no place in a bracket and the
    // page takes the branch for a missed playoff.
    ASSERT_EQ(menu.mPlayoffStart.enterWithArgs(menu, args), Plinth::PE_OK);
    // getText gives a C string; wrapping it in a std::string makes the checks compare the
    // characters and not the pointers.
    auto text = [&start](const char* name) { return std::string(start.getWindow(name)->getText()); };
    auto shown = [&start](const char* name) { return start.getWindow(name)->getWindow()->isVisible(); };
    EXPECT_EQ(text(Start::kTitle), "You missed the playoffs");
    EXPECT_EQ(text(Start::kText), "No playoffs for you!  Try again next season.");
    CEGUI::String label;
    EXPECT_EQ(std::string(menu.mPlayoffStart.mProceed.mWindow->getProperty(label, "ButtonLabel").c_str()), "D'OH!");
    // With no games behind it the average still shows as a plain 0.
    EXPECT_EQ(text(Start::kEgoLabel), "season average ego: 0");
    EXPECT_TRUE(shown(Start::kBranches[1].mWindow));
    EXPECT_FALSE(shown(Start::kBranches[0].mWindow));
    EXPECT_TRUE(clouds.isActive());
    EXPECT_FALSE(stars.isActive());
}

} // namespace
} // namespace Vornak::dov
