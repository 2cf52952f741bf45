/*
 * Keeps the playoff bracket in memory and builds the queries that change it in the store.
 * seedPlayoffs writes the first round, read turns the stored rows back into series, revealResult
 * enters a played game, and advanceBracket writes the next round once the current one is decided.
 * The query builders only return or append queries and leave mSeries alone, so new games appear
 * here after the caller has run the queries and read again. Series are numbered as a tree with the
 * final at 0, so later rounds have lower numbers.
 */
#include "game/season/records/PlayoffTournament.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/teams/Stadiums.h"

namespace Vornak::dov {

namespace {

constexpr const char* kInsertPlayoffGame = "insert into season_scheduled_games (seasonID, homeTeamID, awayTeamID, "
                                           "stadiumID, playoffSeriesNumber) values (:1, :2, :3, :4, :5);";
// A game counts as played when season_game_results has a row with its ID. Those games stay, so a
// decided series can still be read with its wins.
constexpr const char* kDeleteUnplayedSeriesGames =
    " delete from season_scheduled_games where seasonID = :1   and playoffSeriesNumber = :2   and ID NOT IN (select "
    "ID from season_game_results);";
// 'H': team A at home.
constexpr const char* kHomePatterns[] = {"HAH", "HHAAH", "HHAAAHH"};

// Lengths between the known ones use the shorter pattern: 4 gives "HAH", 6 gives "HHAAH". Each
// pattern must begin with 'H', because teamA() takes the home team of the first game; each also
// gives team A one more home game than team B.
const char* patternOf(uint32_t seriesLength)
{
    return seriesLength >= 7 ? kHomePatterns[2] : (seriesLength >= 5 ? kHomePatterns[1] : kHomePatterns[0]);
}

} // namespace

std::pair<uint32_t, uint32_t> PlayoffSeries::getWins() const
{
    uint32_t winsA = 0, winsB = 0;
    for (const SeasonGameRecord& game : mGames) {
        // Counting stops at the first unplayed game, so the order of mGames matters: a played game
        // behind a gap is not counted here, though countWins counts it.
        if (!game.mPlayed)
            break;
        // The home team needs strictly more runs; equal runs would count for the away team.
        const int32_t winner = game.mAwayRuns < game.mHomeRuns ? game.mHomeTeamID : game.mAwayTeamID;
        ++(winner == teamA() ? winsA : winsB);
    }
    return {winsA, winsB};
}

bool PlayoffSeries::isDecided() const { return winner() != 0; }

int32_t PlayoffSeries::winner() const
{
    if (mGames.empty())
        return 0;
    const auto [winsA, winsB] = getWins();
    // A length of 5 needs 5 / 2 + 1 = 3 wins. This rests on mSeriesLength and not on the size of
    // mGames, so a series won 3-0 stays decided after its two unplayed games are gone.
    return winsA >= needed() ? teamA() : (winsB >= needed() ? teamB() : 0);
}

uint32_t PlayoffSeries::played() const
{
    return uint32_t(std::count_if(mGames.begin(), mGames.end(), [](const SeasonGameRecord& game) { return game.mPlayed; }));
}

uint32_t PlayoffSeries::countWins(int32_t teamID) const
{
    return uint32_t(std::count_if(mGames.begin(), mGames.end(), [teamID](const SeasonGameRecord& game) {
        return game.mPlayed && (game.mAwayRuns < game.mHomeRuns ? game.mHomeTeamID : game.mAwayTeamID) == teamID;
    }));
}

uint32_t PlayoffSeries::countOpponentWins(int32_t teamID) const
{
    // Every ID but team A's is taken for team B's, so the caller must pass one of the two.
    return countWins(teamID == teamA() ? teamB() : teamA());
}

bool isTeamAAtHome(uint32_t seriesLength, uint32_t gameIndex)
{
    const char* pattern = patternOf(seriesLength);
    // An index past the pattern means away. The length test has to come first, as it keeps the
    // read inside the string.
    return gameIndex < strlen(pattern) && pattern[gameIndex] == 'H';
}

Plinth::PResult PlayoffTournament::read(const Game::DbQueryResult& playoffSchedule,
                                        std::vector<StandingsRecord>& standings, uint32_t seriesLength)
{
    // The series are built aside and moved in only when all have been read; if a read fails, the
    // bracket keeps what it had.
    std::array<PlayoffSeries, kSeriesCount> series;
    for (uint32_t number = 0; number < kSeriesCount; ++number) {
        series[number].mSeriesNumber = int32_t(number);
        series[number].mSeriesLength = seriesLength;
        const Plinth::PResult result = readScheduleRows(playoffSchedule, standings, series[number].mGames, int32_t(number));
        if (result != Plinth::PE_OK)
            return result;
    }
    mSeries = std::move(series);
    // Comes after the move on purpose: a stray series number changes the result returned, but the
    // valid series are already in place.
    return checkSeriesNumbers(playoffSchedule);
}

Plinth::PResult PlayoffTournament::checkSeriesNumbers(const Game::DbQueryResult& playoffSchedule)
{
    // An edited save may name a series the bracket lacks: its games stay out, the others are kept.
    const int32_t column = playoffSchedule.getColumnIndex("playoffSeriesNumber");
    for (uint32_t row = 0; row < playoffSchedule.getRowCount(); ++row) {
        const Game::DbValue& number = playoffSchedule.getValueAt(row, column);
        // Rows without a series number are passed over. Valid numbers are 0 to 2; the first one
        // outside, such as -1 or 3, is reported and ends the search, so one read reports at most
        // once.
        if (!number.isNull() && (number.getInt64() < 0 || number.getInt64() >= int64_t(kSeriesCount))) {
            Plinth::PError::report(Plinth::PChannel::Error, "playoff series %lld outside the bracket\n",
                                   static_cast<long long>(number.getInt64()));
            return Plinth::PE_OUT_OF_RANGE;
        }
    }
    return Plinth::PE_OK;
}

std::vector<const PlayoffSeries*> PlayoffTournament::currentRound() const
{
    std::vector<const PlayoffSeries*> round;
    // Because later rounds have lower numbers, the first series with games belongs to the latest
    // round scheduled. Once the final has games, series 1 and 2 are no longer current.
    const auto first = std::find_if(mSeries.begin(), mSeries.end(), [](const PlayoffSeries& s) { return !s.mGames.empty(); });
    if (first == mSeries.end())
        return round;
    const uint32_t n = uint32_t(first - mSeries.begin());
    // c is the number of series in the round, and the round covers c - 1 to 2c - 2. For n = 0, c =
    // 1 and the round is 0 alone; for n = 1 or 2, c = 2 and it is 1 and 2. A series without games
    // is included as well.
    const uint32_t c = std::bit_floor(n + 1);
    for (uint32_t number = c - 1; number <= 2 * c - 2 && number < kSeriesCount; ++number)
        round.push_back(&mSeries[number]);
    return round;
}

const PlayoffSeries* PlayoffTournament::findSeriesOfTeam(int32_t teamID) const
{
    for (const PlayoffSeries& series : mSeries) {
        // The search starts at the final, so a finalist gets the final and not his earlier series.
        // Empty series are skipped because their teams read as 0 and would match an ID of 0.
        if (!series.mGames.empty() && (series.teamA() == teamID || series.teamB() == teamID))
            return &series;
    }
    return nullptr;
}

bool PlayoffTournament::hasGames() const
{
    return std::any_of(mSeries.begin(), mSeries.end(), [](const PlayoffSeries& s) { return !s.mGames.empty(); });
}

Plinth::PResult PlayoffTournament::revealResult(const SeasonGameRecord& game, int32_t homeRuns, int32_t awayRuns)
{
    for (PlayoffSeries& series : mSeries) {
        for (SeasonGameRecord& record : series.mGames) {
            // Matched by address, not by ID: the caller must pass a record obtained from this
            // bracket, as a copy is not found.
            if (&record != &game)
                continue;
            record.mHomeRuns = homeRuns;
            record.mAwayRuns = awayRuns;
            // Must be set before isDecided, which counts only played games.
            record.mPlayed = true;
            // The store deletes a decided series' unplayed games; the bracket shows what it holds.
            if (series.isDecided())
                std::erase_if(series.mGames, [](const SeasonGameRecord& left) { return !left.mPlayed; });
            // The loop must end here, as erasing invalidates its iterators. References the caller
            // holds to games of this series may be invalid too.
            return Plinth::PE_OK;
        }
    }
    return Plinth::PE_NOT_FOUND;
}

int32_t PlayoffTournament::champion() const { return mSeries[0].winner(); }

std::vector<Game::DbQuery> PlayoffTournament::scheduleSeries(int32_t seasonID, int32_t seriesNumber,
                                                             const std::array<int32_t, 2>& teams,
                                                             uint32_t seriesLength, RandomState& random)
{
    const std::span<const int32_t> stadiumIDs = getAvailableStadiumIDs();
    StadiumBag bag(uint32_t(stadiumIDs.size()));
    std::vector<Game::DbQuery> queries;
    // Writes the full length at once; games left over after an early decision are for
    // deleteUnplayedSeriesGames to remove. For length 3 and teams {4, 9} the home teams are 4, 9,
    // 4.
    for (uint32_t game = 0; game < seriesLength; ++game) {
        const bool aAtHome = isTeamAAtHome(seriesLength, game);
        // The bag yields an index into stadiumIDs, not a stadium ID.
        queries.emplace_back(kInsertPlayoffGame, seasonID, aAtHome ? teams[0] : teams[1], aAtHome ? teams[1] : teams[0],
                             stadiumIDs[bag.next(random)], seriesNumber);
    }
    return queries;
}

std::vector<Game::DbQuery> PlayoffTournament::seedPlayoffs(int32_t seasonID, std::span<const StandingsRecord> standings,
                                                           int32_t playerTeamID, uint32_t seriesLength,
                                                           RandomState& random, bool& madePlayoffs)
{
    const PlayoffField field = pickPlayoffField(standings, playerTeamID);
    madePlayoffs = field.mMadePlayoffs;
    std::vector<Game::DbQuery> queries;
    int32_t seriesNumber = 1;
    for (const auto& picks : {field.mDivision1, field.mDivision2}) {
        // A division with fewer than two teams leaves its series unscheduled.
        if (picks[0] && picks[1]) {
            // The first pick becomes team A and so gets the first game at home.
            for (auto& query : scheduleSeries(seasonID, seriesNumber, {picks[0]->mTeamID, picks[1]->mTeamID},
                                              seriesLength, random))
                queries.push_back(query);
        }
        // Advances for a skipped division too, so the second division always gets series 2.
        ++seriesNumber;
    }
    return queries;
}

Plinth::PResult PlayoffTournament::advanceBracket(int32_t seasonID, uint32_t seriesLength,
                                                  std::span<const StandingsRecord> standings, RandomState& random,
                                                  std::vector<Game::DbQuery>& queries) const
{
    const std::vector<const PlayoffSeries*> round = currentRound();
    // Covers both no playoffs at all (empty round) and the final, which has no round after it.
    if (round.size() <= 1)
        return Plinth::PE_OK;
    // A series without games has no winner and so is undecided; if one division had no series, the
    // final is never written.
    if (std::any_of(round.begin(), round.end(), [](const PlayoffSeries* s) { return !s->isDecided(); }))
        return Plinth::PE_OK;
    for (size_t pair = 0; pair + 1 < round.size(); pair += 2) {
        std::array<int32_t, 2> winners{round[pair]->winner(), round[pair + 1]->winner()};
        for (const int32_t team : winners) {
            // Team IDs serve as one-based positions in the standings below, so the standings must
            // be in ID order and each ID is checked before it is used.
            if (team < 1 || size_t(team) > standings.size())
                return Plinth::PE_OUT_OF_RANGE;
        }
        // Puts the better winner first, since scheduleSeries makes the first team A, with the
        // extra home game.
        if (standingsBefore(standings[size_t(winners[1] - 1)], standings[size_t(winners[0] - 1)]))
            std::swap(winners[0], winners[1]);
        // Half of the pair's first, odd number is the series its winners go to: 1 / 2 = 0, the
        // final. Calling again before the new games are stored and read would append them a second
        // time.
        for (auto& query : scheduleSeries(seasonID, round[pair]->mSeriesNumber / 2, winners, seriesLength, random))
            queries.push_back(query);
    }
    return Plinth::PE_OK;
}

// Meant for a series already decided: the query itself checks only for results, not for a winner,
// and would empty the rest of a running series.
Game::DbQuery deleteUnplayedSeriesGames(int32_t seasonID, int32_t seriesNumber)
{
    return Game::DbQuery(kDeleteUnplayedSeriesGames, seasonID, seriesNumber);
}

} // namespace Vornak::dov
