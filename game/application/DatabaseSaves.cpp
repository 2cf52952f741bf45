/*
 * Matches each finished save to its database through a numbered tag. A request stores the pair
 * once the service has accepted the job; the result takes it out again, then either raises the
 * finished source or gives the overlay this object and the database.
 */
#include "game/application/DatabaseSaves.h"

#include "application/ApplicationAccess.h"
#include "application/savedata/SaveData.h"
#include "game/application/SaveDataLoads.h"
#include "game/application/SaveOverlay.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::Application {

DatabaseSaves::DatabaseSaves(Game::SaveData& service, Game::SaveDataCallback callback, uint32_t userValue,
                             const char* templatePath)
    : mService(service), mCallback(callback), mUserValue(userValue), mTemplatePath(templatePath)
{
}

Plinth::PResult DatabaseSaves::requestDatabaseSave(const Game::DbDescriptor& database)
{
    if (auto* overlay = findLogicByEntityName<dov::SaveOverlay>(dov::SaveOverlay::kEntityName))
        dov::showSaveOverlay(*overlay, dov::SaveOverlay::kSaveMode);
    Game::SaveRequest request;
    // Counts up before use: the first save gets 1, the next 2, and a refused request uses up its
    // number too.
    request.mTag = ++mLastTag;
    request.mRemoteFileName = SaveDataLoads::kRemoteFileName;
    request.mLocalPath = database.getDatabasePath();
    request.mVersion = kSaveVersion;
    request.mCallback = mCallback;
    request.mUserValue = mUserValue;
    request.mTemplatePath = mTemplatePath;
    const Plinth::PResult result = mService.queueSave(request);
    // Only the address is kept, so the database must outlive the job.
    if (result == Plinth::PE_OK)
        mInFlight[request.mTag] = &database;
    return result;
}

void DatabaseSaves::onDatabaseSaved(const Game::SaveDataResult& result)
{
    const auto saved = mInFlight.find(result.mTag);
    // An unknown tag, or a second result for the same one, changes nothing.
    if (saved == mInFlight.end())
        return;
    // Taken before the erase, which invalidates the iterator but leaves the database itself alone.
    const Game::DbDescriptor& database = *saved->second;
    mInFlight.erase(saved);
    auto* overlay = findLogicByEntityName<dov::SaveOverlay>(dov::SaveOverlay::kEntityName);
    if (result.mStatus != Game::SaveDataResult::kSucceeded) {
        if (overlay)
            overlay->postUpdateError(result.mStatus, *this, database);
        return;
    }
    if (overlay)
        overlay->progressFinished();
    mSaveFinished.raise(true);
}

void DatabaseSaves::continueWithoutSaving()
{
    if (auto* overlay = findLogicByEntityName<dov::SaveOverlay>(dov::SaveOverlay::kEntityName))
        overlay->progressFinished();
    mSaveFinished.raise(false);
}

} // namespace Vornak::Application
