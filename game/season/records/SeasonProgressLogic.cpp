/*
 * Drives SeasonProgress, the game set-up and the simulation through queued queries whose answers
 * come back to member functions. Since an answer carries only its result, the kind of read is
 * built into the member as a template argument, and tables of member pointers pick the right one.
 * Answers may queue further reads: the season row asks for the average ego, a game's set-up asks
 * for both line-ups, and a simulated game's last read asks for more games. Results and error codes
 * gather in members that are complete only when the queue has run dry.
 */
#include "game/season/records/SeasonProgressLogic.h"

#include "game/season/advancement/ModifierSystem.h"
#include "game/season/records/QueryRunner.h"

namespace Vornak::dov {

using LoadRead = SeasonProgress::LoadRead;

PLINTH_CLASS_DESCRIPTOR(sSeasonProgressLogicClass,
                        SeasonLogicClassDescriptor<SeasonProgressLogic>("SeasonProgressLogic"));

void SeasonProgressLogic::openSeason(int32_t seasonID, const MatchTeamRef& holder)
{
    for (const SeasonProgress::PendingRead& read : mProgress.beginLoad(seasonID, holder))
        issue(read);
}

// The template argument tells SeasonProgress which read was answered. A follow-up goes through the
// same queue and so lands behind the reads already issued.
template <LoadRead read>
void SeasonProgressLogic::onLoadAnswer(const Game::DbQueryResult* answer)
{
    if (std::optional<SeasonProgress::PendingRead> next = mProgress.onLoadAnswer(read, *answer))
        issue(*next);
}

void SeasonProgressLogic::issue(const SeasonProgress::PendingRead& read)
{
    // One answer member per read, in the order of LoadRead.
    static constexpr Answer kAnswers[] = {
        &SeasonProgressLogic::onLoadAnswer<LoadRead::StadiumReassignment>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::SeasonRow>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::Teams>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::Playoffs>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::RegularSeason>,
        &SeasonProgressLogic::onLoadAnswer<LoadRead::AverageEgo>,
    };
    // The enum value is the table index, so a new LoadRead needs its entry at the same position.
    query(read.mQuery, kAnswers[size_t(read.mRead)], this);
}

void SeasonProgressLogic::setUpGame(int32_t gameID, const MatchTeamRef& playerHolder,
                                    const std::optional<SeriesStanding>& series,
                                    const std::array<OpponentContext, 2>& contexts)
{
    // Clears the previous game's set-up and code first. The contexts are stored because they are
    // needed only in onGameSetUp, when the answer has arrived.
    mGameSetup = SeasonGameSetup();
    mContexts = contexts;
    mGameSetupResult = Plinth::PE_OK;
    // When the query can't be issued no answer will come, so the code is set here; otherwise it
    // would stay PE_OK.
    if (!query(startSeasonGame(gameID, playerHolder, series), &SeasonProgressLogic::onGameSetUp, this))
        mGameSetupResult = Plinth::PE_NOT_INITIALISED;
}

// Groups 0 and 1 are the home and away line-ups, group 2 a simulated game. The choice is made at
// compile time, so each instance holds just its own branch.
template <uint32_t group, uint32_t step>
void SeasonProgressLogic::onStepRead(const Game::DbQueryResult* answer)
{
    if constexpr (group == kSimulationReads) {
        onSimulationAnswer(*mSimulation.mCache, mSimulation.mStep, step, *answer, *mSimulation.mRandom);
        // Answers come in the order their reads were asked, each to the oldest game still reading:
        // games asked together still play in list order, and one opening of the save serves them.
        if constexpr (step + 1 == kSimulationReadSteps)
            askForGames(mSimulation.mTournament ? 1 : uint32_t(mSimulation.mGames.size()));
    } else {
        // Both sides report into one code, and the first failure among their answers stays.
        keepFirstFailure(mGameSetupResult, dov::onSideAnswer(mGameSetup, group, step, *answer));
    }
}

// Expands the step numbers into a table where entry n is onStepRead<group, n>. For group 1, entry
// 2 is therefore the away side's step 2.
template <uint32_t group, uint32_t... steps>
constexpr std::array<SeasonProgressLogic::Answer, sizeof...(steps)>
SeasonProgressLogic::stepAnswers(std::integer_sequence<uint32_t, steps...>)
{
    return {&SeasonProgressLogic::onStepRead<group, steps>...};
}

void SeasonProgressLogic::onGameSetUp(const Game::DbQueryResult* answer)
{
    mGameSetupResult = answer->mResult == Plinth::PE_OK ? onSeasonGameSetup(*answer, mGameSetup) : answer->mResult;
    // A failed set-up asks for no line-ups, as the side reads are built from mGameSetup.
    if (mGameSetupResult != Plinth::PE_OK)
        return;
    static constexpr std::array<Answer, kSideReadSteps> kSides[2] = {
        stepAnswers<0>(std::make_integer_sequence<uint32_t, kSideReadSteps>()),
        stepAnswers<1>(std::make_integer_sequence<uint32_t, kSideReadSteps>())};
    loadModifiers();
    for (const SideRead& read : beginSideReads(mGameSetup, mContexts))
        query(read.mQuery, kSides[read.mSide][read.mStep], this);
}

void SeasonProgressLogic::loadModifiers()
{
    // With no database or save open the load is skipped without an error code.
    if (getDatabase() && getSave())
        ModifierSystem::instance().load(*getDatabase(), *getSave());
}

PlayoffStepDecision SeasonProgressLogic::nextPlayoffStep(RandomState& random)
{
    PlayoffStepDecision decision = mProgress.planPlayoffStep(random);
    // These are only queued, so decision.mResult can hold planning failures but not a failed
    // write.
    issueWrites(decision.mWrites);
    // Queued after the writes, so the schedule read sees the games they add.
    if (decision.mReloadPlayoffs)
        issue(mProgress.playoffsRead());
    return decision;
}

void SeasonProgressLogic::simulateGames(TeamStatisticsCache& cache, std::span<const SeasonGameRecord* const> games,
                                        RandomState& random, const PlayoffTournament* tournament)
{
    // Replaces the whole run, including the last step's result. The list of pointers is copied,
    // the records behind them are not.
    mSimulation = SimulationRun{&cache, {games.begin(), games.end()}, 0, tournament, &random, {}};
    askForGames(1);
}

// The count is an upper limit. In a regular-season run of 15 games, the first is asked for alone,
// then up to 15 more: 14 are found and the loop ends when no game is left. The calls made after
// those games find nothing and queue nothing.
void SeasonProgressLogic::askForGames(uint32_t count)
{
    static constexpr std::array<Answer, kSimulationReadSteps> kAnswers =
        stepAnswers<kSimulationReads>(std::make_integer_sequence<uint32_t, kSimulationReadSteps>());
    SimulationStepResult& step = mSimulation.mStep;
    // Queued together, so that the worker starts on them once they are all in.
    beginQueryGroup();
    for (uint32_t asked = 0; asked < count; ++asked) {
        const SeasonGameRecord* game =
            nextGameToSimulate(mSimulation.mGames, mSimulation.mNextGame, mSimulation.mTournament, step);
        if (!game)
            break;
        bool issued = true;
        for (const SimulationRead& read : prepareTeamsForSimulation(*mSimulation.mCache, *game, step)) {
            // The first refused read ends the loop, as the others of this game would be of no use
            // without it.
            if (!query(read.mQuery, kAnswers[read.mStep], this)) {
                issued = false;
                break;
            }
        }
        // Without a component or a save nothing can be asked: the step ends here.
        if (!issued) {
            keepFirstFailure(step.mResult, Plinth::PE_NOT_INITIALISED);
            // Takes back the game just added to the running ones. Its answers will not all come,
            // and answers go to the oldest game still reading.
            step.mRunning.pop_back();
            break;
        }
    }
    // Both early exits break out of the loop instead of returning, so the group opened above gets
    // closed on each path.
    endQueryGroup();
}

} // namespace Vornak::dov
