#pragma once
// The always-on-top overlay that covers the game while the save database is loaded or written, on
// the entity named "SaveOverlay" (layout "SavingInProgress"), and that reports what failed until
// the player answers. The save requests show its progress (chasing arrows and a "do not turn off"
// text) and take it down; each failure posts an error, the newest shown first, with the input held
// by a layer of kind 0. Its prompts are read by polling the pads, since the layer holds every input
// action: a button counts on a device only once it was seen up there. An answer retries the load
// or the save, or goes on without saving; a signed-out user (an update error of status 1) gets the
// controller-disconnected overlay instead, and the save goes again once they are back. With no
// error and no progress left the overlay closes and the controllers are watched again.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/input/InputLayerStack.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/menus/widgets/ButtonControl.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class DbDescriptor;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Application {
class DatabaseSaves;
class SaveDataLoads;
} // namespace Vornak::Application

namespace Vornak::dov {

class ControllerDisconnectedOverlay;

class SaveOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(SaveOverlay);

    static constexpr const char* kEntityName = "SaveOverlay";
    static constexpr const char* kLayoutName = "SavingInProgress";
    static constexpr int32_t kSaveMode = 0;
    static constexpr int32_t kLoadMode = 1;
    static constexpr int32_t kInputLayerKind = 0;
    static constexpr const char* kSaveText = "Save in progress.\nPlease do not turn off your computer.";
    static constexpr const char* kLoadText = "Load in progress.\nPlease do not turn off your computer.";
    static constexpr const char* kNoSpaceText =
        "You'll need create more free space in system storage before you can continue.";
    static constexpr const char* kLoadFailedText = "Your save data could not be loaded.";
    static constexpr const char* kUpdateFailedText = "There was a problem accessing save data. ";
    static constexpr uint32_t kNoSpaceCode = 1;
    static constexpr uint32_t kLoggedOutStatus = 1;
    static constexpr float kChasingArrowsSeconds = 1.0f;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#SavingGameOverlayLayouts",
    };

    // A display-only prompt read from the pads: true for a fresh press on any of the 18 input
    // devices, only while its window shows.
    struct PolledButton {
        static constexpr uint32_t kDeviceCount = 18;
        bool pressed();

        bool mArmed[kDeviceCount] = {};
        int32_t mPadButton = 0;
        ButtonControl mButton;
    };

    class SaveError {
    public:
        explicit SaveError(Input::InputOwner* user) : mUser(user) {}
        virtual ~SaveError() = default;
        virtual void show(SaveOverlay& overlay) = 0;
        virtual void hide(SaveOverlay& overlay) = 0;
        // True once the error is answered and goes.
        virtual bool poll(SaveOverlay& overlay) = 0;

        // The local user the failure concerns.
        Input::InputOwner* mUser;
    };
    // The errors on the overlay's own error content.
    class SorrySluggerError : public SaveError {
    public:
        SorrySluggerError(Input::InputOwner* user, uint32_t code) : SaveError(user), mCode(code) {}
        void hide(SaveOverlay& overlay) override;
        uint32_t getCode() const { return mCode; }

    protected:
        // The input layer, the error content in front.
        void showContent(SaveOverlay& overlay, const char* message, bool continueWithoutSaving);

    private:
        uint32_t mCode;
    };
    // Retry asks for the load of that request again.
    class LoadError : public SorrySluggerError {
    public:
        LoadError(Application::SaveDataLoads& loads, uint32_t tag, uint32_t code, Input::InputOwner* user)
            : SorrySluggerError(user, code), mLoads(loads), mTag(tag)
        {
        }
        void show(SaveOverlay& overlay) override;
        bool poll(SaveOverlay& overlay) override;

    private:
        Application::SaveDataLoads& mLoads;
        uint32_t mTag;
    };
    // Retry saves the database again; Continue Without Saving gives up the save.
    class UpdateError : public SorrySluggerError {
    public:
        UpdateError(Application::DatabaseSaves& saves, const Game::DbDescriptor& database, uint32_t status,
                    Input::InputOwner* user)
            : SorrySluggerError(user, status), mSaves(saves), mDatabase(database)
        {
        }
        void show(SaveOverlay& overlay) override;
        bool poll(SaveOverlay& overlay) override;
        uint32_t getStatus() const { return getCode(); }

    private:
        Application::DatabaseSaves& mSaves;
        const Game::DbDescriptor& mDatabase;
    };
    // The user signed out: the controller-disconnected overlay asks them back (no user: at once),
    // and the save goes again.
    class LogOutUpdateError : public SaveError {
    public:
        LogOutUpdateError(Application::DatabaseSaves& saves, const Game::DbDescriptor& database, Input::InputOwner* user)
            : SaveError(user), mSaves(saves), mDatabase(database)
        {
        }
        void show(SaveOverlay& overlay) override;
        void hide(SaveOverlay& overlay) override;
        bool poll(SaveOverlay& overlay) override;

    private:
        Application::DatabaseSaves& mSaves;
        const Game::DbDescriptor& mDatabase;
    };

    // The layout on top with its windows, the prompts display only, and the controller overlay.
    void initialise() override;
    // The input layer goes.
    void release() override;
    // The layout shows on top with the chasing arrows running.
    void activate() override;
    void deactivate() override;

    // Shown at once (the overlay's entity on), over the error shown before, which comes back once
    // this one is answered.
    void postError(std::unique_ptr<SaveError> error);
    void postLoadError(uint32_t code, Application::SaveDataLoads& loads, uint32_t tag);
    // The log-out error for status 1, else the update error carrying the status.
    void postUpdateError(uint32_t status, Application::DatabaseSaves& saves, const Game::DbDescriptor& database);
    // The progress content with the load's or the save's text, the error content hidden.
    void setProgressMessage(bool loading);
    // The work is done: the progress goes, and without errors the overlay closes.
    void progressFinished();
    // The input layer goes, the entity goes off and the controllers are watched again.
    void dismiss();
    // The player's input held by a layer of kind 0 of the entity, once.
    void takeInputLayer();

    // Null when none is shown.
    const SaveError* getError() const { return mErrors.empty() ? nullptr : mErrors.back().get(); }
    size_t getErrorCount() const { return mErrors.size(); }
    bool isProgressShown() const;
    bool holdsInputLayer() const { return mInputLayer != Game::kNoInputLayer; }
    // Null when the level has none.
    ControllerDisconnectedOverlay* getControllerOverlay() const { return mControllerOverlay; }

private:
    void pollErrors(float elapsed_s);
    void removeShownError();
    Input::InputOwner* saveUser() const;

    Gui::Layout* mLayout = nullptr;
    Gui::Window* mProgressContent = nullptr;
    Gui::Window* mProgressMessage = nullptr;
    Gui::Animation* mChasingArrows = nullptr;
    Gui::Window* mUserName = nullptr;
    Gui::Window* mErrorContent = nullptr;
    Gui::Window* mErrorMessage = nullptr;
    PolledButton mRetryButton;
    PolledButton mPlayWithoutMeButton;
    PolledButton mContinueWithoutSavingButton;
    PolledButton mRecreateButton;
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    ControllerDisconnectedOverlay* mControllerOverlay = nullptr;
    // The one shown last.
    std::vector<std::unique_ptr<SaveError>> mErrors;
};

// The overlay's progress for a save (0) or a load (1, and any other value): the controllers go
// unwatched, the entity comes on, and a load also holds the player's input with a layer of the
// entity.
void showSaveOverlay(SaveOverlay& overlay, int32_t mode);

} // namespace Vornak::dov
