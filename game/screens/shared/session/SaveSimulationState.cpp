/*
 * Stores a match's results as a run of queries on one database component, then asks for uploads,
 * and gives one true or false at the end. The entry points open with beginStore, which sets the
 * save, the users and the failure that later steps share, and close with finishStore. From there
 * the work goes on in callbacks: onWritesDone counts the uploads it starts, onUploadDone or
 * onUploadsOverdue brings the count to zero, and finish raises the answer. One save has to end
 * before the next begins, as they share these fields.
 */
#include "game/screens/shared/session/SaveSimulationState.h"

#include <algorithm>

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/HumanSides.h"
#include "game/match/stats/GlobalStatsGatherUtility.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/platform/PlatformUploads.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

// The answer source is the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sSaveSimulationStateClass,
                        Plinth::PCompiledClassDescriptor<SaveSimulationState, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SaveSimulationState"));

namespace {

constexpr const char* kWritesBarrier = "SELECT 0";
constexpr const char* kSeasonSeriesLength = "select playoffSeriesLength from seasons where ID = :1";
constexpr uint32_t kMaxEgo = 99;
constexpr uint32_t kLogoCount = 12;

bool humanSideWon(const MatchOutcome& outcome)
{
    const bool humanIsHome = outcome.mHome && outcome.mHome->hasUser();
    return playerWinsGame(humanIsHome, outcome.mHomeRuns, outcome.mAwayRuns);
}

} // namespace

std::vector<uint32_t> seatedLocalUsers()
{
    std::vector<uint32_t> users;
    const MatchSetup& setup = getMatchSetup();
    for (const MatchTeamRef* side : {&setup.mHomeTeam, &setup.mAwayTeam}) {
        if (!*side)
            continue;
        for (const UserSlot* slot : (*side)->occupiedSlots())
            users.push_back(slot->mUser);
    }
    return users;
}

FinishedMatch readFinishedMatch(const std::vector<uint32_t>& users)
{
    FinishedMatch match;
    const MatchSetup& setup = getMatchSetup();
    match.mOutcome.mHome = setup.mHomeTeam;
    match.mOutcome.mAway = setup.mAwayTeam;
    if (const GameStateRoot* root = getGameStateRoot()) {
        const GameStateStatistics& statistics = root->getStatistics();
        LineScoreTotals home;
        LineScoreTotals away;
        statistics.lineScoreTotals(kHomeTeam, home);
        statistics.lineScoreTotals(kAwayTeam, away);
        match.mOutcome.mHomeRuns = int32_t(home.mRunsTotal);
        match.mOutcome.mAwayRuns = int32_t(away.mRunsTotal);
        statistics.buildBoxScore(kHomeTeam, match.mOutcome.mSeasonTotals[kHomeTeam], false);
        statistics.buildBoxScore(kAwayTeam, match.mOutcome.mSeasonTotals[kAwayTeam], false);
    }
    if (const GameStateRoot* root = getGameStateRoot())
        match.mInningsPlayed = root->getSituation().mInning;
    if (auto* global = Application::findLogicByEntityName<GlobalStatsGatherUtility>(kGlobalStatsGatherUtilityName);
        global && !users.empty()) {
        // User A's counters are the default; B's are taken only when the first user matches B's
        // key and not A's, so equal keys give A.
        const bool userB = users[0] == global->getUserBKey() && users[0] != global->getUserAKey();
        const GlobalStatsGatherUtility::Counters& counters = userB ? global->getUserB() : global->getUserA();
        match.mGlobalCounters = {counters[GlobalStatsGatherUtility::kHits], counters[GlobalStatsGatherUtility::kHomeRuns],
                                 counters[GlobalStatsGatherUtility::kStrikeouts],
                                 counters[GlobalStatsGatherUtility::kDivingCatches]};
    }
    if (auto* gatherer =
            Application::findLogicByEntityName<PerPlayerStatsGatherUtility>(kPerPlayerStatsGatherUtilityName)) {
        for (uint32_t counter = 1; counter <= PerPlayerStatsGatherUtility::kCounterCount; ++counter)
            match.mCounterSums[counter] = gatherer->sumOverLocalUsers(PerPlayerStatsGatherUtility::Counter(counter),
                                                                      users.data(), uint32_t(users.size()));
    }
    const MatchTeamRef humanSide = getHumanSideHolder();
    // A negative total is raised to 0 before the cast, where -5 would turn into 4294967291.
    if (auto* starPoints = Application::findLogicByEntityName<PlayerStarpointSystem>(PlayerStarpointSystem::kEntityName);
        starPoints && humanSide)
        match.mHumanSideStarPoints = uint32_t(std::max(starPoints->getSideStarPoints(*humanSide), 0));
    // Every local user shares the account's one record.
    if (auto* experience = Application::findLogicByEntityName<XPDbInteraction>(XPDbInteraction::kEntityName))
        match.mExperience = experience->findActorXP(nullptr);
    return match;
}

