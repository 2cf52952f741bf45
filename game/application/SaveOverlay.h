#pragma once
// The overlay that covers the game while the save database moves to or from remote storage: it
// says what is happening, keeps the player's input away during a load, and reports a failed save
// until the player answers it. The menus own its layout and error screens; this is the part the
// save requests drive.
#include <cstdint>
#include <memory>

#include "base/Connection.h"
#include "game/SimulationLogic.h"
#include "game/input/InputLayerStack.h"

namespace Vornak::Game {
class ActivateableComponent;
class DbDescriptor;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Window;
}
namespace Vornak::Application {
class DatabaseSaves;
}

namespace Vornak::dov {

class SaveOverlay : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SaveOverlay);

    static constexpr const char* kEntityName = "SaveOverlay";
    static constexpr int32_t kSaveMode = 0;
    static constexpr int32_t kLoadMode = 1;
    static constexpr int32_t kInputLayerKind = 0;
    static constexpr const char* kSaveText = "Save in progress.\nPlease do not turn off your computer.";
    static constexpr const char* kLoadText = "Load in progress.\nPlease do not turn off your computer.";

    // A failed save the overlay shows until the player answers; retrying asks for the save again.
    class SaveError {
    public:
        SaveError(Application::DatabaseSaves& saves, const Game::DbDescriptor& database)
            : mSaves(saves), mDatabase(database)
        {
        }
        virtual ~SaveError() = default;
        Plinth::PResult retry();

    private:
        Application::DatabaseSaves& mSaves;
        const Game::DbDescriptor& mDatabase;
    };
    // The player is no longer logged in to remote storage (status 1).
    class LogOutUpdateError : public SaveError {
    public:
        using SaveError::SaveError;
    };
    class UpdateError : public SaveError {
    public:
        UpdateError(Application::DatabaseSaves& saves, const Game::DbDescriptor& database, uint32_t status)
            : SaveError(saves, database), mStatus(status)
        {
        }
        uint32_t getStatus() const { return mStatus; }

    private:
        uint32_t mStatus;
    };
    static constexpr uint32_t kLoggedOutStatus = 1;

    // Finds the entity's activateable component, and takes its input layers from the application.
    void initialise() override;

    // The log-out error for status 1, else the update error carrying the status.
    void postUpdateError(uint32_t status, Application::DatabaseSaves& saves, const Game::DbDescriptor& database);
    // The work is done: the text window goes, and the overlay closes.
    void progressFinished();
    // Gives the input layer back and deactivates the entity.
    void close();

    const SaveError* getError() const { return mError.get(); }

    Event::ConnectionHandle mConnections[2];
    Game::ActivateableComponent* mActivateable = nullptr;
    Gui::Window* mTextWindow = nullptr;
    Gui::Window* mBusyWindow = nullptr;
    Gui::Window* mIdleWindow = nullptr;
    // Where the overlay's input layer comes from; null: no layer is taken.
    Game::InputLayerStack* mInputLayers = nullptr;
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;

private:
    std::unique_ptr<SaveError> mError;
};

// Suspends the overlay's connections, activates its entity and shows the busy window with the text
// of the save (0) or load (1, and any other value) mode; a load also keeps the player's input away
// with a layer owned by the entity.
void showSaveOverlay(SaveOverlay& overlay, int32_t mode);

} // namespace Vornak::dov
