// The season hub's regular-season pieces: the standings' texts, order and lists, the schedule's
// rows and batches, the help ticker, the team logos of the season screens and a save that names a
// team the league does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/lists/ListRows.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/season/progress/HelpTicker.h"
#include "game/screens/season/progress/ScheduleList.h"
#include "game/screens/season/progress/StandingsLists.h"
#include "game/screens/season/progress/tests/SeasonListImages.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/Standings.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// The tests compare whole markup strings, so the mixed letter case of these colour tags is part of
// what is expected. A change of case in the production markup fails the comparisons even though
// the colour is the same.
constexpr const char* kGold = "[colour='FFffd200']";
constexpr const char* kWhite = "[colour='FFFFFFFF']";

// The markup that keeps a text cell to the 32-pixel row and centres its text.
const std::string kSpacer = "[vert-alignment='centre'][image-size='w:1 h:32'][image='Xbox360ControllerWidgets/Spacer']";

// An empty name falls back to "Team " and the ID, so team(4, 2, 1, 1) is called "Team 4". The name
// is dereferenced to test for emptiness and therefore must not be null.
StandingsRecord team(int32_t id, int32_t division, uint32_t wins, uint32_t losses, const char* name = "")
{
    StandingsRecord record;
    record.mTeamID = id;
    record.mDivisionID = division;
    record.mWins = wins;
    record.mLosses = losses;
    record.mName = *name ? name : "Team " + std::to_string(id);
    return record;
}

// The expected micro logo markup, spelled out here rather than taken from microLogoMarkup so that
// the two can be compared. It has no range check: for a team outside the league the expected text
// has to leave the logo out by hand.
std::string logo(int32_t teamID)
{
    return "[image-size='w:32 h:32'][image='TeamLogosMicro/" + std::to_string(teamID) + "']";
}

TEST(SeasonStandings, PercentageIsTruncatedAndGamesBehindIsSignedHalfTheDifference)
{
    const struct {
        uint32_t wins, losses;
        const char* percentage;
    } percentages[] = {{0, 0, "-"}, {2, 0, "1.0"}, {2, 1, ".666"}, {1, 2, ".333"}, {0, 3, ".000"}, {7, 8, ".466"}};
    for (const auto& c : percentages)
        EXPECT_EQ(winningPercentageText(c.wins, c.losses), c.percentage) << c.wins << "-" << c.losses;

    // The leader's wins minus losses are 4, and games behind is half of 4 minus the other team's
    // difference. So 4-1 gives (4 - 3) / 2 = 0.5, 0-0 gives 2.0, and 8-1 gives (4 - 7) / 2 = -1.5.
    // A zero result is written as "-".
    const StandingsRecord leader = team(1, 1, 5, 1);
    const struct {
        uint32_t wins, losses;
        const char* behind;
    } behind[] = {{4, 1, "0.5"}, {5, 1, "-"}, {4, 2, "1.0"}, {8, 1, "-1.5"}, {0, 0, "2.0"}};
    for (const auto& c : behind)
        EXPECT_EQ(gamesBehindText(leader, team(2, 1, c.wins, c.losses)), c.behind) << c.wins << "-" << c.losses;
}

// The order puts teams without games last and separates level teams by the landed rules; the
// leader, first by percentage, may have fewer wins minus losses than a team below it.
TEST(SeasonStandings, TheOrderPutsTeamsWithoutGamesLastAndTheLeaderFirstByPercentage)
{
    // Team 3 has a perfect 9-0 but belongs to division 2, so it must not appear in division 1's
    // order. By percentage the rest are team 4 at 1.0, team 6 at .875, teams 2 and 5 at .666, and
    // team 1 without games.
    const std::vector<StandingsRecord> standings = {team(1, 1, 0, 0), team(2, 1, 6, 3), team(3, 2, 9, 0),
                                                    team(4, 1, 3, 0), team(5, 1, 6, 3), team(6, 1, 7, 1)};
    std::vector<int32_t> order;
    for (const StandingsRecord* record : divisionOrder(standings, 1))
        order.push_back(record->mTeamID);
    // 2 and 5 tie on everything but the team ID, the higher first.
    EXPECT_EQ(order, (std::vector<int32_t>{4, 6, 5, 2, 1}));
    // Team 4 leads at 3-0, a difference of 3, while team 6 below it is 7-1, a difference of 6. (3
    // - 6) / 2 gives -1.5, so code showing this text has to cope with a minus sign.
    EXPECT_EQ(gamesBehindText(standings[3], standings[5]), "-1.5");
    // A division that no record names yields an empty order, so a caller has to check before
    // taking the first entry as leader.
    EXPECT_TRUE(divisionOrder(standings, 3).empty());
}

