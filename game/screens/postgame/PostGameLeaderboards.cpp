// The post-game menu's two leaderboard pages and the account's return online.
#include <CEGUI/widgets/MultiColumnList.h>

#include "application/network/NetworkAccess.h"
#include "application/network/NetworkInterface.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/lists/ListRows.h"
#include "game/screens/frontend/LeaderboardSelection.h"
#include "game/screens/leaderboards/LeaderboardBoards.h"
#include "game/screens/postgame/PostGameMenu.h"
#include "game/season/platform/LeaderboardUtils.h"
#include "game/season/platform/PlatformUploads.h"

namespace Vornak::dov {

using Application::Network::NetworkInterface;

namespace {

// Ends in a slash because the button names are appended to it directly.
constexpr const char* kLowerBar = "PostGameLeaderboards/Content/LowerBox_Container/";
constexpr const char* kFilterLabel = "PostGameLeaderboards/Content/FilterLabel";
const CEGUI::Colour kSelectedRow(1.0f, 0.97f, 0.0f, 0.3f);

// Pointers to members let one table serve both leaderboard pages, each of which has its own
// buttons. A row joins the button, its window name, the controller button it stands for, the input
// action and the handler.
struct ButtonRow {
    ButtonControl PostGameMenu::LeaderboardStateCommon::*mButton;
    const char* mName;
    ControllerButton mKind;
    const char* mAction;
    void (PostGameMenu::LeaderboardStateCommon::*mHandler)(const ButtonEvent*);
};

using Common = PostGameMenu::LeaderboardStateCommon;
constexpr ButtonRow kButtons[] = {
    {&Common::mNext, "ButtonNext", ControllerButton::A, "NAVPROC", &Common::onNext},
    {&Common::mFilter, "ButtonFilter", ControllerButton::X, "NAVALTERNATE1", &Common::onFilter},
    {&Common::mToggle, "ButtonToggle", ControllerButton::Y, "NAVALTERNATE2", &Common::onToggle},
    {&Common::mSignIn, "ButtonSignIn", ControllerButton::Back, "NAVALTERNATE3", &Common::onSignIn},
    {&Common::mPlayAgain, "ButtonPlayAgain", ControllerButton::TriggerLeft, "NAVALTERNATE4", &Common::onPlayAgain},
    {&Common::mProfile, "ButtonProfile", ControllerButton::TriggerRight, "NAVALTERNATE5", &Common::onProfile},
};

NetworkInterface* network() { return Application::Network::getNetworkInterface(); }

bool isSeason() { return getMatchSetup().mGameMode == GameMode::Season; }

// Going back adds count - 1 instead of subtracting 1, so the unsigned value cannot drop below
// zero: from 0 of 5 it gives 4. An empty range gives 0 and avoids a division by zero.
uint32_t stepRound(uint32_t value, uint32_t count, bool forward)
{
    return count == 0 ? 0 : (value + (forward ? 1 : count - 1)) % count;
}

std::string gridWindow(const char* grid, const char* part) { return std::string(grid) + "/" + part; }

} // namespace

// One account asks for the boards even when several humans played: the first home controller, or
// the first away one if the home side has none. The result is null when neither side has a user.
Input::InputOwner* PostGameMenu::leaderboardUser() const
{
    const std::vector<Input::InputOwner*> home = sideControllers(kHomeTeam);
    if (!home.empty())
        return home.front();
    const std::vector<Input::InputOwner*> away = sideControllers(kAwayTeam);
    return away.empty() ? nullptr : away.front();
}

void PostGameMenu::platformUserStateChanged(Input::InputOwner* user)
{
    NetworkInterface* platform = network();
    if (!platform || platform->getOnlineStatus(platformUserIndex(user)) != NetworkInterface::kOnline)
        return;
    // The game's scores and statistics kept while the account was signed out go first, then the
    // pages' requests that met a signed-out account ask again.
    runPendingPlatformUploads();
    // The cast holds because both pages derive from LeaderboardStateCommon. On another page there
    // are no boards to ask for, and entering a leaderboard page makes its own request.
    if (mCurrentState == &mLeaderboards || mCurrentState == &mGlobalLeaders)
        static_cast<LeaderboardStateCommon*>(mCurrentState)->refresh(true);
}

void PostGameMenu::LeaderboardStateCommon::fill(PostGameMenu& menu, Gui::Layout& layout)
{
    // Windows and handlers are bound on the first visit only, since a second pass would connect
    // the handlers again. enter sets mBound after this method returns.
    if (!mBound) {
        for (const ButtonRow& row : kButtons)
            (this->*row.mButton)
                .initialise(layout, (std::string(kLowerBar) + row.mName).c_str(), row.mKind, true, mStateConnections,
                            row.mHandler, this);
        bindGrids(layout);
    }
    // Input actions are bound on each visit, because the set of controllers belongs to the current
    // match and can differ from the last one.
    for (const ButtonRow& row : kButtons)
        menu.bindForControllers(this->*row.mButton, row.mAction);
    setVisible(mPlayAgain.mWindow, !isSeason());
    mToggle.setLabel(toggleLabel());
    updateSignInButton();
}

// Unlike the other pages' enter, this one shows the layout itself and then asks for the boards. A
// missing layout ends it before anything is bound.
Plinth::PResult PostGameMenu::LeaderboardStateCommon::enter(StateMachineMenu& menu, float& time_s)
{
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return Plinth::PE_NOT_FOUND;
    fill(static_cast<PostGameMenu&>(menu), *layout);
    mBound = true;
    // A non-zero result is an error and goes back to the state machine before any board is
    // requested.
    if (const Plinth::PResult result = menu.showStateLayout(storyPrefix(), getLayoutName(), true, time_s,
                                                            usesBackground(), hasSlidingFence(), true))
        return result;
    mSelectedRow = 0;
    refresh(true);
    return Plinth::PE_OK;
}

Plinth::PResult PostGameMenu::LeaderboardStateCommon::exit(StateMachineMenu& menu, float& time_s)
{
    // A delayed request may still be waiting. Dropped here, it cannot ask for boards on behalf of
    // a page that has been left.
    if (Game::SimulationComponent* owner = componentOf<Game::SimulationComponent>(menu))
        owner->disconnectTick(&LeaderboardStateCommon::onFade, this);
    return menu.showStateLayout(storyPrefix(), getLayoutName(), false, time_s, false, false, true);
}

// Entering the page or coming online asks at once; a change of filter or tab waits for kFade_s
// first. The request reads the filter and tab when it runs, so it uses the latest choice.
void PostGameMenu::LeaderboardStateCommon::fetch(bool immediately)
{
    if (immediately) {
        requestBoards();
        return;
    }
    if (Game::SimulationComponent* owner = componentOf<Game::SimulationComponent>(*mMenu)) {
        // Each new change restarts the wait, so several quick presses end in a single request.
        owner->disconnectTick(&LeaderboardStateCommon::onFade, this);
        owner->connectOnce(kFade_s, &LeaderboardStateCommon::onFade, this, false);
    }
}

void PostGameMenu::LeaderboardStateCommon::onFade(float) { requestBoards(); }

void PostGameMenu::LeaderboardStateCommon::navigate(NavigationDirection direction, Input::InputOwner*)
{
    if (direction != NavigationDirection::Up && direction != NavigationDirection::Down)
        return;
    // A grid index out of range counts as no rows, which stepRound turns into row 0. In a grid of
    // ten, Down from row 9 returns to row 0.
    const uint32_t rows = mSelectedGrid < mGrids.size() ? mGrids[mSelectedGrid]->getRowCount() : 0;
    selectRow(mSelectedGrid, stepRound(mSelectedRow, rows, direction == NavigationDirection::Down));
}

// Both the grid and the row become the selection that navigate and showSelectedProfile use. A row
// beyond the end falls back to 0, as the grid may hold fewer rows than before.
void PostGameMenu::LeaderboardStateCommon::selectRow(uint32_t grid, uint32_t row)
{
    if (grid >= mGrids.size())
        return;
    mSelectedGrid = grid;
    LeaderboardControl& selected = *mGrids[grid];
    mSelectedRow = row < selected.getRowCount() ? row : 0;
    // All grids are tinted again, not only the new one, because the former selection may lie in
    // another grid.
    for (LeaderboardControl* control : mGrids)
        control->tintRows();
    if (selected.getRowCount() == 0)
        return;
    tintRow(selected.getGrid(), mSelectedRow, kSelectedRow);
    scrollRowIntoView(selected.getGrid(), mSelectedRow);
}

void PostGameMenu::LeaderboardStateCommon::showSelectedProfile()
{
    if (mSelectedGrid >= mGrids.size())
        return;
    const LeaderboardControl& grid = *mGrids[mSelectedGrid];
    // The selection can outlast its rows when a board is filled again, so the row is checked
    // before its user id is read.
    if (NetworkInterface* platform = network(); platform && mSelectedRow < grid.getRowCount())
        platform->openUserOverlay(grid.getRowUserId(mSelectedRow));
}

void PostGameMenu::LeaderboardStateCommon::updateSignInButton()
{
    if (!mSignIn.mWindow || !mSignIn.mWindow->getWindow())
        return;
    bool enabled = false;
    // Without a network interface the button stays disabled.
    if (NetworkInterface* platform = network()) {
        for (Input::InputOwner* user : mMenu->getControllers()) {
            const int32_t status = platform->getOnlineStatus(platformUserIndex(user));
            if (status == NetworkInterface::kRestricted)
                enabled = false;
            else if (NetworkInterface::isSignInStatus(status))
                enabled = true;
        }
    }
    mSignIn.mWindow->getWindow()->setEnabled(enabled);
}

// The leaderboards come after the save, so nothing is left to do but return to the front end.
void PostGameMenu::LeaderboardStateCommon::onNext(const ButtonEvent*) { mMenu->leaveToFrontEnd(); }

void PostGameMenu::LeaderboardStateCommon::onFilter(const ButtonEvent*)
{
    playInterfaceSound(kFilterSound);
    // The filter lives in the shared selection, so it carries over when the player switches to the
    // other page.
    getLeaderboardSelection().nextFilter();
    refresh(false);
}

// Both pages own a Toggle on the same window: the switch waits for the next frame, so that the next
// page's Toggle, live at once without a story, does not hear the same press and switch back.
void PostGameMenu::LeaderboardStateCommon::onToggle(const ButtonEvent*)
{
    if (Game::SimulationComponent* owner = componentOf<Game::SimulationComponent>(*mMenu)) {
        // A second press before the switch is due replaces the first, so the page changes once.
        owner->disconnectTick(&LeaderboardStateCommon::onToggleDue, this);
        owner->connectOnce(0.0f, &LeaderboardStateCommon::onToggleDue, this, false);
    }
}

void PostGameMenu::LeaderboardStateCommon::onToggleDue(float) { toggle(); }

void PostGameMenu::LeaderboardStateCommon::onProfile(const ButtonEvent*) { showSelectedProfile(); }

// The leaders of this game's boards.

void PostGameMenu::LeaderboardsState::bindGrids(Gui::Layout& layout)
{
    const struct {
        LeaderboardControl* mControl;
        const char* mGrid;
        uint32_t mRows;
    } grids[] = {{&mTop, kTopGrid, 5}, {&mBottom, kBottomGrid, 5}, {&mExhibition, kExhibitionGrid, 10}};
    // The order fixes the indices used elsewhere: 0 and 1 are the season's top and bottom grids, 2
    // is the exhibition grid.
    mGrids.clear();
    for (const auto& grid : grids) {
        grid.mControl->init(grid.mRows, layout, grid.mGrid, gridWindow(grid.mGrid, "MessageLabel").c_str(),
                            LeaderboardControl::kFollowUpFriends, gridWindow(grid.mGrid, "Title").c_str(),
                            kFilterLabel);
        mGrids.push_back(grid.mControl);
    }
}

const char* PostGameMenu::LeaderboardsState::storyPrefix() const
{
    return isSeason() ? "LeaderboardsState_Season" : "LeaderboardsState_Exhibition";
}

void PostGameMenu::LeaderboardsState::refresh(bool immediately)
{
    Gui::Layout* layout = layoutOf(*mMenu, getLayoutName());
    if (layout)
        setText(layout->findWindow(kFilterLabel), LeaderboardControl::kKindLabels[getLeaderboardSelection().filter()]);
    // A season starts in the top grid; otherwise the selection goes to the exhibition grid, the
    // third in mGrids.
    mSelectedGrid = isSeason() ? 0 : 2;
    fetch(immediately);
}

void PostGameMenu::LeaderboardsState::requestBoards()
{
    Gui::Layout* layout = layoutOf(*mMenu, getLayoutName());
    const uint32_t user = platformUserIndex(mMenu->leaderboardUser());
    const uint32_t filter = getLeaderboardSelection().filter();
    // The first request cancels the downloads still queued; the second must not cancel the first.
    bool first = true;
    const auto show = [&](LeaderboardControl& control, const char* grid, const std::string& board,
                          const std::string& title) {
        if (layout) {
            setText(layout->findWindow(gridWindow(grid, "Title").c_str()), title.c_str());
            setVisible(layout->findWindow(grid), true);
        }
        control.request(filter, user, board.c_str(), first);
        first = false;
    };
    // All three grids are hidden first and show brings back those of this game mode. In a mode
    // without boards they stay hidden and nothing is requested.
    if (layout)
        for (const char* grid : {kTopGrid, kBottomGrid, kExhibitionGrid})
            setVisible(layout->findWindow(grid), false);
    switch (getMatchSetup().mGameMode) {
    case GameMode::Season: {
        // The two season boards differ only in the length passed: 0 for the top grid, the selected
        // season length for the bottom one.
        const uint32_t length = getLeaderboardSelection().mSeasonLength;
        show(mTop, kTopGrid, seasonLeaderboardName(0), seasonLeaderboardTitle(0));
        show(mBottom, kBottomGrid, seasonLeaderboardName(length), seasonLeaderboardTitle(length));
        break;
    }
    case GameMode::Exhibition: {
        // The exhibition board follows the scheduled innings, so extra innings do not move a game
        // to another board.
        const uint32_t innings = getMatchSetup().mScheduledInnings;
        show(mExhibition, kExhibitionGrid, exhibitionLeaderboardName(innings), exhibitionLeaderboardTitle(innings));
        break;
    }
    default: break;
    }
}

void PostGameMenu::LeaderboardsState::toggle() { mMenu->setState(&mMenu->mGlobalLeaders); }

// In a season the two grids act as one loop. With five rows in each, Down from the top grid's row
// 4 enters the bottom grid at row 0, and Up from the top grid's row 0 enters the bottom grid at
// row 4. Other cases use the common navigation within one grid.
void PostGameMenu::LeaderboardsState::navigate(NavigationDirection direction, Input::InputOwner* user)
{
    if (!isSeason() || (direction != NavigationDirection::Up && direction != NavigationDirection::Down)) {
        LeaderboardStateCommon::navigate(direction, user);
        return;
    }
    const uint32_t other = mSelectedGrid == 0 ? 1 : 0;
    const uint32_t rows = mGrids[mSelectedGrid]->getRowCount();
    if (direction == NavigationDirection::Up && mSelectedRow == 0) {
        const uint32_t otherRows = mGrids[other]->getRowCount();
        // An empty grid has no last row, and subtracting 1 from 0 would wrap round.
        selectRow(other, otherRows == 0 ? 0 : otherRows - 1);
    } else if (direction == NavigationDirection::Down && mSelectedRow + 1 >= rows) {
        // The test adds 1 to the row instead of subtracting from the count, so it also holds for
        // an empty grid.
        selectRow(other, 0);
    } else {
        selectRow(mSelectedGrid, direction == NavigationDirection::Up ? mSelectedRow - 1 : mSelectedRow + 1);
    }
}

// The global leaders.

void PostGameMenu::LeaderboardsStateGlobalLeaders::bindGrids(Gui::Layout& layout)
{
    mGrid.init(10, layout, kGrid, gridWindow(kGrid, "MessageLabel").c_str(), LeaderboardControl::kFollowUpFriends,
               gridWindow(kGrid, "Title").c_str(), kFilterLabel);
    // With a single grid, the common navigation and selection always work on index 0.
    mGrids = {&mGrid};
    mStateConnections.add(mTabs.initialise(layout, kTabs, kStatisticNames,
                                           &LeaderboardsStateGlobalLeaders::onTabChanged, this, mStateConnections));
    mTabs.select(0);
}

void PostGameMenu::LeaderboardsStateGlobalLeaders::refresh(bool immediately)
{
    const uint32_t user = platformUserIndex(mMenu->leaderboardUser());
    mGrid.showStatus(user);
    if (Gui::Layout* layout = layoutOf(*mMenu, getLayoutName())) {
        setText(layout->findWindow(kFilterLabel), LeaderboardControl::kKindLabels[getLeaderboardSelection().filter()]);
        // The heading follows the selected tab, so it changes at once while the request behind it
        // may still be waiting.
        setText(layout->findWindow(kCategoryLabel), statisticName(mTabs.mSelectedIndex));
    }
    mSelectedGrid = 0;
    fetch(immediately);
}

void PostGameMenu::LeaderboardsStateGlobalLeaders::requestBoards()
{
    const uint32_t kind = mTabs.mSelectedIndex;
    // The extra column carries the statistic's name and is left out for the first tab.
    mGrid.setOptionalColumn(kind != 0, statisticName(kind));
    // One board is asked for at a time, so each request may cancel the downloads still queued;
    // those belong to an earlier tab or filter.
    mGrid.request(getLeaderboardSelection().filter(), platformUserIndex(mMenu->leaderboardUser()),
                  statisticLeaderboardName(kind), true);
}

void PostGameMenu::LeaderboardsStateGlobalLeaders::toggle() { mMenu->setState(&mMenu->mLeaderboards); }

void PostGameMenu::LeaderboardsStateGlobalLeaders::navigate(NavigationDirection direction, Input::InputOwner* user)
{
    // Left and Right change the statistic, while Up and Down keep moving through the rows.
    if (direction != NavigationDirection::Left && direction != NavigationDirection::Right) {
        LeaderboardStateCommon::navigate(direction, user);
        return;
    }
    const uint32_t previous = mTabs.mSelectedIndex;
    mTabs.select(stepRound(previous, kStatisticBoardCount, direction == NavigationDirection::Right));
    // The direction comes from comparing the indices, not from the key: Right on the last tab
    // wraps to 0 and is reported as backward.
    const TabSelection::TabSelectionChanged change{mTabs.mSelectedIndex >= previous ? 1u : 0u, mTabs.mSelectedIndex};
    // Raising the event sends controller navigation through onTabChanged, which plays the sound
    // and refreshes the page.
    mTabs.mChanged.raise(&change);
}

void PostGameMenu::LeaderboardsStateGlobalLeaders::onTabChanged(const TabSelection::TabSelectionChanged* change)
{
    playInterfaceSound(change && change->mForward ? kTabForwardSound : kTabBackSound);
    refresh(false);
}

} // namespace Vornak::dov
