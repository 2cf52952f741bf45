/*
 * Turns a game ID into two loaded sides, in stages that share one program-wide context.
 * startSeasonGame stores the player's holder and answers the first query; onSeasonGameSetup reads
 * its row, assigns the sides and stores the game's ID. Only then can beginSideReads build its
 * list, because the pitch-count query takes that ID from the context. The answers go back to the
 * line-ups through onSideAnswer, and setUpSeasonGame runs the whole sequence on one connection.
 */
#include "game/season/records/SeasonGameSetup.h"


#include "game/season/records/QueryRunner.h"
#include "game/season/teams/Stadiums.h"

namespace Vornak::dov {

namespace {

// The game numbers count a team's scheduled games with a lower ID, at home or away; the left join
// with a count of the joined ID gives 0 where there is none. homeAway is 0 when the season's own
// team is at home and 1 when it is away, since the where clause admits only games of that team.
// The ID of a game between two other teams gives no row.
constexpr const char* kSelectSeasonGame =
    "select      g.[ID] as gameID,      g.[seasonID],      g.[homeTeamID],      g.[awayTeamID],      "
    "g.[playoffSeriesNumber],      home_tc.[ID] as homeTeamConfigurationID,      away_tc.[ID] as "
    "awayTeamConfigurationID,      g.[stadiumID],      v.[graphicsScene] as stadiumGraphicsScene,      "
    "home_game_numbers.[homeGameNumber],      away_game_numbers.[awayGameNumber],      s.[playoffSeriesLength],      "
    "case when s.[teamID] = g.[homeTeamID] then 0 else 1 end as homeAway from season_scheduled_games g join stadiums "
    "v on v.[ID] = g.[stadiumID] join seasons s on s.[ID] = g.[seasonID] join (select home_games.[ID], "
    "count(prev_home_games.[ID]) as homeGameNumber      from season_scheduled_games home_games      left join "
    "season_scheduled_games prev_home_games on (prev_home_games.[awayTeamID] = home_games.[homeTeamID] or "
    "prev_home_games.[homeTeamID] = home_games.[homeTeamID]) and prev_home_games.[ID] < home_games.[ID]      group "
    "by home_games.[ID]) as home_game_numbers      on home_game_numbers.[ID] = g.[ID] join (select away_games.[ID], "
    "count(prev_away_games.[ID]) as awayGameNumber      from season_scheduled_games away_games      left join "
    "season_scheduled_games prev_away_games on (prev_away_games.[awayTeamID] = away_games.[awayTeamID] or "
    "prev_away_games.[homeTeamID] = away_games.[awayTeamID]) and prev_away_games.[ID] < away_games.[ID]      group "
    "by away_games.[ID]) as away_game_numbers      on away_game_numbers.[ID] = g.[ID] join "
    "season_team_configuration_joins home_tc_join on home_tc_join.[seasonID] = g.[seasonID] join "
    "season_team_configuration_joins away_tc_join on away_tc_join.[seasonID] = g.[seasonID] join team_configurations "
    "home_tc on home_tc.[ID] = home_tc_join.[teamConfigurationID] and home_tc.[teamID] = g.[homeTeamID] join "
    "team_configurations away_tc on away_tc.[ID] = away_tc_join.[teamConfigurationID] and away_tc.[teamID] = "
    "g.[awayTeamID] where (s.[teamID] = g.[homeTeamID] or s.[teamID] = g.[awayTeamID]) and g.[ID] = :1;";
// The inner join on results skips earlier games without a stored result, while the left join on
// pitching keeps pitchers who have no row for a game: two stored games and five pitchers give ten
// rows.
constexpr const char* kSelectRecentPitchCounts =
    "select results.[ID] as gameResultID,       pitchers.[ID] as pitcherID,       ifnull(pitching.[pitchCount], 0) as "
    "pitchCount from season_scheduled_games games join season_scheduled_games previous on previous.[seasonID] = "
    "games.[seasonID]                                     and (previous.[awayTeamID] = :1 or previous.[homeTeamID] = "
    ":1)                                     and previous.[ID] < games.[ID] join season_game_results results on "
    "results.[ID] = previous.[ID] join baseball_players pitchers on pitchers.[teamID] = :1 and "
    "pitchers.[primaryPositionID] = 1 left join season_game_pitching pitching on pitching.[gameResultID] = "
    "results.[ID] and pitching.[pitcherID] = pitchers.[ID] where games.[ID] = :2 order by previous.[ID] desc;";

} // namespace

SeasonGameContext& getSeasonGameContext()
{
    // Created by the first call and kept until the program ends, so the values of one game stay
    // readable until a later set-up overwrites them.
    static SeasonGameContext context;
    return context;
}

SeriesStanding seriesStandingOf(const PlayoffSeries& series, int32_t playerTeamID)
{
    // Series number 0 is the final; both win counts are taken from the point of view of
    // playerTeamID.
    return {series.mSeriesNumber == 0, series.countWins(playerTeamID), series.countOpponentWins(playerTeamID),
            series.mSeriesLength};
}

Game::DbQuery startSeasonGame(int32_t gameID, const MatchTeamRef& playerHolder,
                              const std::optional<SeriesStanding>& series)
{
    // Written before the query has run, so the holder and the series are replaced even if the
    // set-up then fails. An absent series resets both series fields; otherwise a regular-season
    // game would keep the last playoff standing.
    SeasonGameContext& context = getSeasonGameContext();
    context.mPlayerHolder = playerHolder;
    context.mIsPlayoffs = series.has_value();
    context.mSeries = series.value_or(SeriesStanding());
    return Game::DbQuery(kSelectSeasonGame, gameID);
}

Plinth::PResult onSeasonGameSetup(const Game::DbQueryResult& result, SeasonGameSetup& setup)
{
    if (result.getRowCount() == 0)
        return Plinth::PE_NOT_FOUND;
    SeasonGameContext& context = getSeasonGameContext();
    if (!context.mPlayerHolder)
        return Plinth::PE_INVALID_ARGUMENT;
    const auto integer = [&result](const char* column) { return int32_t(result.getValue(0, column).getInt64()); };
    // The opponent takes the side the player does not have: homeAway 1 means that the home columns
    // describe the opponent and the player's holder becomes mAway.
    const bool playerIsAway = integer("homeAway") == 1;
    MatchTeamRef opponent(new MatchTeam);
    opponent->setTeam(context.mPlayerHolder->getUserIndex(),
                      integer(playerIsAway ? "homeTeamConfigurationID" : "awayTeamConfigurationID"),
                      integer(playerIsAway ? "homeTeamID" : "awayTeamID"));

    setup.mHome = playerIsAway ? opponent : context.mPlayerHolder;
    setup.mAway = playerIsAway ? context.mPlayerHolder : opponent;
    setup.mHomeGameNumber = integer("homeGameNumber");
    setup.mAwayGameNumber = integer("awayGameNumber");
    setup.mStadiumID = validStadium(integer("stadiumID"));
    setup.mStadiumScene = result.getValue(0, "stadiumGraphicsScene").getText();
    setup.mInnings = 9;
    setup.mSeriesLengthText = std::to_string(integer("playoffSeriesLength"));
    context.mIsSeasonGame = true;
    context.mGameID = integer("gameID");
    context.mSeasonID = integer("seasonID");
    return Plinth::PE_OK;
}

Game::DbQuery recentPitchCountsQuery(int32_t gameID, int32_t teamID)
{
    // The values are given in the order of the placeholders, team for :1 and game for :2, the
    // reverse of this function's parameters.
    return Game::DbQuery(kSelectRecentPitchCounts, teamID, gameID);
}

std::array<OpponentContext, 2> opponentContexts(uint32_t mode, float difficulty, float homeUserLevel01,
                                                float awayUserLevel01, bool homeIsComputer, bool awayIsComputer)
{
    std::array<OpponentContext, 2> contexts{};
    // The levels cross over, because a side is rated against the user it faces: with a home level
    // of 0.5 and an away level of 0, the home context carries 0 and the away context 0.5.
    const OpponentContext home{difficulty, awayUserLevel01, homeIsComputer};
    const OpponentContext away{difficulty, homeUserLevel01, awayIsComputer};
    if (mode == 0) {
        contexts = {home, away};
    } else if (mode == 1) {
        // A side that is not the computer's keeps the value-initialised context. Index 0 is home
        // and 1 is away, the same numbering that beginSideReads uses to pick a side's context.
        if (homeIsComputer)
            contexts[0] = home;
        if (awayIsComputer)
            contexts[1] = away;
    }
    return contexts;
}

std::vector<SideRead> beginSideReads(const SeasonGameSetup& setup, const std::array<OpponentContext, 2>& contexts)
{
    const MatchTeamRef sides[2] = {setup.mHome, setup.mAway};
    const int32_t gameNumbers[2] = {setup.mHomeGameNumber, setup.mAwayGameNumber};
    std::vector<SideRead> reads;
    for (uint32_t side = 0; side < 2; ++side) {
        Lineup& lineup = sides[side]->mLineup;
        const bool isCpuTeam = !sides[side]->hasUser();
        // The remainder makes the starters take turns: with three slots, a team with seven earlier
        // games uses slot 1, and with nine it is back at slot 0.
        lineup.beginLoad(uint32_t(gameNumbers[side]) % Lineup::kRotationSize, contexts[side]);
        for (uint32_t step = 0; step < Lineup::kLoadReads; ++step)
            reads.push_back({side, step, lineup.loadQuery(step, isCpuTeam)});
    }
    // Pitch counts have the higher step number, 5, but are listed before the barriers, step 4. The
    // finished list has 12 reads: steps 0 to 3 for home, 0 to 3 for away, 5 for each side, then 4
    // for each side. Sorting it by step would complete the line-ups before the fatigue is known.
    for (uint32_t side = 0; side < 2; ++side)
        reads.push_back(
            {side, kPitchCountsStep, recentPitchCountsQuery(getSeasonGameContext().mGameID, sides[side]->getTeamID())});
    for (uint32_t side = 0; side < 2; ++side)
        reads.push_back({side, Lineup::kLoadReads, Lineup::barrierQuery()});
    return reads;
}

Plinth::PResult onSideAnswer(const SeasonGameSetup& setup, uint32_t side, uint32_t step,
                             const Game::DbQueryResult& answer)
{
    Lineup& lineup = (side == 0 ? setup.mHome : setup.mAway)->mLineup;
    // The barrier's step is below kLoadSteps, so it goes to the line-up together with the four
    // reads, and step 5 goes to the pitch counts. A failed answer is handed over too; its code is
    // only passed back.
    if (step < Lineup::kLoadSteps)
        lineup.onLoadAnswer(step, answer);
    else
        lineup.onPitchCountsLoaded(answer);
    return answer.mResult;
}

Plinth::PResult setUpSeasonGame(Game::DbConnection& connection, int32_t gameID, const MatchTeamRef& playerHolder,
                                const std::optional<SeriesStanding>& series,
                                const std::array<OpponentContext, 2>& contexts, SeasonGameSetup& setup)
{
    const Game::DbQueryResult answer = runQuery(connection, startSeasonGame(gameID, playerHolder, series));
    // A failure up to this stage ends the set-up, since without the row there are no sides to
    // load.
    if (answer.mResult != Plinth::PE_OK)
        return answer.mResult;
    const Plinth::PResult result = onSeasonGameSetup(answer, setup);
    if (result != Plinth::PE_OK)
        return result;
    Plinth::PResult first = Plinth::PE_OK;
    // From here a failure is recorded but does not stop the loop, so each line-up still receives
    // its later answers, the barrier included.
    for (const SideRead& read : beginSideReads(setup, contexts))
        keepFirstFailure(first, onSideAnswer(setup, read.mSide, read.mStep, runQuery(connection, read.mQuery)));
    return first;
}

} // namespace Vornak::dov
