/*
 * Runs one storage operation at a time as a chain of asynchronous requests, where each reply
 * decides the next step. request() starts with a fetch, onStorageResult() hands the matching reply
 * to the handler of the current stage, and the handler either sends the next stage or calls end().
 * A missing slot takes a detour through Create and back to Fetch, while mOperation keeps what was
 * asked for. The stage, the pending request id and the record are the state that the steps share.
 */
#include "game/season/platform/GlobalStatsTUSStorage.h"

#include <algorithm>
#include <limits>

#include "application/network/NetworkInterface.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/platform/PlatformNetwork.h"
#include "game/season/platform/SteamStats.h"

namespace Vornak::dov {

using namespace Application::Network;

namespace {

void log(const char* text) { Plinth::PError::report(Plinth::PChannel::Error, "%s", text); }

// Relies on the storage event codes lying between these two; the answer only chooses which message
// is logged.
bool isStorageKind(int32_t code) { return code >= EventCode::kStorageDataPosted && code <= EventCode::kStorageFailed; }

} // namespace

bool GlobalStatsTUSStorage::request(Operation operation)
{
    NetworkInterface* network = getPlatformNetwork();
    if (!network)
        return false;
    mConnection = network->getStorageSource().connect(&GlobalStatsTUSStorage::onStorageResult, this);
    mOperation = operation;
    send(Stage::Fetch);
    return true;
}

// The network is dereferenced unchecked: request() and onStorageResult() test it before control
// gets here.
void GlobalStatsTUSStorage::send(Stage stage)
{
    NetworkInterface& network = *getPlatformNetwork();
    mStage = stage;
    if (stage == Stage::Fetch) {
        mPendingRequest = network.queueDataRead(mUser, kDataSlot);
        return;
    }
    // Create writes a default record and leaves mRecord alone; Store writes the merged one.
    const GlobalStatsRecord record = stage == Stage::Create ? GlobalStatsRecord() : mRecord;
    const auto bytes = record.encode();
    RawDataBlock block;
    block.allocate(GlobalStatsRecord::kSize);
    std::copy(bytes.begin(), bytes.end(), block.getBytes());
    mPendingRequest = network.queueDataWrite(mUser, kDataSlot, block);
}

void GlobalStatsTUSStorage::onStorageResult(const TUSResult* result)
{
    // Replies to other requests can arrive through the same source, so only the id returned for
    // the last queued request is accepted.
    if (result->mCommand.mRequestId != mPendingRequest || !getPlatformNetwork())
        return;
    // Cleared before the handler runs, because the handler may send the next stage and set a new
    // id, which a later reset would wipe out.
    mPendingRequest = 0;
    switch (mStage) {
    case Stage::Fetch:
        return onFetched(*result);
    case Stage::Create:
        return onCreated(*result);
    case Stage::Store:
        return onStored(*result);
    }
}

void GlobalStatsTUSStorage::onFetched(const TUSResult& result)
{
    const int32_t code = result.mHeader.mEventCode;
    if (code == EventCode::kStorageDataFetched) {
        const RawDataBlock& data = result.mCommand.mDataRead;
        // decode() resets mRecord before it reads, so nothing of an earlier fetch survives into
        // this one.
        if (!result.mCommand.mDataReadFlag || !mRecord.decode({data.getBytes(), data.getSize()}))
            return end(false);
        if (mOperation == kFetch)
            return end(true);
        mRecord.merge(mContribution);
        return send(Stage::Store);
    }
    if (code == EventCode::kStorageFailed) {
        log("Error occured when fetching TUS Data \n");
        mRecord = GlobalStatsRecord();
        // The flag is never cleared, so an object creates the empty record at most once. If the
        // slot is still not found after that, the operation ends without a record instead of
        // alternating between Create and Fetch.
        if (result.mHeader.mError == kStorageSlotNotFound && !mEmptyRecordCreated) {
            mEmptyRecordCreated = true;
            return send(Stage::Create);
        }
        return end(false);
    }
    log(isStorageKind(code) ? "Unexpected response from TUS system in onTUSFetchedData \n"
                            : "Unexepcted event result received in onTUSFetchedData \n");
    mRecord = GlobalStatsRecord();
    end(false);
}

void GlobalStatsTUSStorage::onCreated(const TUSResult& result)
{
    const int32_t code = result.mHeader.mEventCode;
    // Fetching again, rather than going straight to the merge, sends a first run down the same
    // path as a later one.
    if (code == EventCode::kStorageDataPosted)
        return send(Stage::Fetch);
    log(code == EventCode::kStorageFailed ? "Error occured when trying to create emtpy global stats TUS Data \n"
        : isStorageKind(code)             ? "Unexpected response from TUS system in onInitalizeTUSDataDone \n"
                                          : "Unexepcted event result received in onInitalizeTUSDataDone \n");
    end(false);
}

void GlobalStatsTUSStorage::onStored(const TUSResult& result)
{
    const int32_t code = result.mHeader.mEventCode;
    if (code == EventCode::kStorageDataPosted) {
        // Publishing waits for the store to be confirmed, so a failed write posts no scores.
        if (mOperation == kFetchMergeStorePublish)
            publish();
        return end(true);
    }
    log(code == EventCode::kStorageFailed ? "Error occured when setting TUS Variables in onTUSStoredSeasonAggregateResults\n"
        : isStorageKind(code)             ? "Unexpected response from TUS system in onTUSStoredSeasonAggregateResults \n"
                                          : "Unexepcted event result received in onTUSStoredSeasonAggregateResults \n");
    end(false);
}

void GlobalStatsTUSStorage::publish()
{
    for (uint32_t k = 0; k < GlobalStatsRecord::kBlockCount; ++k) {
        const GlobalStatsBlock& block = mRecord.mBlocks[k];
        const int64_t score = block.score(k);
        // The conversions to a byte fit: the team is 1 to 12 and the mean at most 99, with its
        // fraction dropped, so 57.9 is posted as 57.
        LeaderboardUtils::instance().postScore(score, block.mTotal, uint8_t(block.mostUsedTeam()),
                                               uint8_t(block.mMeanEgo), kGlobalStatsLeaderboards[k], mUser);
        if (k != GlobalStatsRecord::kStarPoints)
            continue;
        // The record's total is every star point earned: the statistic rises to it, so that a
        // game counted twice (a resend) cannot count twice on the platform.
        SteamStats& stats = SteamStats::instance();
        // The statistic holds 32 bits, so a larger score is capped at 2147483647 before the
        // conversion.
        stats.raiseTo(SteamStats::kTotalStarPoints, int32_t(std::min<int64_t>(score, std::numeric_limits<int32_t>::max())));
        stats.store();
    }
}

void GlobalStatsTUSStorage::end(bool withRecord)
{
    // Reset before the event is raised, so a listener finds the operation finished and one it
    // requests from there is not overwritten.
    mOperation = kNone;
    if (!withRecord)
        mRecord = GlobalStatsRecord();
    // The event points at this object's own record, which the next fetch changes; a listener that
    // needs the values for longer must copy them.
    mFetched.raise({mUser, withRecord ? &mRecord : nullptr});
}

} // namespace Vornak::dov
