#pragma once
// The match's pause menu, on the entity "PauseMenu" that the match makes: closed while it runs,
// it answers the pause key of a player of the match (of anyone while only the computer plays). A
// tap opens it on "PauseScreen": a column of seven buttons (resume, line-up, options, help,
// restart, quit, exit to Windows) with a selection box on the focused one; holding the key for
// more than a second instead opens the help on the lesson of the role the player holds in the
// play. From the accepted press until the menu has closed again the match counts as menu-paused
// and an input layer of the pausing kind holds the input and the sound, while the match stands
// still behind the menu; after a hold it stands still, menu-paused, until the help has closed.
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/input/InputLayerStack.h"
#include "game/menus/dialogs/ExitGameQuestion.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonArray.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/screens/pause/OpenPauseMenu.h"
#include "game/screens/pause/PauseRules.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/screens/shared/session/QuitImpl.h"

namespace Vornak::Gui {
class Layout;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class GameStateRoot;
class InGameHelpOverlay;

class PauseMenu : public StateMachineMenu, public QuitImpl {
public:
    PLINTH_REFLECTED_CLASS(PauseMenu);

    static constexpr const char* kEntityName = "PauseMenu";
    static constexpr const char* kLayoutName = "PauseScreen";
    static constexpr const char* kRootWindow = "PauseMenu";
    static constexpr const char* kPauseAction = "PAUSE_TO_MENU";
    static constexpr int32_t kInputLayerKind = 5;
    static constexpr float kFade_s = 0.2f;
    static constexpr float kRestartFade_s = 0.5f;
    static constexpr int32_t kSkippableCinematic = 2;
    static constexpr int32_t kRebindingCinematic = 10;
    static constexpr const char* kRestartQuestion = "Restart this game with the same settings?";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/InMatchMenus.ags#PauseScreenLayouts",
        .mStories = "harvo/media/gui/InMatchMenus.ags#PauseScreen_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
    };

    class GamePausedState final : public State {
    public:
        const char* getName() const override { return "PauseMenu"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The fade in of the menu's window; the input follows at once.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
    };

    PauseMenu();

    // The screens it may open, made where the level carries none.
    void loadResources() override;
    // The buttons, the selection box and the standing connections: the pause key, the match's
    // cinematics.
    void initialise() override;
    // A held input layer goes.
    void release() override;
    // While closed the standing connections stay live through the world's suspensions.
    void onInputSuspended() override;
    // Up and down move the focus past disabled buttons.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // The layout of that name of the entity, else (reported "Error getting layout %s\n") the one
    // shared empty layout, whose look-ups find nothing.
    Gui::Layout& findLayout(const char* name) const;

    // The end of a close, after the fade: the layer removed, the pause key live again, the entity
    // switched off and the menu-pause over.
    Plinth::PResult finishResume(float elapsed_s = 0.0f);
    // Resume, "PAUSE_EXIT": the fade out, then finishResume.
    void close();

    void onPausePressed(const Input::DeviceEvent* event);
    void onPauseReleased(const Input::DeviceEvent* event);
    void onHoldTick(float elapsed_s);
    void onButton(const ButtonEvent* event);
    void onHovered(const ButtonArrayHoveredEvent* event);
    void onResumeAction(const Input::DeviceEvent* event);
    void onRestartAnswered(bool yes);
    void onLineupReturnedToMatch(StateMachineMenu* caller);
    // The help a hold opened has closed back to the match: the pause ends.
    void onHelpClosed(InGameHelpOverlay* help);

    bool isClosed() const { return mClosed; }
    bool isPressPending() const { return mPendingUser != nullptr; }
    uint32_t getFocusedButton() const { return mFocused; }
    bool isButtonDisabled(uint32_t button) const { return mDisabled[button]; }
    Input::InputOwner* getPendingUser() const { return mPendingUser; }
    const EgoControl& getEgoControl() const { return mEgoControl; }

private:
    ExitGameQuestion mExitQuestion;
    void connectPauseKey();
    void freezeMatch();
    void resumeMatch();
    void connectMatch(float elapsed_s);
    void open();
    void focus(uint32_t button);
    void setDisabled(uint32_t button, bool disabled);
    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    void onPlayStarting(PlayStarting event);
    void onPitchStarted(PitchStarted event);
    void skipCinematic();
    void restart();

    GamePausedState mPaused;
    SelectionBox mSelectionBox;
    ButtonArray<pause::kButtonCount> mButtons;
    // The pausing player's ego, shown and editable while he holds a slot of the match.
    EgoControl mEgoControl;
    Event::ConnectionHandle mPressConnection;
    Event::ConnectionHandle mReleaseConnection;
    Event::ConnectionHandle mHoldConnection;
    Event::ConnectionHandle mMatchWatch;
    Event::ConnectionHandle mCloseConnection;
    // Live while the help a hold opened shows over the frozen match.
    Event::ConnectionHandle mHelpClosed;
    Event::ConnectionManager mMatchConnections;
    const GameStateRoot* mWatchedRoot = nullptr;
    Input::InputOwner* mPendingUser = nullptr;
    // The user who opened the menu, for whom its buttons act.
    Input::InputOwner* mOwner = nullptr;
    float mHeld_s = 0.0f;
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    bool mClosed = true;
    bool mFrozen = false;
    bool mCinematicRunning = false;
    bool mBetweenPitches = false;
    uint32_t mFocused = 0;
    pause::DisabledButtons mDisabled{};
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
