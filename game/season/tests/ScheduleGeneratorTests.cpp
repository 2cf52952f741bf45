/*
 * These tests check the season schedule from single pairings up to the script that fills the save.
 * The pairing functions list matchups, generateRegularSeason mixes them into a playing order, and
 * writeSeasonSchedule turns that order into SQL with a stadium for each game. All randomness comes
 * from a counter held by the caller, so the tests can demand identical schedules and count the
 * draws. The tests on a save run the scripts and read the tables back, and the last one moves
 * unplayed games to other stadiums.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/teams/Stadiums.h"
#include "game/season/tests/SeasonFixtures.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::Testing::SeasonSave;
using Vornak::dov::Testing::twelveTeamSeason;
using Vornak::Game::Testing::Answer;

namespace {

const std::vector<int32_t> kDivisionA{1, 2, 3, 4, 5, 6};
const std::vector<int32_t> kDivisionB{7, 8, 9, 10, 11, 12};

// The whole playing order hangs on one draw, so the counter rises by exactly 1 whatever the season
// length.
std::vector<Matchup> generate(uint32_t lengthIndex, uint32_t counter)
{
    RandomState random{counter};
    std::vector<Matchup> matchups;
    EXPECT_EQ(generateRegularSeason(lengthIndex, kDivisionA, kDivisionB, random, matchups), Plinth::PE_OK);
    EXPECT_EQ(random.mCounter, counter + 1);
    return matchups;
}

// Rows come back in game ID order, so index 0 is game 1.
Answer stadiumsOfGames(Vornak::Game::DbConnection& connection)
{
    return answerOf(connection, "select stadiumID from season_scheduled_games order by ID");
}

// This holds only for the two division lists above, where the IDs up to 6 form one division and
// those from 7 the other.
bool sameDivision(const Matchup& game) { return (game.mHomeTeamID <= 6) == (game.mAwayTeamID <= 6); }

} // namespace

TEST(ScheduleGenerator, RoundRobinAndCrossDivisionPairEveryTeamEvenly)
{
    std::vector<Matchup> intra;
    roundRobin(kDivisionA, 10, intra);
    // Six teams with 10 games each make 60 places, and two teams share a game, so there are 30
    // matchups.
    ASSERT_EQ(intra.size(), 30u);
    // Five rounds with offsets 1 to 5: every ordered pair of the division once.
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const Matchup& game : intra)
        pairs.insert({game.mHomeTeamID, game.mAwayTeamID});
    EXPECT_EQ(pairs.size(), 30u);

    std::vector<Matchup> cross;
    crossDivision(kDivisionA, kDivisionB, 12, cross);
    // Twelve teams with 12 games each make 144 / 2 = 72 matchups.
    ASSERT_EQ(cross.size(), 72u);
    // Every A team meets every B team once per block of 36, with the home side switched next block.
    std::map<std::pair<int32_t, int32_t>, int> homeGames;
    for (size_t i = 0; i < cross.size(); ++i) {
        EXPECT_FALSE(sameDivision(cross[i])) << i;
        // The key keeps home and away apart. The 36 pairs, each met once on either side, give 72
        // different keys.
        ++homeGames[{cross[i].mHomeTeamID, cross[i].mAwayTeamID}];
    }
    EXPECT_EQ(homeGames.size(), 72u);
}

TEST(ScheduleGenerator, EveryLengthBalancesGamesAndInterleavesDivisions)
{
    for (uint32_t index = 0; index < 3; ++index) {
        const SeasonLength& length = getSeasonLengths()[index];
        SCOPED_TRACE(length.mLabel);
        const std::vector<Matchup> games = generate(index, 1000 + index);
        // Twelve teams share the games in pairs, so 16 games per team come to 16 * 6 = 96.
        ASSERT_EQ(games.size(), size_t(length.mGamesPerTeam) * 6);
        std::map<int32_t, int> home, away;
        for (const Matchup& game : games) {
            ++home[game.mHomeTeamID];
            ++away[game.mAwayTeamID];
        }
        for (int32_t team = 1; team <= 12; ++team) {
            // The map's index operator adds a zero for a missing key, so a team without any home
            // game fails here and is not passed over.
            EXPECT_EQ(home[team], int(length.mGamesPerTeam / 2)) << team;
            EXPECT_EQ(away[team], int(length.mGamesPerTeam / 2)) << team;
        }
        // Each slice of sixteen games: six rounds, the sixth of them cross-division only.
        for (size_t slice = 0; slice < games.size(); slice += 16) {
            // A slice holds 10 games within divisions and 6 between them. The inner loop reads
            // sixteen games without a bound check, so the total must be a multiple of 16.
            int inter = 0;
            for (size_t i = slice; i < slice + 16; ++i)
                inter += !sameDivision(games[i]);
            EXPECT_EQ(inter, 6) << slice;
        }
    }
    EXPECT_EQ(generate(1, 77), generate(1, 77));
    EXPECT_NE(generate(1, 77), generate(1, 78));
}

TEST(ScheduleGenerator, RefusesDivisionsWithoutSixTeamsAndUnknownLengths)
{
    const std::vector<int32_t> five{1, 2, 3, 4, 5};
    const std::vector<int32_t> seven{1, 2, 3, 4, 5, 6, 13};
    // The cases cover too few teams, too many, both at once, and index 3, one past the last of the
    // three lengths.
    const struct {
        uint32_t lengthIndex;
        const std::vector<int32_t>& a;
        const std::vector<int32_t>& b;
    } cases[] = {{0, five, kDivisionB}, {0, kDivisionA, seven}, {1, seven, five}, {3, kDivisionA, kDivisionB}};
    for (const auto& c : cases) {
        RandomState random{5};
        // The list starts with one matchup and must end with just that one. A refusal has to come
        // before the output is touched and before anything is drawn.
        std::vector<Matchup> matchups{{1, 2}};
        EXPECT_EQ(generateRegularSeason(c.lengthIndex, c.a, c.b, random, matchups), Plinth::PE_INVALID_ARGUMENT);
        EXPECT_EQ(matchups, (std::vector<Matchup>{{1, 2}}));
        EXPECT_EQ(random.mCounter, 5u);
    }
    RandomState random;
    Plinth::PString script;
    NewSeasonChoices choices = twelveTeamSeason(1);
    choices.mDivisionB.pop_back();
    EXPECT_EQ(writeSeasonSchedule(1, choices, random, script), Plinth::PE_INVALID_ARGUMENT);
    EXPECT_EQ(script.getText(), nullptr);
}

TEST(ScheduleGenerator, StadiumBagUsesEachStadiumOncePerPass)
{
    RandomState random{42};
    StadiumBag bag(6);
    for (int pass = 0; pass < 3; ++pass) {
        // The set starts empty for each pass, so six draws must be six different indices to fill
        // it.
        std::set<uint32_t> drawn;
        for (int i = 0; i < 6; ++i)
            drawn.insert(bag.next(random));
        EXPECT_EQ(drawn, (std::set<uint32_t>{0, 1, 2, 3, 4, 5}));
    }
    // Each call to next draws once: 3 passes of 6 make 18.
    EXPECT_EQ(random.mCounter, 42u + 18u);
}


TEST_F(SeasonSave, ScheduleScriptWritesTheWholeSeasonInPlayOrder)
{
    writeSeason(9, 314);
    EXPECT_EQ(answerOf(connection, "select count(*), min(ID), max(ID) from season_scheduled_games where seasonID = 1"),
              (Answer{{"96", "1", "96"}}));
    EXPECT_EQ(answerOf(connection, "select count(*) from season_team_configuration_joins where seasonID = 1"),
              (Answer{{"12"}}));
    // The comparison yields 1 when team 9, the one passed to writeSeason, plays game 1 on either
    // side.
    EXPECT_EQ(answerOf(connection, "select 9 in (homeTeamID, awayTeamID) from season_scheduled_games where ID = 1"),
              (Answer{{"1"}}));
    // The union gives one row per team and game. Only teams whose count is not 16 are listed, so a
    // correct season gives an empty answer.
    EXPECT_EQ(answerOf(connection, "select count(*) from (select homeTeamID t from season_scheduled_games union all "
                                   "select awayTeamID from season_scheduled_games) group by t having count(*) <> 16"),
              Answer{});
    // Six stadiums: each block of six games uses all six.
    const Answer stadiums = stadiumsOfGames(connection);
    // The 96 games make 16 full blocks of six. The IDs skip 6, so a stadium's place in the bag is
    // not its ID.
    for (size_t block = 0; block < stadiums.size(); block += 6) {
        std::set<std::string> used;
        for (size_t i = block; i < block + 6; ++i)
            used.insert(stadiums[i][0]);
        EXPECT_EQ(used, (std::set<std::string>{"1", "2", "3", "4", "5", "7"})) << block;
    }
}

TEST_F(SeasonSave, SameCounterSameScript)
{
    RandomState first{99}, second{99};
    Plinth::PString a, b;
    // Both writes must succeed before the texts are compared, because two null texts would count
    // as equal.
    ASSERT_EQ(writeSeasonSchedule(3, twelveTeamSeason(4), first, a), Plinth::PE_OK);
    ASSERT_EQ(writeSeasonSchedule(3, twelveTeamSeason(4), second, b), Plinth::PE_OK);
    EXPECT_STREQ(a.getText(), b.getText());
    // One draw seeds the order, one per game picks its stadium.
    EXPECT_EQ(first.mCounter, 99u + 1u + 96u);
}

TEST_F(SeasonSave, StadiumReassignmentMovesUnplayedGamesOnlyWhenTheStadiumsChanged)
{
    writeSeason(1, 7);
    const Answer before = stadiumsOfGames(connection);
    // With the stadium list unchanged the script must still run without error, but it moves no
    // game.
    const Plinth::PString same = reassignStadiumsScript(1, getAvailableStadiumIDs());
    ASSERT_EQ(connection.exec(same.getText()), Plinth::PE_OK);
    EXPECT_EQ(stadiumsOfGames(connection), before);

    // Games 1 and 2 are played; stadium 7 leaves the list.
    ASSERT_EQ(connection.exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored) values "
                              "(1, 3, 2), (2, 0, 1);"),
              Plinth::PE_OK);
    // A game counts as played once a result row carries its ID.
    const std::vector<int32_t> fewer{1, 2, 3, 4, 5};
    const Plinth::PString moved = reassignStadiumsScript(1, fewer);
    // Running the script also fills a temporary table that the final check reads. Such a table is
    // visible only to the connection that created it, so both must use the same one.
    ASSERT_EQ(connection.exec(moved.getText()), Plinth::PE_OK);
    const Answer after = stadiumsOfGames(connection);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    std::set<std::string> used;
    // Index 2 is game 3, the first unplayed one.
    for (size_t i = 2; i < after.size(); ++i)
        used.insert(after[i][0]);
    // Each moved game draws its own stadium, and only from the list.
    EXPECT_EQ(used, (std::set<std::string>{"1", "2", "3", "4", "5"}));
    // The player's moved games are left for the caller.
    EXPECT_EQ(answerOf(connection, "select count(*) from temp.tmp_user_games_to_update"),
              answerOf(connection, "select count(*) from season_scheduled_games where ID > 2 and 1 in (homeTeamID, "
                                   "awayTeamID)"));
}
