/*
 * Runs the season's star points through a read, an optional write and an optional leaderboard
 * post, one asynchronous step at a time. Each step's answer arrives in onStorageResult, which uses
 * mStoring to pass it to the read's or the write's handler. The aggregate is rebuilt from each
 * read, and the board is posted to only after the write has succeeded. Listeners hear the outcome
 * through end.
 */
#include "game/season/platform/SeasonModeTUSLeaderboardStorage.h"

#include <vector>

#include "application/network/NetworkInterface.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/platform/PlatformNetwork.h"

namespace Vornak::dov {

using namespace Application::Network;

namespace {

void log(const char* text) { Plinth::PError::report(Plinth::PChannel::Error, "%s", text); }

// Relies on the storage event codes lying in one unbroken range; it only chooses which message is
// logged.
bool isStorageKind(int32_t code) { return code >= EventCode::kStorageDataPosted && code <= EventCode::kStorageFailed; }

} // namespace

bool SeasonModeTUSLeaderboardStorage::fetch() { return start(kFetch); }

bool SeasonModeTUSLeaderboardStorage::publishGame(uint32_t value, uint32_t amount, uint32_t logo, uint32_t ego)
{
    mGame = {value, amount, logo, ego};
    return start(kPublishGame);
}

bool SeasonModeTUSLeaderboardStorage::start(Operation operation)
{
    NetworkInterface* network = getPlatformNetwork();
    if (!network)
        return false;
    // Connected before the read is queued. A start during a running operation replaces
    // mPendingRequest, so the earlier request's answer is then ignored.
    mConnection = network->getStorageSource().connect(&SeasonModeTUSLeaderboardStorage::onStorageResult, this);
    mOperation = operation;
    mStoring = false;
    mPendingRequest = network->queueVariablesRead(mUser, std::vector<int32_t>(kSlots.begin(), kSlots.end()));
    return true;
}

// The order of the values must match kSlots and the indices onFetched reads by; changing one alone
// would mix up the stored fields.
void SeasonModeTUSLeaderboardStorage::store()
{
    // Each value in the low word of its 64-bit variable.
    const std::vector<int64_t> values = {mAggregate.mSeason, mAggregate.mBest, mAggregate.mTotal, mAggregate.mLogo,
                                         mAggregate.mEgo};
    mStoring = true;
    mPendingRequest =
        getPlatformNetwork()->queueVariablesWrite(mUser, std::vector<int32_t>(kSlots.begin(), kSlots.end()), values);
}

void SeasonModeTUSLeaderboardStorage::onStorageResult(const TUSResult* result)
{
    // The source also carries answers to other storage requests; only the one to the latest
    // request queued here passes.
    if (result->mCommand.mRequestId != mPendingRequest || !getPlatformNetwork())
        return;
    // Cleared before the handlers run, because onFetched may call store, whose new request id
    // would otherwise be wiped.
    mPendingRequest = 0;
    if (mStoring)
        onStored(*result);
    else
        onFetched(*result);
}

void SeasonModeTUSLeaderboardStorage::onFetched(const TUSResult& result)
{
    const int32_t code = result.mHeader.mEventCode;
    if (code != EventCode::kStorageVariablesFetched) {
        log(code == EventCode::kStorageFailed ? "Error occured when fetching TUS Variables \n"
            : isStorageKind(code)             ? "Unexpected response from TUS system in onTUSFetchedVariable \n"
                                              : "Unexepcted event result received in onTUSFetchedVariable \n");
        mAggregate = SeasonAggregate();
        return end(false);
    }
    const std::vector<int64_t>& read = result.mCommand.mVariablesRead;
    SeasonAggregate fetched;
    // A read without its flag, or with other than five values, leaves the default aggregate.
    if (result.mCommand.mVariablesReadFlag && read.size() == kSlots.size())
        fetched = {uint32_t(read[0]), uint32_t(read[1]), uint32_t(read[2]), uint32_t(read[3]), uint32_t(read[4])};
    mAggregate = fetched;
    // With season 7 stored and season 8 current, the old best and total are dropped and the
    // aggregate starts at season 8 with zeros.
    const bool newSeason = fetched.mSeason != mSeason;
    if (newSeason) {
        mAggregate = SeasonAggregate();
        mAggregate.mSeason = mSeason;
    }
    // With best 40 and total 100, a game of value and amount 55 gives best 55 and total 155. A
    // game of 40 or less changes nothing and still ends well.
    if (mOperation == kPublishGame && mGame.mValue > mAggregate.mBest) {
        mAggregate.mBest = mGame.mValue;
        mAggregate.mTotal += mGame.mAmount;
        mAggregate.mLogo = mGame.mLogo;
        mAggregate.mEgo = mGame.mEgo;
        // The operation stays open here; onStored ends it once the write has answered.
        return store();
    }
    // A fresh season's aggregate is kept even when no game goes with it.
    if (newSeason)
        store();
    end(true);
}

void SeasonModeTUSLeaderboardStorage::onStored(const TUSResult& result)
{
    const int32_t code = result.mHeader.mEventCode;
    if (code != EventCode::kStorageVariablesPosted) {
        log(code == EventCode::kStorageFailed ? "Error occured when setting TUS Variables in onTUSStoredSeasonAggregateResults\n"
            : isStorageKind(code)             ? "Unexpected response from TUS system in onTUSStoredSeasonAggregateResults \n"
                                              : "Unexepcted event result received in onTUSStoredSeasonAggregateResults \n");
        return end(false);
    }
    // A fresh season's store without a game was already ended in onFetched, so its successful
    // write posts nothing and raises no second event.
    if (mOperation != kPublishGame)
        return;
    LeaderboardUtils::instance().postScore(mAggregate.mTotal, mAggregate.mTotal, uint8_t(mAggregate.mLogo),
                                           uint8_t(mAggregate.mEgo), mBoard.c_str(), mUser);
    end(true);
}

void SeasonModeTUSLeaderboardStorage::end(bool ok)
{
    // Set before the event, so that listeners already see the operation as finished.
    mOperation = kNone;
    mEvent.raise(ok);
}

} // namespace Vornak::dov
