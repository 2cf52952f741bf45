/*
 * Carries a match pause from the key press to the running match again. An accepted press marks the
 * match as menu-paused, remembers the user and freezes the world at once; releasing the key then
 * opens the menu, while holding it long enough hands the user over to the help. The menu route
 * ends in finishResume and the help route in onHelpClosed, and both thaw the match and clear the
 * mark. The pending user, the closed flag and the help connection together keep a second press out
 * while a pause is under way. Events from the match's state root meanwhile keep the flags that
 * decide what the line-up button may do.
 */
#include "game/screens/pause/PauseMenu.h"

#include <vector>

#include "application/Application.h"
#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputActionRouter.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/HumanSides.h"
#include "game/match/state/RoleOwners.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/help/OpenHelpOverlay.h"
#include "game/screens/lineup/OpenLineupMenu.h"
#include "game/screens/options/OpenOptionsMenu.h"
#include "game/screens/postgame/OpenPostGameMenu.h"
#include "game/screens/shared/MatchEntry.h"
#include "game/screens/shared/session/MatchParticipants.h"
#include "game/screens/shared/session/RestartRecord.h"
#include "game/screens/shared/session/SaveSimulationState.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPauseMenuClass,
                        Plinth::PCompiledClassDescriptor<PauseMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("PauseMenu"));

namespace {

// Kept outside the class so that isMenuPaused can answer without finding the menu. onPausePressed
// sets it; finishResume and onHelpClosed clear it.
bool gMenuPaused = false;

// The order must follow the button numbers in pause, because focus and setDisabled use such a
// number as the index of the window.
constexpr const char* kButtonWindows[pause::kButtonCount] = {
    "PauseMenu/FenceContainer/Button1", "PauseMenu/FenceContainer/Button2", "PauseMenu/FenceContainer/Button3",
    "PauseMenu/FenceContainer/Button4", "PauseMenu/FenceContainer/Button5", "PauseMenu/FenceContainer/Button6",
    "PauseMenu/FenceContainer/Button7"};
constexpr const char* kSelectionBoxWindow = "PauseMenu/FenceContainer/SelectionBox";
constexpr const char* kEgoControlWindow = "PauseMenu/FenceContainer/EgoControl";
// The screens that run on over the frozen match, besides the pause menu itself.
constexpr const char* kAwakeScreens[] = {
    BlackScreenTransition::kEntityName, LoadingTransition::kEntityName, ConfirmationDialog::kEntityName,
    SaveSimulationState::kEntityName,   "InGameHelpOverlay",            kOptionsMenuEntity,
    "CreditsScreen",                    "PreGameLineupMenu",            "ControllerDisconnectedOverlay"};

// The window's UI animation of that name, lasting `seconds`, from its start.
void startAnimation(Gui::Window* window, const char* name, float seconds)
{
    // A missing window or an unknown animation name is passed over, so callers need not check what
    // they look up.
    if (Gui::Animation* animation = window ? window->getAnimation(name) : nullptr) {
        animation->setDuration(seconds);
        animation->start();
    }
}

// An empty result means that only the computer plays. The press check and the line-up button both
// depend on this list.
std::vector<uint32_t> seatedUsers()
{
    std::vector<const UserSlot*> slots;
    collectFromTwoSlots(getMatchSetup(), slots);
    std::vector<uint32_t> users;
    for (const UserSlot* slot : slots)
        users.push_back(slot->mUser);
    return users;
}

bool isSeasonGame() { return getMatchSetup().mGameMode == GameMode::Season; }

} // namespace

bool isMenuPaused() { return gMenuPaused; }

Plinth::PResult PauseMenu::GamePausedState::enter(StateMachineMenu& menu, float& time_s)
{
    // The cast holds because this state is a member of PauseMenu and is set as the current state
    // by that class alone.
    Gui::Layout& layout = static_cast<PauseMenu&>(menu).findLayout(kLayoutName);
    layout.show();
    // initialise hides the root window separately from its layout, so showing the layout is not
    // enough: the window has to be shown too before its fade can be seen.
    if (Gui::Window* root = layout.getWindow(kRootWindow)) {
        root->show();
        startAnimation(root, "AlphaFade01", kFade_s);
    }
    time_s = 0.0f;
    return Plinth::PE_OK;
}

PauseMenu::PauseMenu() { mCurrentState = &mPaused; }

void createMatchMenus()
{
    ensureScreen<PauseMenu>();
    makePostGameMenu();
}