// Shared fixture for the list, logo and ticker tests. The members are built in declaration order
// before the constructor body runs, so the GUI host and the layout exist by the time the grids are
// bound to their windows. Moving mHost below mMenu would build the windows without their host.
class SeasonLists : public ::testing::Test {
protected:
    SeasonLists()
    {
        mSchedule.initialise(mMenu.layout(), "Menu/Schedule", "Menu/Up", "Menu/Down", mConnections);
        // The standings grid gets null for both arrow names, as its list has no scroll buttons in
        // this layout; the schedule grid is given Up and Down.
        mStandings.initialise(mMenu.layout(), "Menu/Standings", nullptr, nullptr, mConnections);
        Testing::defineSeasonListImages();
    }
    // An empty cell comes back as "(none)", so a missing item shows up as a readable mismatch
    // instead of a null dereference.
    static std::string cell(CEGUI::MultiColumnList& list, uint32_t row, uint32_t column)
    {
        const CEGUI::ListboxItem* item = list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
        return item ? item->getText().c_str() : "(none)";
    }
    // One text per row, top to bottom, so comparing the result with a full vector checks the row
    // count and the order along with the texts.
    static std::vector<std::string> column(CEGUI::MultiColumnList& list, uint32_t column)
    {
        std::vector<std::string> texts;
        for (uint32_t row = 0; row < list.getRowCount(); ++row)
            texts.push_back(cell(list, row, column));
        return texts;
    }

    Testing::MenuTestHost mHost;
    // Logo and Ticker both hold child windows A and B, which lets either panel serve as a ticker's
    // container. Their widths differ, 64 pixels against 640, and the lone-text test depends on the
    // wider one for its view calculation.
    Testing::MenuLayout mMenu{window("MenuTests/List", "Schedule", "{{0,0},{0,0},{0,600},{0,200}}") +
                              window("MenuTests/Button", "Up", "{{0,600},{0,0},{0,640},{0,40}}") +
                              window("MenuTests/Button", "Down", "{{0,600},{0,160},{0,640},{0,200}}") +
                              window("MenuTests/List", "Standings", "{{0,0},{0,300},{0,600},{0,700}}") +
                              window("MenuTests/Panel", "Logo", "{{0,700},{0,0},{0,764},{0,64}}",
                                     window("DefaultWindow", "A", "{{0,0},{0,0},{0,0},{1,0}}") +
                                         window("DefaultWindow", "B", "{{0,0},{0,0},{0,0},{1,0}}")) +
                              window("MenuTests/Panel", "Ticker", "{{0,0},{0,720},{0,640},{0,750}}",
                                     window("DefaultWindow", "A", "{{0,0},{0,0},{0,0},{1,0}}") +
                                         window("DefaultWindow", "B", "{{0,0},{0,0},{0,0},{1,0}}"))};
    Event::ConnectionManager mConnections;
    GridControl mSchedule;
    GridControl mStandings;
};

