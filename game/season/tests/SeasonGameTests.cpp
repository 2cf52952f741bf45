/*
 * Takes the player's team through the life of a season: loading it, setting up its next game,
 * storing a result and deciding what comes after. Setting up a game fills a shared season game
 * context, and the record functions turn that context and a match outcome into queries which the
 * test then runs. SeasonProgress works on what it last loaded, so tests that write results call
 * loadSeason() or reloadPlayoffs() before they ask it for the next step. The playoff tests
 * alternate between such a decision, a simulation or stored win, and a reload. A few tests need no
 * database and check plain rules from tables of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/records/SeasonProgress.h"
#include "game/season/records/SeasonResults.h"
#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::DbQuery;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::Testing::SeasonSave;

namespace {

// The player's team 3 (configuration 3) in a fresh season, played by local user word 1.
struct PlayerSeason : SeasonSave {
    void SetUp() override
    {
        // The order matters: the base class prepares the connection, writeSeason() then sets
        // seasonID, and loadSeason() needs both as well as a holder to put the team into.
        SeasonSave::SetUp();
        writeSeason(3, 2026);
        holder = MatchTeamRef(new MatchTeam);
        holder->mSlots[0].mUser = 1;
        // The same four egos that the fixture stores with the season, so values read back from the
        // database and values taken from the holder can be compared directly.
        holder->mSlots[0].mEgos = {30, 40, 50, 60};
        ASSERT_EQ(progress.loadSeason(connection, seasonID, holder), Plinth::PE_OK);
    }

    std::string single(const std::string& sql) { return answerOf(connection, sql.c_str()).at(0).at(0); }

    void runAll(const std::vector<DbQuery>& queries) { ASSERT_EQ(runQueries(connection, queries), Plinth::PE_OK); }

    // Both sides' batches of a game with the given counters of each side's day starter.
    MatchOutcome outcomeOf(const SeasonGameSetup& setup, int32_t homeRuns, int32_t awayRuns, uint32_t pitches)
    {
        MatchOutcome match{setup.mHome, setup.mAway, homeRuns, awayRuns, {}};
        const MatchTeamRef sides[2] = {setup.mHome, setup.mAway};
        for (uint32_t side = 0; side < 2; ++side) {
            // The statistics rows must exist before findPitching() can look one up, so this call
            // comes first. It also means that both lineups must already be loaded, which
            // setUpSeasonGame() does.
            sides[side]->mLineup.initStatistics(match.mSeasonTotals[side], false);
            const LineupEntry* starter = sides[side]->mLineup.findAtPosition(kPitcherPosition);
            PitchingStatistics* record = findPitching(starter->mSideID, starter->mPlayerID, false,
                                                      match.mSeasonTotals[side]);
            record->mTotalPitches = pitches;
            record->mGamesStarted = 1;
        }
        return match;
    }

    MatchTeamRef holder;
    SeasonProgress progress;
};

} // namespace

TEST_F(PlayerSeason, TheLoadNamesThePlayersTeamAndTheFirstStepIsHisGame)
{
    EXPECT_EQ(progress.getTeamID(), 3);
    EXPECT_EQ(progress.getTeamConfigurationID(), 3);
    EXPECT_EQ(progress.getSeriesLength(), 3u);
    EXPECT_EQ(holder->getTeamID(), 3);
    EXPECT_EQ(progress.getStandings().size(), 12u);
    EXPECT_FALSE(progress.getTournament().hasGames());
    // No game stored yet: the average is the smallest of the player's egos.
    EXPECT_EQ(progress.getAverageEgo(), 30u);
    EXPECT_EQ(progress.stepAfterLoad(), SeasonStep::RegularSeasonProgress);

    // A season row that is not there keeps what was read.
    SeasonProgress other = progress;
    other.loadSeason(connection, seasonID + 7, holder);
    EXPECT_EQ(other.getTeamID(), 3);
    EXPECT_EQ(other.getTeamConfigurationID(), 3);
}

TEST_F(PlayerSeason, AContinuedSeasonGivesThePlayerItsEgosAndTeam)
{
    MatchTeam continuing;
    int32_t current = 0;
    // The user index 2 is passed in and differs from the user 1 of the fixture, which shows that
    // the side takes its user from the caller and only egos, team and configuration from the
    // season.
    ASSERT_TRUE(onCurrentSeason(run(DbQuery(kSelectCurrentSeason)), 2, continuing, current));
    EXPECT_EQ(current, seasonID);
    EXPECT_EQ(continuing.mSlots[0].mEgos, (Egos{30, 40, 50, 60}));
    EXPECT_EQ(continuing.getUserIndex(), 2u);
    EXPECT_EQ(continuing.getTeamConfigurationID(), 3);
    EXPECT_EQ(continuing.getTeamID(), 3);
    Egos remembered{};
    // Continuing a season also remembers its egos for that user, so they can be found again
    // without the MatchTeam.
    ASSERT_TRUE(findEgoSettings(2, remembered));
    EXPECT_EQ(remembered, (Egos{30, 40, 50, 60}));
    // A save without a season goes to the set-up.
    runAll({DbQuery("delete from seasons;")});
    MatchTeam fresh;
    // With the season row gone the query has no answer: the call returns false and the side does
    // not receive the season's egos.
    EXPECT_FALSE(onCurrentSeason(run(DbQuery(kSelectCurrentSeason)), 2, fresh, current));
    EXPECT_EQ(fresh.mSlots[0].mEgos, (Egos{15, 15, 15, 15}));
}

TEST(SeasonRecords, ANewSeasonOpensAtOnceOnlyWithoutACurrentOneElseOnAcceptingItsLoss)
{
    const struct {
        bool hasSeason, accepts, asked, opens;
    } cases[] = {
        {false, false, false, true}, {true, true, true, true}, {true, false, true, false}};
    for (const auto& c : cases) {
        std::vector<std::string> questions;
        // The callback notes each question and gives the answer of the case. An empty list
        // therefore proves that the player was not asked at all, which is expected when there is
        // no season to lose.
        const bool opens = confirmNewSeason(c.hasSeason, [&](const char* question) {
            questions.push_back(question);
            return c.accepts;
        });
        EXPECT_EQ(opens, c.opens) << c.hasSeason << c.accepts;
        EXPECT_EQ(questions, c.asked ? std::vector<std::string>{"Starting a new season will delete your current "
                                                                "season. Do you wish to continue?"}
                                     : std::vector<std::string>{});
    }
}

TEST_F(PlayerSeason, TheSeasonsConfigurationsAreSelectedWhereTheirTeamsListThem)
{
    std::vector<ConfigurationSelector> selectors = {
        {3, {40, 3, 41}, 0},  // the season's configuration is listed second
        {5, {50, 51}, 1},     // the season's configuration 5 is not listed: no change
        {99, {3}, 0},         // a team outside the season
    };
    // mSelected is a position in the team's own list, not a configuration ID. Configuration 3 is
    // at index 1 of {40, 3, 41}, so the first selector moves from 0 to 1. The third lists
    // configuration 3 too, but team 99 has no row in the season and stays as it is.
    loadSeasonConfigurations(run(DbQuery(kSelectSeasonConfigurations)), selectors);
    EXPECT_EQ(selectors[0].mSelected, 1u);
    EXPECT_EQ(selectors[1].mSelected, 1u);
    EXPECT_EQ(selectors[2].mSelected, 0u);
}

TEST_F(PlayerSeason, AStoredAverageIsTruncatedAndGuardsTheTrophyAboveSeventyNine)
{
    // Two of the player's games get results, with ego 79 for the lowest game ID of the season and
    // 80 for the other. This relies on the season's first game being the player's. The average is
    // (79 + 80) / 2 = 79.5 and must be cut to 79, not rounded up to 80.
    runAll({DbQuery(("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) select ID, 1, 0, "
                     "case when ID = (select min(ID) from season_scheduled_games) then 79 else 80 end from "
                     "season_scheduled_games where homeTeamID = 3 or awayTeamID = 3 order by ID limit 2;"))});
    ASSERT_EQ(progress.loadSeason(connection, seasonID, holder), Plinth::PE_OK);
    EXPECT_EQ(progress.getAverageEgo(), 79u);

    const struct {
        uint32_t average, joining;
        const char* warning;
    } cases[] = {
        {80, 75, "warning: season is currently being played at ego 80. Joining at ego 75 will lower the season "
                 "average ego and may prevent the unlocking of the DOV Master Trophy!"},
        {80, 80, nullptr},
        {79, 10, nullptr},
    };
    // A warning needs both an average of at least 80 and a joining ego below it. Joining at 80
    // lowers nothing, and at an average of 79 there is nothing left to lose, however low the
    // newcomer's ego is.
    for (const auto& c : cases) {
        std::string warning;
        EXPECT_EQ(coopJoinWarning(c.average, c.joining, warning), c.warning != nullptr) << c.average;
        EXPECT_EQ(warning, c.warning ? c.warning : "");
    }
}

TEST_F(PlayerSeason, ThePlayersGameIsSetUpAgainstAComputerSideThatRestsItsTiredStarter)
{
    const SeasonGameRecord& first = progress.getGames().front();
    ASSERT_TRUE(first.mHomeTeamID == 3 || first.mAwayTeamID == 3);
    // A stadium no longer offered is replaced for this game only.
    runAll({DbQuery("insert into stadiums (ID, name, graphicsScene) values (8, 'Old Yard', 'Stadium08');"),
            DbQuery(("update season_scheduled_games set stadiumID = 8 where ID = " + std::to_string(first.mGameID)).c_str())});

    SeasonGameSetup setup;
    ASSERT_EQ(setUpSeasonGame(connection, first.mGameID, holder, std::nullopt, {}, setup), Plinth::PE_OK);
    // The schedule decides which side the player is on, so the checks that follow pick their side
    // by this flag instead of assuming home.
    const bool playerIsHome = first.mHomeTeamID == 3;
    // Compares the pointers: the set-up must use the holder itself, since its lineup is read
    // through holder further down.
    EXPECT_EQ((playerIsHome ? setup.mHome : setup.mAway).get(), holder.get());
    const MatchTeamRef opponent = playerIsHome ? setup.mAway : setup.mHome;
    EXPECT_FALSE(opponent->hasUser());
    EXPECT_EQ(opponent->getTeamID(), playerIsHome ? first.mAwayTeamID : first.mHomeTeamID);
    EXPECT_EQ(opponent->getTeamConfigurationID(), opponent->getTeamID());
    // Each team's first game: both start their first starter.
    EXPECT_EQ(setup.mHomeGameNumber, 0);
    EXPECT_EQ(setup.mAwayGameNumber, 0);
    EXPECT_EQ(setup.mStadiumID, 1);
    EXPECT_EQ(setup.mStadiumScene, "Stadium08");
    // The set-up carries stadium 1 while the schedule row still holds 8, so the replacement is not
    // written back.
    EXPECT_EQ(single("select stadiumID from season_scheduled_games where ID = " + std::to_string(first.mGameID)), "8");
    EXPECT_EQ(setup.mSeriesLengthText, "3");
    // This is a reference to shared state. Both stores of the first game use it and so have to
    // come before the second set-up, which is for another game.
    const SeasonGameContext& context = getSeasonGameContext();
    EXPECT_TRUE(context.mIsSeasonGame);
    EXPECT_FALSE(context.mIsPlayoffs);
    EXPECT_EQ(context.mGameID, first.mGameID);
    EXPECT_EQ(context.mSeasonID, seasonID);
    const int32_t starter = holder->mLineup.findAtPosition(kPitcherPosition)->mPlayerID;
    EXPECT_EQ(starter, holder->mLineup.getRotation()[0]);

    // Played to its end with the day's starters throwing 84 pitches each.
    runAll(recordProvisionalResult(context, *setup.mHome, *setup.mAway));
    runAll(recordFinishedGame(context, outcomeOf(setup, 4, 2, 84), {33, 40, 0}));
    const std::string id = std::to_string(first.mGameID);
    EXPECT_EQ(single("select homeRunsScored || '-' || awayRunsScored || ' ' || minEgo from season_game_results where "
                     "ID = " + id),
              "4-2 33");
    // One row for each side's starter, 2 * 84 = 168 pitches.
    EXPECT_EQ(single("select count(*) || ' ' || sum(pitchCount) from season_game_pitching where gameResultID = " + id),
              "2 168");
    EXPECT_EQ(single("select sum(gamesStarted) from season_stats_pitching where isPlayoffs = 0"), "2");

    // The team's next game: the second starter takes the ball, the first is spent.
    const SeasonGameRecord* next = nullptr;
    // Takes the first other game of team 3 in schedule order; the test on next keeps later matches
    // from replacing it.
    for (const SeasonGameRecord& game : progress.getGames())
        if (game.mGameID != first.mGameID && (game.mHomeTeamID == 3 || game.mAwayTeamID == 3) && !next)
            next = &game;
    ASSERT_NE(next, nullptr);
    // The second starter threw 50 pitches in relief of him: fatigue 0.6 goes into his skills.
    const int32_t secondStarter = holder->mLineup.getRotation()[1];
    runAll({DbQuery(("insert into season_game_pitching (gameResultID, pitcherID, pitchCount) values (" + id + ", " +
                     std::to_string(secondStarter) + ", 50);").c_str())});
    // A new side is used for the second game, so that its lineup comes from the database alone and
    // carries nothing over from the first.
    MatchTeamRef again(new MatchTeam);
    again->mSlots[0].mUser = 1;
    again->setTeam(0, 3, 3);
    SeasonGameSetup nextSetup;
    ASSERT_EQ(setUpSeasonGame(connection, next->mGameID, again, std::nullopt, {}, nextSetup), Plinth::PE_OK);
    Lineup& lineup = again->mLineup;
    const LineupEntry* tired = lineup.findAtPosition(kPitcherPosition);
    ASSERT_NE(tired, nullptr);
    EXPECT_EQ(tired->mPlayerID, secondStarter);
    EXPECT_FLOAT_EQ(tired->mSkills.mFatigue, 0.6f);
    // The first starter stays in the lineup although he does not pitch, with the full fatigue of 1
    // after his 84 pitches.
    for (const LineupEntry& entry : lineup.getEntries()) {
        if (entry.mPlayerID == starter) {
            EXPECT_FLOAT_EQ(entry.mSkills.mFatigue, 1.0f);
        }
    }
    // The same side loaded without pitch counts: fatigue 0.6 (t = 0.216) takes 1.2 t of his velocity,
    // t of his junk and 1.1 t of his accuracy.
    Lineup rested;
    rested.setConfiguration(0, 3, 3);
    // The 1 picks the same place in the rotation, the second starter, and the empty argument
    // leaves out the pitch counts. That gives the same player with untouched skills to measure the
    // losses against.
    ASSERT_EQ(rested.load(connection, 1, {}, false), Plinth::PE_OK);
    const LineupEntry* fresh = rested.findAtPosition(kPitcherPosition);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->mPlayerID, secondStarter);
    const float t = 0.216f;
    // The loss grows with the cube of the fatigue: 0.6 * 0.6 * 0.6 = 0.216. He keeps about 0.741
    // of his velocity, 0.784 of his junk and 0.762 of his accuracy.
    const struct {
        Skill skill;
        float kept;
    } losses[] = {{Skill::Velocity, 1.0f - 1.2f * t}, {Skill::Junk, 1.0f - t}, {Skill::Accuracy, 1.0f - 1.1f * t}};
    for (const auto& loss : losses) {
        // A skill of zero would satisfy the next comparison whatever the factor, so it is ruled
        // out first.
        ASSERT_GT(fresh->skill(loss.skill), 0.0f);
        EXPECT_NEAR(tired->skill(loss.skill), fresh->skill(loss.skill) * loss.kept, 1e-5f) << int(loss.skill);
    }
    // Fatigue wears down pitching skills only as far as listed above; his power at the bat has to
    // stay the same.
    EXPECT_FLOAT_EQ(tired->skill(Skill::Power), fresh->skill(Skill::Power));
}

TEST_F(PlayerSeason, AGameWithoutTheSetUpRowStartsNothing)
{
    SeasonGameContext& context = getSeasonGameContext();
    // A marker that no real game has. Finding it again after the failed set-up shows that the
    // shared context was not touched.
    context.mGameID = -5;
    SeasonGameSetup setup;
    // A game of two computer teams is not the player's.
    const SeasonGameRecord* computerGame = nullptr;
    for (const SeasonGameRecord& game : progress.getGames())
        if (game.mHomeTeamID != 3 && game.mAwayTeamID != 3 && !computerGame)
            computerGame = &game;
    ASSERT_NE(computerGame, nullptr);
    // The refusal has to come before anything is written: the context keeps its marker and the
    // set-up gets no home side.
    EXPECT_EQ(setUpSeasonGame(connection, computerGame->mGameID, holder, std::nullopt, {}, setup),
              Plinth::PE_NOT_FOUND);
    EXPECT_EQ(context.mGameID, -5);
    EXPECT_FALSE(setup.mHome);
}

TEST_F(PlayerSeason, LeavingOrFinishingAGameStoresItsResultUnderItsRules)
{
    const SeasonGameRecord& first = progress.getGames().front();
    SeasonGameSetup setup;
    ASSERT_EQ(setUpSeasonGame(connection, first.mGameID, holder, std::nullopt, {}, setup), Plinth::PE_OK);
    const SeasonGameContext& context = getSeasonGameContext();
    const bool playerIsHome = setup.mHome.get() == holder.get();
    const std::string id = std::to_string(first.mGameID);
    // Reads the row afresh at each call, so the same check can be repeated after every store.
    const auto stored = [&] {
        return single("select homeRunsScored || '-' || awayRunsScored || ' ' || starPoints || ' ' || minEgo from "
                      "season_game_results where ID = " + id);
    };
    // From the start of the game a 1-0 loss for the player is on record, so a game that is never
    // finished already counts as lost. The ego is the lowest of 30, 40, 50 and 60.
    runAll(recordProvisionalResult(context, *setup.mHome, *setup.mAway));
    EXPECT_EQ(stored(), std::string(playerIsHome ? "0-1" : "1-0") + " 0 30");

    // Scores seen from the player's side: leading or level loses 1-0, behind keeps the score.
    const struct {
        int32_t player, opponent;
        int32_t storedPlayer, storedOpponent;
    } cases[] = {{5, 2, 0, 1}, {2, 5, 2, 5}, {3, 3, 0, 1}};
    for (const auto& c : cases) {
        // The cases are written from the player's view and are turned into home and away here, and
        // back again for the expected row. The test thus holds whichever side the schedule gave
        // him.
        const int32_t home = playerIsHome ? c.player : c.opponent;
        const int32_t away = playerIsHome ? c.opponent : c.player;
        // Each pass overwrites the result of the same game, so the cases do not depend on each
        // other. Leading 5-2 becomes 0-1, trailing 2-5 stays, and 3-3 becomes 0-1.
        runAll(recordForfeit(context, outcomeOf(setup, home, away, 10)));
        const int32_t storedHome = playerIsHome ? c.storedPlayer : c.storedOpponent;
        const int32_t storedAway = playerIsHome ? c.storedOpponent : c.storedPlayer;
        EXPECT_EQ(stored(), std::to_string(storedHome) + "-" + std::to_string(storedAway) + " 0 30") << c.player;
    }
    // Every store wrote both sides' starters' pitches; the totals were written, not added twice.
    EXPECT_EQ(single("select count(*) from season_game_pitching where gameResultID = " + id), "6");
    // Every player of the two teams who can pitch, by first or second position, has one row of
    // totals. The starts add up to 2 and not 6, because each store writes the totals anew.
    EXPECT_EQ(single("select count(*) || ' ' || sum(gamesStarted) from season_stats_pitching"),
              single("select count(*) from baseball_players where teamID in (" + std::to_string(first.mHomeTeamID) +
                     ", " + std::to_string(first.mAwayTeamID) + ") and (primaryPositionID = 1 or "
                     "secondaryPositionID = 1)") + " 2");

    // Without a local player on either side nothing is stored and the store completes at once with
    // true; a match outside the season only waits for the writes, so it completes with their barrier.
    MatchTeam computer;
    // Two sides without a user give no queries, so there is nothing to run and no result row to
    // touch.
    EXPECT_TRUE(recordProvisionalResult(context, computer, computer).empty());
    struct Completions {
        void onStored(bool value) { mValues.push_back(value); }
        std::vector<bool> mValues;
    } completions;
    // The connected object keeps every value it is sent, so the test can check how often the
    // completion was raised as well as with what value.
    Vornak::Event::ImmediateSource<bool> completion;
    const Vornak::Event::ConnectionHandle handle = completion.connect(&Completions::onStored, &completions);
    // With no query to wait for, the completion has to be raised inside the call itself, with
    // true.
    EXPECT_TRUE(recordForfeit(context, MatchOutcome{MatchTeamRef(new MatchTeam), MatchTeamRef(new MatchTeam), 0, 0, {}},
                              &completion)
                    .empty());
    EXPECT_EQ(completions.mValues, std::vector<bool>{true});
    SeasonGameContext exhibition;
    // A default context is not a season game. The one query returned is a harmless select that the
    // completion waits behind; it is not run here, so the number of completions is still one.
    const std::vector<DbQuery> barrierOnly = recordForfeit(exhibition, outcomeOf(setup, 1, 1, 1), &completion);
    EXPECT_EQ(completions.mValues.size(), 1u);
    ASSERT_EQ(barrierOnly.size(), 1u);
    EXPECT_STREQ(barrierOnly[0].getSql(), "SELECT 0");
    // The finished-game call is given no completion and so needs no barrier: its list is empty.
    EXPECT_TRUE(recordFinishedGame(exhibition, outcomeOf(setup, 1, 1, 1), {}).empty());
}

TEST_F(PlayerSeason, TheLowestHumanEgoAndTheHumanSidesStarPointsScoreAFinishedGame)
{
    MatchTeam human;
    // The lowest egos of the two humans are 30 and 20. The smaller of these becomes mMinEgo and
    // the larger mHighestMinEgo; the other egos play no part.
    human.mSlots[0] = {1, {30, 40, 50, 60}};
    human.mSlots[1] = {2, {70, 20, 90, 80}};
    MatchTeam computer;
    // Tells the sides apart by address and gives points to the human one only, so 17 in the result
    // proves that the right side was asked.
    const auto points = [&](const MatchTeam& side) { return &side == &human ? 17u : 0u; };
    // Runs with the human at home and away, since the scoring has to find the human side by its
    // users and not by its position.
    for (const bool humanAtHome : {true, false}) {
        FinishedGameScore score;
        scoreFinishedGame(humanAtHome ? human : computer, humanAtHome ? computer : human, points, score);
        EXPECT_EQ(score.mMinEgo, 20u);
        EXPECT_EQ(score.mHighestMinEgo, 30u);
        EXPECT_EQ(score.mStarPoints, 17u);
    }
    // Humans on both sides (or none): the caller's values stand.
    FinishedGameScore given{5, 6, 7};
    scoreFinishedGame(human, human, points, given);
    scoreFinishedGame(computer, computer, points, given);
    EXPECT_EQ(given.mMinEgo, 5u);
    EXPECT_EQ(given.mHighestMinEgo, 6u);
    EXPECT_EQ(given.mStarPoints, 7u);
}

TEST_F(PlayerSeason, APlayoffGameThatDecidesItsSeriesDeletesTheRestOfIt)
{
    // The wins are those before the game being stored. A series is decided at length / 2 + 1 wins,
    // so a best-of-3 needs two and a best-of-5 three. In the forfeit case the player leads 5-0,
    // but leaving turns that into a 0-1 loss and the opponent goes from one win to two.
    const struct {
        uint32_t length, playerWins, opponentWins;
        bool forfeit;
        int32_t playerRuns, opponentRuns;
        bool playerIsHome;
        bool decides;
    } cases[] = {
        {3, 1, 0, false, 4, 2, true, true},   // the second win of a best-of-3 ends it
        {5, 1, 0, false, 4, 2, true, false},  // a best-of-5 needs a third
        {5, 2, 0, false, 4, 2, false, true},
        {3, 0, 1, true, 5, 0, true, true},    // leaving gives the opponent his second win
        {3, 1, 0, false, 3, 3, true, false},  // a tie goes to the away team: the opponent's first
        {3, 1, 0, false, 3, 3, false, true},  // ... and here the player's second
    };
    int32_t series = 1;
    for (const auto& c : cases) {
        // The first team of the pair is at home in the first game, so putting 3 first or second
        // chooses the player's side.
        const std::array<int32_t, 2> teams = c.playerIsHome ? std::array<int32_t, 2>{3, 8} : std::array<int32_t, 2>{8, 3};
        RandomState random;
        runAll(PlayoffTournament::scheduleSeries(seasonID, series, teams, c.length, random));
        const std::string filter = " from season_scheduled_games where playoffSeriesNumber = " + std::to_string(series);
        // The lowest ID is the first game of the series. The whole series is still unplayed in the
        // database, so all its later games are there to be deleted.
        const int32_t gameID = std::stoi(single("select min(ID)" + filter));
        MatchTeamRef home(new MatchTeam), away(new MatchTeam);
        (c.playerIsHome ? home : away)->mSlots[0].mUser = 1;
        // The earlier wins reach the store through this context alone. No results for them are
        // stored, so the decision must rest on the context and not on counting rows.
        const SeasonGameContext context{true, seasonID, gameID, holder, true,
                                        {false, c.playerWins, c.opponentWins, c.length}};
        const MatchOutcome match{home, away, c.playerIsHome ? c.playerRuns : c.opponentRuns,
                                 c.playerIsHome ? c.opponentRuns : c.playerRuns, {}};
        runAll(recordProvisionalResult(context, *home, *away));
        runAll(c.forfeit ? recordForfeit(context, match) : recordFinishedGame(context, match, {}));
        // A decided series is left with the game just stored and nothing else; an undecided one
        // keeps its full length.
        EXPECT_EQ(single("select count(*)" + filter), std::to_string(c.decides ? 1 : c.length)) << "series " << series;
        // A new series number for each case keeps the counts apart. The numbers go up to 6, which
        // works because the tournament is not read here.
        ++series;
    }
}

namespace {

// Every regular-season game stored, the home team winning 2-1 where the condition holds, else 1-2.
void storeRegularSeason(PlayerSeason& season, const char* winnerIsHome)
{
    // The condition is pasted into both case expressions, so the two scores always mirror each
    // other and no game is a tie. The insert covers every scheduled game, so it has to run before
    // playoff games are added to the schedule and while no results are stored.
    season.runAll({DbQuery((std::string("insert into season_game_results (ID, homeRunsScored, awayRunsScored) "
                                        "select ID, case when ") + winnerIsHome + " then 2 else 1 end, case when " +
                            winnerIsHome + " then 1 else 2 end from season_scheduled_games;")
                               .c_str())});
}

} // namespace

TEST_F(PlayerSeason, ATeamOutOfThePlayoffsWatchesThemSimulatedToTheEnd)
{
    // The lower team ID always wins: teams 1 and 2, 7 and 8 go through, the player's 3 does not.
    storeRegularSeason(*this, "homeTeamID < awayTeamID");
    ASSERT_EQ(progress.loadSeason(connection, seasonID, holder), Plinth::PE_OK);
    // With all results stored the regular season has no step to offer, and the load points to the
    // start of the playoffs instead.
    EXPECT_EQ(progress.nextRegularSeasonStep(), SeasonStep::None);
    EXPECT_EQ(progress.stepAfterLoad(), SeasonStep::PlayoffStart);

    RandomState random{77};
    // The first call with no playoff games seeds the bracket, writes it and reports the start.
    // Later calls must not report it again, which the loop below checks.
    PlayoffStepDecision decision = progress.nextPlayoffStep(connection, random);
    EXPECT_EQ(decision.mStep, SeasonStep::PlayoffStart);
    EXPECT_EQ(decision.mResult, Plinth::PE_OK);
    ASSERT_TRUE(decision.mPlayoffsStarting.has_value());
    EXPECT_EQ(decision.mPlayoffsStarting->database, &connection);
    EXPECT_EQ(decision.mPlayoffsStarting->teamId, 3);
    EXPECT_EQ(decision.mPlayoffsStarting->seasonId, seasonID);
    EXPECT_FALSE(decision.mPlayoffsStarting->madePlayoffs);
    EXPECT_FALSE(progress.madePlayoffs());
    // Refers to the tournament inside progress, so after each loadSeason() it shows the newly
    // stored games without being fetched again.
    const PlayoffTournament& bracket = progress.getTournament();
    EXPECT_EQ(bracket.getSeries(1).teamA(), 1);
    EXPECT_EQ(bracket.getSeries(1).teamB(), 2);
    EXPECT_EQ(bracket.getSeries(2).teamA(), 7);
    // The player's team is in neither series, so there is no standing to show.
    EXPECT_FALSE(progress.playerSeriesStanding().has_value());

    std::vector<SeasonStep> steps;
    // Two passes are expected. The limit of six keeps the test from running on for ever if no
    // champion is found.
    for (int step = 0; step < 6 && bracket.champion() == 0; ++step) {
        decision = progress.nextPlayoffStep(connection, random);
        steps.push_back(decision.mStep);
        EXPECT_FALSE(decision.mPlayoffsStarting.has_value());
        EXPECT_EQ(decision.mResult, Plinth::PE_OK);
        if (decision.mStep != SeasonStep::PlayoffSimGames)
            break;
        // With no series of the player's to keep pace with, the target is the full length of three
        // games and a series is played out in one step.
        EXPECT_EQ(decision.mTarget, 3u);
        // The simulation writes to the database only. Without the load that follows, bracket would
        // not change and the same step would be decided again.
        ASSERT_EQ(simulatePlayoffStep(connection, seasonID, bracket, decision.mTarget, progress.currentMinEgo(), random)
                      .mResult,
                  Plinth::PE_OK);
        ASSERT_EQ(progress.loadSeason(connection, seasonID, holder), Plinth::PE_OK);
    }
    // The first round, then the final, each simulated at once.
    EXPECT_EQ(steps, (std::vector<SeasonStep>{SeasonStep::PlayoffSimGames, SeasonStep::PlayoffSimGames}));
    EXPECT_NE(bracket.champion(), 0);
    EXPECT_EQ(progress.nextPlayoffStep(connection, random).mStep, SeasonStep::PlayoffProgress);
    // Counts the playoff results with an ego other than 30, the lowest ego of the holder, which
    // currentMinEgo() has to supply.
    EXPECT_EQ(single("select count(*) from season_game_results r join season_scheduled_games g on g.ID = r.ID where "
                     "g.playoffSeriesNumber is not null and r.minEgo <> 30"),
              "0");
}

TEST_F(PlayerSeason, TheOtherSeriesCatchesUpWithThePlayersBeforeTheFinal)
{
    // Team 3 wins every game, the lower team ID the others.
    storeRegularSeason(*this, "homeTeamID = 3 or (awayTeamID <> 3 and homeTeamID < awayTeamID)");
    ASSERT_EQ(progress.loadSeason(connection, seasonID, holder), Plinth::PE_OK);
    RandomState random{5};
    PlayoffStepDecision decision = progress.nextPlayoffStep(connection, random);
    ASSERT_TRUE(decision.mPlayoffsStarting.has_value());
    EXPECT_TRUE(decision.mPlayoffsStarting->madePlayoffs);
    const PlayoffTournament& bracket = progress.getTournament();
    ASSERT_EQ(bracket.getSeries(1).teamA(), 3);

    // As the finished game's store does it: the deciding win drops the series' other games.
    const auto playerWinsNextGame = [&](bool decides) {
        // Played games come first in the series, so their number is also the index of the next
        // one. Both references look into the bracket and are used up before reloadPlayoffs() reads
        // it again.
        const PlayoffSeries& series = bracket.getSeries(1);
        ASSERT_LT(series.played(), series.mGames.size());
        const SeasonGameRecord& game = series.mGames[series.played()];
        const bool atHome = game.mHomeTeamID == 3;
        std::vector<DbQuery> store{DbQuery(("insert into season_game_results (ID, homeRunsScored, awayRunsScored) "
                                            "values (" + std::to_string(game.mGameID) +
                                            (atHome ? ", 5, 1);" : ", 1, 5);"))
                                               .c_str())};
        // The result is inserted directly, so the caller has to say whether it decides the series.
        if (decides)
            store.push_back(deleteRestOfSeries(game.mGameID));
        runAll(store);
        ASSERT_EQ(progress.reloadPlayoffs(connection), Plinth::PE_OK);
    };
    const auto simulate = [&](uint32_t target) {
        ASSERT_EQ(simulatePlayoffStep(connection, seasonID, bracket, target, 30, random).mResult, Plinth::PE_OK);
        ASSERT_EQ(progress.reloadPlayoffs(connection), Plinth::PE_OK);
    };
    // Nothing to catch up before the player's first game.
    decision = progress.nextPlayoffStep(connection, random);
    // The player has played no game yet, so the other series is not behind, and the step leaves
    // the next game to him.
    EXPECT_EQ(decision.mStep, SeasonStep::PlayoffProgress);
    playerWinsNextGame(false);
    const std::optional<SeriesStanding> standing = progress.playerSeriesStanding();
    ASSERT_TRUE(standing.has_value());
    EXPECT_EQ(standing->mPlayerWins, 1u);
    EXPECT_EQ(standing->mOpponentWins, 0u);
    EXPECT_EQ(standing->mSeriesLength, 3u);
    EXPECT_FALSE(standing->mIsFinal);
    // The other series plays its first game before the player's second.
    decision = progress.nextPlayoffStep(connection, random);
    EXPECT_EQ(decision.mStep, SeasonStep::PlayoffSimGames);
    // The target is the number of games the player's series has reached, one, and not the length
    // of the series. The other series is brought level and no further.
    EXPECT_EQ(decision.mTarget, 1u);
    simulate(decision.mTarget);
    EXPECT_EQ(bracket.getSeries(2).played(), 1u);
    EXPECT_EQ(progress.nextPlayoffStep(connection, random).mStep, SeasonStep::PlayoffProgress);
    // The player's series is over: the other one is played out, then the final is scheduled.
    playerWinsNextGame(true);
    EXPECT_EQ(bracket.getSeries(1).winner(), 3);
    EXPECT_EQ(bracket.getSeries(1).mGames.size(), 2u);
    decision = progress.nextPlayoffStep(connection, random);
    EXPECT_EQ(decision.mStep, SeasonStep::PlayoffSimGames);
    // Once the player's series is decided there is no pace to keep: the target becomes the full
    // three games.
    EXPECT_EQ(decision.mTarget, 3u);
    simulate(decision.mTarget);
    EXPECT_TRUE(bracket.getSeries(2).isDecided());
    // This call is also the one that schedules the final. The series 0 read below did not exist
    // before it.
    EXPECT_EQ(progress.nextPlayoffStep(connection, random).mStep, SeasonStep::PlayoffProgress);
    // The best regular season is at home in the final's first game.
    EXPECT_EQ(bracket.getSeries(0).teamA(), 3);
    // As soon as the final has games, it alone is the current round.
    EXPECT_EQ(bracket.currentRound().size(), 1u);
    ASSERT_TRUE(progress.playerSeriesStanding().has_value());
    EXPECT_TRUE(progress.playerSeriesStanding()->mIsFinal);
}

TEST_F(PlayerSeason, AFailedSeedingIsReportedAndTheDecisionStands)
{
    storeRegularSeason(*this, "homeTeamID < awayTeamID");
    ASSERT_EQ(progress.loadSeason(connection, seasonID, holder), Plinth::PE_OK);
    // The trigger makes the database refuse new schedule rows. It is created after the regular
    // season is in place, so only the seeding meets it.
    runAll({DbQuery("create trigger refuse_games before insert on season_scheduled_games begin select raise(abort, "
                    "'full'); end;")});
    RandomState random;
    const PlayoffStepDecision decision = progress.nextPlayoffStep(connection, random);
    // The step is still the playoff start, and the failure is told only by mResult. With no game
    // written, the tournament must stay empty too.
    EXPECT_EQ(decision.mStep, SeasonStep::PlayoffStart);
    EXPECT_EQ(decision.mResult, Plinth::PE_UNKNOWN_ERROR);
    EXPECT_FALSE(progress.getTournament().hasGames());
}

// Each side faces the level of the local user on the other side: both sides in an exhibition, only
// the computer's side in a season game, neither in any other mode.
TEST(OpponentContexts, EachSideIsRatedAgainstTheOtherSidesUserAsItsModeAsks)
{
    // The expected levels are crossed: in mode 0 the home side faces the away user's 0.25 and the
    // away side the home user's 0.5. In mode 1 only the computer's side gets a level, and in mode
    // 2 both stay at zero.
    const struct {
        uint32_t mode;
        bool homeIsComputer, awayIsComputer;
        float homeLevel, awayLevel;
    } cases[] = {
        {0, false, true, 0.25f, 0.5f},
        {1, false, true, 0.0f, 0.5f},
        {1, true, false, 0.25f, 0.0f},
        {2, true, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The home user is at half the levels, the away user at a quarter.
        const std::array<OpponentContext, 2> contexts =
            opponentContexts(c.mode, 0.3f, 0.5f, 0.25f, c.homeIsComputer, c.awayIsComputer);
        EXPECT_FLOAT_EQ(contexts[0].mOpponentLevel01, c.homeLevel);
        EXPECT_FLOAT_EQ(contexts[1].mOpponentLevel01, c.awayLevel);
        // A side that is not rated gets no difficulty either, so the 0.3 passed in has to appear
        // for a rated home side only.
        const bool homeRated = c.mode == 0 || (c.mode == 1 && c.homeIsComputer);
        EXPECT_FLOAT_EQ(contexts[0].mDifficulty, homeRated ? 0.3f : 0.0f);
        EXPECT_EQ(contexts[0].mIsComputer, homeRated && c.homeIsComputer);
        // This is the same rule in a shorter form: in mode 1 a side is rated only when it is the
        // computer's, so asking for mode 0 or 1 and a computer on the away side is enough.
        EXPECT_EQ(contexts[1].mIsComputer, c.mode <= 1 && c.awayIsComputer);
    }
}
