/*
 * Runs the menu that takes over when a match ends. It watches for the match's state root, copies
 * the records when the game-over cinematic starts, and opens on the result page. Pages then ask
 * for a step, and the step leads to another page or to the save. The save's completion picks what
 * is left to show before the fade to the front end. The list of controllers gathered at the start
 * serves both navigation and the buttons.
 */
#include "game/screens/postgame/PostGameMenu.h"

#include "application/ApplicationAccess.h"
#include "application/network/NetworkAccess.h"
#include "application/network/NetworkInterface.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/starpoints/PlayerStarpointSystem.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/FrontEndMusic.h"
#include "game/screens/shared/session/QuitImpl.h"
#include "game/screens/shared/session/SaveSimulationState.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPostGameMenuClass,
                        Plinth::PCompiledClassDescriptor<PostGameMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("PostGameMenu"));

namespace {

const MatchTeamRef& sideTeam(uint32_t side)
{
    const MatchSetup& setup = getMatchSetup();
    return side == kHomeTeam ? setup.mHomeTeam : setup.mAwayTeam;
}

} // namespace

// A page without its layout has nothing to fill; the state machine reports the layout missing.
Plinth::PResult PostGameMenu::PostGameMenuState::enter(StateMachineMenu& menu, float& time_s)
{
    // The page is filled before the base class enters it, so its content is in place by then.
    // mBound is set after fill, which lets fill tell the first visit from later ones.
    if (Gui::Layout* layout = layoutOf(menu, getLayoutName())) {
        fill(static_cast<PostGameMenu&>(menu), *layout);
        mBound = true;
    }
    return State::enter(menu, time_s);
}

PostGameMenu::PostGameMenu()
{
    // Pages reach the menu through mMenu, so a new page has to join this list before it can be
    // used.
    for (PostGameMenuState* state :
         std::initializer_list<PostGameMenuState*>{&mResult, &mScoreboard, &mBattingBoxScore, &mPitchingBoxScore,
                                                    &mThreeStars, &mPlayerSummary, &mStarpointSummary,
                                                    &mLevelUpSummary, &mLeaderboards, &mGlobalLeaders})
        state->mMenu = this;
    mCurrentState = &mResult;
}

// Both entities are created only if they do not exist yet. finish looks up the save state and
// leaveToFrontEnd the transition.
void PostGameMenu::loadResources()
{
    if (!findBlackScreenTransition())
        createEntity<BlackScreenTransition>();
    if (!Application::findLogicByEntityName<SaveSimulationState>(SaveSimulationState::kEntityName))
        createEntity<SaveSimulationState>();
}

void PostGameMenu::initialise()
{
    StateMachineMenu::initialise();
    if (Game::SimulationComponent* simulation = getOwner(); simulation && simulation->getTimers())
        mMatchWatch =
            simulation->getTimers()->subscribeAndConnect(0.0f, false, true, &PostGameMenu::connectMatch, this);
}

void PostGameMenu::release()
{
    // The connections and the timer call back into this menu, so they are cut before the base
    // class releases it.
    mMatchConnections.disconnectAll();
    mMatchWatch.reset();
    mSaveConnection.reset();
    mUserStateConnection.reset();
    mStatistics.clearStatisticsHolders();
    mConnections.disconnectAll();
    StateMachineMenu::release();
}

// The match's cinematics are heard from the moment its state root exists, the menu's entity on
// or off.
void PostGameMenu::connectMatch(float)
{
    GameStateRoot* root = getGameStateRoot();
    // The watch calls this repeatedly; only a change of root does any work.
    if (root == mWatchedRoot)
        return;
    mWatchedRoot = root;
    // The old match's connections go even when there is no new root, so the menu stops listening
    // between matches.
    mMatchConnections.disconnectAll();
    if (!root)
        return;
    Game::SimulationComponent& hub = root->getComponent();
    mMatchConnections.add(hub.subscribe(&PostGameMenu::onCinematicStarting, this));
    mMatchConnections.add(hub.subscribe(&PostGameMenu::onCinematicEnding, this));
}

void PostGameMenu::onCinematicStarting(CinematicStarting event)
{
    // Other cinematics start during a match too; only the game-over one opens the menu.
    if (event.kind != kGameOverCinematic || !mWatchedRoot)
        return;
    postgame::GameRecords records;
    const MatchSetup& setup = getMatchSetup();
    // The records are copied now, so the pages read the menu's own copy and not the live match.
    postgame::copyFromMatch(*mWatchedRoot, setup.mGameMode == GameMode::Season, setup.mScheduledInnings, records);
    startPostGame(std::move(records));
}

void PostGameMenu::onCinematicEnding(CinematicEnding event)
{
    // The kind is passed on unfiltered; the current page decides whether that cinematic concerns
    // it.
    if (PostGameMenuState* page = currentPage())
        page->cinematicEnded(event.kind);
}

PostGameMenu::PostGameMenuState* PostGameMenu::currentPage() const
{
    return static_cast<PostGameMenuState*>(getCurrentState());
}

void PostGameMenu::onInputAction(NavigationDirection direction, Input::InputOwner* user)
{
    if (PostGameMenuState* page = currentPage())
        page->navigate(direction, user);
}

postgame::HumanCount PostGameMenu::getHumans() const { return postgame::countHumans(getMatchSetup()); }

GameMode PostGameMenu::getGameMode() const { return getMatchSetup().mGameMode; }