TEST_F(SeasonLists, AStandingsListShowsTheDivisionInOrderThePlayerInGoldAndThePresentedTeamsTinted)
{
    // Charlie at 2-0 leads, Alpha at 2-1 follows and Bravo without games is last, so the rows come
    // out in a different order from the input. The brackets in "[Charlie]" would be parsed as a
    // markup tag, hence the backslash expected before the opening one. Team 4 is in the other
    // division and must be left out.
    const std::vector<StandingsRecord> standings = {team(1, 1, 2, 1, "Alpha"), team(2, 1, 0, 0, "Bravo"),
                                                    team(3, 1, 2, 0, "[Charlie]"), team(4, 2, 1, 1)};
    // The first number is the division and the second the player's team. The 0 in the presented
    // pair matches no team here, so one row is tinted.
    fillStandingsList(mStandings, standings, 1, 1, {3, 0});
    CEGUI::MultiColumnList& list = *mStandings.getMultiColumnList();
    ASSERT_EQ(list.getColumnCount(), 6u);
    EXPECT_EQ(list.getHeaderSegmentForColumn(0).getText(), "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']Division One");
    EXPECT_EQ(list.getHeaderSegmentForColumn(4).getText(), "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']PCT");
    const std::string name = "[vert-alignment='centre'][image-size='w:32 h:32'][image='TeamLogosMicro/";
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{name + "3']\\[Charlie]", name + "1']" + kGold + "Alpha",
                                                          name + "2']Bravo"}));
    // The columns are games played, wins, losses, percentage and games behind. Alpha's 2-1 makes 3
    // games and .666, and against Charlie's difference of 2 it is (2 - 1) / 2 = 0.5 behind. In the
    // player's row the gold tag is repeated in each cell because each is a separate list item.
    const std::vector<std::vector<std::string>> numbers = {{"2", "2", "0", "1.0", "-"},
                                                           {std::string(kGold) + "3", std::string(kGold) + "2",
                                                            std::string(kGold) + "1", std::string(kGold) + ".666",
                                                            std::string(kGold) + "0.5"},
                                                           {"0", "0", "0", "-", "1.0"}};
    // The figures keep the logo's row height and sit centred in it, level with the names.
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t c = 0; c < 5; ++c)
            EXPECT_EQ(cell(list, row, c + 1), kSpacer + numbers[row][c]) << row << " " << c;
    // The tint is drawn through the item's selection colours, so the item has to be selected for
    // it to show. Selection here marks a presented team, not a choice made by the user.
    const CEGUI::ListboxItem* tinted = list.getItemAtGridReference(CEGUI::MCLGridRef(0, 0));
    EXPECT_TRUE(tinted->isSelected());
    EXPECT_FLOAT_EQ(tinted->getSelectionColours().d_top_left.getGreen(), 0.97f);
    EXPECT_FLOAT_EQ(tinted->getSelectionColours().d_top_left.getAlpha(), 0.3f);
    EXPECT_FALSE(list.getItemAtGridReference(CEGUI::MCLGridRef(1, 0))->isSelected());

    // A second fill starts over; an empty division still has its header.
    fillStandingsList(mStandings, standings, 2, 1);
    // One row, not four: the three rows of division 1 were removed before team 4 was added.
    EXPECT_EQ(list.getRowCount(), 1u);
    fillStandingsList(mStandings, {}, 2, 1);
    EXPECT_EQ(list.getColumnCount(), 6u);
    EXPECT_EQ(list.getRowCount(), 0u);
    EXPECT_EQ(list.getHeaderSegmentForColumn(0).getText(), "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']Division Two");
}

// By default the game is unplayed with no runs. The pitchers are named after side and team, such
// as "Home1" or "Away6", so an expected text reveals which record field it was taken from.
SeasonGameRecord game(int32_t home, int32_t away, bool played = false, int32_t homeRuns = 0, int32_t awayRuns = 0)
{
    SeasonGameRecord record;
    record.mHomeTeamID = home;
    record.mAwayTeamID = away;
    record.mPlayed = played;
    record.mHomeRuns = homeRuns;
    record.mAwayRuns = awayRuns;
    record.mProbableHomePitcherLastName = "Home" + std::to_string(home);
    record.mProbableAwayPitcherLastName = "Away" + std::to_string(away);
    return record;
}

