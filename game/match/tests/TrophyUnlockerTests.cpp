/*
 * Feeds match events and playoff starts to the trophy logic and judges it by the Steam calls that
 * land in a test log and by the values held in SteamStats. Taking the log empties it, so each step
 * sees just the calls made since the last take. Which team slots hold a user decides whether a
 * play is credited. Achievements go out at once, while statistics need the platform's first answer
 * before they count. The titles tests add a small database for the season leaders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/match/state/GameStateControls.h"
#include "game/match/tests/StatisticsTestMatch.h"
#include "game/season/platform/SteamStats.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/testsupport/PlatformTestWorld.h"
#include "game/sql/DbConnection.h"

using namespace Vornak;
using namespace Vornak::dov;
using namespace Vornak::dov::Testing;

namespace {

using Lines = std::vector<std::string>;

std::string unlocked(const char* trophy) { return std::string("ISteamUserStats::SetAchievement ") + trophy; }

// Only the achievements the calls set.
Lines takeUnlocks()
{
    // The whole log is consumed, so SetStat and StoreStats lines are gone after this call. A test
    // that needs those has to take the log itself.
    Lines unlocks;
    for (const std::string& line : ClientTesting::takeLog())
        if (line.rfind("ISteamUserStats::SetAchievement", 0) == 0)
            unlocks.push_back(line);
    return unlocks;
}

class TrophyUnlockerTest : public StatisticsTestMatch {
protected:
    void SetUp() override
    {
        // The base goes first because it registers the classes that startRoot and startLogic
        // create by name, and resets the match setup.
        StatisticsTestMatch::SetUp();
        mPlatform.startPlatform(false);
        // The season context is shared state that outlives the fixture, so it is cleared here and
        // again in TearDown to keep one test's season out of the next.
        getSeasonGameContext() = SeasonGameContext();
        startRoot();
        mUnlocker = static_cast<TrophyUnlocker*>(startLogic(TrophyUnlocker::kEntityName));
        ASSERT_NE(mUnlocker, nullptr);
    }
    void TearDown() override
    {
        getSeasonGameContext() = SeasonGameContext();
        mPlatform.stopPlatform();
        StatisticsTestMatch::TearDown();
    }
    // The statistics read answered.
    void receive()
    {
        // Must run before a test expects a statistic to count. The log is dropped afterwards so
        // that the start-up calls don't mix with those under test.
        mPlatform.frames(2);
        ASSERT_TRUE(SteamStats::instance().isReceived());
        ClientTesting::takeLog();
    }
    // Humans play the away side (batting in the top half) or the home side (fielding).
    static void seat(bool away, bool home)
    {
        // Both sides are written each time, so no human is left over from an earlier call; 0 gives
        // the slot to the computer.
        getMatchSetup().mAwayTeam->mSlots[0].mUser = away ? 5 : 0;
        getMatchSetup().mHomeTeam->mSlots[0].mUser = home ? 9 : 0;
    }

    PlatformTestWorld mPlatform;
    TrophyUnlocker* mUnlocker = nullptr;
};

TEST_F(TrophyUnlockerTest, EachPlayUnlocksItsTrophyForTheHumanItCredits)
{
    struct Case {
        const char* name;
        bool awayHuman;
        bool homeHuman;
        std::function<void()> play;
        Lines unlocks;
    };
    // The plays only queue their event at the root; the loop's flush delivers it. The swing must
    // be strictly above 0.99. All cases share one unlocker, yet TROPHY_HOMERUN is expected for
    // both the grand slam and the solo home run, so an unlock is sent again each time it is
    // earned. No case calls receive, as achievements don't wait for the statistics.
    const Case cases[] = {
        {"a swing of 0.99 is not great", true, false,
         [] {
             getGameStateRoot()->getControls().mSwingQuality = 0.99f;
             getGameStateRoot()->post(BallHit(false));
         },
         {}},
        {"a swing of 0.9901 is", true, false,
         [] {
             getGameStateRoot()->getControls().mSwingQuality = 0.9901f;
             getGameStateRoot()->post(BallHit(false));
         },
         {unlocked("TROPHY_GREAT_SWING")}},
        {"the computer's great swing", false, true,
         [] {
             getGameStateRoot()->getControls().mSwingQuality = 1.0f;
             getGameStateRoot()->post(BallHit(false));
         },
         {}},
        {"a grand slam", true, false, [] { getGameStateRoot()->post(HomerunRuled(4, 120.0f)); },
         {unlocked("TROPHY_HOMERUN"), unlocked("TROPHY_GRAND_SALAMI")}},
        {"a solo home run", true, false, [] { getGameStateRoot()->post(HomerunRuled(1, 120.0f)); },
         {unlocked("TROPHY_HOMERUN")}},
        {"the computer's home run", false, true, [] { getGameStateRoot()->post(HomerunRuled(4, 120.0f)); }, {}},
        {"a catch at the wall", false, true, [] { getGameStateRoot()->post(DivingCatchMade(8, 3)); },
         {unlocked("TROPHY_WALLCATCH")}},
        {"another diving catch", false, true, [] { getGameStateRoot()->post(DivingCatchMade(8, 2)); }, {}},
        {"a double play", false, true, [] { getGameStateRoot()->post(OutRuled(playerOf(kAwaySide, 0), 2, 2, 0)); },
         {unlocked("TROPHY_DOUBLE_PLAY")}},
        {"a single out", false, true, [] { getGameStateRoot()->post(OutRuled(playerOf(kAwaySide, 0), 1, 1, 0)); },
         {}},
        {"the bases loaded with two out", false, true,
         [] {
             getGameStateRoot()->getSituation().mTwoOutsBasesLoaded = true;
             getGameStateRoot()->post(CinematicStarting(4, true));
         },
         {unlocked("TROPHY_DEMORALIZED")}},
        {"the same with humans on both sides", true, true,
         [] {
             getGameStateRoot()->getSituation().mTwoOutsBasesLoaded = true;
             getGameStateRoot()->post(CinematicStarting(4, true));
         },
         {}},
        {"another cinematic", false, true,
         [] {
             getGameStateRoot()->getSituation().mTwoOutsBasesLoaded = true;
             getGameStateRoot()->post(CinematicStarting(3, true));
         },
         {}},
    };
    for (const Case& c : cases) {
        seat(c.awayHuman, c.homeHuman);
        // Some cases leave this flag set, so it is cleared before each play.
        getGameStateRoot()->getSituation().mTwoOutsBasesLoaded = false;
        ClientTesting::takeLog();
        c.play();
        flush();
        EXPECT_EQ(takeUnlocks(), c.unlocks) << c.name;
    }
}

TEST_F(TrophyUnlockerTest, StatisticsCountOnlyOnceReceivedAndGoOutAtEachAtBat)
{
    seat(true, false);
    post(HomerunRuled(1, 120.5f));
    // This home run is lost, not saved up for later: the total sent below is 2, though three are
    // posted.
    EXPECT_EQ(SteamStats::instance().get(SteamStats::kHomeruns), 0);
    receive();
    post(HomerunRuled(1, 120.5f));
    post(HomerunRuled(1, 100.0f));
    // A strikeout counts for a human who is fielding. The next one, with the human batting, does
    // not, which leaves the total at 1.
    seat(false, true);
    post(StrikeoutRuled(1));
    seat(true, false);
    post(StrikeoutRuled(1));
    post(AtBatStarting(playerOf(kAwaySide, 1)));
    mPlatform.frames(6);
    // The values sent, after the home runs' achievements are stored.
    Lines log;
    // Skips everything before the first SetStat and then keeps every line, so an unexpected call
    // after that point fails the comparison.
    for (const std::string& line : ClientTesting::takeLog())
        if (line.rfind("ISteamUserStats::SetStat", 0) == 0 || !log.empty())
            log.push_back(line);
    // All eight values go out, even those still at 0, followed by a single store. The longest home
    // run is 395, which fits 120.5 metres in whole feet (120.5 × 3.2808 = 395.3), and the later
    // 100.0 does not lower it.
    const Lines expected = {"ISteamUserStats::SetStat STAT_HOMERUNS 2",
                            "ISteamUserStats::SetStat STAT_STRIKEOUTS 1",
                            "ISteamUserStats::SetStat STAT_ACCOUNTLEVEL 0",
                            "ISteamUserStats::SetStat STAT_MAXEGO_WIN 0",
                            "ISteamUserStats::SetStat STAT_SEASONGAMES_WON 0",
                            "ISteamUserStats::SetStat STAT_LONGEST_HOMERUN 395",
                            "ISteamUserStats::SetStat STAT_TOTALSTARPOINTS 0",
                            "ISteamUserStats::SetStat STAT_NUM_SEASONSWON 0",
                            "ISteamUserStats::StoreStats"};
    EXPECT_EQ(log, expected);
}

TEST_F(TrophyUnlockerTest, ASeasonWinCountsAndTheDecidingFinalCrownsTheChampions)
{
    receive();
    seat(false, true);
    // The win is recorded with 55, the lowest of these four values, not the highest.
    getMatchSetup().mHomeTeam->mSlots[0].mEgos = {70, 55, 80, 90};
    SeasonGameContext& context = getSeasonGameContext();
    context.mIsSeasonGame = true;
    context.mPlayerHolder = getMatchSetup().mHomeTeam;
    context.mIsPlayoffs = true;
    // Three wins before this game plus this one make 4, the majority of 7, so the 4 to 2 result
    // decides the series.
    context.mSeries = {true, 3, 2, 7};
    getGameStateRoot()->getSituation().mHomeRuns = 4;
    getGameStateRoot()->getSituation().mAwayRuns = 2;
    post(GameEnding());
    EXPECT_EQ(takeUnlocks(), Lines{unlocked("TROPHY_CHAMPIONS")});
    SteamStats& stats = SteamStats::instance();
    EXPECT_EQ(stats.get(SteamStats::kSeasonGamesWon), 1);
    EXPECT_EQ(stats.get(SteamStats::kMaxEgoWin), 55);
    EXPECT_EQ(stats.get(SteamStats::kNumSeasonsWon), 1);

    // A final won that does not end the series, a loss, and an exhibition crown nobody.
    context.mSeries = {true, 2, 2, 7};
    // Still a 4 to 2 win, so the season wins rise to 2, but 2 + 1 = 3 falls short of the 4 needed
    // and no title follows.
    post(GameEnding());
    getGameStateRoot()->getSituation().mAwayRuns = 6;
    context.mSeries = {true, 3, 2, 7};
    post(GameEnding());
    context.mIsSeasonGame = false;
    // Makes the exhibition a 4 to 0 win with the deciding series still set, so only the cleared
    // season flag can hold back the credit.
    getGameStateRoot()->getSituation().mAwayRuns = 0;
    post(GameEnding());
    EXPECT_TRUE(takeUnlocks().empty());
    EXPECT_EQ(stats.get(SteamStats::kSeasonGamesWon), 2);
    EXPECT_EQ(stats.get(SteamStats::kNumSeasonsWon), 1);
}

// Adds a batting table to the running match, with just the columns inserted by line. Rows pile up
// within a test, so a later call also sees the earlier players.
class SeasonTitlesTest : public TrophyUnlockerTest {
protected:
    void SetUp() override
    {
        TrophyUnlockerTest::SetUp();
        mPath = mPlatform.mFolder + "/leaders.db";
        ASSERT_EQ(mDatabase.open(mPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(mDatabase.exec("create table v_season_stats_batting (seasonID, isPlayoffs, teamID, playerID, "
                                 "battingAverage, plateAppearancesPerGame, homeruns, rbi);"),
                  Plinth::PE_OK);
    }
    void TearDown() override
    {
        // Closed before the base stops the platform, since the file lies in the platform's folder.
        mDatabase.close();
        TrophyUnlockerTest::TearDown();
    }
    // A regular-season line of season 3.
    void line(int team, int player, double average, double appearances, int homeruns, int rbi)
    {
        char sql[256];
        std::snprintf(sql, sizeof sql, "insert into v_season_stats_batting values (3, 0, %d, %d, %f, %f, %d, %d);",
                      team, player, average, appearances, homeruns, rbi);
        ASSERT_EQ(mDatabase.exec(sql), Plinth::PE_OK);
    }

    std::string mPath;
    Game::DbConnection mDatabase;
};

TEST_F(SeasonTitlesTest, TheLeadersOfTheHumanTeamWinTheTitlesAndTheTripleCrown)
{
    // Team 2 leads everything; team 5's .500 hitter has too few plate appearances to qualify.
    line(2, 20, 0.340, 3.5, 30, 90);
    // The titles belong to the team, not to one player: player 20 leads in average and runs batted
    // in, player 21 in home runs, and together they still earn the triple crown.
    line(2, 21, 0.300, 4.0, 35, 80);
    // At 3.0 appearances per game this .500 average is left out, while player 20's 3.5 is enough
    // for .340 to win.
    line(5, 50, 0.500, 3.0, 10, 40);
    mUnlocker->onPlayoffsStarting(PlayoffsStarting(&mDatabase, 2, 3, true));
    EXPECT_EQ(takeUnlocks(), (Lines{unlocked("TROPHY_MADEPLAYOFFS"), unlocked("TROPHY_BATTING_TITLE"),
                                    unlocked("TROPHY_HOMERUN_TITLE"), unlocked("TROPHY_TRIPLE_CROWN")}));
    // Without the home-run title there is no crown.
    line(5, 51, 0.200, 4.0, 50, 10);
    // The new row's 50 home runs beat team 2's 35, while its .200 average leaves the batting title
    // alone. The last argument is now false, so TROPHY_MADEPLAYOFFS is not expected either.
    mUnlocker->onPlayoffsStarting(PlayoffsStarting(&mDatabase, 2, 3, false));
    EXPECT_EQ(takeUnlocks(), (Lines{unlocked("TROPHY_BATTING_TITLE")}));
    // No database: nothing.
    mUnlocker->onPlayoffsStarting(PlayoffsStarting(nullptr, 2, 3, true));
    // Even TROPHY_MADEPLAYOFFS is withheld, though the last argument is true as in the first call.
    EXPECT_TRUE(takeUnlocks().empty());
}

} // namespace
