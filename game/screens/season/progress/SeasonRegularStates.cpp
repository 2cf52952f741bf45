// The season hub's regular-season pages: their content on entering, the schedule and its scrolling,
// the buttons, and the simulating page's gating.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/advancement/OpenTeamAdvancementMyTeamMenu.h"
#include "game/screens/season/progress/ScheduleList.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/season/stats/OpenSeasonStats.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/FrontEndMusic.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/records/SeasonProgressLogic.h"

namespace Vornak::dov {

namespace {

using Menu = SeasonProgressMenu;

constexpr const char* kTopBar = "SeasonProgressMenu/Background/BGTOPBAR";
constexpr const char* kPlayerWindows[2] = {"SeasonProgressMenu/Background/BGTOPBAR/Player1",
                                           "SeasonProgressMenu/Background/BGTOPBAR/Player2"};
constexpr const char* kEgoLabel = "SeasonProgressMenu/Background/BGTOPBAR/SeasonEgoLabel";
constexpr const char* kTicker = "SeasonProgressMenu/Background/BGTOPBAR/HelpTicker";
constexpr const char* kTickerTexts[2] = {"SeasonProgressMenu/Background/BGTOPBAR/HelpTicker/TickerA",
                                         "SeasonProgressMenu/Background/BGTOPBAR/HelpTicker/TickerB"};
constexpr const char* kEgoLabelFormat = "season average ego: %d";
constexpr const char* kSlideInStory = "SeasonProgressMenu_Lower_SlideIn";

// The window of the top bar's score container part ("TopScoreContainer/PlayerName" ...).
Gui::Window* topBarWindow(Gui::Layout& layout, const char* part)
{
    // Joins the bar's path and the part, so "TopScoreContainer/PlayerName" becomes
    // "SeasonProgressMenu/Background/BGTOPBAR/TopScoreContainer/PlayerName".
    return layout.getWindowFormatted("%s/%s", kTopBar, part);
}

} // namespace

// Common entry of the hub's pages. It stores the menu in mMenu, which the button handlers test
// before they act, and starts the ticker that the regular-season exit stops again.
Plinth::PResult Menu::SeasonProgressMenuState::enterWithArgs(StateMachineMenu& menu, EnterArgs&)
{
    requestFrontEndMusic(kMusicTrack, kMusicFade_s);
    mMenu = &static_cast<Menu&>(menu);
    mMenu->runTicker(true);
    return Plinth::PE_OK;
}

// Shared entry of the regular-season pages, called from their enterWithArgs before they set labels
// and fill lists. It runs the slide-in, does the common hub entry, then sets up the top bar and
// the buttons.
void Menu::RegularSeasonStateBase::enterRegularSeason(Menu& menu, EnterArgs& args)
{
    Gui::Layout* layout = layoutOf(menu, kRegularSeasonLayout);
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(menu);
    // Both the story and the layout are needed for the slide-in; if either is missing the page
    // still opens, just without the animation.
    if (Gui::AnimationStoryInstance* story = gui ? gui->getAnimationStoryInstance(kSlideInStory) : nullptr;
        story && layout) {
        // The story is stopped and given this layout before it plays, so a run left over from an
        // earlier visit can't carry on into this one.
        story->stop();
        story->setLayout(layout);
        // The page's minimum time is only ever raised: with 0.5 s asked for and a story of 0.8 s
        // it becomes 0.8 s, while a story of 0.3 s leaves it at 0.5 s.
        args.mMinimumTime_s = std::max(args.mMinimumTime_s, story->getEffectiveTotalTime(true));
        story->play(true, true);
    }
    SeasonProgressMenuState::enterWithArgs(menu, args);
    // The common entry above has already run, so mMenu is set and the ticker started even when
    // there is no layout to bind the buttons to.
    if (!layout)
        return;

    Game::InputComponent* input = componentOf<Game::InputComponent>(menu);
    menu.showRegularSeasonTopBar(*layout, mStateConnections);

    // One row per button: its control, window, pad button, press handler and input action. A new
    // button needs a row here and a handler of the matching signature.
    struct Binding {
        ButtonControl& mButton;
        const char* mWindow;
        ControllerButton mKind;
        void (RegularSeasonStateBase::*mHandler)(const ButtonEvent*);
        const char* mAction;
    };
    const Binding bindings[] = {
        {mProceed, kProceedButton, ControllerButton::A, &RegularSeasonStateBase::onProceedPressed, "NAVPROC"},
        {mMainMenu, kMainMenuButton, ControllerButton::B, &RegularSeasonStateBase::onMainMenuPressed, "NAVBACK"},
        {mMyTeam, kMyTeamButton, ControllerButton::X, &RegularSeasonStateBase::onMyTeamPressed, "NAVALTERNATE1"},
        {mStatistics, kStatisticsButton, ControllerButton::Y, &RegularSeasonStateBase::onStatisticsPressed,
         "NAVALTERNATE2"},
        {mToggle, kToggleButton, ControllerButton::TriggerRight, &RegularSeasonStateBase::onTogglePressed,
         "NAV_SEASON_PROGRESS_TOGGLESCHEDULE"},
    };
    // The input actions are bound for the season's user, so the owner is looked up once for the
    // whole table.
    Input::InputOwner* owner = menu.seasonUser();
    for (const Binding& binding : bindings) {
        // The press handler is connected through mStateConnections whether or not there is an
        // input component; the named action is bound only when there is one.
        binding.mButton.initialise(*layout, binding.mWindow, binding.mKind, true, mStateConnections, binding.mHandler,
                                   this);
        if (input)
            binding.mButton.bindInputAction(*input, binding.mAction, owner);
    }
    // The notice is put back to rest before the staff notifications are refreshed, so the refresh
    // starts from a button standing in its layout place.
    resetMyTeamNotice();
    menu.refreshStaffNotifications(mMyTeam);
}

// Ends a hop still running on the My Team button and puts the window back. The stop comes first,
// since a running hop would go on moving the window after the restore.
void Menu::RegularSeasonStateBase::resetMyTeamNotice()
{
    Gui::Window* button = mMyTeam.mWindow;
    if (!button)
        return;
    if (Gui::Animation* hop = button->getAnimation(ButtonControl::kHopAnimation); hop && hop->isRunning())
        hop->stop();
    button->restoreBaseSpatialData();
}

// Undoes what entering set going: the row fill is disconnected so that it doesn't run on for a
// page that has been left, the players are released and the ticker stops.
Plinth::PResult Menu::RegularSeasonStateBase::exitWithArgs(StateMachineMenu& menu, ExitArgs&)
{
    auto& hub = static_cast<Menu&>(menu);
    hub.disconnectScheduleFill();
    hub.releasePlayers();
    hub.runTicker(false);
    return Plinth::PE_OK;
}

// Switches between all games and the user's own, and turns following on again, so a view that has
// just been switched doesn't keep the effect of earlier manual scrolling.
void Menu::RegularSeasonStateBase::showSchedule(Menu& menu, bool allGames)
{
    menu.showSchedule(allGames);
    // The label names the view the button switches to.
    mToggle.setLabel(allGames ? "My Games" : "All Games");
    mFollow = true;
}

// Every manual scroll of these pages comes through here and turns following off first, even when
// the list can't move; otherwise the fill would still be told to follow. showSchedule turns it
// back on.
bool Menu::RegularSeasonStateBase::scrollSchedule(Menu& menu, float amount, bool page)
{
    mFollow = false;
    return menu.scrollSchedule(amount, page);
}

// Down and up move one step, +1 and -1; other directions do nothing here.
void Menu::RegularSeasonStateBase::onNavigate(Menu& menu, NavigationDirection direction)
{
    if (direction == NavigationDirection::Down)
        scrollSchedule(menu, 1.0f, false);
    else if (direction == NavigationDirection::Up)
        scrollSchedule(menu, -1.0f, false);
}

void Menu::RegularSeasonStateBase::onPageUp(Menu& menu) { scrollSchedule(menu, -1.0f, true); }

void Menu::RegularSeasonStateBase::onPageDown(Menu& menu) { scrollSchedule(menu, 1.0f, true); }

// mFollow goes down by reference to the row fill, so the fill works on the page's own flag and not
// on a copy.
bool Menu::RegularSeasonStateBase::fillAllGames(Menu& menu)
{
    return menu.fillSchedule(true, mFollow);
}

bool Menu::RegularSeasonStateBase::fillMyGames(Menu& menu)
{
    return menu.fillSchedule(false, mFollow);
}

// The schedule fill is cut off before the main menu opens, as openTeamScreen does for its screen.
void Menu::RegularSeasonStateBase::onMainMenu(Menu& menu)
{
    menu.disconnectScheduleFill();
    openMainMenuFrom(&menu);
}

void Menu::RegularSeasonStateBase::onMyTeam(Menu& menu) { menu.openTeamScreen(); }

void Menu::RegularSeasonStateBase::onStatistics(Menu& menu) { menu.openStatistics(false); }

// Asks for the opposite of the view the hub shows now, so the hub's flag, not the button's label,
// decides.
void Menu::RegularSeasonStateBase::onToggleSchedule(Menu& menu) { showSchedule(menu, !menu.showsAllGames()); }

// The press handlers pass the stored menu to the matching action and do nothing before a first
// entry has set it. The progress page and the simulating page each supply their own onProceed.
void Menu::RegularSeasonStateBase::onProceedPressed(const ButtonEvent*)
{
    if (mMenu)
        onProceed(*mMenu);
}

void Menu::RegularSeasonStateBase::onMainMenuPressed(const ButtonEvent*)
{
    if (mMenu)
        onMainMenu(*mMenu);
}

void Menu::RegularSeasonStateBase::onMyTeamPressed(const ButtonEvent*)
{
    if (mMenu)
        onMyTeam(*mMenu);
}

void Menu::RegularSeasonStateBase::onStatisticsPressed(const ButtonEvent*)
{
    if (mMenu)
        onStatistics(*mMenu);
}

void Menu::RegularSeasonStateBase::onTogglePressed(const ButtonEvent*)
{
    if (mMenu)
        onToggleSchedule(*mMenu);
}

// The next game is looked up first because the proceed label depends on it: "Next Game" while
// there is one, "Playoffs" when none is left. The schedule opens in the view the hub remembers.
Plinth::PResult Menu::RegularSeasonProgressState::enterWithArgs(StateMachineMenu& menu, EnterArgs& args)
{
    auto& hub = static_cast<Menu&>(menu);
    mNextGame = hub.findNextGame();
    enterRegularSeason(hub, args);
    mProceed.setLabel(mNextGame ? "Next Game" : "Playoffs");
    showSchedule(hub, hub.mShowAllGames);
    hub.refillStandings();
    return Plinth::PE_OK;
}

void Menu::RegularSeasonProgressState::onProceed(Menu& menu)
{
    // The schedule may have changed since the page was entered.
    mNextGame = menu.findNextGame();
    // With a game found the hub proceeds to it; without one the season moves to its next step. The
    // fresh lookup can therefore differ from what the label promised on entry.
    if (mNextGame)
        menu.proceedToGame(*mNextGame);
    else
        menu.goToNextStep();
}

// Unlike the progress page, this one opens on all games whatever view the hub had.
Plinth::PResult Menu::RegularSeasonSimState::enterWithArgs(StateMachineMenu& menu, EnterArgs& args)
{
    auto& hub = static_cast<Menu&>(menu);
    enterRegularSeason(hub, args);
    mProceed.setLabel("Simulate");
    showSchedule(hub, true);
    hub.refillStandings();
    return Plinth::PE_OK;
}

// Finished turns back to Idle here, so the next visit accepts input and can simulate again. Other
// phases are kept through the exit.
Plinth::PResult Menu::RegularSeasonSimState::exitWithArgs(StateMachineMenu& menu, ExitArgs& args)
{
    if (mPhase == SimulationPhase::Finished)
        mPhase = SimulationPhase::Idle;
    return RegularSeasonStateBase::exitWithArgs(menu, args);
}

// While a simulation runs the page keeps the player where he is.
void Menu::RegularSeasonSimState::onNavigate(Menu& menu, NavigationDirection direction)
{
    if (isIdle())
        RegularSeasonStateBase::onNavigate(menu, direction);
}

void Menu::RegularSeasonSimState::onPageUp(Menu& menu)
{
    if (isIdle())
        RegularSeasonStateBase::onPageUp(menu);
}

void Menu::RegularSeasonSimState::onPageDown(Menu& menu)
{
    if (isIdle())
        RegularSeasonStateBase::onPageDown(menu);
}

void Menu::RegularSeasonSimState::onMainMenu(Menu& menu)
{
    if (isIdle())
        RegularSeasonStateBase::onMainMenu(menu);
}

void Menu::RegularSeasonSimState::onMyTeam(Menu& menu)
{
    if (isIdle())
        RegularSeasonStateBase::onMyTeam(menu);
}

void Menu::RegularSeasonSimState::onStatistics(Menu& menu)
{
    if (isIdle())
        RegularSeasonStateBase::onStatistics(menu);
}

void Menu::RegularSeasonSimState::onToggleSchedule(Menu& menu)
{
    if (isIdle())
        RegularSeasonStateBase::onToggleSchedule(menu);
}

// What the regular-season pages ask of the hub.

void Menu::showRegularSeasonTopBar(Gui::Layout& layout, Event::ConnectionManager& connections)
{
    mPlayers.setAssignment(mHolder.get());
    showPlayers(layout, kPlayerWindows, connections);
    takePlayersInput(EgoControlPair::kCoopPrompt);

    const SeasonProgress* progress = getProgress();
    // Without a holder the scores are bound for user index 0.
    if (mScores)
        mScores->bind(topBarWindow(layout, "TopScoreContainer/PlayerName"),
                      topBarWindow(layout, "TopScoreContainer/AccountScore"),
                      topBarWindow(layout, "ScoreContainer/PlayerName"),
                      topBarWindow(layout, "ScoreContainer/AccountScore"), mHolder ? mHolder->getUserIndex() : 0, "");
    if (Gui::Window* ego = layout.getWindow(kEgoLabel)) {
        char text[64];
        // Without progress the average shows as 0; an average of 87 reads "season average ego:
        // 87".
        std::snprintf(text, sizeof text, kEgoLabelFormat, int32_t(progress ? progress->getAverageEgo() : 0));
        ego->setText(text);
    }
    showTeamLogo(mTeamLogo, userTeamID());

    // The ticker is cleared before its source is added, because this runs on each entry and would
    // otherwise add the staff notifications again.
    mTicker.setWindows(layout.getWindow(kTicker), layout.getWindow(kTickerTexts[0]), layout.getWindow(kTickerTexts[1]));
    mTicker.clear();
    mTicker.addSource(mStaffNotifications);
    mTicker.setEnabled(true);
}

void Menu::showPlayers(Gui::Layout& layout, const char* const (&windows)[2], Event::ConnectionManager& connections)
{
    mPlayers.setUp(layout, windows[0], windows[1], EgoLabelMode::Full, EgoLabelStyle::Plain, connections);
}

void Menu::takePlayersInput(uint32_t flags)
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        mPlayers.attach(*input, getOwner(), flags);
}

