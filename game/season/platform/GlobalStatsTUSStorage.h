#pragma once
// The user's global statistics record in title user storage (data slot 1): fetched, created empty
// on a first run, merged with a finished game's contribution, stored back and, for a publishing
// operation, posted as the six statistics boards' scores with the star-point total raising the
// platform statistic. The fetched event carries the record, or none when it could not be had.
// On a first run the fetch after the creating store keeps the operation, so that game's
// contribution is merged, stored and posted like any other.
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/season/platform/GlobalStatsRecord.h"

namespace Vornak::Application::Network {
struct TUSResult;
}

namespace Vornak::dov {

struct GlobalStatsFetched {
    uint32_t mUser;
    // Null when the record could not be had.
    const GlobalStatsRecord* mRecord;
};

class GlobalStatsTUSStorage {
public:
    enum Operation : uint32_t { kNone, kFetch, kFetchMergeStore, kFetchMergeStorePublish };
    static constexpr int32_t kDataSlot = 1;

    explicit GlobalStatsTUSStorage(uint32_t user) : mUser(user) {}

    // The game merged by the next merging operation.
    void setContribution(const GlobalStatsRecord& contribution) { mContribution = contribution; }
    // Starts the operation with a fetch; false without a network.
    bool request(Operation operation);

    Operation getOperation() const { return mOperation; }
    const GlobalStatsRecord& getRecord() const { return mRecord; }
    Event::ImmediateSource<GlobalStatsFetched>& getFetchedSource() { return mFetched; }

private:
    enum class Stage { Fetch, Create, Store };

    void send(Stage stage);
    void onStorageResult(const Application::Network::TUSResult* result);
    void onFetched(const Application::Network::TUSResult& result);
    void onCreated(const Application::Network::TUSResult& result);
    void onStored(const Application::Network::TUSResult& result);
    void publish();
    // Posts the event (with the record or none) and ends the operation.
    void end(bool withRecord);

    uint32_t mUser;
    GlobalStatsRecord mRecord;
    GlobalStatsRecord mContribution;
    Event::ConnectionHandle mConnection;
    uint32_t mPendingRequest = 0;
    Stage mStage = Stage::Fetch;
    Operation mOperation = kNone;
    Event::ImmediateSource<GlobalStatsFetched> mFetched;
    bool mEmptyRecordCreated = false;
};

} // namespace Vornak::dov