// The left side is the opponent (the player's games) or the home team (the league's); the
// player's score and pitcher are gold; a tie is the away team's.
TEST(SeasonScheduleRows, TheResultColumnMarksThePlayersResultAndShowsEitherTheScoreOrThePitchers)
{
    // The flag selects the league's view when true and the player's own games when false; the
    // number is the player's team. The league view still needs that team in order to colour its
    // games.
    const ScheduleView mine{false, 1};
    const ScheduleView league{true, 1};
    const std::string gold = kGold, white = kWhite;
    // In the player's view the player's team is on the right even when at home: game(1, 2) won 5-2
    // reads 2 - 5, with the 5 in gold. The same 3-3 tie is "L" when team 1 is at home and "W" when
    // it is away. Games of other teams get two blanks in place of the letter and its space, and
    // team 13 has its pitcher but no logo.
    const struct {
        const char* what;
        SeasonGameRecord game;
        ScheduleView view;
        std::string text;
    } cases[] = {
        {"a home win", game(1, 2, true, 5, 2), mine,
         gold + "W " + white + logo(2) + " 2 - " + gold + "5" + white + " " + logo(1)},
        {"an away loss", game(3, 1, true, 4, 1), mine,
         gold + "L " + white + logo(3) + " 4 - " + gold + "1" + white + " " + logo(1)},
        {"a tie at home", game(1, 2, true, 3, 3), mine,
         gold + "L " + white + logo(2) + " 3 - " + gold + "3" + white + " " + logo(1)},
        {"a tie away", game(2, 1, true, 3, 3), league,
         gold + "W " + white + logo(2) + " 3 - " + gold + "3" + white + " " + logo(1)},
        {"others' game", game(4, 5, true, 1, 0), league, gold + "  " + white + logo(4) + " 1 - 0 " + logo(5)},
        {"unplayed at home", game(1, 6), mine, logo(6) + "Away6 vs " + gold + "Home1" + white + logo(1)},
        {"unplayed, others", game(6, 7), league, logo(6) + "Home6 vs Away7" + logo(7)},
        {"a team outside the league", game(13, 7), league, "Home13 vs Away7" + logo(7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scheduleResultText(c.game, c.view), c.text) << c.what;
}

TEST_F(SeasonLists, EachScheduleFillAppendsAFewRowsAfterThoseListedAndSaysWhenNoneAreLeft)
{
    const std::vector<StandingsRecord> teams = {team(1, 1, 0, 0, "Alpha"), team(2, 1, 0, 0, "Bravo"),
                                                team(3, 2, 0, 0, "Charlie")};
    // Team 1 plays in the games at indices 0, 2, 3 and 5, at home and away, played and unplayed.
    // The player's view must therefore pass over indices 1 and 4 while it fills.
    const std::vector<SeasonGameRecord> games = {game(1, 2, true, 1, 0), game(2, 3, true, 0, 1), game(3, 1, true, 2, 2),
                                                 game(1, 3), game(2, 3), game(2, 1)};
    CEGUI::MultiColumnList& list = *mSchedule.getMultiColumnList();
    bool follow = false;

    // The league's games, three a call.
    EXPECT_TRUE(fillScheduleRows(mSchedule, games, teams, {true, 1}, 3, follow));
    ASSERT_EQ(list.getColumnCount(), 4u);
    EXPECT_EQ(list.getHeaderSegmentForColumn(1).getText(), "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']Away");
    EXPECT_EQ(list.getRowCount(), 3u);
    EXPECT_FALSE(fillScheduleRows(mSchedule, games, teams, {true, 1}, 3, follow));
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{kSpacer + "1", kSpacer + "2", kSpacer + "3", kSpacer + "4",
                                                          kSpacer + "5", kSpacer + "6"}));
    // Row 4 is game(2, 3), whose away team comes first: Charlie in column 1, then the home team
    // Bravo in column 2.
    EXPECT_EQ(cell(list, 4, 1), kSpacer + "Charlie");
    EXPECT_EQ(cell(list, 4, 2), kSpacer + "Bravo");
    EXPECT_EQ(cell(list, 5, 1), kSpacer + kGold + "Alpha");
    // A result's texts sit centred on the line of its logos.
    EXPECT_EQ(cell(list, 0, 3).rfind("[vert-alignment='centre'][colour='FFffd200']W ", 0), 0u) << cell(list, 0, 3);
    // Rows count from zero, so row 1 is game(2, 3) and row 2 is game(3, 1). As in the standings,
    // the tint needs the item to be selected; its strength is the alpha of the selection colour.
    EXPECT_TRUE(list.getItemAtGridReference(CEGUI::MCLGridRef(1, 0))->isSelected());
    EXPECT_FLOAT_EQ(list.getItemAtGridReference(CEGUI::MCLGridRef(1, 0))->getSelectionColours().d_top_left.getAlpha(),
                    0.1f);
    EXPECT_FLOAT_EQ(list.getItemAtGridReference(CEGUI::MCLGridRef(2, 0))->getSelectionColours().d_top_left.getAlpha(),
                    0.2f);

    // The player's games only, the opponent named, those listed passed over.
    resetMultiColumnList(mSchedule);
    // No start position is passed in: the grid itself carries the progress from call to call. It
    // has to be emptied before the view changes, or the six league rows would still count as
    // listed and the column count would be that of the other view.
    EXPECT_TRUE(fillScheduleRows(mSchedule, games, teams, {false, 1}, 2, follow));
    ASSERT_EQ(list.getColumnCount(), 3u);
    EXPECT_EQ(column(list, 1), (std::vector<std::string>{kSpacer + "Bravo", kSpacer + "Charlie"}));
    EXPECT_FALSE(fillScheduleRows(mSchedule, games, teams, {false, 1}, 2, follow));
    EXPECT_EQ(column(list, 1), (std::vector<std::string>{kSpacer + "Bravo", kSpacer + "Charlie", kSpacer + "Charlie",
                                                          kSpacer + "Bravo"}));
}

