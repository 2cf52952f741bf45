// The season hub's construction, set-up, season steps, input forwarding, save and openers.
#include "game/screens/season/progress/SeasonProgressMenu.h"

#include <utility>

#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/stats/TrophyUnlocker.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/lineup/OpenLineupMenu.h"
#include "game/screens/season/progress/SeasonPlayoffSeriesControl.h"
#include "game/screens/season/progress/StandingsLists.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/records/SeasonProgressLogic.h"

namespace Vornak::dov {

// Runs the season hub as a state machine whose pages follow from the progress of the season that
// was read. setUpForSeason() opens the season and hands back a condition tied to the season
// logic's entity, and activate() then picks the first page from the result. A later step that
// needs database work leaves a marker in mPendingStep, which onFrame() acts on once that entity
// has no pending work. Page keys, navigation, save results and schedule filling are forwarded to
// the current state. The two free functions at the end look the screen up, set it up and open it.
PLINTH_CLASS_DESCRIPTOR(sSeasonProgressMenuClass,
                        Plinth::PCompiledClassDescriptor<SeasonProgressMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SeasonProgressMenu"));

namespace {

constexpr const char* kScheduleList = "SeasonProgressMenu/Content/Schedule";
// Indexed from zero while divisions count from one: entry 0 shows division 1, as refillStandings()
// passes division + 1.
constexpr const char* kStandingsLists[2] = {"SeasonProgressMenu/Content/Division1Standings",
                                            "SeasonProgressMenu/Content/Division2Standings"};
constexpr const char* kTeamLogo = "SeasonProgressMenu/Background/BGTOPBAR/TeamLogo";
// Each pair names a layout and the experience bar's window within it, so setUpForSeason() can
// treat both pages in one loop.
constexpr std::pair<const char*, const char*> kExperienceBars[] = {
    {SeasonProgressMenu::kRegularSeasonLayout, "SeasonProgressMenu/Background/BGTOPBAR/PlayerXPControl"},
    {SeasonProgressMenu::kBracketLayout, "SeasonPlayoffsBrackets/Content/BGTOPBAR/PlayerXPControl"}};

// The list's arrows are its children "ArrowUp" and "ArrowDown".
void setUpList(GridControl& grid, Gui::Layout& layout, const char* list, Event::ConnectionManager& connections)
{
    const std::string up = std::string(list) + "/ArrowUp";
    const std::string down = std::string(list) + "/ArrowDown";
    grid.initialise(layout, list, up.c_str(), down.c_str(), connections);
}

} // namespace

// Gives the listed states their way back to the menu. They are members of it, so the pointer stays
// valid for as long as they exist. A state added to the class needs an entry here too, or this
// constructor leaves its mMenu unset.
SeasonProgressMenu::SeasonProgressMenu()
{
    for (SeasonProgressMenuState* state : std::initializer_list<SeasonProgressMenuState*>{
             &mRegularSeasonSim, &mRegularSeasonProgress, &mPlayoffSimGames, &mPlayoffProgress, &mPlayoffStart})
        state->mMenu = this;
}

// The regular season page and the playoff pages are bound independently, so a missing layout only
// leaves its own windows unbound. The playoff windows need both the bracket and the start layout
// and are skipped if either is absent.
void SeasonProgressMenu::initialise()
{
    StateMachineMenu::initialise();
    if (Gui::Layout* regular = layoutOf(*this, kRegularSeasonLayout)) {
        setUpList(mSchedule, *regular, kScheduleList, mConnections);
        for (uint32_t division = 0; division < 2; ++division)
            setUpList(mStandings[division], *regular, kStandingsLists[division], mConnections);
        mTeamLogo = regular->getWindow(kTeamLogo);
        mRegularSeasonSim.bindWindows(*this, *regular);
    }
    Gui::Layout* bracket = layoutOf(*this, kBracketLayout);
    Gui::Layout* start = layoutOf(*this, kPlayoffStartLayout);
    if (bracket && start)
        bindPlayoffWindows(*bracket, *start);
    // The connection goes into mConnections, so onFrame() runs until release() disconnects it.
    if (Game::SimulationComponent* simulation = getOwner())
        mConnections.add(simulation->connectRepeating(0.0f, &SeasonProgressMenu::onFrame, this, false));
}

// Drops the callbacks before the data they use, and the base class goes last. Clearing mHolder
// also makes refreshStaffNotifications() return early and seasonUser() yield null until the next
// set-up.
void SeasonProgressMenu::release()
{
    mScheduleFill.reset();
    mSaveConnection.reset();
    mConnections.disconnectAll();
    mHolder = nullptr;
    mScores.reset();
    StateMachineMenu::release();
}

void SeasonProgressMenu::postUpdate()
{
    // onFrame() makes the same call. Whichever comes first clears the flag, so one request starts
    // one save.
    startRequestedSave();
    StateMachineMenu::postUpdate();
}

void SeasonProgressMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    if (SeasonProgressMenuState* state = currentSeasonState())
        state->onNavigate(*this, direction);
}

void SeasonProgressMenu::refreshStaffNotifications(ButtonControl& button)
{
    if (!mHolder)
        return;
    // Fetched before the database is looked for, so the shared menu record may be replaced even
    // when there is nothing to watch.
    const CustomizeTeamInfoRef team = seasonTeamRecord();
    const XPDbInteraction* experience = findExperience();
    if (Game::DbComponent* database = experience ? componentOf<Game::DbComponent>(*experience) : nullptr)
        mStaffNotifications.watch(team, *database, &button);
}

// Reuses the shared record only when both the team and the season match. With the same team but
// season 4 in place of season 3, a new record is made with the holder on both sides, and it
// replaces the shared one for other menus as well.
CustomizeTeamInfoRef SeasonProgressMenu::seasonTeamRecord()
{
    const CustomizeTeamInfoRef& shared = getSharedMenuData();
    if (shared && shared->mSeasonSide.get() == mHolder.get() && shared->mSeasonID == mSeasonID)
        return shared;
    CustomizeTeamInfoRef record(new CustomizeTeamInfo(mHolder, mHolder));
    record->mSeasonID = mSeasonID;
    setSharedMenuData(record);
    return record;
}

// Checks everything it depends on before changing more than mSeason, so on failure the condition
// is untouched and no season is opened. On success the condition points at a member of this menu
// and must not be used after the menu is gone. Whether the season could be read is only looked at
// in activate().
Plinth::PResult SeasonProgressMenu::setUpForSeason(int32_t seasonID, ActivationCondition*& condition,
                                                   const MatchTeamRef& holder, AccountScoreDisplay* scores)
{
    mSeason = Application::findLogicByEntityName<SeasonProgressLogic>(kLogicEntityName);
    // The owner is both the dependency of the condition below and the entity whose pending work
    // onFrame() polls, so a logic without one is refused here.
    if (!mSeason || !mSeason->getOwner())
        return reportMissingScreen(kLogicEntityName);
    if (!holder)
        return Plinth::PE_NULL_POINTER;
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (!save)
        return Plinth::PE_NOT_INITIALISED;
    mHolder = holder;
    mPlayers.setAssignment(holder.get());
    // The account's level, which every local user shares; hidden without experience to show.
    for (const auto& [layoutName, bar] : kExperienceBars)
        if (Gui::Layout* layout = layoutOf(*this, layoutName))
            showExperienceBar(layout->getWindow(bar), nullptr);
    // The aliasing constructor with an empty owner gives a pointer that never deletes its target,
    // so the caller keeps ownership of scores and must keep it alive while the menu holds it. When
    // scores is null, a display already held is kept, and one is created only if there is none.
    if (scores)
        mScores = std::shared_ptr<AccountScoreDisplay>(std::shared_ptr<AccountScoreDisplay>(), scores);
    else if (!mScores)
        mScores = std::make_shared<AccountScoreDisplay>();
    mSeasonID = seasonID;
    mSeason->setSave(*save);
    mSeason->openSeason(seasonID, holder);
    // onFrame() deliberately passes over Load, so the first page is not chosen until activate()
    // runs.
    mPendingStep = PendingStep::Load;
    mCondition.mDependency = mSeason->getOwner();
    condition = &mCondition;
    // Has to follow the assignment of mHolder, because the owner of the bindings is read from the
    // holder's first slot.
    bindInputs();
    return Plinth::PE_OK;
}

// Chooses a page only after a set-up. On an activation without a pending Load, mCurrentState stays
// as it was, so the menu comes back on the page it was left on.
void SeasonProgressMenu::activate()
{
    bool seedPlayoffs = false;
    if (mPendingStep == PendingStep::Load) {
        mPendingStep = PendingStep::None;
        // A season read only in part shows what was read on the hub page, and takes no step.
        if (const Plinth::PResult loaded = loadResult()) {
            Plinth::PError::report(Plinth::PChannel::Error, "The season %d could not be read: error %d\n", mSeasonID,
                                   int(loaded));
            mCurrentState = &mRegularSeasonProgress;
        } else {
            // A season saved after its last regular game has no bracket yet: the hub page shows
            // while the playoffs are seeded, and their start once the seeding is answered.
            const SeasonStep step = mSeason->getProgress().stepAfterLoad();
            seedPlayoffs = step == SeasonStep::PlayoffStart;
            mCurrentState = seedPlayoffs ? &mRegularSeasonProgress : stateForStep(step);
        }
    }
    StateMachineMenu::activate();
    // Runs after the base class has activated the hub page. For a season whose next step is
    // PlayoffStart, goToNextStep() finds no regular step, asks for the playoffs' step and marks it
    // pending; onFrame() then switches the page when the work is done.
    if (seedPlayoffs)
        goToNextStep();
}

// Never returns null: PlayoffProgress, None and any value not listed lead to the bracket page.
// With no default case, compilers can warn when a new step is not handled.
StateMachineMenu::State* SeasonProgressMenu::stateForStep(SeasonStep step)
{
    switch (step) {
    case SeasonStep::RegularSeasonProgress:
        return &mRegularSeasonProgress;
    case SeasonStep::RegularSeasonSim:
        return &mRegularSeasonSim;
    case SeasonStep::PlayoffStart:
        return &mPlayoffStart;
    case SeasonStep::PlayoffSimGames:
        return &mPlayoffSimGames;
    case SeasonStep::PlayoffProgress:
    case SeasonStep::None:
        break;
    }
    return &mPlayoffProgress;
}

// A menu without a season counts as not loaded, so a PE_OK from here also proves that mSeason is
// set. goToNextStep() relies on that.
Plinth::PResult SeasonProgressMenu::loadResult() const
{
    return mSeason ? mSeason->getProgress().getLoadResult() : Plinth::PE_NOT_INITIALISED;
}

// A regular season step changes the page at once. A playoff step is only recorded here, and
// onFrame() changes the page later.
void SeasonProgressMenu::goToNextStep()
{
    // Nothing is written over a season that could not be read.
    if (loadResult() != Plinth::PE_OK)
        return;
    const SeasonStep regular = mSeason->getProgress().nextRegularSeasonStep();
    if (regular != SeasonStep::None) {
        setState(stateForStep(regular));
        return;
    }
    // The playoffs' writes and the bracket's new read are answered before the page shows them.
    const PlayoffStepDecision decision = mSeason->nextPlayoffStep(simulationRandom());
    // A failure is reported but does not end the method: the step carried by the decision is still
    // taken below.
    if (decision.mResult != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "The playoffs could not go on: error %d\n",
                               int(decision.mResult));
    // The season titles are read before the first playoff game is played.
    if (decision.mPlayoffsStarting) {
        if (auto* trophies = Application::findLogicByEntityName<TrophyUnlocker>(TrophyUnlocker::kEntityName))
            trophies->onPlayoffsStarting(*decision.mPlayoffsStarting);
    }
    // The step must be stored along with the marker, since onFrame() reads mPlayoffStep when it
    // finds Playoffs pending.
    mPlayoffStep = decision.mStep;
    mPendingStep = PendingStep::Playoffs;
}

void SeasonProgressMenu::startRequestedSave()
{
    if (!mSaveRequested)
        return;
    // Cleared before the request, so a new request raised by the state during onSaved() is not
    // lost.
    mSaveRequested = false;
    // A save that cannot start is answered as a failed one, so the state still gets its
    // onSaveCompleted() and does not wait for a callback that will not come.
    if (requestSaveAndNotify(mSaveConnection, &SeasonProgressMenu::onSaved, this) != Plinth::PE_OK)
        onSaved(false);
}

// Success and failure are treated alike: the state is told only that the save is over. The
// connection is reset first, so view() no longer reports saving when the state is called.
void SeasonProgressMenu::onSaved(bool)
{
    mSaveConnection.reset();
    if (SeasonProgressMenuState* state = currentSeasonState())
        state->onSaveCompleted(*this);
}

// Gathers values from the menu and its states into one snapshot. It does not follow later changes,
// except through mCondition, which points into the menu.
SeasonProgressMenu::View SeasonProgressMenu::view() const
{
    View view;
    view.mCondition = &mCondition;
    view.mNextGame = mRegularSeasonProgress.mNextGame;
    view.mRegularPhase = mRegularSeasonSim.mPhase;
    view.mPlayoffPhase = mPlayoffSimGames.mPhase;
    view.mRegularWaitingTicks = mRegularSeasonSim.mWaitingTicks;
    view.mPlayoffWaitingTicks = mPlayoffSimGames.mWaitingTicks;
    view.mRegularGames = mRegularSeasonSim.mGames;
    view.mPlayoffGames = mPlayoffSimGames.mGames;
    view.mSelectedSeries = mSelectedSeries;
    // A series without a control reads as not showing its front.
    for (uint32_t series = 0; series < kSeriesCount; ++series)
        view.mFrontShowing[series] = mSeriesControls[series] && mSeriesControls[series]->isFrontShowing();
    view.mSaveRequested = mSaveRequested;
    view.mSaving = bool(mSaveConnection);
    return view;
}

// Starts the preparation of a game; onGameSetUp() finishes it once the database work is answered.
void SeasonProgressMenu::proceedToGame(const SeasonGameRecord& game)
{
    if (!mSeason)
        return;
    // Input is turned off for the wait, so no further action can arrive while the game is being
    // prepared. onGameSetUp() turns it back on if the set-up fails.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
    const PlayoffSeries* series =
        getTournament() ? getTournament()->findSeriesOfTeam(userTeamID()) : nullptr;
    // Stays empty for a regular season game, even when the user's team already has a series in the
    // bracket.
    std::optional<SeriesStanding> standing;
    if (series && game.mPlayoffSeriesNumber != kRegularSeasonSeries)
        standing = seriesStandingOf(*series, userTeamID());
    // Only the computer's side, the player's opponent, is rated against the player's level.
    const bool playerIsHome = game.mHomeTeamID == userTeamID();
    const float level = levelFraction(
        Application::findLogicByEntityName<XPDbInteraction>(XPDbInteraction::kEntityName), seasonUser());
    // With a level of 0.4 and the player at home, the two level arguments are 0.4 and 0 and the
    // flags are false and true. With the player away they are 0 and 0.4, then true and false.
    mSeason->setUpGame(game.mGameID, mHolder, standing,
                       opponentContexts(uint32_t(GameMode::Season), 0.0f, playerIsHome ? level : 0.0f,
                                        playerIsHome ? 0.0f : level, !playerIsHome, playerIsHome));
    mPendingStep = PendingStep::GameSetup;
}

void SeasonProgressMenu::onGameSetUp()
{
    const SeasonGameSetup& setUp = mSeason->getGameSetup();
    Plinth::PResult result = mSeason->getGameSetupResult();
    // A set-up that reports success but lacks either team is turned into a failure, so the match
    // is never given a null team.
    if (result == Plinth::PE_OK && (!setUp.mHome || !setUp.mAway))
        result = Plinth::PE_NOT_FOUND;
    if (result == Plinth::PE_OK) {
        // The shared match set-up is written only after the checks above, and in full before the
        // lineup opens.
        MatchSetup& match = getMatchSetup();
        match.mHomeTeam = setUp.mHome;
        match.mAwayTeam = setUp.mAway;
        match.setStadium(uint32_t(setUp.mStadiumID));
        match.mScheduledInnings = setUp.mInnings;
        match.mGameMode = GameMode::Season;
        match.mFrontEndReturn = FrontEndReturn::SeasonStandings;
        // Ends the row filling before the lineup screen takes over, so no tick is left adding rows
        // for this page.
        disconnectScheduleFill();
        result = openSeasonGameLineup(this);
    }
    if (result == Plinth::PE_OK)
        return;
    Plinth::PError::report(Plinth::PChannel::Error, "The season game could not be set up: error %d\n", int(result));
    // Reached when either the set-up or the opening of the lineup failed. It undoes the
    // deactivation in proceedToGame(), so the user can act on the page again.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
}

void SeasonProgressMenu::onFrame(float elapsed_s)
{
    startRequestedSave();
    // Load belongs to activate(). The other steps wait until the season entity has no work
    // outstanding, so their results are read only when complete.
    if (mPendingStep != PendingStep::None && mPendingStep != PendingStep::Load && mSeason &&
        mSeason->getOwner()->getPendingWork() == 0) {
        const PendingStep step = mPendingStep;
        // Cleared before the step is carried out, because the state entered or the game set-up may
        // mark a new step, which clearing afterwards would wipe out.
        mPendingStep = PendingStep::None;
        if (step == PendingStep::GameSetup)
            onGameSetUp();
        else
            setState(stateForStep(mPlayoffStep));
    }
    onTickerUpdate(elapsed_s);
}

void SeasonProgressMenu::refillStandings(const SeasonGameRecord* highlighted)
{
    // With no highlighted game both team numbers are 0.
    const std::array<int32_t, 2> teams =
        highlighted ? std::array<int32_t, 2>{highlighted->mHomeTeamID, highlighted->mAwayTeamID}
                    : std::array<int32_t, 2>{};
    for (uint32_t division = 0; division < 2; ++division)
        fillStandingsList(mStandings[division], getStandings(), int32_t(division + 1), userTeamID(), teams);
}

// Returns the first unplayed game of the user's team in list order, or null when none is left. The
// pointer leads into the season's own list, so it must not be kept across a change to that list.
const SeasonGameRecord* SeasonProgressMenu::findNextGame() const
{
    const int32_t team = userTeamID();
    for (const SeasonGameRecord& game : getGames())
        if (!game.mPlayed && (game.mHomeTeamID == team || game.mAwayTeamID == team))
            return &game;
    return nullptr;
}

void SeasonProgressMenu::showSchedule(bool allGames)
{
    // Stops a fill in progress before the list is emptied; otherwise rows of the previous view
    // could go on arriving among the new ones.
    disconnectScheduleFill();
    mShowAllGames = allGames;
    resetMultiColumnList(mSchedule);
    // The rows are not added here: the current state adds them tick by tick until its fill method
    // returns false. Without an owner there are no ticks and the list stays empty.
    if (Game::SimulationComponent* simulation = getOwner())
        mScheduleFill = allGames ? simulation->connectEveryTick(&SeasonProgressMenu::forwardFillAllGames, this)
                                 : simulation->connectEveryTick(&SeasonProgressMenu::forwardFillMyGames, this);
}

// Removes both fill methods without asking which one was running, so it can be called at any time,
// including from within a fill and when none is active.
void SeasonProgressMenu::disconnectScheduleFill()
{
    mScheduleFill.reset();
    if (Game::SimulationComponent* simulation = getOwner()) {
        simulation->disconnectTick(&SeasonProgressMenu::forwardFillAllGames, this);
        simulation->disconnectTick(&SeasonProgressMenu::forwardFillMyGames, this);
    }
}

// Ends itself when the state has no more rows to add, or when there is no current state to ask.
void SeasonProgressMenu::forwardFillAllGames(float)
{
    SeasonProgressMenuState* state = currentSeasonState();
    if (!state || !state->fillAllGames(*this))
        disconnectScheduleFill();
}

void SeasonProgressMenu::forwardFillMyGames(float)
{
    SeasonProgressMenuState* state = currentSeasonState();
    if (!state || !state->fillMyGames(*this))
        disconnectScheduleFill();
}

void SeasonProgressMenu::onPageUpAction(const Input::DeviceEvent*)
{
    if (SeasonProgressMenuState* state = currentSeasonState())
        state->onPageUp(*this);
}

void SeasonProgressMenu::onPageDownAction(const Input::DeviceEvent*)
{
    if (SeasonProgressMenuState* state = currentSeasonState())
        state->onPageDown(*this);
}

void SeasonProgressMenu::onFlipSeriesAction(const Input::DeviceEvent*)
{
    if (SeasonProgressMenuState* state = currentSeasonState())
        state->onFlipSeries(*this);
}

void SeasonProgressMenu::onTickerUpdate(float elapsed_s)
{
    const CEGUI::System* system = CEGUI::System::getSingletonPtr();
    // The ticker needs the display's width, so it stands still while there is no renderer.
    if (system && system->getRenderer())
        mTicker.update(elapsed_s, system->getRenderer()->getDisplaySize().d_width);
}

const SeasonProgress* SeasonProgressMenu::getProgress() const { return mSeason ? &mSeason->getProgress() : nullptr; }

const std::vector<SeasonGameRecord>& SeasonProgressMenu::getGames() const
{
    // Static, so the returned reference stays valid when there is no season.
    static const std::vector<SeasonGameRecord> none;
    return mSeason ? mSeason->getProgress().getGames() : none;
}

const std::vector<StandingsRecord>& SeasonProgressMenu::getStandings() const
{
    static const std::vector<StandingsRecord> none;
    return mSeason ? mSeason->getProgress().getStandings() : none;
}

const PlayoffTournament* SeasonProgressMenu::getTournament() const
{
    return mSeason ? &mSeason->getProgress().getTournament() : nullptr;
}

// Gives 0 when there is no season.
int32_t SeasonProgressMenu::userTeamID() const { return mSeason ? mSeason->getProgress().getTeamID() : 0; }

Input::InputOwner* SeasonProgressMenu::seasonUser() const
{
    // Only the first slot counts. Null means that no particular user owns the season, and
    // bindInputs() then opens navigation to all users.
    return mHolder && !mHolder->mSlots[0].isEmpty() ? findSlotUser(mHolder->mSlots[0].mUser) : nullptr;
}

void SeasonProgressMenu::bindInputs()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    // Must come before the new bindings. The menu can be set up repeatedly, and bindings left from
    // an earlier season would fire alongside the new ones, perhaps for another user.
    input->getBindings().disconnectAll();
    Input::InputOwner* owner = seasonUser();
    if (owner)
        bindNavigation(owner, InputOwnerMode::Claimed);
    else
        bindNavigationForAllUsers(InputOwnerMode::Open);
    // The handle is only a local passed to each connect; the menu keeps none, and the bindings are
    // removed together by the disconnectAll() above.
    Event::ConnectionHandle binding;
    Game::InputBinding::connect(*input, binding, "NAV_SEASON_PROGRESS_PAGE_UP", Input::kInputPressed, owner,
                                &SeasonProgressMenu::onPageUpAction, this);
    Game::InputBinding::connect(*input, binding, "NAV_SEASON_PROGRESS_PAGE_DOWN", Input::kInputPressed, owner,
                                &SeasonProgressMenu::onPageDownAction, this);
    Game::InputBinding::connect(*input, binding, "NAV_SEASON_PROGRESS_PLAYOFFS_SERIES_FLIP", Input::kInputPressed,
                                owner, &SeasonProgressMenu::onFlipSeriesAction, this);
    // Goes straight to the schedule list, unlike the actions above, which pass through the current
    // state.
    Game::InputBinding::connect(*input, binding, "NAV_GRID_SCOLL", Input::kInputPressed, owner,
                                &GridControl::onScrollAction, &mSchedule);
}