void PauseMenu::loadResources()
{
    ensureScreen<BlackScreenTransition>();
    ensureScreen<LoadingTransition>();
    ensureScreen<ConfirmationDialog>();
    ensureScreen<SaveSimulationState>();
    makeHelpOverlay();
    // Options and the line-up open their in-game forms from the pause.
    ensureOptionsMenu();
    // A line-up edit that closes straight back to the match ends this menu's pause.
    if (auto* returned = makeLineupMenu())
        mConnections.add(returned->connect(&PauseMenu::onLineupReturnedToMatch, this));
}

void PauseMenu::onLineupReturnedToMatch(StateMachineMenu* caller)
{
    // The signal carries the menu that opened the line-up. Without this comparison, a line-up
    // opened from elsewhere would end a pause it has nothing to do with.
    if (caller == this)
        finishResume();
}

Gui::Layout& PauseMenu::findLayout(const char* name) const
{
    if (Gui::Layout* layout = layoutOf(*this, name))
        return *layout;
    Plinth::PError::report(Plinth::PChannel::Error, "Error getting layout %s\n", name);
    static Gui::Layout empty;
    return empty;
}

void PauseMenu::initialise()
{
    StateMachineMenu::initialise();
    Gui::Layout& layout = findLayout(kLayoutName);
    if (Gui::Window* root = layout.getWindow(kRootWindow))
        root->hide();
    mSelectionBox.bind(layout.getWindow(kSelectionBoxWindow), layout.getWindow(kButtonWindows[0]));
    mButtons.initialise(layout, kButtonWindows, &PauseMenu::onButton, this, mConnections);
    mConnections.add(mButtons.mHovered.connect(&PauseMenu::onHovered, this));
    mEgoControl.setUp(layout, kEgoControlWindow, EgoLabelMode::Full, EgoLabelStyle::Disciplines, mConnections);
    // Up and down move the buttons' focus: stepping the ego with them too changed the pausing
    // player's ego with every move towards Quit.
    mEgoControl.setAxisAction(EgoControl::kSidewaysAxis);
    connectPauseKey();
    // The state root may appear later than this menu or be replaced, so a timer keeps calling
    // connectMatch, which does nothing while the root is unchanged.
    if (Game::SimulationComponent* simulation = getOwner(); simulation && simulation->getTimers())
        mMatchWatch = simulation->getTimers()->subscribeAndConnect(0.0f, false, true, &PauseMenu::connectMatch, this);
}

void PauseMenu::release()
{
    // Dropped before anything else, so that help closing later cannot call back into a menu that
    // is being released.
    mHelpClosed.reset();
    // The pause scope is registered under this object's address. It must be taken back here, or
    // the world would stay frozen on behalf of a menu that no longer exists.
    resumeMatch();
    mMatchConnections.disconnectAll();
    mMatchWatch.reset();
    mPressConnection.reset();
    mReleaseConnection.reset();
    mHoldConnection.reset();
    StateMachineMenu::release();
}

void PauseMenu::onInputSuspended()
{
    StateMachineMenu::onInputSuspended();
    // Runs after the base class has suspended the input. While the menu is closed the key has to
    // keep working, since it is the way to open it.
    if (mClosed)
        connectPauseKey();
}

// Straight on the router, not among the input component's bindings: the key must work while the
// menu's entity is switched off.
void PauseMenu::connectPauseKey()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    Input::InputActionRouter* router = input ? input->getRouter() : nullptr;
    // The check on the handle makes repeated calls harmless; initialise, onInputSuspended and
    // finishResume all come through here. No user is given, so presses from anyone arrive, and
    // onPausePressed does the choosing.
    if (router && !mPressConnection)
        router->connect(nullptr, kPauseAction, Input::kInputPressed, &PauseMenu::onPausePressed, this,
                        mPressConnection);
}

// The match's cinematics and plays are heard from the moment its state root exists.
void PauseMenu::connectMatch(float)
{
    GameStateRoot* root = getGameStateRoot();
    // This is called again and again, so an unchanged root ends it at once. A root that has become
    // null counts as a change: the old connections go, and the next root is picked up afresh.
    if (root == mWatchedRoot)
        return;
    mWatchedRoot = root;
    mMatchConnections.disconnectAll();
    // Both flags describe the match that has just been left, so they must not carry over to the
    // next root.
    mCinematicRunning = false;
    mBetweenPitches = false;
    if (!root)
        return;
    Game::SimulationComponent& hub = root->getComponent();
    mMatchConnections.add(hub.subscribe(&PauseMenu::onCinematicStarting, this));
    mMatchConnections.add(hub.subscribe(&PauseMenu::onCinematicEnding, this));
    mMatchConnections.add(hub.subscribe(&PauseMenu::onPlayStarting, this));
    mMatchConnections.add(hub.subscribe(&PauseMenu::onPitchStarted, this));
}

