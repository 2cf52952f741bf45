/*
 * Runs the full-screen leaderboard menu: a board kind and the selected tab name one board, whose
 * rows the user can step through, page and open. The opener calls prepare, which stores the
 * caller's data and builds the tabs; entering a state then binds the buttons and calls
 * refreshBoard. Changes of tab, filter or kind end in refreshBoard too, which schedules
 * fetchBoard, and that sends the request to mView. The filter is kept outside the overlay, in the
 * leaderboard selection. Button connections belong to the state, tab and grid connections to the
 * board on display.
 */
#include "game/screens/leaderboards/LeaderboardsOverlay.h"

#include <CEGUI/Window.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "application/network/NetworkAccess.h"
#include "application/network/NetworkInterface.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/frontend/LeaderboardSelection.h"
#include "game/screens/leaderboards/LeaderboardBoards.h"
#include "game/screens/leaderboards/OpenLeaderboardsOverlay.h"
#include "game/season/platform/LeaderboardUtils.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sLeaderboardsOverlayClass,
                        Plinth::PCompiledClassDescriptor<LeaderboardsOverlay, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "LeaderboardsOverlay"));

namespace {

constexpr const char* kSeasonTabs[] = {"single game", "short season", "medium season", "long season"};
constexpr const char* kExhibitionTabs[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10+"};
// Out of range, the exhibition opens on five innings.
constexpr uint32_t kDefaultExhibitionTab = 4;

const CEGUI::Colour kSelectedRow(1.0f, 0.97f, 0.0f, 0.3f);

// In the order of the overlay's buttons.
struct ButtonRow {
    const char* mWindow;
    ControllerButton mKind;
    const char* mAction;
    void (LeaderboardsOverlay::*mHandler)(const ButtonEvent*);
};

// bindButtons pairs row i with entry i of its own button array, so both lists must keep one order
// and one length.
constexpr ButtonRow kButtons[] = {
    {LeaderboardsOverlay::kProfileWindow, ControllerButton::A, "NAVPROC",
     &LeaderboardsOverlay::onProfilePressed},
    {LeaderboardsOverlay::kBackWindow, ControllerButton::B, "NAVBACK", &LeaderboardsOverlay::onBackPressed},
    {LeaderboardsOverlay::kFilterButtonWindow, ControllerButton::X, "NAVALTERNATE1",
     &LeaderboardsOverlay::onFilterPressed},
    {LeaderboardsOverlay::kToggleWindow, ControllerButton::Y, "NAVALTERNATE2",
     &LeaderboardsOverlay::onTogglePressed},
    {LeaderboardsOverlay::kPreviousPageWindow, ControllerButton::ShoulderLeft, "NAV_LEADERBOARD_PREV",
     &LeaderboardsOverlay::previousPage},
    {LeaderboardsOverlay::kNextPageWindow, ControllerButton::ShoulderRight, "NAV_LEADERBOARD_NEXT",
     &LeaderboardsOverlay::nextPage},
};

std::span<const char* const> tabsOf(uint32_t kind)
{
    switch (kind) {
    case LeaderboardsOverlay::kSeason: return kSeasonTabs;
    case LeaderboardsOverlay::kExhibition: return kExhibitionTabs;
    default: return kStatisticNames;
    }
}

// Moves one step round a ring of count entries. Back adds count - 1 instead of taking 1 away, so
// the unsigned value does not drop below zero: from 0 of 11 it goes to (0 + 10) % 11 = 10, and
// forward from 10 to 11 % 11 = 0. A count of zero gives 0, which avoids a division by zero.
uint32_t stepRound(uint32_t value, uint32_t count, bool forward)
{
    return count == 0 ? 0 : (value + (forward ? 1 : count - 1)) % count;
}

} // namespace

Plinth::PResult LeaderboardsOverlay::LeaderboardState::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = State::enter(menu, time_s))
        return result;
    auto& overlay = static_cast<LeaderboardsOverlay&>(menu);
    overlay.bindButtons(*this);
    overlay.refreshBoard();
    overlay.mToggle.setLabel(toggleLabel(overlay));
    return Plinth::PE_OK;
}

