/*
 * Drives a two-button menu in which the highlighted button decides both what Start opens and which
 * board the score window shows. Hovering, navigating or stepping the variant all end in
 * updateHighScoreWindow(), which sets the title at once and leaves the scores to a delayed fetch.
 * The variant itself lives in the shared LeaderboardSelection, so the leaderboards overlay works
 * on the same value. Input and presses hang on the state's connections, while the mode buttons and
 * the idle timer hang on the menu's own, which release() cuts.
 */
#include "game/screens/frontend/MainMenu.h"

#include "application/ApplicationAccess.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/stats/TrophyUnlocker.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/screens/exhibition/OpenExhibitionMenu.h"
#include "game/screens/frontend/ButtonHover.h"
#include "game/screens/frontend/LeaderboardSelection.h"
#include "game/screens/frontend/WindowOrPlaceholder.h"
#include "game/screens/help/OpenHelpOverlay.h"
#include "game/screens/leaderboards/LeaderboardsOverlay.h"
#include "game/screens/leaderboards/OpenLeaderboardsOverlay.h"
#include "game/screens/season/setup/OpenSeasonSetup.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/FrontEndMusic.h"
#include "game/screens/shared/session/ControllerDisconnectedOverlay.h"
#include "game/screens/shared/session/JoinCoopGameDialog.h"
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sMainMenuClass,
                        Plinth::PCompiledClassDescriptor<MainMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("MainMenu"));

namespace {

// A prompt of the lower bar or the high-score window: its window, glyph, the input action that
// presses it (every user's) and what it does.
struct PromptRow {
    // Members are named by pointer so that one table can serve two passes in initialise(), one
    // over the layout and one over the input component.
    ButtonControl MainMenu::*mButton;
    const char* mWindow;
    ControllerButton mKind;
    const char* mAction;
    void (MainMenu::*mHandler)(const ButtonEvent*);
};


// An animation of the window timed to last that long, started; nothing when it is not defined.
void playFor(Gui::Window& window, const char* animation, float seconds)
{
    if (Gui::Animation* played = window.getAnimation(animation)) {
        played->setDuration(seconds);
        played->start();
    }
}

template <class Overlay>
void createUnlessPresent()
{
    // The lookup goes by entity name, so loading the menu again reuses an overlay made earlier
    // instead of adding a second one.
    if (!Application::findLogicOfEntityName(Overlay::kEntityName))
        createEntity<Overlay>();
}

// The front end's unlocker, which the season's playoffs find by its name.
constexpr ScreenEntityRow kTrophyUnlockerRow{.mEntityName = TrophyUnlocker::kEntityName};

void createTrophyUnlocker()
{
    // Same check as for the overlays, but this one is built from a row and a class descriptor,
    // with the object constructed in the storage the builder hands over.
    if (!Application::findLogicOfEntityName(TrophyUnlocker::kEntityName))
        buildScreenEntity(kTrophyUnlockerRow, Plinth::getClassDescriptorFor<TrophyUnlocker>(),
                          [](void* place) -> Game::SimulationLogic* { return new (place) TrophyUnlocker(); });
}

} // namespace

Plinth::PResult MainMenu::GameModeState::enter(StateMachineMenu& menu, float& time_s)
{
    // A failed base entry returns before the music is requested or a label touched.
    if (const Plinth::PResult result = State::enter(menu, time_s))
        return result;
    auto& mainMenu = static_cast<MainMenu&>(menu);
    requestFrontEndMusic(kMusicTrack, kMusicFade_s);
    if (mainMenu.mFilterLabel)
        mainMenu.mFilterLabel->setText(kFilterText);
    if (mainMenu.mSignIn.mWindow)
        mainMenu.mSignIn.mWindow->hide();
    // With no local user there is nobody to fetch for, so the score window is left as it is until
    // a hover or a press names one.
    const Input::InputOwnerList::Users users = getActiveLocalUsers();
    if (users.getCount() > 0)
        mainMenu.updateHighScoreWindow(users[0]);
    return Plinth::PE_OK;
}

Plinth::PResult MainMenu::GameModeState::finishClose(StateMachineMenu& menu)
{
    MenuArrow& arrow = static_cast<MainMenu&>(menu).mModeArrow;
    if (arrow.mWindow)
        arrow.fadeOut();
    return State::finishClose(menu);
}

