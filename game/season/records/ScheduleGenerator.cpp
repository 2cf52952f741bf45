/*
 * Builds a season's game list in memory and turns it into SQL text; no statement is run here.
 * generateRegularSeason shuffles the divisions, lets roundRobin and crossDivision fill three lists
 * and merges them; writeSeasonSchedule then moves the player's game to the front and numbers the
 * games by position. The random choices of a new season all stem from the caller's RandomState, so
 * the order of the draws is part of the result: drawing stadiums before teams would give another
 * season for the same state. reassignStadiumsScript stands apart and leaves its drawing to the
 * database's random().
 */
#include "game/season/records/ScheduleGenerator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/containers/PStringBuilder.h"
#include "game/season/teams/Stadiums.h"

namespace Vornak::dov {

namespace {

// Each row must keep division games plus cross-division games equal to the total per team (10 + 6
// = 16), since the interleave stops at that total. The builders halve both counts, so they must be
// even. With six teams, 10 division games are one at home and one away against each of the five
// rivals, and 6 cross games are one against each team of the other division; the longer rows
// double and triple this.
constexpr std::array<SeasonLength, 3> kSeasonLengths{{
    {"Short", 10, 6, 16, 3},
    {"Medium", 20, 12, 32, 5},
    {"Long", 30, 18, 48, 7},
}};
constexpr size_t kDivisionSize = 6;
// Every sixth round of the interleave holds only its cross-division game.
constexpr uint32_t kRoundsPerCrossOnlyRound = 6;

} // namespace

std::span<const SeasonLength> getSeasonLengths() { return kSeasonLengths; }

uint32_t RunTimeRandom::next()
{
    // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus. From the
    // initial state 1 the state becomes 2745024, and its upper half without the top bit gives 41.
    mState = mState * 214013u + 2531011u;
    return (mState >> 16) & kMaximum;
}

std::vector<int32_t> shuffledCopy(std::span<const int32_t> teams, RunTimeRandom& random)
{
    std::vector<int32_t> copy(teams.begin(), teams.end());
    // Each element swaps with one of positions 0 to index, so the copy takes one draw fewer than
    // it has teams: five for a division of six, none for an empty or single-team list.
    for (size_t index = 1; index < copy.size(); ++index)
        std::swap(copy[index], copy[random.next() % (index + 1)]);
    return copy;
}

void roundRobin(std::span<const int32_t> teams, uint32_t gamesPerTeam, std::vector<Matchup>& matchups)
{
    const size_t n = teams.size();
    if (n < 2)
        return;
    // A round pairs each team with the one offset places further on, which gives it one home and
    // one away game. With six teams the offsets run from 1 to 5 and then repeat; offset 0, a team
    // against itself, cannot occur. Ten games per team make five rounds of six games, 30 in all,
    // in which every team hosts every other once.
    for (uint32_t round = 0; round < gamesPerTeam / 2; ++round) {
        const size_t offset = round % (n - 1) + 1;
        for (size_t j = 0; j < n; ++j)
            matchups.push_back({teams[j], teams[(j + offset) % n]});
    }
}

void crossDivision(std::span<const int32_t> teamsA, std::span<const int32_t> teamsB, uint32_t gamesPerTeam,
                   std::vector<Matchup>& matchups)
{
    const size_t nA = teamsA.size();
    const size_t nB = teamsB.size();
    if (nA == 0 || nB == 0)
        return;
    // A game serves two teams, hence the half: 6 games per team and two sixes give 3 * 12 = 36
    // games.
    const size_t count = (gamesPerTeam / 2) * (nA + nB);
    for (size_t i = 0; i < count; ++i) {
        // The added i / nA shifts the A side by one more place after each pass; without it two
        // divisions of six would repeat the same six pairs. Game 0 pairs A's team 0 with B's team
        // 0, game 6 pairs A's team 1 with B's team 0, and 36 games cover every pair once.
        const size_t d = (i + i / nA) % nA;
        const size_t e = i % nB;
        // With six a side the parity of d and e changes the host from pass to pass: B is at home
        // in game 0, A in game 6. The first term flips after 36 games, so a pair that meets again
        // in game 36 swaps grounds.
        const bool aAtHome = ((i / (nA * nB)) ^ d ^ e) & 1;
        matchups.push_back(aAtHome ? Matchup{teamsA[d], teamsB[e]} : Matchup{teamsB[e], teamsA[d]});
    }
}

Plinth::PResult generateRegularSeason(uint32_t lengthIndex, std::span<const int32_t> divisionA,
                                      std::span<const int32_t> divisionB, RandomState& random,
                                      std::vector<Matchup>& matchups)
{
    // The interleave consumes its three lists evenly only with six teams a side.
    if (lengthIndex >= kSeasonLengths.size() || divisionA.size() != kDivisionSize ||
        divisionB.size() != kDivisionSize)
        return Plinth::PE_INVALID_ARGUMENT;
    RunTimeRandom runTime;
    const uint32_t seed = randomUint32(random);
    runTime.seed(seed == 0xFFFFFFFFu ? 0 : seed);
    const SeasonLength& length = kSeasonLengths[lengthIndex];

    std::vector<Matchup> intraA, intraB, crossAB;
    // The four shuffles share one generator, so their order A, B, B, A decides which schedule a
    // seed gives. The last two are held in named copies because, as arguments of one call, they
    // would be evaluated in an unspecified order.
    roundRobin(shuffledCopy(divisionA, runTime), length.mIntraDivisionGames, intraA);
    roundRobin(shuffledCopy(divisionB, runTime), length.mIntraDivisionGames, intraB);
    const std::vector<int32_t> shuffledB = shuffledCopy(divisionB, runTime);
    const std::vector<int32_t> shuffledA = shuffledCopy(divisionA, runTime);
    crossDivision(shuffledA, shuffledB, length.mInterDivisionGames, crossAB);

    const size_t total = size_t(length.mGamesPerTeam) * (divisionA.size() + divisionB.size()) / 2;
    matchups.clear();
    matchups.reserve(total);
    size_t nextCross = 0, nextA = 0, nextB = 0;
    // Rounds count from 1, so six of them hold six cross-division games and five from each
    // division. A Short season has 36 cross games and 30 in each division: 30 rounds of three
    // games and 6 of one make 96, which is 16 * 12 / 2, and the three lists run out together.
    for (uint32_t round = 1; matchups.size() < total && nextCross < crossAB.size(); ++round) {
        matchups.push_back(crossAB[nextCross++]);
        if (round % kRoundsPerCrossOnlyRound != 0 && nextA < intraA.size() && nextB < intraB.size()) {
            matchups.push_back(intraA[nextA++]);
            matchups.push_back(intraB[nextB++]);
        }
    }
    return Plinth::PE_OK;
}

void putTeamFirst(std::vector<Matchup>& matchups, int32_t teamID)
{
    const auto first = std::find_if(matchups.begin(), matchups.end(), [teamID](const Matchup& game) {
        return game.mHomeTeamID == teamID || game.mAwayTeamID == teamID;
    });
    // The game that led the list takes the vacated place, so the other games keep their order. A
    // team without a game leaves the list as it is.
    if (first != matchups.end())
        std::iter_swap(matchups.begin(), first);
}

StadiumBag::StadiumBag(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        mAll.push_back(i);
    mRemaining = mAll;
}

uint32_t StadiumBag::next(RandomState& random)
{
    // The refill waits for the draw that needs it, so the last stadium of one pass can also be the
    // first of the next: two stadiums can come as 0, 1, 1, 0.
    if (mRemaining.empty())
        mRemaining = mAll;
    if (mRemaining.empty())
        return 0;
    const size_t drawn = randomUint32(random) % mRemaining.size();
    const uint32_t index = mRemaining[drawn];
    mRemaining.erase(mRemaining.begin() + drawn);
    return index;
}

Plinth::PResult writeSeasonSchedule(int32_t seasonID, const NewSeasonChoices& choices, RandomState& random,
                                          Plinth::PString& script)
{
    std::vector<Matchup> matchups;
    const Plinth::PResult result =
        generateRegularSeason(choices.mLengthIndex, choices.mDivisionA, choices.mDivisionB, random, matchups);
    if (result != Plinth::PE_OK)
        return result;
    // Must come before the IDs are given out, because position j becomes game ID j + 1.
    putTeamFirst(matchups, choices.mPlayerTeamID);

    Plinth::PStringBuilder text;
    text.append(" BEGIN TRANSACTION;");
    for (const int32_t configurationID : choices.mTeamConfigurationIDs)
        text.appendFormatted(
            " INSERT INTO season_team_configuration_joins (seasonID, teamConfigurationID) VALUES (%u, %u);",
            uint32_t(seasonID), uint32_t(configurationID));
    const std::span<const int32_t> stadiumIDs = getAvailableStadiumIDs();
    StadiumBag bag(uint32_t(stadiumIDs.size()));
    // Each game takes one draw after the single draw for the teams, so a Short season with
    // stadiums available advances the shared state 97 times.
    for (size_t j = 0; j < matchups.size(); ++j)
        text.appendFormatted(" insert into season_scheduled_games (ID, seasonID, homeTeamID, awayTeamID, stadiumID) "
                             "values (%d, %d, %d, %d, %d);",
                             int32_t(j + 1), seasonID, matchups[j].mHomeTeamID, matchups[j].mAwayTeamID,
                             stadiumIDs[bag.next(random)]);
    text.append(" COMMIT TRANSACTION;");
    return script.set(text.getText());
}

Plinth::PString reassignStadiumsScript(int32_t seasonID, std::span<const int32_t> availableStadiumIDs)
{
    Plinth::PStringBuilder text;
    text.append("BEGIN TRANSACTION;\n");
    // Temporary tables outlive the transaction on their connection, so each one is dropped before
    // it is created; otherwise a second run there would fail.
    text.append(" drop table if exists temp.[tmp_stadiums_available];\n create temp table tmp_stadiums_available "
                "([stadiumID] INTEGER);\n");
    for (const int32_t stadiumID : availableStadiumIDs)
        text.appendFormatted(" insert into temp.[tmp_stadiums_available] ([stadiumID]) values (%d);\n", stadiumID);
    text.append(" drop table if exists temp.[tmp_stadiums_in_use];\n create temp table tmp_stadiums_in_use as\n "
                "select distinct g.[stadiumID] as stadiumID\n from season_scheduled_games g\n");
    text.appendFormatted(" where g.[seasonID] = %d\n", seasonID);
    text.append("  and not exists (select null from season_game_results r where r.[ID] = g.[ID]);\n");
    // Two set differences decide whether games move. With stadiums 1 and 2 available and 1 and 4
    // in use, 2 is added and 4 is removed. A stadium that hosts only played games does not count
    // as in use.
    text.append(" drop table if exists temp.[tmp_stadiums_added];\n create temp table tmp_stadiums_added as\n "
                "select *\n from temp.[tmp_stadiums_available] a\n where not exists (select null from "
                "temp.[tmp_stadiums_in_use] in_use where in_use.[stadiumID] = a.[stadiumID]);\n drop table if exists "
                "temp.[tmp_stadiums_removed];\n create temp table tmp_stadiums_removed as\n select *\n from "
                "temp.[tmp_stadiums_in_use] in_use\n where not exists (select null from temp.[tmp_stadiums_available] "
                "a where a.[stadiumID] = in_use.[stadiumID]);\n");
    // The two tests on added and removed stadiums do not depend on the game's row, so this table
    // holds either all unplayed games of the season or none; with none, the update below changes
    // nothing.
    text.append(" drop table if exists temp.[tmp_games_to_update];\n create temp table tmp_games_to_update as\n "
                "select g.[ID], g.[homeTeamID], g.[awayTeamID], g.[stadiumID]\n from season_scheduled_games g\n");
    text.appendFormatted(" where g.seasonID = %d\n", seasonID);
    text.append("   and (not exists (select null from season_game_results r where r.[ID] = g.[ID]))\n   and (exists "
                "(select null from temp.[tmp_stadiums_added]) or exists (select null from "
                "temp.[tmp_stadiums_removed]));\n");
    // "ID is not null" alone would be dropped for a key column that is never null, and the
    // sub-select, then uncorrelated, would draw one stadium for every game: "+ 0" keeps it per row.
    text.append(" update season_scheduled_games\n set [stadiumID] = (select [stadiumID] from "
                "temp.[tmp_stadiums_available] where season_scheduled_games.[ID] + 0 is not null order by random() "
                "limit 1)\n where season_scheduled_games.[ID] in (select temp.[tmp_games_to_update].[ID] from "
                "temp.[tmp_games_to_update]);\n");
    text.append(" drop table if exists temp.[tmp_user_games_to_update];\n create temp table "
                "[tmp_user_games_to_update] as\n select g.[ID]\n from temp.[tmp_games_to_update] g\n join seasons s on "
                "(g.[homeTeamID] = s.[teamID] or g.[awayTeamID] = s.[teamID])\n order by g.[ID];\n");
    text.append("COMMIT TRANSACTION;\n");
    Plinth::PString script;
    script.set(text.getText());
    return script;
}

} // namespace Vornak::dov