// Following the fill goes on while only played games are listed, and ends with the batch that
// lists the first unplayed game.
TEST_F(SeasonLists, AFollowedScheduleStopsFollowingOnceTheFirstUnplayedGameIsListed)
{
    const std::vector<StandingsRecord> teams = {team(1, 1, 0, 0), team(2, 1, 0, 0)};
    // Ten played games and then two unplayed ones. Batches of three end after games 3, 6 and 9,
    // all of them played, so following goes on; the fourth batch lists games 10 to 12 and meets
    // the first unplayed one at index 10.
    std::vector<SeasonGameRecord> games(12, game(1, 2, true, 1, 0));
    games[10] = game(2, 1);
    games[11] = game(1, 2);
    CEGUI::MultiColumnList& list = *mSchedule.getMultiColumnList();
    // The flag is both input and output: the fill clears it, and the caller keeps the same
    // variable from batch to batch.
    bool follow = true;
    for (int batch = 0; batch < 3; ++batch)
        fillScheduleRows(mSchedule, games, teams, {true, 1}, 3, follow);
    EXPECT_TRUE(follow);
    fillScheduleRows(mSchedule, games, teams, {true, 1}, 3, follow);
    EXPECT_FALSE(follow);
    EXPECT_EQ(list.getRowCount(), 12u);
}