Plinth::PResult MainMenu::GameModeState::resumeConnections(StateMachineMenu& menu)
{
    const Plinth::PResult result = State::resumeConnections(menu);
    auto& mainMenu = static_cast<MainMenu&>(menu);
    // Comes after the base call because onModeHovered() is among the state's connections; raised
    // earlier, the hover could miss it.
    hoverButton(mainMenu.mModes.mWindows[mainMenu.mModes.mHoveredIndex]);
    return result;
}

MainMenu::MainMenu() { mCurrentState = &mGameModeState; }

void MainMenu::loadResources()
{
    createUnlessPresent<ControllerDisconnectedOverlay>();
    createUnlessPresent<LeaderboardsOverlay>();
    createUnlessPresent<SeasonModeEgoAdjustOverlay>();
    createUnlessPresent<JoinCoopGameDialog>();
    makeHelpOverlay();
    createUnlessPresent<SteamKeyboardEntryDialog>();
    createTrophyUnlocker();
}

void MainMenu::initialise()
{
    StateMachineMenu::initialise();
    const PromptRow prompts[] = {
        {&MainMenu::mStart, kStartWindow, ControllerButton::A, "NAVPROC", &MainMenu::onStartPressed},
        {&MainMenu::mLeaderboards, kLeaderboardsWindow, ControllerButton::X, "NAVALTERNATE1",
         &MainMenu::onLeaderboardsPressed},
        {&MainMenu::mBack, kBackWindow, ControllerButton::B, "NAVBACK", &MainMenu::onBackPressed},
        {&MainMenu::mSignIn, kSignInWindow, ControllerButton::Y, "NAVALTERNATE2", &MainMenu::onSignInPressed},
        {&MainMenu::mPreviousVariant, kPreviousVariantWindow, ControllerButton::ShoulderLeft, "NAV_LEADERBOARD_PREV",
         &MainMenu::onPreviousVariant},
        {&MainMenu::mNextVariant, kNextVariantWindow, ControllerButton::ShoulderRight, "NAV_LEADERBOARD_NEXT",
         &MainMenu::onNextVariant},
    };
    // These are live only while the state is in. What goes into mConnections instead stays
    // connected until release().
    Event::ConnectionManager& stateConnections = mGameModeState.mStateConnections;
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName)) {
        mModes.initialise(*layout, kModeWindows, &MainMenu::onModePressed, this, mConnections);
        // The arrow starts beside the first mode and becomes the array's highlight only if its
        // set-up succeeds; otherwise the modes work without it.
        if (mModeArrow.setUp(layout->findWindow(kArrowWindow), mModes.mWindows[0]) == Plinth::PE_OK)
            mModes.mHighlight = &mModeArrow;
        for (const PromptRow& row : prompts)
            (this->*row.mButton).initialise(*layout, row.mWindow, row.mKind, true, stateConnections, row.mHandler, this);
        mTitleLabel = layout->findWindow(kTitleLabelWindow);
        mFilterLabel = layout->findWindow(kFilterLabelWindow);
        mHighScores.init(kHighScoreRows, *layout, kScoreGridWindow, kScoreMessageWindow,
                         LeaderboardControl::kFollowUpFriends, kTitleLabelWindow, kFilterLabelWindow);
        if (const Gui::Window* grid = layout->findWindow(kScoreGridWindow))
            stateConnections.add(Gui::subscribeEvent(*grid, "MouseClick", &MainMenu::onHighScoreGridClicked, this));
    }
    // Kept apart from the layout pass so that the prompts still get their input actions when the
    // layout is missing, and their windows when the input component is.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        for (const PromptRow& row : prompts)
            (this->*row.mButton).bindInputAction(*input, row.mAction, nullptr);
    }
    stateConnections.add(mModes.mHovered.connect(&MainMenu::onModeHovered, this));
    if (Game::SimulationComponent* owner = getOwner())
        mConnections.add(owner->connectRepeating(kIdlePeriod_s, &MainMenu::onIdleTimer, this, false));
}

void MainMenu::release()
{
    // The callbacks are cut before the base class releases its part, so none of them runs on a
    // half-released menu.
    mConnections.disconnectAll();
    mHighScores.disconnect();
    StateMachineMenu::release();
}

Plinth::PResult MainMenu::prepare() { return prepareFrontEndScreen(*this); }

void MainMenu::onInputAction(NavigationDirection direction, Input::InputOwner* user)
{
    if (direction != NavigationDirection::Up && direction != NavigationDirection::Down)
        return;
    // Two modes: either direction reaches the other one.
    hoverButton(mModes.mWindows[(mModes.mHoveredIndex + 1) % kModeCount]);
    // The hover just raised may have refreshed the window for the event's own user; this later
    // call makes the one who moved the highlight the user whose scores are fetched.
    updateHighScoreWindow(user);
}