// Has to run before any save. A missing database component is not reported here but by beginStore
// when a save is tried.
void SaveSimulationState::initialise()
{
    mCompleted.reset(new Event::ImmediateSource<bool>);
    mDatabase = componentOf<Game::DbComponent>(*this);
}

void SaveSimulationState::release()
{
    // The connections are dropped before the source that mSelfConnection hangs on is destroyed.
    mSelfConnection.reset();
    mUploadConnection.reset();
    mOverdueConnection.reset();
    mCompleted.reset();
}

void SaveSimulationState::activate()
{
    // The object listens to its own answer, so the raise in finish also switches the entity off.
    if (mCompleted)
        mSelfConnection = mCompleted->connect(&SaveSimulationState::deactivateOwnEntity, this);
}

void SaveSimulationState::save(GameEnd end) { saveResults(readFinishedMatch(seatedLocalUsers()), end); }

void SaveSimulationState::saveResults(const FinishedMatch& match, GameEnd end)
{
    // On false beginStore has already answered the listeners; going on would answer them twice.
    if (!beginStore(seatedLocalUsers()))
        return;
    writeSeasonResult(match, end);
    // A quit game still stores line-ups and account statistics but posts nothing to the boards.
    if (end == GameEnd::Finished)
        postGameStatistics(match);
    writeChangedLineups();
    if (match.mStaff)
        saveStaff(*match.mStaff);
    saveAwards(match);
    finishStore();
}

// Another kind of match returns before beginStore, so the completed source stays silent then.
void SaveSimulationState::recordMatchStart()
{
    const MatchSetup& setup = getMatchSetup();
    const SeasonGameContext& context = getSeasonGameContext();
    if (!context.mIsSeasonGame || !setup.mHomeTeam || !setup.mAwayTeam)
        return;
    // The save uploaded is the season player's alone.
    std::vector<uint32_t> users = seatedLocalUsers();
    // The min keeps an empty list empty, where a plain resize to 1 would add a user 0: {2, 0}
    // becomes {2}, and {} stays {}.
    users.resize(std::min<size_t>(users.size(), 1));
    if (!beginStore(std::move(users)))
        return;
    for (const Game::DbQuery& query : recordProvisionalResult(context, *setup.mHomeTeam, *setup.mAwayTeam))
        issue(query);
    finishStore();
}

bool SaveSimulationState::beginStore(std::vector<uint32_t> users)
{
    // Comes first because activation connects the handler that switches the entity off, and both
    // early finishes below rely on it.
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    mFailure = nullptr;
    mUsers = std::move(users);
    // A game only the computer played leaves nothing of a player's behind.
    if (mUsers.empty()) {
        finish();
        return false;
    }
    mSave = getMenuHost().getSaveDatabase();
    if (!mDatabase || !mSave) {
        fail("there is no save database to write");
        mUsers.clear();
        finish();
        return false;
    }
    return true;
}

// Has to be queued after the last write: onWritesDone takes its answer as the sign that the
// earlier queries are through, with their failures already in mFailure.
void SaveSimulationState::finishStore()
{
    mDatabase->query(*mSave, Game::DbQuery(kWritesBarrier), &SaveSimulationState::onWritesDone, this);
}