Plinth::PResult openSeasonProgress(const SeasonProgressOpening& opening)
{
    // A reference of its own holds the team for the whole call, whatever the set-up does to the
    // one in the opening.
    const MatchTeamRef holder = opening.mHolder;
    auto* screen = Application::findLogicByEntityName<SeasonProgressMenu>(SeasonProgressMenu::kEntityName);
    if (!screen)
        return reportMissingScreen(SeasonProgressMenu::kEntityName);
    ActivationCondition* condition = nullptr;
    // A failed set-up returns before the transition starts, so the source screen stays as it is.
    // The null scores let the menu keep or create its own display.
    if (const Plinth::PResult result = screen->setUpForSeason(opening.mSeasonID, condition, holder, nullptr))
        return result;
    // Clears a return target left by an earlier opening, as the menu object is reused.
    screen->mReturnEntity = nullptr;
    if (LoadingTransition* transition = findLoadingTransition())
        transition->start(opening.mSource, entityOf(*screen), opening.mDelay_s, condition);
    return Plinth::PE_OK;
}

// Does the same set-up for a caller that is itself a menu, leaving the lookup and the change of
// screen to openScreen().
Plinth::PResult openSeasonProgressFrom(StateMachineMenu* caller, int32_t seasonID, const MatchTeamRef& holder)
{
    const MatchTeamRef kept = holder;
    return openScreen<SeasonProgressMenu>(caller, SeasonProgressMenu::kEntityName,
                                          [&](SeasonProgressMenu& screen, ActivationCondition*& condition) {
                                              // The lambda captures by reference, so it is valid
                                              // only while this call runs. A failed set-up is
                                              // passed back as its result, before the return
                                              // target is cleared.
                                              if (const Plinth::PResult result =
                                                      screen.setUpForSeason(seasonID, condition, kept, nullptr))
                                                  return result;
                                              screen.mReturnEntity = nullptr;
                                              return Plinth::PResult(Plinth::PE_OK);
                                          });
}

} // namespace Vornak::dov
