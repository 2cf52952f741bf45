/*
 * Rebuilds a season from its database answers and decides what comes next. A load is a list of
 * queued reads: beginLoad builds them, and onLoadAnswer takes one answer at a time and may ask for
 * one more read. loadSeason drives that pair on a connection, while another caller can issue the
 * reads itself. Answers must arrive in issue order, because the schedule rows are read against the
 * standings and the bracket also needs the season row's series length. The step methods then work
 * on the stored standings, games and bracket.
 */
#include "game/season/records/SeasonProgress.h"

#include <algorithm>
#include <deque>

#include "game/season/records/QueryRunner.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/teams/Stadiums.h"

namespace Vornak::dov {

namespace {

// The join on c.[teamID] = s.[teamID] keeps just the configuration of the season's own team;
// configurations joined for other teams drop out. Two matching configurations would give two rows,
// which readSeasonRow refuses.
constexpr const char* kSelectSeasonRow =
    "SELECT   s.[ID],   s.[teamID],   j.[teamConfigurationID],   s.[playoffSeriesLength] FROM seasons s JOIN "
    "season_team_configuration_joins j ON j.[seasonID] = s.[ID] JOIN team_configurations c ON c.[ID] = "
    "j.[teamConfigurationID] AND c.[teamID] = s.[teamID] WHERE s.[ID] = :1;";

bool hasTeam(const SeasonGameRecord& game, int32_t teamID)
{
    return game.mHomeTeamID == teamID || game.mAwayTeamID == teamID;
}

} // namespace

Game::DbQuery seasonRowQuery(int32_t seasonID)
{
    return Game::DbQuery(kSelectSeasonRow, seasonID);
}

bool onCurrentSeason(const Game::DbQueryResult& result, uint32_t userIndex, MatchTeam& holder, int32_t& seasonID)
{
    if (result.getRowCount() == 0)
        return false;
    const auto integer = [&result](const char* column) { return result.getValue(0, column).getInt64(); };
    seasonID = int32_t(integer("ID"));
    Egos egos{};
    // The column order is the index order of Egos, which writeNewSeason and updateSeasonEgos
    // share: batting is 0, baserunning 1, pitching 2, fielding 3.
    const char* const egoColumns[] = {"battingEgo", "baserunningEgo", "pitchingEgo", "fieldingEgo"};
    // An edited save cannot raise an ego beyond the largest.
    for (size_t i = 0; i < egos.size(); ++i)
        egos[i] = uint32_t(std::clamp<int64_t>(integer(egoColumns[i]), 0, int64_t(kLargestEgo)));
    holder.setTeam(userIndex, int32_t(integer("teamConfigurationID")), int32_t(integer("teamID")));
    setEgos(holder, egos);
    return true;
}

std::vector<SeasonProgress::PendingRead> SeasonProgress::beginLoad(int32_t seasonID, const MatchTeamRef& holder)
{
    // Has to be set before playoffsRead below, which builds its query from mSeasonID instead of
    // taking a parameter.
    mSeasonID = seasonID;
    mHolder = holder;
    mLoadResult = Plinth::PE_OK;
    std::vector<PendingRead> reads;
    reads.push_back({LoadRead::StadiumReassignment,
                     Game::DbQuery(reassignStadiumsScript(seasonID, getAvailableStadiumIDs()).getText())});
    reads.push_back({LoadRead::SeasonRow, seasonRowQuery(seasonID)});
    // The teams come before both schedules, since their answers are read against mStandings.
    reads.push_back({LoadRead::Teams, Game::DbQuery(kSelectSeasonTeams)});
    reads.push_back(playoffsRead());
    reads.push_back({LoadRead::RegularSeason, scheduleQuery(seasonID, false)});
    return reads;
}

std::optional<SeasonProgress::PendingRead> SeasonProgress::onLoadAnswer(LoadRead read,
                                                                         const Game::DbQueryResult& answer)
{
    // Returns before keepFirstFailure, so a failed reassignment neither shows in the load result
    // nor hides a later read's code.
    if (read == LoadRead::StadiumReassignment)
        return std::nullopt;
    keepFirstFailure(mLoadResult, answer.mResult);
    switch (read) {
    case LoadRead::SeasonRow:
        // The average needs mTeamID, which is known only once this row is read. Without exactly
        // one row no average is asked for, and the previous one stays.
        if (readSeasonRow(answer))
            return PendingRead{LoadRead::AverageEgo, seasonAverageEgoQuery(mTeamID, mSeasonID)};
        break;
    case LoadRead::Teams:
        mStandings = readStandings(answer);
        break;
    case LoadRead::Playoffs:
        // A failed read leaves the earlier bracket as it was, and its code has already been kept
        // above.
        if (answer.mResult == Plinth::PE_OK)
            keepFirstFailure(mLoadResult, mTournament.read(answer, mStandings, mSeriesLength));
        break;
    case LoadRead::RegularSeason:
        keepFirstFailure(mLoadResult, readScheduleRows(answer, mStandings, mGames));
        break;
    case LoadRead::AverageEgo:
        // The holder's egos stand in when the answer has no average. Without a holder the fallback
        // is four zeros, so the average becomes 0.
        mAverageEgo = onSeasonAverageEgo(answer, mHolder ? mHolder->mSlots[0].mEgos : Egos{});
        break;
    case LoadRead::StadiumReassignment:
        break;
    }
    return std::nullopt;
}

// Runs the load to its end on one connection. A failing read doesn't stop the loop; the later
// reads still run, and the first failing code is returned.
Plinth::PResult SeasonProgress::loadSeason(Game::DbConnection& connection, int32_t seasonID,
                                           const MatchTeamRef& holder)
{
    std::deque<PendingRead> reads;
    for (PendingRead& read : beginLoad(seasonID, holder))
        reads.push_back(std::move(read));
    for (; !reads.empty(); reads.pop_front()) {
        const Game::DbQueryResult answer = runQuery(connection, reads.front().mQuery);
        // A follow-up joins the back of the queue, so the average ego asked for by the season row
        // runs after the regular season's read.
        if (std::optional<PendingRead> next = onLoadAnswer(reads.front().mRead, answer))
            reads.push_back(std::move(*next));
    }
    return mLoadResult;
}

bool SeasonProgress::readSeasonRow(const Game::DbQueryResult& result)
{
    // Leaves before a field is touched, so the season values and the holder's team remain those
    // from before.
    if (result.getRowCount() != 1)
        return false;
    const auto integer = [&result](const char* column) { return int32_t(result.getValue(0, column).getInt64()); };
    mSeasonID = integer("ID");
    mTeamID = integer("teamID");
    mTeamConfigurationID = integer("teamConfigurationID");
    // A negative length becomes 0. Converted directly, -1 would turn into 4294967295 games.
    mSeriesLength = uint32_t(std::max(0, integer("playoffSeriesLength")));
    // The holder gets its own user index back, so just its team and configuration change.
    if (mHolder)
        mHolder->setTeam(mHolder->getUserIndex(), mTeamConfigurationID, mTeamID);
    return true;
}

// Relies on the standings and series length of the last load, so a load has to come first. On a
// failed read the bracket keeps its old content.
Plinth::PResult SeasonProgress::reloadPlayoffs(Game::DbConnection& connection)
{
    const Game::DbQueryResult playoffs = runQuery(connection, playoffsRead().mQuery);
    if (playoffs.mResult != Plinth::PE_OK)
        return playoffs.mResult;
    return mTournament.read(playoffs, mStandings, mSeriesLength);
}

SeasonStep SeasonProgress::stepAfterLoad() const
{
    if (mTournament.hasGames())
        return SeasonStep::PlayoffProgress;
    const SeasonStep regular = nextRegularSeasonStep();
    return regular == SeasonStep::None ? SeasonStep::PlayoffStart : regular;
}

// Depends on mGames being in playing order: if the first unplayed game is between two other teams,
// it must be simulated before the player's own game comes up.
SeasonStep SeasonProgress::nextRegularSeasonStep() const
{
    const SeasonGameRecord* next = firstUnplayedGame(mGames);
    if (!next)
        return SeasonStep::None;
    return hasTeam(*next, mTeamID) ? SeasonStep::RegularSeasonProgress : SeasonStep::RegularSeasonSim;
}

PlayoffStepDecision SeasonProgress::nextPlayoffStep(Game::DbConnection& connection, RandomState& random)
{
    PlayoffStepDecision decision = planPlayoffStep(random);
    // The writes run before the reload, or the bracket would be read without the games they add. A
    // failed write doesn't prevent the reload.
    keepFirstFailure(decision.mResult, runQueries(connection, decision.mWrites));
    // planPlayoffStep leaves the event's database null; it is filled in here, so the event must
    // not be used after the connection is gone.
    if (decision.mPlayoffsStarting)
        decision.mPlayoffsStarting->database = &connection;
    if (decision.mReloadPlayoffs)
        keepFirstFailure(decision.mResult, reloadPlayoffs(connection));
    return decision;
}

uint32_t SeasonProgress::playoffSimulationTarget() const
{
    const PlayoffSeries* playerSeries = mTournament.findSeriesOfTeam(mTeamID);
    // With a length of 7 and the player's undecided series at 3 played games, the target is 3.
    // Once that series is decided, or if the team has none, it is 7.
    return playerSeries && !playerSeries->isDecided() ? playerSeries->played() : mSeriesLength;
}

// Decides from the bracket as it stands and runs no query. Besides filling the decision it can
// change mMadePlayoffs, and it draws on the random state, so calling it twice for one step is not
// the same as calling it once.
PlayoffStepDecision SeasonProgress::planPlayoffStep(RandomState& random)
{
    PlayoffStepDecision decision;
    if (!mTournament.hasGames()) {
        decision.mWrites =
            PlayoffTournament::seedPlayoffs(mSeasonID, mStandings, mTeamID, mSeriesLength, random, mMadePlayoffs);
        // Built after seedPlayoffs, which receives mMadePlayoffs, so that the event carries the
        // value for this seeding.
        decision.mPlayoffsStarting = PlayoffsStarting(nullptr, mTeamID, mSeasonID, mMadePlayoffs);
        decision.mReloadPlayoffs = true;
        decision.mStep = SeasonStep::PlayoffStart;
        return decision;
    }
    const std::vector<const PlayoffSeries*> round = mTournament.currentRound();
    const PlayoffSeries* playerSeries = mTournament.findSeriesOfTeam(mTeamID);
    const bool playerSeriesDecided = playerSeries && playerSeries->isDecided();
    const bool playerKnockedOut = playerSeriesDecided && playerSeries->winner() != mTeamID;
    decision.mTarget = playoffSimulationTarget();
    // One lagging series is enough to ask for simulation. With a target of 3, an undecided series
    // at 2 games stops here, while one already won in fewer games doesn't hold up the round.
    for (const PlayoffSeries* series : round) {
        if (!series->isDecided() && series->played() < decision.mTarget) {
            decision.mStep = SeasonStep::PlayoffSimGames;
            return decision;
        }
    }
    const bool allDecided = std::all_of(round.begin(), round.end(), [](const PlayoffSeries* s) { return s->isDecided(); });
    const bool finalRound = round.size() == 1;
    // A round of one series is the final and has no successor, so the bracket advances only from
    // rounds of two or more.
    if (allDecided && round.size() > 1) {
        keepFirstFailure(decision.mResult,
                         mTournament.advanceBracket(mSeasonID, mSeriesLength, mStandings, random, decision.mWrites));
        decision.mReloadPlayoffs = true;
    }
    // Without the player in the running, simulation goes on round after round until the final is
    // decided. A player still in it goes to the progress step, also when the next round has just
    // been scheduled.
    if (!playerSeries || playerKnockedOut)
        decision.mStep = allDecided && finalRound ? SeasonStep::PlayoffProgress : SeasonStep::PlayoffSimGames;
    else
        decision.mStep = SeasonStep::PlayoffProgress;
    return decision;
}

Plinth::PResult SeasonProgress::revealSimulatedResult(const SeasonGameRecord& game, int32_t homeRuns,
                                                      int32_t awayRuns)
{
    for (SeasonGameRecord& record : mGames) {
        // Matched by address, not by ID: the caller must pass a record from getGames, not a copy.
        // Any other record is left to the tournament to find.
        if (&record == &game)
            return recordResult(record, mStandings, homeRuns, awayRuns);
    }
    return mTournament.revealResult(game, homeRuns, awayRuns);
}

SeasonProgress::PendingRead SeasonProgress::playoffsRead() const
{
    return {LoadRead::Playoffs, scheduleQuery(mSeasonID, true)};
}

std::optional<SeriesStanding> SeasonProgress::playerSeriesStanding() const
{
    const PlayoffSeries* series = mTournament.findSeriesOfTeam(mTeamID);
    if (!series)
        return std::nullopt;
    return seriesStandingOf(*series, mTeamID);
}

// Reads the holder at each call, so a changed ego counts without a new load. Without a holder the
// result is 0.
uint32_t SeasonProgress::currentMinEgo() const { return mHolder ? smallestEgo(mHolder->mSlots[0].mEgos) : 0; }

} // namespace Vornak::dov