void PauseMenu::onPausePressed(const Input::DeviceEvent* event)
{
    Input::InputOwner* user = event ? event->mUser : nullptr;
    // Refuses a press while another is pending, while the menu is open or still fading out, and
    // while help opened by a hold is showing. An event without a user is refused too, as the rest
    // of the pause acts for that user.
    if (mPendingUser || !mClosed || mHelpClosed || !user)
        return;
    const std::vector<uint32_t> seated = seatedUsers();
    if (!pause::acceptsPress(userWordOf(user), seated))
        return;
    gMenuPaused = true;
    mPendingUser = user;
    mHeld_s = 0.0f;
    // Listens for the release of the pausing user alone, so another player letting go of the same
    // key does not open the menu.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this); input && input->getRouter())
        input->getRouter()->connect(user, kPauseAction, Input::kInputReleased, &PauseMenu::onPauseReleased, this,
                                    mReleaseConnection);
    if (Game::SimulationComponent* simulation = getOwner(); simulation && simulation->getTimers())
        mHoldConnection = simulation->getTimers()->subscribeAndConnect(0.0f, false, true, &PauseMenu::onHoldTick, this);
    // The match freezes on the press itself, before it is known whether the key will be tapped or
    // held.
    freezeMatch();
}

// The input layer and the frozen match come and go together: everything but the menu and the
// screens it opens stands still.
void PauseMenu::freezeMatch()
{
    // The layer is taken before the early return below, so it does not depend on the world being
    // there to freeze.
    holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind);
    Application::Application* application = Application::getApplication();
    // mFrozen keeps a second scope from being pushed under the same owner, as resumeMatch removes
    // it just once.
    if (!application || mFrozen)
        return;
    std::vector<const Plinth::PEntity*> awake{entityOf(*this)};
    // The list is gathered anew at each freeze, and a screen that has no entity at that moment is
    // left out.
    for (const char* name : kAwakeScreens) {
        if (const Plinth::PComponent* components = Application::findNamedActorComponents(name))
            awake.push_back(components->getEntity());
    }
    application->getPauseScopes().push(this, awake);
    application->getGameWorld().applyPauseScopes();
    // The match's effects hold where they are, as the match does.
    application->getVfxManager().setPaused(true);
    mFrozen = true;
}

void PauseMenu::resumeMatch()
{
    // The layer is given back even if the match was never frozen. After a hold, onHoldTick has
    // already released it, and this call then has just the thaw left to do.
    releaseInputLayer(mInputLayer);
    Application::Application* application = Application::getApplication();
    // Makes a second resume harmless, for example when release follows a pause that finishResume
    // has already ended.
    if (!application || !mFrozen)
        return;
    application->getPauseScopes().remove(this);
    application->getGameWorld().applyPauseScopes();
    application->getVfxManager().setPaused(false);
    mFrozen = false;
}

void PauseMenu::onHoldTick(float elapsed_s)
{
    if (!mPendingUser)
        return;
    mHeld_s += elapsed_s;
    // The limit itself is not enough: the held time must exceed it, so a key held for exactly
    // kHoldForHelp_s goes on waiting.
    if (mHeld_s <= pause::kHoldForHelp_s)
        return;
    // The timer stops whether or not there is a lesson to show. Without one the press stays
    // pending, so letting go of the key still opens the menu.
    mHoldConnection.reset();
    const pause::PlayRoles roles{pitcherController(), fielderController(), batterController(), runnerController()};
    const uint32_t story = pause::holdHelpStory(userWordOf(mPendingUser), roles);
    if (story == pause::kNoStory)
        return;
    // Copied before the pending user is cleared, because the help has to be opened for this user.
    Input::InputOwner* user = mPendingUser;
    // Without this, letting go of the key after the hold would still reach onPauseReleased.
    mReleaseConnection.reset();
    releaseInputLayer(mInputLayer);
    mPendingUser = nullptr;
    // The match stays frozen behind the help until the help closes back to it.
    if (Event::ImmediateSource<InGameHelpOverlay*>* closed = helpClosedToMatch())
        mHelpClosed = closed->connect(&PauseMenu::onHelpClosed, this);
    // If the help cannot be shown, it will never report closing. The pause is then ended by hand,
    // or the match would stay frozen.
    if (showHelpStory(story, user) != Plinth::PE_OK)
        onHelpClosed(nullptr);
}