TEST_F(SeasonLists, ALogoOutsideTheLeagueHidesItsWindowInsteadOfNamingAMissingImage)
{
    Gui::Window* window = mMenu.layout().getWindow("Menu/Logo");
    // The sink is in place before the valid logo is shown too, so the single expected line also
    // proves that logo 5 reports nothing.
    Gui::Testing::ErrorSink reports;
    EXPECT_EQ(showTeamLogo(window, 5), Plinth::PE_OK);
    EXPECT_TRUE(window->getWindow()->isVisible());
    EXPECT_EQ(window->getWindow()->getProperty("Image"), "TeamLogos/5");
    // An invalid ID hides the window and leaves the caller an error code. The valid call
    // beforehand made the window visible, so the check that follows sees a real change.
    EXPECT_EQ(showTeamLogo(window, 13), Plinth::PE_OUT_OF_RANGE);
    EXPECT_FALSE(window->getWindow()->isVisible());
    EXPECT_EQ(reports.errorLines(), std::vector<std::string>{"no logo 13\n"});
    // The ID is valid here, so the error can come from the null window alone.
    EXPECT_EQ(showTeamLogo(nullptr, 5), Plinth::PE_NOT_FOUND);
    // Here 0 gives empty markup, which a caller can join into a longer text without a special
    // case, while 12, the highest team ID, still gives a logo.
    EXPECT_EQ(microLogoMarkup(0), "");
    EXPECT_EQ(microLogoMarkup(12), logo(12));
}

// A ticker source with a fixed text. It hands out a reference to its own member, so it must stay
// alive for as long as the ticker may read from it.
struct Source : TickerControl::DataSource {
    explicit Source(const char* text) { mText.set(text); }
    const Plinth::PString& getTickerText() override { return mText; }
    Plinth::PString mText;
};

// The texts follow one another round the sources, a source without text passed over, each
// entering the gap behind the one before and moving left at the ticker's speed.
TEST_F(SeasonLists, TheHelpTickerScrollsTheSourcesTextsInTurnPassingOverSourcesWithoutText)
{
    Gui::Layout& layout = mMenu.layout();
    HelpTicker ticker;
    Source alpha("Alpha"), empty(""), charlie("Charlie");
    ticker.setWindows(layout.getWindow("Menu/Logo"), layout.getWindow("Menu/Logo/A"), layout.getWindow("Menu/Logo/B"));
    ticker.addSource(alpha);
    ticker.addSource(empty);
    ticker.addSource(charlie);
    const auto text = [&layout](const char* window) { return std::string(layout.getWindow(window)->getText()); };

    // While the ticker is disabled an update leaves the windows without text, even though sources
    // and windows are already set.
    ticker.update(0.1f, 1280.0f);
    EXPECT_EQ(text("Menu/Logo/A"), "");
    ticker.setEnabled(true);
    // The first enabled update fills both windows at once, A with the first text and B with the
    // next one that is not empty, and it already moves them one step.
    ticker.update(0.1f, 1280.0f);
    EXPECT_EQ(text("Menu/Logo/A"), "Alpha");
    EXPECT_EQ(text("Menu/Logo/B"), "Charlie");
    // Speed and gap are fractions of the width passed to update, 1280 here, and not of the
    // container's 64 pixels. The first position is therefore the gap less one step, and each later
    // update of 0.1 seconds takes off the same step.
    const float step = 1280.0f * HelpTicker::kSpeed * 0.1f;
    EXPECT_NEAR(ticker.getLeadingPosition(), 1280.0f * HelpTicker::kGap - step, 0.01f);
    const float before = ticker.getLeadingPosition();
    ticker.update(0.1f, 1280.0f);
    EXPECT_NEAR(ticker.getLeadingPosition(), before - step, 0.01f);

    // The frame limit turns a ticker that never moves on into a failed expectation instead of an
    // endless loop.
    for (int frame = 0; frame < 10000 && text("Menu/Logo/A") == "Alpha"; ++frame)
        ticker.update(0.1f, 1280.0f);
    // When the leading text has left, A takes over the text that followed it and B gets the next
    // in turn. After Charlie the round starts again at Alpha, so the two windows have swapped
    // texts.
    EXPECT_EQ(text("Menu/Logo/A"), "Charlie");
    EXPECT_EQ(text("Menu/Logo/B"), "Alpha");

    // The ticker is still enabled after clear, so the empty texts on the next update come from
    // having no sources left.
    ticker.clear();
    ticker.update(0.1f, 1280.0f);
    EXPECT_EQ(text("Menu/Logo/A"), "");
    EXPECT_EQ(text("Menu/Logo/B"), "");
}