Plinth::PResult LeaderboardsOverlay::LeaderboardState::exit(StateMachineMenu& menu, float& time_s)
{
    // Taken from the live tab bar. showBoard gets it back as the first tab when the toggle returns
    // to this state, and modeBoardTab uses it while the statistics show.
    mTab = static_cast<LeaderboardsOverlay&>(menu).mTabs.mSelectedIndex;
    return State::exit(menu, time_s);
}

LeaderboardsOverlay::LeaderboardsOverlay() { mCurrentState = &mInitialState; }

void LeaderboardsOverlay::initialise()
{
    StateMachineMenu::initialise();
    mCurrentState = &mInitialState;
}

void LeaderboardsOverlay::release()
{
    // The connections and the view call back into this object, so they are cut before the base
    // class releases its part.
    mBoardConnections.disconnectAll();
    mView.disconnect();
    StateMachineMenu::release();
}

void LeaderboardsOverlay::bindButtons(LeaderboardState& state)
{
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    if (!layout)
        return;
    ButtonControl* buttons[] = {&mProfile, &mBack, &mFilter, &mToggle, &mPreviousPage, &mNextPage};
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    for (uint32_t index = 0; index < std::size(kButtons); ++index) {
        const ButtonRow& row = kButtons[index];
        // The connections go to the state and not to mBoardConnections, so showBoard can drop a
        // board's connections and leave the buttons bound.
        buttons[index]->initialise(*layout, row.mWindow, row.mKind, true, state.mStateConnections, row.mHandler, this);
        if (input)
            buttons[index]->bindInputAction(*input, row.mAction, mUser);
    }
}

void LeaderboardsOverlay::prepare(Plinth::PEntity* returnEntity, BoardKind openedKind, Input::InputOwner* user,
                                  uint32_t* variant)
{
    mReturnEntity = returnEntity;
    // Only the two mode kinds are stored: kStatistics turns into kExhibition, so the toggle has a
    // mode board to go back to.
    mOpenedKind = openedKind == kSeason ? kSeason : kExhibition;
    mUser = user;
    // The pointer is kept, not just its value, because onBackPressed writes through it; it must
    // stay valid until then.
    mVariant = variant;
    mCurrentState = &mInitialState;
    mInitialState.mTab = variant ? *variant : 0;
    showBoard(BoardKind(mOpenedKind), mInitialState.mTab);
}

void LeaderboardsOverlay::showBoard(BoardKind kind, uint32_t firstTab)
{
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    if (!layout)
        return;
    mBoardKind = kind;
    // Dropped before the tabs and the grid are subscribed again; otherwise each board shown would
    // add another set of handlers, and one tab change would refresh several times.
    mBoardConnections.disconnectAll();
    const std::span<const char* const> tabs = tabsOf(kind);
    mTabs.clear();
    mBoardConnections.add(
        mTabs.initialise(*layout, kTabWindow, tabs, &LeaderboardsOverlay::onTabChanged, this, mBoardConnections));
    // A first tab of 12 on the exhibition's 10 tabs becomes 4, labelled "5"; a first tab of 4 on
    // the season's 4 becomes 0.
    if (firstTab >= tabs.size())
        firstTab = kind == kExhibition ? kDefaultExhibitionTab : 0;
    mTabs.select(firstTab);
    mView.init(kRows, *layout, kGridWindow, kMessageWindow, LeaderboardControl::kFollowUpFriends, kTitleWindow,
               kFilterWindow);
    // The extra column is for single statistics, so tab 0 of the statistics and the mode boards go
    // without it. refreshBoard repeats the choice for later tab changes.
    mView.setOptionalColumn(kind == kStatistics && firstTab != 0, statisticName(firstTab));
    if (const Gui::Window* grid = layout->findWindow(kGridWindow)) {
        mBoardConnections.add(Gui::subscribeEvent(*grid, "SelectionChanged", &LeaderboardsOverlay::onRowSelected, this));
        mBoardConnections.add(Gui::subscribeEvent(*grid, "MouseClick", &LeaderboardsOverlay::onRowClicked, this));
    }
    if (CEGUI::Window* root = layout->getRootWindow())
        root->setVisible(true);
}