void SaveSimulationState::writeSeasonResult(const FinishedMatch& match, GameEnd end)
{
    const SeasonGameContext& context = getSeasonGameContext();
    if (!context.mIsSeasonGame || !match.mOutcome.mHome || !match.mOutcome.mAway)
        return;
    // Placed before the quit branch, since a forfeit changes the season's statistics as well.
    markSeasonStatisticsChanged();
    // A quit ends here: no star-point score is worked out, and new modifier slots and the
    // experience record are not written.
    if (end == GameEnd::Quit) {
        for (const Game::DbQuery& query : recordForfeit(context, match.mOutcome))
            issue(query);
        return;
    }
    FinishedGameScore score;
    // The callback ignores which team it is asked about and gives the human side's star points.
    scoreFinishedGame(*match.mOutcome.mHome, *match.mOutcome.mAway,
                      [&match](const MatchTeam&) { return match.mHumanSideStarPoints; }, score);
    for (const Game::DbQuery& query : recordFinishedGame(context, match.mOutcome, score))
        issue(query);
    // What the star-point summary awarded stays in memory until now.
    if (ActorXP* experience = match.mExperience) {
        experience->mSlotUnlocker.saveNewSlots(*mDatabase, *mSave);
        issue(experience->saveQuery());
    }
}

void SaveSimulationState::writeChangedLineups()
{
    const MatchSetup& setup = getMatchSetup();
    for (const MatchTeamRef* side : {&setup.mHomeTeam, &setup.mAwayTeam}) {
        // A line-up is written only for a side with a user, so changes on a computer's side are
        // not stored.
        if (*side && (*side)->hasUser() && (*side)->mLineupChanged)
            issue(Game::DbQuery((*side)->mLineup.save(true).getText()));
    }
}

void SaveSimulationState::saveStaff(StaffSystem& staff)
{
    // The staff's writes answer to onWriteAnswer too, so their failures count like those of
    // queries sent by issue.
    staff.saveAll(*mSave, *mDatabase, &SaveSimulationState::onWriteAnswer, this);
}

void SaveSimulationState::postGameStatistics(const FinishedMatch& match)
{
    const SeasonGameContext& context = getSeasonGameContext();
    const MatchOutcome& outcome = match.mOutcome;
    if (!outcome.mHome || !outcome.mAway || !teamControlFlagsCheck(getMatchSetup(), context.mIsSeasonGame))
        return;
    const MatchTeamRef& human = outcome.mHome->hasUser() ? outcome.mHome : outcome.mAway;
    FinishedGameScore score;
    scoreFinishedGame(*outcome.mHome, *outcome.mAway, [&match](const MatchTeam&) { return match.mHumanSideStarPoints; },
                      score);
    GameUploads uploads;
    uploads.mUser = kPlatformUser;
    // A season game goes to board 0 here; the boards by season length use codes from 1 and are
    // served by the queries below.
    uploads.mBoard = context.mIsSeasonGame ? seasonLengthLeaderboardName(0) : exhibitionLeaderboardName(match.mInningsPlayed);
    uploads.mStarPoints = match.mHumanSideStarPoints;
    // The team id is raised to 1 while still signed, so -1 gives logo 1; cast first, it would wrap
    // to a huge number and be clamped to 12. Id 25 gives 12.
    const uint32_t logo = std::clamp<uint32_t>(uint32_t(std::max(human->getTeamID(), 1)), 1, kLogoCount);
    const uint32_t ego = std::min(score.mMinEgo, kMaxEgo);
    uploads.mLogo = uint8_t(logo);
    uploads.mEgo = uint8_t(ego);
    const auto& counters = match.mGlobalCounters;
    // The order matters: star points, the win as 1 or 0, then hits, home runs, strikeouts and
    // diving catches as readFinishedMatch stored them.
    uploads.mContribution = GlobalStatsRecord::contribution(
        {match.mHumanSideStarPoints, humanSideWon(outcome) ? 1 : 0, counters[0], counters[1], counters[2], counters[3]},
        ego, logo);
    postGameUploads(uploads);
    if (!context.mIsSeasonGame)
        return;
    // Filled before the queries because both answers write into it; a length code of 0 stands for
    // not found.
    mSeasonEntry = {human->getTeamID(), 0, int32_t(match.mHumanSideStarPoints), context.mSeasonID, 0};
    // Asked first, since onSeasonAverageEgo needs the length code this answer stores.
    mDatabase->query(*mSave, Game::DbQuery(kSeasonSeriesLength, context.mSeasonID),
                     &SaveSimulationState::onSeasonSeriesLength, this);
    mDatabase->query(*mSave, seasonAverageEgoQuery(human->getTeamID(), context.mSeasonID),
                     &SaveSimulationState::onSeasonAverageEgo, this);
}