// A filled slot whose user cannot be found is skipped, so this list can be shorter than the human
// count that decides the page order.
std::vector<Input::InputOwner*> PostGameMenu::sideControllers(uint32_t side) const
{
    std::vector<Input::InputOwner*> users;
    if (const MatchTeamRef& team = sideTeam(side))
        for (const UserSlot* slot : team->occupiedSlots())
            if (Input::InputOwner* user = findSlotUser(slot->mUser))
                users.push_back(user);
    return users;
}

void PostGameMenu::setStarPoints(const postgame::StarPointReport* report)
{
    // Null selects the empty report, so that onSaved can read the levels gained without a check.
    mStarPoints = report ? report : &mNoStarPoints;
}

void PostGameMenu::startPostGame(postgame::GameRecords records)
{
    mRecords = std::move(records);
    // The menu can serve more than one match; without this reset, finish would return at once
    // after the second.
    mFinishing = false;
    if (const auto* system =
            Application::findLogicByEntityName<PlayerStarpointSystem>(PlayerStarpointSystem::kEntityName)) {
        mSystemReport.setSystem(system);
        mSystemReport.setLevels(0, 1);
        setStarPoints(&mSystemReport);
    }
    mControllers.clear();
    mStatistics.clearStatisticsHolders();
    for (uint32_t side : {kHomeTeam, kAwayTeam})
        for (Input::InputOwner* user : sideControllers(side)) {
            mControllers.push_back(user);
            mStatistics.addStatisticsHolder(gatheredCounters(slotUserWord(user)), user);
        }
    // With no controllers a single null entry takes their place. The loop in bindForControllers
    // then still runs once, and navigation is opened to all users.
    if (mControllers.empty()) {
        mControllers.push_back(nullptr);
        bindNavigationForAllUsers(InputOwnerMode::Open);
    } else {
        for (Input::InputOwner* user : mControllers)
            bindNavigation(user, InputOwnerMode::Open);
    }
    // Set directly and before activation, so the menu does not come up on the page where the last
    // match left it.
    mCurrentState = &mResult;
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    mMusicTrack = postgame::musicTrack(getHumans(), side(kHomeTeam).mLine.mRunsTotal, side(kAwayTeam).mLine.mRunsTotal);
    requestFrontEndMusic(mMusicTrack, kMusicFade_s);
}

void PostGameMenu::bindForControllers(ButtonControl& button, const char* action)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    bool first = true;
    for (Input::InputOwner* user : mControllers) {
        // The first binding replaces the button's earlier ones; the others join it.
        if (first) {
            button.bindInputAction(*input, action, user);
            first = false;
            continue;
        }
        Event::ConnectionHandle binding;
        Game::InputBinding::connect(*input, binding, action, Input::kInputPressed, user, &ButtonControl::onInputAction,
                                    &button);
    }
}

void PostGameMenu::onStarTick(float) { playInterfaceSound(kStarTickSound); }

void PostGameMenu::goTo(postgame::Step step)
{
    mLastStep = step;
    switch (step) {
    case postgame::Step::PlayerSummary: setState(&mPlayerSummary); return;
    case postgame::Step::StarpointSummary: setState(&mStarpointSummary); return;
    case postgame::Step::LevelUpSummary: setState(&mLevelUpSummary); return;
    case postgame::Step::Leaderboards:
        // The listener is connected before the page is entered, so a change of account during
        // entry is noticed as well.
        if (Application::Network::NetworkInterface* network = Application::Network::getNetworkInterface())
            mUserStateConnection =
                network->getUserActorSource().connect(&PostGameMenu::platformUserStateChanged, this);
        setState(&mLeaderboards);
        return;
    case postgame::Step::Finish: finish(); return;
    }
}

void PostGameMenu::finish()
{
    // A second request to finish must not save the same match twice.
    if (mFinishing)
        return;
    mFinishing = true;
    suspendCurrentState();
    SaveSimulationState* state =
        Application::findLogicByEntityName<SaveSimulationState>(SaveSimulationState::kEntityName);
    Event::ImmediateSource<bool>* completed = state ? state->getCompletedSource() : nullptr;
    // Without a save state there is no completion to wait for, so the flow carries on as if the
    // save had ended.
    if (!completed) {
        onSaved(false);
        return;
    }
    // Connected before the save starts, because a completion raised within saveResults would
    // otherwise go unheard.
    mSaveConnection = completed->connect(&PostGameMenu::onSaved, this);
    FinishedMatch match = readFinishedMatch(seatedLocalUsers());
    match.mStaff = findLoadedSharedStaff();
    state->saveResults(match, GameEnd::Finished);
}

// The result is ignored: a failed save leads to the same pages as a successful one. In a season,
// one human with two levels gained sees the level-ups next, and with none the leaderboards.
void PostGameMenu::onSaved(bool)
{
    mSaveConnection.reset();
    const postgame::Step step = postgame::afterSave(getHumans(), getGameMode(), mStarPoints->levelsGained());
    // Finish is handled here and not through goTo, which would call finish again; mFinishing is
    // already set, so that call would return and the menu would never leave.
    if (step == postgame::Step::Finish) {
        mLastStep = step;
        leaveToFrontEnd();
        return;
    }
    goTo(step);
}

void PostGameMenu::leaveToFrontEnd()
{
    suspendCurrentState();
    // The target is stored before the fade begins, so it is in place when the front end loads.
    getMatchSetup().mFrontEndReturn = postgame::returnTarget(getGameMode());
    if (BlackScreenTransition* transition = findBlackScreenTransition())
        transition->fadeToLevel(QuitImpl::kFrontEndLevel, QuitImpl::kLoadingScreenLevel, kFrontEndFade_s);
}

} // namespace Vornak::dov