// The amount counts pages or single steps depending on the flag, and its sign gives the direction.
// The indicators are updated only when the list really moved, and the caller learns whether it
// did.
bool Menu::scrollSchedule(float amount, bool page)
{
    const bool moved = page ? mSchedule.scrollPages(amount) : mSchedule.scrollSteps(amount);
    if (moved)
        updateScrollIndicators(mSchedule);
    return moved;
}

// Adds schedule rows in portions bounded by kScheduleRowsPerFrame, so a long season is spread over
// several calls; the row filter takes the view and the user's team.
bool Menu::fillSchedule(bool allGames, bool& follow)
{
    return fillScheduleRows(mSchedule, getGames(), getStandings(), {allGames, userTeamID()}, kScheduleRowsPerFrame,
                            follow);
}

// Needs a holder and does nothing without one. The guard stands before the disconnect, so a
// refused call leaves the schedule still filling.
void Menu::openTeamScreen()
{
    if (!mHolder)
        return;
    disconnectScheduleFill();
    openTeamAdvancementMyTeam(this, seasonTeamRecord());
}

// The flag only picks the opening function for the part of the season the player comes from; both
// receive the same season, team, user and holder.
void Menu::openStatistics(bool playoffs)
{
    if (playoffs)
        openSeasonStatsFromPlayoffs(*this, mSeasonID, userTeamID(), seasonUser(), mHolder.get());
    else
        openSeasonStatsFromSeason(*this, mSeasonID, userTeamID(), seasonUser(), mHolder.get());
}

} // namespace Vornak::dov
