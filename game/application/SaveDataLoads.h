#pragma once
// The game's requests to load the save database: held back until loading is enabled and while a
// loading screen is up, then handed to the save-data service, one load job each, front first, with
// the save overlay showing the load. The finished loads wait here until the next frame's count:
// a failure has the overlay report it (its retry asks for the load again), a success marks its tag
// loaded, and the first success of the run has the options screen (where the level has one) read
// its options again and tells those who read the save database at once. Once no load is left the
// overlay's progress goes.
#include <cstdint>
#include <deque>
#include <vector>

#include "application/savedata/SaveDataJobWin32.h"
#include "base/ImmediateSource.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::Game {
class SaveData;
}

namespace Vornak::Application {

// The save database's working copy as the game's queries open it.
class SaveDatabase : public Game::DbDescriptor {
public:
    // The working copy's host path (SQLite is the host's), its environment references expanded:
    // the expansion's or the conversion's result.
    Plinth::PResult resolve();
    const char* getDatabasePath() const override { return mPath.getText(); }

private:
    Plinth::PString mPath;
};

class SaveDataLoads {
public:
    static constexpr const char* kRemoteFileName = "savedata.sav";
    // In the temporary folder, named after the studio and the product's title; the load job makes
    // the folders on its way.
    static constexpr const char* kLocalPath = "%TEMP%\\Vornak\\Brindlecast\\database.sqlite";
    static constexpr const char* kTemplatePath = "harvo/media/database/harvo.sqlite";

    struct CompletedLoad {
        uint32_t mStatus = 0;
        uint32_t mTag = 0;
        Plinth::PString mMessage;
    };

    // The callback receives each finished load on the main thread; it hands it to `complete`.
    explicit SaveDataLoads(Game::SaveDataCallback callback) : mCallback(callback) {}

    // A tag that is already waiting adds nothing.
    void request(uint32_t tag);
    void enable() { mEnabled = true; }
    void setLoadingScreenUp(bool up) { mLoadingScreenUp = up; }
    // Once per simulation step. A request that the service refuses is dropped, and its code
    // stops the pump.
    Plinth::PResult pump(Game::SaveData& service);
    void complete(const Game::SaveDataResult& result);
    // Once per frame, after the service's update; nothing while loading waits.
    void processFinishedLoads();
    bool isLoaded(uint32_t tag) const;

    // Raised with true once, when the first load of the run has finished well.
    Event::ImmediateSource<bool>& getFirstLoadSource() { return mFirstLoad; }

    bool isEnabled() const { return mEnabled; }
    bool isLoadingScreenUp() const { return mLoadingScreenUp; }
    uint32_t getPendingCount() const { return uint32_t(mPending.size()); }
    int32_t getLoadsInFlight() const { return mLoadsInFlight; }
    const std::deque<CompletedLoad>& getCompletedLoads() const { return mCompletedLoads; }

private:
    struct Request {
        uint32_t mTag;
        uint32_t mSecond;
    };

    Game::SaveDataCallback mCallback;
    // Up from the start until the world reports its first loading screen gone.
    bool mLoadingScreenUp = true;
    bool mEnabled = false;
    std::deque<Request> mPending;
    int32_t mLoadsInFlight = 0;
    std::deque<CompletedLoad> mCompletedLoads;
    std::vector<uint32_t> mLoadedTags;
    bool mFirstLoadPending = true;
    Event::ImmediateSource<bool> mFirstLoad;
};

} // namespace Vornak::Application