void SaveSimulationState::onSeasonSeriesLength(const Game::DbQueryResult* answer)
{
    const auto lengths = getSeasonLengths();
    // Codes are the table index plus 1, so a match at index 2 gives 3. A missing row reads as a
    // series of 0; when nothing matches, the code stays 0.
    const int64_t series = answer->getRowCount() ? answer->getValue(0u, "playoffSeriesLength").getInt64() : 0;
    for (size_t index = 0; index < lengths.size(); ++index)
        if (lengths[index].mPlayoffSeriesLength == series)
            mSeasonEntry.mLengthCode = int32_t(index) + 1;
}

void SaveSimulationState::onSeasonAverageEgo(const Game::DbQueryResult* answer)
{
    const Game::DbValue& ego = answer->getValue(0u, "ego");
    const char* board = seasonLengthLeaderboardName(uint32_t(mSeasonEntry.mLengthCode));
    // Without an average, a known length or a board the entry is dropped silently; the save itself
    // does not fail over it.
    if (answer->getRowCount() == 0 || ego.isNull() || mSeasonEntry.mLengthCode == 0 || !board)
        return;
    mSeasonEntry.mAverageEgo = int32_t(ego.getInt64());
    StarPointUploader::instance().submitStarPoints(mSeasonEntry, kPlatformUser, board);
}

void SaveSimulationState::saveAwards(const FinishedMatch& match)
{
    issue(buildAccountStatsUpdate(match.mCounterSums, getSeasonGameContext(), humanSideWon(match.mOutcome)));
}

void SaveSimulationState::issue(const Game::DbQuery& query)
{
    mDatabase->query(*mSave, query, &SaveSimulationState::onWriteAnswer, this);
}

void SaveSimulationState::onWriteAnswer(const Game::DbQueryResult* answer)
{
    if (answer->mResult != Plinth::PE_OK)
        fail("a write to the save database failed");
}

void SaveSimulationState::onWritesDone(const Game::DbQueryResult*)
{
    MenuHost& host = getMenuHost();
    Event::ImmediateSource<bool>* finished = host.getSaveFinishedSource();
    // Set in full before the first request: if it grew one by one, an upload reporting at once
    // would bring it to 0 and finish early.
    mPendingUploads = uint32_t(mUsers.size());
    if (finished)
        mUploadConnection = finished->connect(&SaveSimulationState::onUploadDone, this);
    if (Game::SimulationComponent* component = getOwner())
        mOverdueConnection =
            component->connectOnce(kUploadPatience_s, &SaveSimulationState::onUploadsOverdue, this, false);
    // Moved out because the last onUploadDone can run finish inside the loop, and a listener may
    // start a new save that fills mUsers again.
    const std::vector<uint32_t> users = std::move(mUsers);
    mUsers.clear();
    for (size_t user = 0; user < users.size(); ++user) {
        // An upload that cannot start counts as a failed one, so the count still reaches 0. With
        // two users and one refused, it drops from 2 to 1 and the other's report finishes.
        if (!finished || host.requestDatabaseSave() != Plinth::PE_OK) {
            fail("an upload of the save could not start");
            onUploadDone(false);
        }
    }
}

void SaveSimulationState::onUploadDone(bool saved)
{
    // A report after the count ran out, for instance after the timeout, is ignored; it would wrap
    // the unsigned count.
    if (mPendingUploads == 0)
        return;
    if (!saved)
        fail("an upload of the save failed");
    if (--mPendingUploads == 0)
        finish();
}

void SaveSimulationState::onUploadsOverdue(float)
{
    if (mPendingUploads == 0)
        return;
    fail("an upload of the save did not report in time");
    mPendingUploads = 0;
    finish();
}

// Stores the pointer, not the text, so the string must outlive the save; the callers pass
// literals.
void SaveSimulationState::fail(const char* what)
{
    if (!mFailure)
        mFailure = what;
}

void SaveSimulationState::finish()
{
    // Dropped before the raise, so that a save started by a listener does not lose the connections
    // it makes.
    mUploadConnection.reset();
    mOverdueConnection.reset();
    if (mFailure)
        Plinth::PError::report(Plinth::PChannel::Error, kFailureLine, mFailure);
    if (mCompleted)
        mCompleted->raise(mFailure == nullptr);
}

void SaveSimulationState::deactivateOwnEntity(bool)
{
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
}

} // namespace Vornak::dov