void PauseMenu::onHelpClosed(InGameHelpOverlay*)
{
    // Besides ending the subscription, this lets the next press through, since onPausePressed
    // refuses while the handle is live.
    mHelpClosed.reset();
    resumeMatch();
    gMenuPaused = false;
}

void PauseMenu::onPauseReleased(const Input::DeviceEvent*)
{
    // A hold that opened the help has already cleared the pending user, so a late release does
    // nothing.
    if (mPendingUser)
        open();
}

void PauseMenu::open()
{
    // The pending user becomes the owner of the menu. Taking a copy first allows the pending state
    // to be cleared before anything is switched on.
    Input::InputOwner* user = mPendingUser;
    mHoldConnection.reset();
    mReleaseConnection.reset();
    mPendingUser = nullptr;
    mOwner = user;
    // From here on onButton accepts buttons, and onPausePressed refuses further presses until
    // finishResume sets the flag again.
    mClosed = false;
    mCurrentState = &mPaused;
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    focus(pause::Resume);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        bindNavigation(user, InputOwnerMode::Claimed);
        Event::ConnectionHandle binding;
        Game::InputBinding::connect(*input, binding, "NAVPROC", Input::kInputPressed, user,
                                    &ButtonArray<pause::kButtonCount>::onInputAction, &mButtons);
        Game::InputBinding::connect(*input, binding, "PAUSE_EXIT", Input::kInputPressed, user,
                                    &PauseMenu::onResumeAction, this);
    }
    // The disabled buttons are worked out once for each opening. The match stands still behind the
    // menu, so the flags used here are those of the moment of the pause.
    const bool anyoneSeated = !seatedUsers().empty();
    setDisabled(pause::Lineup, !pause::isLineupEnabled(anyoneSeated, mBetweenPitches, mCinematicRunning));
    setDisabled(pause::Restart, isSeasonGame());
    // The pausing player's own slot, or none (hidden) for a player who holds none.
    UserSlot* slot = findMatchSlot(userWordOf(user));
    mEgoControl.setInput(componentOf<Game::InputComponent>(*this), getOwner(), EgoControl::kEditable);
    mEgoControl.setSlot(slot);
    if (mEgoControl.mLabelWindow)
        mEgoControl.mLabelWindow->setVisibility(slot != nullptr);
}

void PauseMenu::setDisabled(uint32_t button, bool disabled)
{
    // The flag is what the focus steps and onButton go by; the window property below just changes
    // the button's look. Both are set together so they cannot disagree.
    mDisabled[button] = disabled;
    if (Gui::Window* window = mButtons.mWindows[button])
        window->setProperty("Disabled", disabled ? "True" : "False");
}

void PauseMenu::focus(uint32_t button)
{
    mFocused = button;
    // "NAVPROC" goes to the button array and not to this class, so the array's index has to move
    // along with mFocused for the press to hit the highlighted button.
    mButtons.mHoveredIndex = button;
    if (Gui::Window* window = mButtons.mWindows[button])
        mSelectionBox.moveTo(*window);
}

void PauseMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    if (direction == NavigationDirection::Up)
        focus(pause::stepFocus(mFocused, -1, mDisabled));
    else if (direction == NavigationDirection::Down)
        focus(pause::stepFocus(mFocused, 1, mDisabled));
}

void PauseMenu::onHovered(const ButtonArrayHoveredEvent* event)
{
    // The index is checked because focus uses it directly on the window array. A hover may land on
    // a disabled button, which onButton then refuses.
    if (event && event->mHovered && event->mIndex < pause::kButtonCount)
        focus(event->mIndex);
}

void PauseMenu::onResumeAction(const Input::DeviceEvent*) { close(); }

void PauseMenu::close()
{
    // A live close connection means that the fade is already running, so a second resume neither
    // restarts it nor schedules another finish.
    if (mClosed || mCloseConnection)
        return;
    startAnimation(findLayout(kLayoutName).getWindow(kRootWindow), "AlphaFade10", kFade_s);
    // The match stays frozen during the fade; it is finishResume, called once after kFade_s, that
    // lets it go.
    if (Game::SimulationComponent* simulation = getOwner())
        mCloseConnection = simulation->connectOnce(kFade_s, &PauseMenu::finishResume, this, false);
    suspendCurrentState();
}

