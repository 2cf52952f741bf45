#pragma once
// The game's saves of its database to remote storage: each request shows the save overlay (when
// the world has one) and queues one save job; its completion closes the overlay and tells the
// listeners of the save-finished source, or has the overlay report the failure, whose answer saves
// again or goes on without saving.
#include <cstdint>
#include <map>

#include "application/savedata/SaveDataJobWin32.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {
class DbDescriptor;
class SaveData;
} // namespace Vornak::Game

namespace Vornak::Application {

class DatabaseSaves {
public:
    static constexpr uint32_t kSaveVersion = 29;

    // The callback receives each finished save on the main thread with `userValue`; it hands it to
    // onDatabaseSaved. A working copy is uploaded only when it has the template's tables.
    DatabaseSaves(Game::SaveData& service, Game::SaveDataCallback callback, uint32_t userValue,
                  const char* templatePath);

    // The service's result: 0 when queued. A refused request leaves the overlay shown.
    Plinth::PResult requestDatabaseSave(const Game::DbDescriptor& database);
    void onDatabaseSaved(const Game::SaveDataResult& result);
    // The player gave up a failed save: the overlay's progress goes (and the overlay, when no
    // error is left), and the save-finished source hears false.
    void continueWithoutSaving();

    // Raised with true after each successful save, with false for one given up.
    Event::ImmediateSource<bool>& getSaveFinishedSource() { return mSaveFinished; }

private:
    Game::SaveData& mService;
    Game::SaveDataCallback mCallback;
    uint32_t mUserValue;
    const char* mTemplatePath;
    // A job's tag is 32 bits wide, too narrow for the database's address: each save gets a number,
    // which finds its database again for a retry.
    std::map<uint32_t, const Game::DbDescriptor*> mInFlight;
    uint32_t mLastTag = 0;
    Event::ImmediateSource<bool> mSaveFinished;
};

} // namespace Vornak::Application
