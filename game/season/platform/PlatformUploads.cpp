/*
 * Routes a finished game's uploads: straight to the platform while its user is online, else into
 * process-wide queues that a later run empties. Leaderboard scores go out through the leaderboard
 * poster, while global statistics contributions pass through a queue of their own that feeds one
 * storage object a gather at a time.
 */
#include "game/season/platform/PlatformUploads.h"

#include <deque>
#include <memory>

#include "game/season/platform/GlobalStatsTUSStorage.h"
#include "game/season/platform/PlatformNetwork.h"
#include "game/season/platform/StarPointUploader.h"

namespace Vornak::dov {

namespace {

// One gather at a time: each begins from the record the last one stored. A new platform session
// begins with a new storage and forgets what waited for the last.
class GlobalStatsGathers {
public:
    void start(const GlobalStatsRecord& contribution)
    {
        // Must come before the push: on a new session storage() clears the waiting queue, and a
        // contribution pushed earlier would be lost with it.
        GlobalStatsTUSStorage& storage = this->storage();
        mWaiting.push_back(contribution);
        // While a gather runs the contribution only waits; onFetched takes it up later.
        if (storage.getOperation() == GlobalStatsTUSStorage::kNone)
            next();
    }
    GlobalStatsTUSStorage& storage()
    {
        if (!mStorage || mSession != currentPlatformSession()) {
            mSession = currentPlatformSession();
            mWaiting.clear();
            mStorage = std::make_unique<GlobalStatsTUSStorage>(kPlatformUser);
            mConnection = mStorage->getFetchedSource().connect(&GlobalStatsGathers::onFetched, this);
        }
        return *mStorage;
    }

private:
    void next()
    {
        // Each contribution leaves the queue before its request is made, and the loop goes on
        // until a request is accepted or nothing waits.
        while (!mWaiting.empty()) {
            mStorage->setContribution(mWaiting.front());
            mWaiting.pop_front();
            if (mStorage->request(GlobalStatsTUSStorage::kFetchMergeStorePublish))
                return;
        }
    }
    void onFetched(GlobalStatsFetched) { next(); }

    std::unique_ptr<GlobalStatsTUSStorage> mStorage;
    PlatformSession mSession;
    std::deque<GlobalStatsRecord> mWaiting;
    Event::ConnectionHandle mConnection;
};

GlobalStatsGathers& gathers()
{
    static GlobalStatsGathers instance;
    return instance;
}

} // namespace

PendingPlatformUploads& getPendingPlatformUploads()
{
    static PendingPlatformUploads pending;
    return pending;
}

GlobalStatsTUSStorage& getGlobalStatsStorage() { return gathers().storage(); }

// The user is not used here: the storage is always built for kPlatformUser.
void startGlobalStatsGather(uint32_t, const GlobalStatsRecord& contribution) { gathers().start(contribution); }

void postGameUploads(const GameUploads& uploads)
{
    // Read once, so that the score and the contribution of one game take the same path.
    const bool online = isPlatformUserOnline();
    PendingPlatformUploads& pending = getPendingPlatformUploads();
    if (!uploads.mBoard.empty()) {
        // The star points serve as both the ranked score and the unscaled total. The record is
        // built before the choice, so a kept score is later sent with the same bytes.
        const ScoreRecord record = buildScoreRecord(uploads.mStarPoints, uploads.mStarPoints, uploads.mLogo, uploads.mEgo);
        if (online)
            LeaderboardUtils::instance().postRecord(record, uploads.mBoard.c_str(), uploads.mUser);
        else
            pending.mScores.push_back({uploads.mUser, uploads.mBoard, record});
    }
    if (online)
        startGlobalStatsGather(uploads.mUser, uploads.mContribution);
    else
        pending.mGlobalStats.push_back({uploads.mUser, uploads.mContribution});
}

void runPendingPlatformUploads()
{
    if (!isPlatformUserOnline())
        return;
    PendingPlatformUploads& pending = getPendingPlatformUploads();
    // The queues are emptied before anything is sent, so whatever is added to them during the
    // loops stays for the next run.
    const PendingPlatformUploads sending = std::move(pending);
    pending = {};
    for (const PendingScore& score : sending.mScores)
        LeaderboardUtils::instance().postRecord(score.mRecord, score.mBoard.c_str(), score.mUser);
    for (const PendingGlobalStats& stats : sending.mGlobalStats)
        startGlobalStatsGather(stats.mUser, stats.mContribution);
    StarPointUploader::instance().resendLeaderboardEntry();
}

} // namespace Vornak::dov