std::string LeaderboardsOverlay::boardName() const
{
    const uint32_t tab = mTabs.mSelectedIndex;
    switch (mBoardKind) {
    case kSeason: return seasonLeaderboardName(tab);
    // Tabs count from 0 and innings from 1, so tab 8 asks for 9 innings. boardTitle adds the same
    // one, which keeps name and title on one board.
    case kExhibition: return exhibitionLeaderboardName(tab + 1);
    default: return statisticLeaderboardName(tab);
    }
}

std::string LeaderboardsOverlay::boardTitle() const
{
    const uint32_t tab = mTabs.mSelectedIndex;
    switch (mBoardKind) {
    case kSeason: return seasonLeaderboardTitle(tab);
    case kExhibition: return exhibitionLeaderboardTitle(tab + 1);
    default: return statisticName(tab);
    }
}

uint32_t LeaderboardsOverlay::userIndex() const { return platformUserIndex(mUser); }

void LeaderboardsOverlay::refreshBoard()
{
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    if (!layout)
        return;
    const uint32_t filter = getLeaderboardSelection().filter();
    Gui::setText(layout->findWindow(kTitleWindow), boardTitle().c_str());
    Gui::setText(layout->findWindow(kFilterWindow), LeaderboardControl::kKindLabels[filter]);
    mView.setOptionalColumn(mBoardKind == kStatistics && mTabs.mSelectedIndex != 0,
                            statisticName(mTabs.mSelectedIndex));
    mSelectedRow = 0;
    mView.showStatus(userIndex());
    if (Game::SimulationComponent* owner = getOwner()) {
        // Cancelling the waiting tick restarts the delay: changes at 0, 0.2 and 0.4 s lead to one
        // fetch at about 0.9 s. Without an owner no fetch is scheduled.
        owner->disconnectTick(&LeaderboardsOverlay::fetchBoard, this);
        owner->connectOnce(kFetchDelay_s, &LeaderboardsOverlay::fetchBoard, this, false);
    }
}

void LeaderboardsOverlay::fetchBoard(float)
{
    // Filter, user and board are read when the tick fires and not when it was scheduled, so the
    // request matches the last choice.
    mView.request(getLeaderboardSelection().filter(), userIndex(), boardName().c_str(), true);
}

void LeaderboardsOverlay::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    const uint32_t rows = mView.getRowCount();
    switch (direction) {
    case NavigationDirection::Up:
    case NavigationDirection::Down:
        mSelectedRow = stepRound(mSelectedRow, rows, direction == NavigationDirection::Down);
        highlightSelectedRow();
        break;
    case NavigationDirection::Left:
    case NavigationDirection::Right: {
        const uint32_t previous = mTabs.mSelectedIndex;
        mTabs.select(stepRound(previous, mTabs.mTabCount, direction == NavigationDirection::Right));
        // The tab is selected before the change is raised, because onTabChanged refreshes from
        // mTabs.mSelectedIndex. The first value compares indices, not the key: Right on tab 3 of 4
        // wraps to 0 and gives 0.
        const TabSelection::TabSelectionChanged change{mTabs.mSelectedIndex >= previous ? 1u : 0u,
                                                       mTabs.mSelectedIndex};
        mTabs.mChanged.raise(&change);
        break;
    }
    default: break;
    }
}

void LeaderboardsOverlay::onTabChanged(const TabSelection::TabSelectionChanged* change)
{
    playInterfaceSound(change && change->mForward ? kTabForwardSound : kTabBackSound);
    refreshBoard();
}

void LeaderboardsOverlay::onRowSelected(const CEGUI::EventArgs*)
{
    const CEGUI::MultiColumnList* list = mView.getGrid().getMultiColumnList();
    // With no list or nothing selected, the previous row is kept and highlighted again.
    if (const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr)
        mSelectedRow = list->getItemRowIndex(item);
    highlightSelectedRow();
}