// A lone text comes round again, but is never in view twice: its next turn waits beyond the
// ticker's right edge until it has left.
TEST_F(SeasonLists, TheHelpTickerShowsALoneTextOnceAtATime)
{
    Gui::Layout& layout = mMenu.layout();
    HelpTicker ticker;
    Source alone("Each series: Best of 3");
    Gui::Window* container = layout.getWindow("Menu/Ticker");
    ticker.setWindows(container, layout.getWindow("Menu/Ticker/A"), layout.getWindow("Menu/Ticker/B"));
    ticker.addSource(alone);
    ticker.setEnabled(true);
    // The container is 640 pixels wide although the ticker is updated with 1280, so the view test
    // has to use the container's own width.
    const float width = container->getPixelSize().d_x.d_offset;
    const auto inView = [&layout, width](const char* name) {
        const CEGUI::Window& window = *layout.getWindow(name)->getWindow();
        const float left = window.getXPosition().d_offset;
        // A text is in view if any part of it lies between 0 and the width. One that just touches
        // an edge is out: a text 50 pixels wide at -50 ends at 0 and does not count.
        return left < width && left + window.getWidth().d_offset > 0.0f;
    };
    int turns = 0;
    float before = 0.0f;
    for (int frame = 0; frame < 2000; ++frame) {
        ticker.update(0.1f, 1280.0f);
        ASSERT_FALSE(inView("Menu/Ticker/A") && inView("Menu/Ticker/B")) << "frame " << frame;
        // The leading position falls while a text moves left, so a rise means that the next turn
        // has taken the lead.
        turns += ticker.getLeadingPosition() > before ? 1 : 0;
        before = ticker.getLeadingPosition();
    }
    // Without this count the check inside the loop would also pass for a ticker that shows nothing
    // at all.
    EXPECT_GE(turns, 3);
}

// A save edited to schedule a team the league does not have is refused when the schedule is read,
// the team named, the games read before kept.
struct EditedSave : db::Testing::FreshSave {};

TEST_F(EditedSave, AScheduleNamingTeam13IsRefusedWhenItIsRead)
{
    std::vector<StandingsRecord> standings = readStandings(run(Game::DbQuery(kSelectSeasonTeams)));
    ASSERT_EQ(standings.size(), 12u);
    // Builds a one-row schedule result from literals, so the reader can be given any away team
    // without changing the save. The column names must be those the schedule reader looks up; the
    // null runs stand for a game not yet played.
    const auto row = [this](int32_t awayTeamID) {
        return run(Game::DbQuery(
            "select 1 as gameID, 3 as homeTeamID, :1 as awayTeamID, null as homeRunsScored, null as awayRunsScored, "
            "'Al' as probableHomePitcherFirstName, 'Ace' as probableHomePitcherLastName, 'Bo' as "
            "probableAwayPitcherFirstName, 'Bat' as probableAwayPitcherLastName, 0 as homeGameNumber, 0 as "
            "awayGameNumber, null as playoffSeriesNumber",
            awayTeamID));
    };
    std::vector<SeasonGameRecord> games;
    // Team 12 is the highest ID in the league and must still be accepted, which puts the limit
    // exactly between this read and the refused one.
    ASSERT_EQ(readScheduleRows(row(12), standings, games), Plinth::PE_OK);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mProbableAwayPitcherLastName, "Bat");

    Gui::Testing::ErrorSink reports;
    EXPECT_EQ(readScheduleRows(row(13), standings, games), Plinth::PE_OUT_OF_RANGE);
    EXPECT_EQ(reports.errorLines(), std::vector<std::string>{"schedule names team 13\n"});
    // The same vector went into the failing read with one game in it. It must come back with that
    // game intact: neither cleared nor extended by the refused row.
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mAwayTeamID, 12);
}

} // namespace
} // namespace Vornak::dov
