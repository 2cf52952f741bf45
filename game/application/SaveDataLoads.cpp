/*
 * Carries load requests for the save database to the save-data service and settles the results.
 * Tags wait in mPending until pump hands them over, complete stores each result in
 * mCompletedLoads, and processFinishedLoads works through them in one go. mLoadsInFlight joins the
 * two ends: pump raises it, processFinishedLoads lowers it, and at zero the overlay's progress
 * ends. Both ends stand still while loading is disabled or a loading screen is up, so results can
 * gather meanwhile.
 */
#include "game/application/SaveDataLoads.h"

#include <algorithm>

#include "application/ApplicationAccess.h"
#include "application/savedata/SaveData.h"
#include "application/savedata/SaveDataFiles.h"
#include "engine/serialization/PPath.h"
#include "game/application/SaveOverlay.h"
#include "game/db/DovUpdate.h"
#include "game/screens/options/OptionsMenu.h"

namespace Vornak::Application {

using Plinth::PResult;

namespace {

dov::SaveOverlay* findSaveOverlay() { return findLogicByEntityName<dov::SaveOverlay>(dov::SaveOverlay::kEntityName); }

// The options screen, where the level has one, reads the options the save holds; a level without
// it (the splash) has nothing to tell.
void reloadShownOptions()
{
    if (findLogicByEntityName<dov::OptionsMenu>(dov::OptionsMenu::kEntityName))
        dov::reloadOptionsMenuData();
}

} // namespace

PResult SaveDatabase::resolve()
{
    // The database thread's SQLite is the host's: it opens the working copy by its host path.
    Plinth::PString windowsPath;
    // Expanded into a local, so a failed expansion leaves mPath as it was.
    if (const PResult result = Plinth::PSerialization::expandEnvironmentPath(SaveDataLoads::kLocalPath, windowsPath))
        return result;
    return Game::SaveDataFiles::hostPathOf(windowsPath.getText(), mPath);
}

void SaveDataLoads::request(uint32_t tag)
{
    // Only waiting requests are compared: a tag already handed to the service can be queued again,
    // which lets a retry through.
    if (std::none_of(mPending.begin(), mPending.end(), [tag](const Request& pending) { return pending.mTag == tag; }))
        mPending.push_back({tag, 0});
}

PResult SaveDataLoads::pump(Game::SaveData& service)
{
    if (mLoadingScreenUp || !mEnabled)
        return Plinth::PE_OK;
    while (!mPending.empty()) {
        const Request next = mPending.front();
        mPending.pop_front();
        // With three requests waiting, the first finds the count at 0 and brings the overlay up;
        // the others find 1 and 2 and leave it alone.
        if (mLoadsInFlight == 0) {
            if (dov::SaveOverlay* overlay = findSaveOverlay())
                dov::showSaveOverlay(*overlay, dov::SaveOverlay::kLoadMode);
        }
        Game::LoadRequest load;
        load.mTag = next.mTag;
        load.mRemoteFileName = kRemoteFileName;
        load.mLocalPath = kLocalPath;
        load.mCurrentVersion = dov::db::kCurrentSaveVersion;
        load.mUpgradeChain = &dov::db::DovUpdate26;
        load.mTemplatePath = kTemplatePath;
        load.mCallback = mCallback;
        if (const PResult result = service.queueLoad(load); result != Plinth::PE_OK)
            return result;
        ++mLoadsInFlight;
    }
    return Plinth::PE_OK;
}

void SaveDataLoads::complete(const Game::SaveDataResult& result)
{
    // Only stores the result: the load still counts as in flight until processFinishedLoads takes
    // it.
    CompletedLoad& load = mCompletedLoads.emplace_back();
    load.mStatus = result.mStatus;
    load.mTag = result.mTag;
    load.mMessage.set(result.mMessage);
}

void SaveDataLoads::processFinishedLoads()
{
    if (mLoadingScreenUp || !mEnabled || mCompletedLoads.empty())
        return;
    dov::SaveOverlay* overlay = findSaveOverlay();
    bool succeeded = false;
    while (!mCompletedLoads.empty()) {
        const CompletedLoad load = std::move(mCompletedLoads.front());
        mCompletedLoads.pop_front();
        // The floor keeps the count from reaching -1, where the test for zero below would fail and
        // the progress stay up.
        mLoadsInFlight = std::max(mLoadsInFlight - 1, 0);
        if (load.mStatus != Game::SaveDataResult::kSucceeded) {
            if (overlay)
                overlay->postLoadError(load.mStatus, *this, load.mTag);
            continue;
        }
        succeeded = true;
        if (!isLoaded(load.mTag))
            mLoadedTags.push_back(load.mTag);
    }
    if (succeeded && mFirstLoadPending) {
        // Cleared before the listeners run, so one that comes back into this method cannot raise
        // the source again.
        mFirstLoadPending = false;
        reloadShownOptions();
        mFirstLoad.raise(true);
    }
    // Comes after the errors are posted: progressFinished closes an overlay without errors, so the
    // other order would close it just before a failure is shown.
    if (mLoadsInFlight == 0 && overlay)
        overlay->progressFinished();
}

bool SaveDataLoads::isLoaded(uint32_t tag) const
{
    return std::find(mLoadedTags.begin(), mLoadedTags.end(), tag) != mLoadedTags.end();
}

} // namespace Vornak::Application