void LeaderboardsOverlay::onRowClicked(const CEGUI::EventArgs* args)
{
    if (args && args->handled)
        return;
    openProfileOfSelectedRow();
}

void LeaderboardsOverlay::highlightSelectedRow()
{
    // The list may have shrunk since the row was chosen: row 7 of a list that now has 4 goes back
    // to 0.
    if (mSelectedRow >= mView.getRowCount())
        mSelectedRow = 0;
    if (mView.getRowCount() == 0)
        return;
    mView.tintRows();
    tintRow(mView.getGrid(), mSelectedRow, kSelectedRow);
    scrollRowIntoView(mView.getGrid(), mSelectedRow);
}

void LeaderboardsOverlay::previousPage(const ButtonEvent*)
{
    // The selection moves to the top only when the view really pages; otherwise the user's row
    // stays.
    if (mView.page(false))
        mSelectedRow = 0;
}

void LeaderboardsOverlay::nextPage(const ButtonEvent*)
{
    if (mView.page(true))
        mSelectedRow = 0;
}

void LeaderboardsOverlay::openProfileOfSelectedRow()
{
    Application::Network::NetworkInterface* network = Application::Network::getNetworkInterface();
    // The checks matter while a board is being fetched: row 0 is selected then, though no row may
    // exist.
    if (network && mView.hasData() && mSelectedRow < mView.getRowCount())
        network->openUserOverlay(mView.getRowUserId(mSelectedRow));
}

void LeaderboardsOverlay::onProfilePressed(const ButtonEvent*) { openProfileOfSelectedRow(); }

uint32_t LeaderboardsOverlay::modeBoardTab() const
{
    return mCurrentState == &mInitialState ? mTabs.mSelectedIndex : mInitialState.mTab;
}

void LeaderboardsOverlay::onBackPressed(const ButtonEvent*)
{
    // Written before goBack, while the tabs still hold this visit's values. Leaving exhibition tab
    // 8 by the toggle and then pressing Back writes the remembered 8, not the statistic's tab.
    if (mVariant)
        *mVariant = modeBoardTab();
    // A late answer no longer reaches the overlay.
    mView.disconnect();
    goBack(*this);
}

void LeaderboardsOverlay::onFilterPressed(const ButtonEvent*)
{
    playInterfaceSound(kFilterSound);
    // The filter changes in the selection object and not in the overlay, so a toggle or a new
    // board keeps it. It advances before refreshBoard reads it for the label.
    getLeaderboardSelection().nextFilter();
    refreshBoard();
}

void LeaderboardsOverlay::onTogglePressed(const ButtonEvent*)
{
    // Leaving, a state remembers its tab.
    if (mCurrentState == &mInitialState) {
        // Calling setState before showBoard lets an exit that runs inside it store the old tab
        // before the tabs are rebuilt for the new kind.
        setState(&mGlobalStatsState);
        showBoard(kStatistics, mGlobalStatsState.mTab);
    } else {
        setState(&mInitialState);
        showBoard(BoardKind(mOpenedKind), mInitialState.mTab);
    }
    // Without an exit story the next state has entered already, on the old board's tabs.
    refreshBoard();
}

Plinth::PResult openLeaderboardsOverlay(StateMachineMenu* caller, bool exhibition, Input::InputOwner* user,
                                        uint32_t* variant)
{
    if (!caller)
        return Plinth::PE_INVALID_ARGUMENT;
    // The set-up lambda captures the arguments by reference, so it may run only while this call
    // lasts.
    return openScreen<LeaderboardsOverlay>(caller, LeaderboardsOverlay::kEntityName,
                                           [&](LeaderboardsOverlay& overlay, ActivationCondition*& condition) {
                                               condition = nullptr;
                                               overlay.prepare(entityOf(*caller),
                                                               exhibition ? LeaderboardsOverlay::kExhibition
                                                                          : LeaderboardsOverlay::kSeason,
                                                               user, variant);
                                               return Plinth::PE_OK;
                                           });
}

} // namespace Vornak::dov
