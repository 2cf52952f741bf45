#pragma once
// Holds the game while a player who takes part (a user a menu has claimed) has lost their
// controller, on the entity named "ControllerDisconnectedOverlay" (layouts "ControllerDisconnected"
// and "NoUsersPresent"). It watches from the first loading screen's end: a lost controller is
// shown after a 0.3 s grace (at once while others are shown) in one of four panels with the
// player's name, placed for one, two or more players; a modal input layer of kind 2 holds
// everything underneath. A player is dropped when the controller comes back, when they stop taking
// part (the claim ends), or when a user joins; the overlay closes with the last one. A loss during
// a fade to another level is ignored; the save overlay pauses the watching while it works.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "game/input/InputLayerStack.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/season/teams/MatchTeam.h"
#include "game/world/World.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class ControllerDisconnectedOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(ControllerDisconnectedOverlay);

    static constexpr const char* kEntityName = "ControllerDisconnectedOverlay";
    static constexpr const char* kDisconnectedLayoutName = "ControllerDisconnected";
    static constexpr const char* kNoUsersLayoutName = "NoUsersPresent";
    static constexpr const char* kPanelWindowFormat = "ControllerDisconnected/Darkening/Frame/EgoControl%d";
    static constexpr const char* kNameWindowFormat = "ControllerDisconnected/Darkening/Frame/EgoControl%d/Name";
    static constexpr const char* kTitleWindow = "ControllerDisconnected/Darkening/Frame/Title";
    static constexpr const char* kPromptWindow = "ControllerDisconnected/Darkening/Frame/GradientRectangle/Prompt";
    static constexpr const char* kSignInWindow = "ControllerDisconnected/Darkening/Frame/SignInButton";
    static constexpr const char* kMainMenuWindow = "ControllerDisconnected/Darkening/Frame/MainMenuButton";
    static constexpr const char* kPlayWindow = "NoUsersPresent/Darkening/Frame/PlayButton";
    static constexpr const char* kTitle = "controller disconnected!";
    static constexpr const char* kPrompt = "Please reconnect controller to continue the game";
    static constexpr float kGracePeriod_s = 0.3f;
    static constexpr int32_t kInputLayerKind = 2;
    static constexpr uint32_t kPanelCount = 4;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#ControllerDisconnectedLayouts",
        .mInput = true,
    };

    // The user of a panel and the egos it shows.
    struct PanelSlot {
        Input::InputOwner* mUser = nullptr;
        Egos mEgos{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
    };

    // Both layouts hidden on top, the panels empty, the prompts display only; waits for the first
    // loading screen's end.
    void initialise() override;
    // The input layer goes.
    void release() override;
    // The poll stops and both layouts hide.
    void deactivate() override;

    // Shows the user, whose controller is missing (after the grace when nobody is shown yet).
    void showForUser(Input::InputOwner& user);
    // The user is no longer waited for; the overlay closes with the last one.
    void removeUser(Input::InputOwner& user);
    // On: every claimed user whose controller is missing is shown as a loss would show it, and
    // later losses are heard again; off: losses go unheard.
    void resumeWatching(bool on);

    const std::vector<Input::InputOwner*>& getShownUsers() const { return mUsers; }
    const PanelSlot& getSlot(uint32_t index) const { return mSlots[index]; }
    const std::vector<uint32_t>& getVisibleSlots() const { return mVisibleSlots; }
    bool holdsInputLayer() const { return mInputLayer != Game::kNoInputLayer; }

private:
    void onLoadingScreenUnloaded(Game::World::LoadingScreenUnloadedEventArgs* event);
    void onControllerLost(Input::InputOwner* user);
    void onControllerRestored(Input::InputOwner* user);
    void onLocalUserAdded(Input::InputOwner* user);
    void showPending(float elapsed_s);
    void addUser(Input::InputOwner& user);
    void open();
    // The last user went: the overlay closes and gives the input back.
    void close();
    void updateSlots(Input::InputOwner& user, bool add);
    void placePanels();
    void pollUsers(float elapsed_s);
    Gui::Window* panelWindow(uint32_t slot) const;
    Gui::Window* nameWindow(uint32_t slot) const;

    Gui::Layout* mDisconnectedLayout = nullptr;
    Gui::Layout* mNoUsersLayout = nullptr;
    Event::ConnectionHandle mLoadingScreenConnection;
    Event::ConnectionHandle mControllerLostConnection;
    Event::ConnectionHandle mControllerRestoredConnection;
    Event::ConnectionHandle mUserAddedConnection;
    std::vector<uint32_t> mVisibleSlots;
    std::vector<Input::InputOwner*> mPendingUsers;
    std::vector<Input::InputOwner*> mUsers;
    PanelSlot mSlots[kPanelCount];
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    ButtonControl mSignInButton;
    ButtonControl mPlayButton;
    ButtonControl mMainMenuButton;
};

} // namespace Vornak::dov