Plinth::PResult PauseMenu::finishResume(float)
{
    // Cleared so that the next close gets past its guard. The line-up's return calls this method
    // directly, without a fade, and then there may be nothing to clear.
    mCloseConnection.reset();
    resumeMatch();
    // Set before the entity is switched off, so that an input suspension caused by that already
    // counts the menu as closed and keeps the pause key connected.
    mClosed = true;
    mOwner = nullptr;
    connectPauseKey();
    Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this);
    // The result is held back until the menu-paused mark is cleared, so the mark goes even when
    // the entity cannot be switched off.
    const Plinth::PResult result = activateable ? activateable->deactivate() : Plinth::PE_NOT_FOUND;
    gMenuPaused = false;
    return result;
}

void PauseMenu::onButton(const ButtonEvent* event)
{
    // A null event is given the count as its index, one past the last button, and so fails the
    // range check below. That check must come before mDisabled is read.
    const uint32_t button = event ? event->mIndex : pause::kButtonCount;
    // An event that names no user is taken as coming from the player who opened the menu.
    Input::InputOwner* user = event && event->mUser ? event->mUser : mOwner;
    if (button >= pause::kButtonCount || mDisabled[button] || mClosed)
        return;
    switch (button) {
    case pause::Resume:
        close();
        return;
    case pause::Lineup:
        // During a skippable cinematic this button skips it; otherwise it opens the substitution
        // form.
        if (mCinematicRunning)
            skipCinematic();
        else
            openInGameSubstitution(this, user);
        return;
    case pause::Options:
        openOptionsMenu(this, user, false);
        return;
    case pause::Help:
        openHelpOverlay(this, user, 0, false);
        return;
    case pause::Restart:
        showNamedDialog<ConfirmationDialog>(kRestartQuestion, &PauseMenu::onRestartAnswered, this, user,
                                            entityOf(*this));
        return;
    case pause::Quit:
        confirmQuit(entityOf(*this), user);
        return;
    case pause::ExitToWindows:
        mExitQuestion.ask(user, entityOf(*this));
        return;
    default:
        return;
    }
}

void PauseMenu::skipCinematic()
{
    // The skip is posted to the root for the match to act on, and the menu then closes as on
    // resume. It closes even if there is no root to post to.
    if (GameStateRoot* root = getGameStateRoot())
        root->post(CinematicSkipped());
    close();
}

void PauseMenu::onRestartAnswered(bool yes)
{
    // Asked again at the answer, so a season game is not restarted even if the question was
    // somehow reached past the disabled button.
    if (yes && !isSeasonGame())
        restart();
}

// The same stadium again behind the game-entry loading screen; the match set-up stays as it is,
// and the next match takes back the line-ups the sides began this one with.
void PauseMenu::restart()
{
    Plinth::PString level;
    // Leaving before the state is suspended keeps the menu open and usable when the stadium has no
    // level path.
    if (stadiumLevelPath(int32_t(getMatchSetup().mStadiumNumber), level) != Plinth::PE_OK)
        return;
    suspendCurrentState();
    if (BlackScreenTransition* transition = findBlackScreenTransition()) {
        // The request is recorded only once a transition has been found, so no restart is left
        // waiting for a fade that never starts. It is made before the fade that leads to the new
        // level.
        getRestartRecord().requestRestart();
        transition->fadeToLevel(level.getText(), kLoadingScreenLevel, kRestartFade_s);
    }
}

void PauseMenu::onCinematicStarting(CinematicStarting event)
{
    // Only the skippable kind is tracked; the other kind handled here makes the router rebind its
    // actions and leaves the flag alone.
    if (event.kind == kSkippableCinematic)
        mCinematicRunning = true;
    else if (event.kind == kRebindingCinematic)
        if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this); input && input->getRouter())
            input->getRouter()->rebindAll();
}

void PauseMenu::onCinematicEnding(CinematicEnding event)
{
    // The kind is compared here as well, so the end of another cinematic does not clear the flag
    // while a skippable one is still running.
    if (event.kind == kSkippableCinematic)
        mCinematicRunning = false;
}

// Opens the stretch between pitches that onPitchStarted closes. open passes the flag on when it
// decides whether the line-up button is enabled.
void PauseMenu::onPlayStarting(PlayStarting) { mBetweenPitches = true; }

void PauseMenu::onPitchStarted(PitchStarted) { mBetweenPitches = false; }

} // namespace Vornak::dov