void MainMenu::onIdleTimer(float) { playIdleAnimation(); }

void MainMenu::playIdleAnimation()
{
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    // The lookup yields a reference even when the window is missing, so the calls below need no
    // null checks. The fade and the swipe run together on the container while the figure inside
    // plays its own animation.
    Gui::Window& runner = findWindowOrPlaceholder(layout, kRunnerWindow);
    playFor(runner, "AlphaFadeIn", 0.1f);
    playFor(runner, "SwipeFromLeft", 7.0f);
    playFor(findWindowOrPlaceholder(layout, kRunnerFigureWindow), "RedRunLoop", 0.5f);
}

void MainMenu::onModePressed(const ButtonEvent* event)
{
    // The pressed button's index is the mode, whatever is highlighted; a null event counts as the
    // first mode, pressed by the click user.
    openModeScreen(Mode(event ? event->mIndex : 0), event ? event->mUser : getClickUser());
}

void MainMenu::onStartPressed(const ButtonEvent* event)
{
    // Start has no mode of its own, so it takes the highlighted one.
    openModeScreen(getSelectedMode(), event ? event->mUser : getClickUser());
}

void MainMenu::openModeScreen(Mode mode, Input::InputOwner* user)
{
    if (mode == Mode::Exhibition)
        openExhibitionMenu(this);
    else
        openSeasonSetup(this, user);
}

void MainMenu::onLeaderboardsPressed(const ButtonEvent* event)
{
    const bool exhibition = getSelectedMode() == Mode::Exhibition;
    LeaderboardSelection& selection = getLeaderboardSelection();
    // The overlay gets the address of the selection's own field, not a copy. The selection is a
    // function-local static, so the pointer stays valid after this call.
    openLeaderboardsOverlay(this, exhibition, event ? event->mUser : getClickUser(),
                            exhibition ? &selection.mExhibitionInnings : &selection.mSeasonLength);
}

void MainMenu::onHighScoreGridClicked(const CEGUI::EventArgs* args)
{
    // The variant buttons' windows are named beneath the grid's, so a click that one of them has
    // already handled must not open the leaderboards as well.
    if (args && args->handled)
        return;
    onLeaderboardsPressed(nullptr);
}

void MainMenu::onBackPressed(const ButtonEvent*) { openTitleMenu(this); }

void MainMenu::onPreviousVariant(const ButtonEvent* event) { stepVariant(event, -1); }

void MainMenu::onNextVariant(const ButtonEvent* event) { stepVariant(event, 1); }

void MainMenu::stepVariant(const ButtonEvent* event, int32_t direction)
{
    playInterfaceSound(kVariantSound);
    // The step comes before the refresh, which reads the title from the selection.
    getLeaderboardSelection().step(getSelectedMode() == Mode::Exhibition, direction);
    updateHighScoreWindow(event ? event->mUser : getClickUser());
}

void MainMenu::onModeHovered(const ButtonArrayHoveredEvent* event)
{
    // The array also reports a button losing its hover; only the one gaining it changes the board.
    if (event && event->mHovered)
        updateHighScoreWindow(event->mUser);
}

void MainMenu::updateHighScoreWindow(Input::InputOwner* user)
{
    if (!user)
        return;
    // Kept for the delayed fetch, whose callback receives nothing but the elapsed time.
    mHighScoreUser = user;
    if (mTitleLabel)
        mTitleLabel->setText(getLeaderboardSelection().title(getSelectedMode() == Mode::Exhibition).c_str());
    mHighScores.showStatus(platformUserIndex(user));
    if (Game::SimulationComponent* owner = getOwner()) {
        // Replacing the pending request folds quick changes into one fetch: steps at 0, 0.2 and
        // 0.4 s lead to a single request at 0.9 s, while the title follows each step.
        owner->disconnectTick(&MainMenu::requestGameModeBoard, this);
        owner->connectOnce(kHighScoreDelay_s, &MainMenu::requestGameModeBoard, this, false);
    }
}

void MainMenu::requestGameModeBoard(float)
{
    // Mode and variant are read when the timer fires, not when it was set, so the board fetched is
    // the one selected by then. The user cannot be null, as updateHighScoreWindow() stores it
    // before it schedules this.
    const std::string board = getLeaderboardSelection().boardName(getSelectedMode() == Mode::Exhibition);
    mHighScores.fetchFriends(platformUserIndex(mHighScoreUser), board.c_str(), true);
}

} // namespace Vornak::dov
