#include "game/application/SaveDataLoads.h"

#include <algorithm>

#include "application/savedata/SaveData.h"
#include "application/savedata/SaveDataFiles.h"
#include "engine/serialization/PPath.h"
#include "game/db/DovUpdate.h"

namespace Vornak::Application {

using Plinth::PResult;

PResult SaveDatabase::resolve()
{
    // The database thread's SQLite is the host's: it opens the working copy by its host path.
    Plinth::PString windowsPath;
    if (const PResult result = Plinth::PSerialization::expandEnvironmentPath(SaveDataLoads::kLocalPath, windowsPath))
        return result;
    return Game::SaveDataFiles::hostPathOf(windowsPath.getText(), mPath);
}

void SaveDataLoads::request(uint32_t tag)
{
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
    CompletedLoad& load = mCompletedLoads.emplace_back();
    load.mStatus = result.mStatus;
    load.mTag = result.mTag;
    load.mMessage.set(result.mMessage);
}

} // namespace Vornak::Application
