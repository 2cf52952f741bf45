/*
 * Shows one season's statistics in two states: the team's own grids and the pages of league
 * leaders, both for the regular season and the playoffs. setUpForSeason has to run first; it wires
 * the windows and input and asks for data just when what was read no longer fits. askStatistics
 * notes a target for each query, and onAnswer takes those notes from the front, so answers must
 * arrive in the order they were asked. Both states share the menu's input bindings, which are
 * handed over when a state is entered. Switching state carries the context along.
 */
#include "game/screens/season/stats/SeasonStatsMenu.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/season/stats/OpenSeasonStats.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/screens/shared/StatColumns.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sSeasonStatsMenuClass,
                        Plinth::PCompiledClassDescriptor<SeasonStatsMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("SeasonStatsMenu"));

namespace {

constexpr int32_t kPreviousColumnSound = 39;
constexpr int32_t kNextColumnSound = 40;
constexpr int32_t kPreviousPageSound = 37;
constexpr int32_t kNextPageSound = 38;
constexpr const char* kContextNames[SeasonStatsMenu::kContexts] = {"RegularSeason", "Playoffs"};
constexpr const char* kContextTitles[SeasonStatsMenu::kContexts] = {"Regular Season", "Playoffs"};
// Shorter names for the toggle button, which shows the context it leads to; the headings use the
// full titles above.
constexpr const char* kContextLabels[SeasonStatsMenu::kContexts] = {"Reg. Season", "Playoffs"};
constexpr const char* kRoleNames[] = {"Hitting", "Pitching"};
constexpr const char* kToggleContextAction = "NAV_SEASON_STATS_TEAM_TOGGLE_CONTEXT";
// The numbers run on over the two tab bars, so the first pitching tab is 5 although its index in
// its own bar is 0.
constexpr const char* kBattingTabLabels[] = {"1", "2", "3", "4"};
constexpr const char* kPitchingTabLabels[] = {"5", "6", "7"};
constexpr const char* kSlideOutLeft = "Stats_SlideOutLeft";
constexpr const char* kSlideOutRight = "Stats_SlideOutRight";
constexpr const char* kSlideInFromLeft = "Stats_SlideInFromLeft";
constexpr const char* kSlideInFromRight = "Stats_SlideInFromRight";
// "SeasonLeagueStatsMenu_Page<p>_<flip>", the flip named by the context it goes to.
constexpr const char* kFlipStories[SeasonStatsMenu::kContexts] = {"FlipPlayoffsToReg", "FlipRegToPlayoffs"};
// The team pages are asked for in this order.
constexpr uint32_t kTeamPageOrder[] = {1, 0, 3, 2};

Plinth::PArray<StatColumn>& columnsOf(bool pitching)
{
    return pitching ? pitchingStatColumns() : battingStatColumns();
}

} // namespace

void SeasonStatsMenu::SeasonStatsMenuState::onBack(const ButtonEvent*)
{
    // The menu pointer is set by setUp, so Back does nothing before that.
    if (mMenu)
        goBack(*mMenu);
}

void SeasonStatsMenu::TeamStatsState::setUp(SeasonStatsMenu& menu)
{
    // Set before the layout is looked up, so that Back still works when the layout is missing.
    mMenu = &menu;
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    for (uint32_t page = 0; page < kTeamPages; ++page) {
        TeamGrid& grid = mPages[page];
        // The page number holds both choices: page / 2 is the context and page % 2 the role. Page
        // 3 gives 3 / 2 = 1 for the playoffs and 3 % 2 = 1 for pitching.
        grid.initialise(*layout, kPageWindows[page], columnsOf(page % 2 == 1), page / 2, page % 2 == 1,
                        mStateConnections);
        // The menu keeps this connection and drops it at the start of the next visit, so setting
        // up again does not make the handler run twice for one change.
        menu.keepConnection(grid.mSelectionChanged.connect(&TeamStatsState::onSelectionChanged, this));
        menu.bindGridScroll(grid, mStateConnections);
    }
    mCurrentPage = 0;
    mLogo = layout->getWindow("Content/Background/BGTOPBAR/TeamLogo");
    mHeading = layout->getWindow("Content/Background/BGTOPBAR/Heading");
    mStatName = layout->getWindow("Content/SelectedStat/Name");
    mStatDescription = layout->getWindow("Content/SelectedStat/Description");
    const struct {
        ButtonControl& button;
        const char* window;
        ControllerButton kind;
        void (TeamStatsState::*handler)(const ButtonEvent*);
    } buttons[] = {
        {mLeagueLeaders, "Content/LowerBox_Container/ButtonLeagueLeaders", ControllerButton::X,
         &TeamStatsState::onLeagueLeaders},
        {mBack, "Content/LowerBox_Container/ButtonBack", ControllerButton::B, &TeamStatsState::onBack},
        {mSort, "Content/LowerBox_Container/ButtonSort", ControllerButton::A, &TeamStatsState::onSort},
        {mRoleToggle, "Content/LowerBox_Container/ButtonRoleToggle", ControllerButton::Y,
         &TeamStatsState::onRoleToggle},
        {mContextToggle, "Content/LowerBox_Container/ButtonContextToggle", ControllerButton::TriggerRight,
         &TeamStatsState::onContextToggle},
    };
    for (const auto& b : buttons)
        b.button.initialise(*layout, b.window, b.kind, true, mStateConnections, b.handler, this);
}

Plinth::PResult SeasonStatsMenu::TeamStatsState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    if (result != Plinth::PE_OK || !mMenu)
        return result;
    // setUpForSeason and showTeamStats just store the page number; the windows follow here, when
    // the state is entered.
    showPage(mCurrentPage);
    mMenu->bindButtons(*this, {{&mLeagueLeaders, "NAVALTERNATE1"},
                               {&mBack, "NAVBACK"},
                               {&mSort, "NAVPROC"},
                               {&mRoleToggle, "NAVALTERNATE2"},
                               {&mContextToggle, kToggleContextAction}});
    return result;
}

void SeasonStatsMenu::TeamStatsState::showPage(uint32_t page)
{
    if (page >= kTeamPages)
        return;
    mCurrentPage = page;
    // All grids are hidden first, so just one is visible whichever page was shown before.
    for (TeamGrid& grid : mPages)
        if (grid.mWindow)
            grid.mWindow->hide();
    TeamGrid& grid = mPages[page];
    if (grid.mWindow)
        grid.mWindow->show();
    const uint32_t context = grid.getContext();
    const uint32_t role = grid.isPitching() ? 1 : 0;
    char heading[64];
    // Page 2 gives "Hitting: Playoffs".
    std::snprintf(heading, sizeof heading, "%s: %s", kRoleNames[role], kContextTitles[context]);
    setText(mHeading, heading);
    // With two contexts and two roles, 1 - x is the other one, so both buttons name what a press
    // leads to.
    mContextToggle.setLabel(kContextLabels[1 - context]);
    mRoleToggle.setLabel(kRoleNames[1 - role]);
    // Each grid keeps its own selected column, so the description under the grid has to be
    // refreshed when the page changes.
    onSelectionChanged(&grid);
}

void SeasonStatsMenu::TeamStatsState::onSelectionChanged(const TeamGrid* grid)
{
    // All grids report to this one handler. A change in a hidden grid is ignored, or it would
    // replace the text of the grid on screen.
    if (!mMenu || grid != &mPages[mCurrentPage])
        return;
    const StatColumn* selected = grid->getSelectedStat();
    mMenu->showSelectedStat(grid->getColumns(), selected ? selected->mColumnName : nullptr);
}

void SeasonStatsMenu::TeamStatsState::onNavigate(NavigationDirection direction)
{
    TeamGrid& grid = mPages[mCurrentPage];
    switch (direction) {
    case NavigationDirection::Up:
    case NavigationDirection::Down:
        grid.scroll(direction == NavigationDirection::Up ? -1.0f : 1.0f);
        break;
    case NavigationDirection::Left:
    case NavigationDirection::Right: {
        const bool next = direction == NavigationDirection::Right;
        // The sound plays just when the grid reports that the selection moved, so a refused step
        // is silent.
        if (grid.stepColumn(next ? 1 : -1))
            playInterfaceSound(next ? kNextColumnSound : kPreviousColumnSound);
        break;
    }
    default:
        break;
    }
}

void SeasonStatsMenu::TeamStatsState::onSort(const ButtonEvent*)
{
    mPages[mCurrentPage].sortSelectedColumn();
}

void SeasonStatsMenu::TeamStatsState::onRoleToggle(const ButtonEvent*)
{
    const TeamGrid& grid = mPages[mCurrentPage];
    // Keeps the context and changes the role: from page 2, playoff hitting, to page 3, playoff
    // pitching.
    showPage(pageOf(grid.getContext(), !grid.isPitching()));
}

void SeasonStatsMenu::TeamStatsState::onContextToggle(const ButtonEvent*)
{
    const TeamGrid& grid = mPages[mCurrentPage];
    // Keeps the role and changes the context: from page 3, playoff pitching, to page 1,
    // regular-season pitching.
    showPage(pageOf(1 - grid.getContext(), grid.isPitching()));
}

void SeasonStatsMenu::TeamStatsState::onLeagueLeaders(const ButtonEvent*)
{
    if (!mMenu)
        return;
    mMenu->showLeaders(mPages[mCurrentPage].getContext());
}

void SeasonStatsMenu::TeamStatsState::onPageLoaded(uint32_t page, const Game::DbQueryResult& answer)
{
    // The page is not checked here; onAnswer checks it against kTeamPages before calling.
    mPages[page].onLoaded(answer);
}

void SeasonStatsMenu::LeagueLeadersState::setUp(SeasonStatsMenu& menu)
{
    mMenu = &menu;
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return;
    mTitle = layout->getWindow("SeasonLeagueStatsMenu/Background/BGTOPBAR/Title");
    for (uint32_t p = 0; p < kLeaderPages; ++p) {
        Page& page = mPages[p];
        page.mWindow = layout->getWindowFormatted("SeasonLeagueStatsMenu/Content/Page%u", p);
        for (uint32_t context = 0; context < kContexts; ++context) {
            page.mContextWindows[context] =
                layout->getWindowFormatted("SeasonLeagueStatsMenu/Content/Page%u/%s", p, kContextNames[context]);
            for (uint32_t b = 0; b < kBoxesPerPage; ++b) {
                char name[96];
                // Grid numbers run on from page to page and start again in each context. With four
                // boxes to a page, box 1 of page 2 would be Grid9.
                std::snprintf(name, sizeof name, "SeasonLeagueStatsMenu/Content/Page%u/%s/Grid%u", p,
                              kContextNames[context], p * kBoxesPerPage + b);
                page.mBoxes[context][b].initialise(*layout, name);
            }
        }
    }
    const struct {
        ButtonControl& button;
        const char* window;
        ControllerButton kind;
        void (LeagueLeadersState::*handler)(const ButtonEvent*);
    } buttons[] = {
        {mTeamStats, "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonTeamStats", ControllerButton::X,
         &LeagueLeadersState::onTeamStats},
        {mBack, "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonBack", ControllerButton::B,
         &LeagueLeadersState::onBack},
        {mContextToggle, "SeasonLeagueStatsMenu/Content/LowerBox_Container/ButtonContextToggle",
         ControllerButton::TriggerRight, &LeagueLeadersState::onContextToggle},
    };
    for (const auto& b : buttons)
        b.button.initialise(*layout, b.window, b.kind, true, mStateConnections, b.handler, this);
    menu.keepConnection(mTabBars[0].initialise(*layout, kTabBarWindows[0], kBattingTabLabels,
                                                 &LeagueLeadersState::onBattingTab, this, mStateConnections));
    menu.keepConnection(mTabBars[1].initialise(*layout, kTabBarWindows[1], kPitchingTabLabels,
                                                 &LeagueLeadersState::onPitchingTab, this, mStateConnections));
    // A visit can end in the middle of a slide or flip, and its timer goes with the menu's old
    // connections. Without this reset mPageChanging would stay set and changePage would refuse
    // every page.
    mCurrentPage = 0;
    mLeavingPage = kNoPage;
    mContext = kRegularSeason;
    mPageChanging = false;
    mFlip.reset();
}

Plinth::PResult SeasonStatsMenu::LeagueLeadersState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    if (result != Plinth::PE_OK || !mMenu)
        return result;
    showPage();
    mMenu->bindButtons(*this,
                       {{&mTeamStats, "NAVALTERNATE1"}, {&mBack, "NAVBACK"}, {&mContextToggle, kToggleContextAction}});
    return result;
}

void SeasonStatsMenu::LeagueLeadersState::showPage()
{
    for (uint32_t p = 0; p < kLeaderPages; ++p) {
        Page& page = mPages[p];
        // During a slide both the old and the new page are visible. At other times mLeavingPage is
        // kNoPage, which matches no page.
        if (page.mWindow)
            page.mWindow->setVisibility(p == mCurrentPage || p == mLeavingPage);
        // The context is set on every page, hidden ones included, so a page that slides in already
        // shows the right one.
        for (uint32_t context = 0; context < kContexts; ++context)
            if (page.mContextWindows[context])
                page.mContextWindows[context]->setVisibility(context == mContext);
    }
    // Only the bar of the current page shows its selection, behind the page's tab.
    const uint32_t shownBar = mCurrentPage < kBattingPages ? 0 : 1;
    for (uint32_t bar = 0; bar < mTabBars.size(); ++bar) {
        TabSelection& tabs = mTabBars[bar];
        // Turns the page number into the bar's own tab index. With four batting pages, page 5 is
        // tab 5 - 4 = 1 of the second bar, the one labelled 6.
        if (bar == shownBar)
            tabs.select(mCurrentPage - bar * kBattingPages);
        if (tabs.mSelectionWindow)
            tabs.mSelectionWindow->setVisibility(bar == shownBar);
    }
    const LeadersTitle title = leadersTitle(mContext);
    setText(mTitle, title.mTitle);
    mContextToggle.setLabel(title.mToggleLabel);
}

void SeasonStatsMenu::LeagueLeadersState::onNavigate(NavigationDirection direction)
{
    // The pages do not wrap: Left on the first page and Right on the last do nothing. The test for
    // Left also keeps the unsigned number from going below 0.
    if (direction == NavigationDirection::Left && mCurrentPage > 0)
        changePage(mCurrentPage - 1);
    else if (direction == NavigationDirection::Right && mCurrentPage + 1 < kLeaderPages)
        changePage(mCurrentPage + 1);
}

void SeasonStatsMenu::LeagueLeadersState::changePage(uint32_t page)
{
    // A page change must finish before the next one starts, because there is room for just one
    // leaving page.
    if (mPageChanging || !mMenu || page >= kLeaderPages || page == mCurrentPage)
        return;
    const bool back = page < mCurrentPage;
    Gui::Window* leaving = mPages[mCurrentPage].mWindow;
    Gui::Window* coming = mPages[page].mWindow;
    // The old page is noted before the current one is replaced, and showPage runs before the
    // animations so that both windows are visible while they slide.
    mLeavingPage = mCurrentPage;
    mCurrentPage = page;
    playInterfaceSound(back ? kPreviousPageSound : kNextPageSound);
    showPage();
    // Going back, the old page leaves to the right and the new one comes in from the left; going
    // forward it is the other way round.
    playAnimationFor(leaving, back ? kSlideOutRight : kSlideOutLeft, kPageChange_s);
    playAnimationFor(coming, back ? kSlideInFromLeft : kSlideInFromRight, kPageChange_s);
    mPageChanging = true;
    // The timer ends the change after the length of the slide. Without an owner there is no timer,
    // so the change ends at once; otherwise the paging would stay locked.
    if (Game::SimulationComponent* timers = mMenu->getOwner())
        mMenu->keepConnection(timers->connectOnce(kPageChange_s, &LeagueLeadersState::onPageChangeDone, this, false));
    else
        onPageChangeDone(0.0f);
}

void SeasonStatsMenu::LeagueLeadersState::onPageChangeDone(float)
{
    mPageChanging = false;
    // The slides moved both windows, so each goes back to its base position. The leaving page's
    // number is needed for this and is cleared just afterwards; showPage then hides that page.
    if (mLeavingPage < kLeaderPages && mPages[mLeavingPage].mWindow)
        mPages[mLeavingPage].mWindow->restoreBaseSpatialData();
    if (mPages[mCurrentPage].mWindow)
        mPages[mCurrentPage].mWindow->restoreBaseSpatialData();
    mLeavingPage = kNoPage;
    showPage();
}

void SeasonStatsMenu::LeagueLeadersState::onBattingTab(const TabSelection::TabSelectionChanged* changed)
{
    if (changed)
        changePage(changed->mIndex);
    // A click during a change leaves the bars as the pages are.
    showPage();
}

void SeasonStatsMenu::LeagueLeadersState::onPitchingTab(const TabSelection::TabSelectionChanged* changed)
{
    // The bar counts its tabs from 0, so the batting pages before it are added. The first pitching
    // tab leads to page kBattingPages.
    if (changed)
        changePage(kBattingPages + changed->mIndex);
    showPage();
}

void SeasonStatsMenu::LeagueLeadersState::onContextToggle(const ButtonEvent*)
{
    // mFlip holds the running flip story, and presses are ignored until onFlipEnded clears it.
    if (mFlip)
        return;
    mContext = 1 - mContext;
    if (mMenu)
        mMenu->followContext(mContext);
    // The windows and labels change at once; the story then plays over the new state, so a story
    // that is missing cannot leave the page in the old context.
    showPage();
    if (!mMenu)
        return;
    char story[64];
    // mContext already has its new value here, so the name fits the target. Going to the playoffs
    // on page 2 plays "SeasonLeagueStatsMenu_Page2_FlipRegToPlayoffs".
    std::snprintf(story, sizeof story, "SeasonLeagueStatsMenu_Page%u_%s", mCurrentPage, kFlipStories[mContext]);
    mFlip = mMenu->playStoryThen<LeagueLeadersState, &LeagueLeadersState::onFlipEnded>(
        story, layoutOf(*mMenu, getLayoutName()), this);
}

void SeasonStatsMenu::LeagueLeadersState::onFlipEnded() { mFlip.reset(); }

void SeasonStatsMenu::LeagueLeadersState::onTeamStats(const ButtonEvent*)
{
    if (!mMenu)
        return;
    mMenu->showTeamStats(mContext);
}

// The menu has a current state from the start, before any set-up has run.
SeasonStatsMenu::SeasonStatsMenu() { mCurrentState = &mTeamStats; }

SeasonStatsMenu::~SeasonStatsMenu() = default;

void SeasonStatsMenu::release()
{
    mConnections.disconnectAll();
    mPending.clear();
    mNextAnswer = 0;
    // Forgetting what was read makes the next set-up ask for the statistics again.
    mReadFor.reset();
    mAssignment = nullptr;
    StateMachineMenu::release();
}

SeasonStatsMenu::View SeasonStatsMenu::view() const
{
    // The numbers are copies from the moment of the call, while the two state pointers stay live;
    // a caller has to ask again to see a later page.
    View view;
    view.mReturnEntity = mReturnEntity;
    view.mTeamStats = &mTeamStats;
    view.mLeagueLeaders = &mLeagueLeaders;
    view.mTeamPage = mTeamStats.mCurrentPage;
    view.mLeadersPage = mLeagueLeaders.mCurrentPage;
    view.mLeadersContext = mLeagueLeaders.mContext;
    for (uint32_t bar = 0; bar < view.mSelectedTabs.size(); ++bar)
        view.mSelectedTabs[bar] = mLeagueLeaders.mTabBars[bar].mSelectedIndex;
    view.mFlipping = mLeagueLeaders.isFlipping();
    return view;
}

void SeasonStatsMenu::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    // A current state of another type, or none, ignores the direction.
    if (auto* state = dynamic_cast<SeasonStatsMenuState*>(getCurrentState()))
        state->onNavigate(direction);
}

void SeasonStatsMenu::onLeftAction(const Input::DeviceEvent*)
{
    onInputAction(NavigationDirection::Left, mOwnerUser);
}

void SeasonStatsMenu::onRightAction(const Input::DeviceEvent*)
{
    onInputAction(NavigationDirection::Right, mOwnerUser);
}

Plinth::PResult SeasonStatsMenu::setUpForSeason(int32_t seasonID, int32_t teamID, Plinth::PEntity* returnEntity,
                                                ActivationCondition*& condition, Input::InputOwner* owner,
                                                MatchTeam* assignment, uint32_t context)
{
    mSeasonID = seasonID;
    mTeamID = teamID;
    mOwnerUser = owner;
    mAssignment = assignment;
    mReturnEntity = returnEntity;
    // A visit's own connections (the grids' selection, the paging keys, a page change) start anew.
    mConnections.disconnectAll();
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // Old bindings go before the new ones are made below, and no later: after bindNavigation this
    // would remove the bindings of the new visit as well.
    if (input)
        input->getBindings().disconnectAll();
    // PE_OK counts as false here, so the branch is taken on an error. Nothing has been asked of
    // the database at that point.
    if (const Plinth::PResult result = bindNavigation(owner, InputOwnerMode::Claimed))
        return result;
    // Both states are set up before the statistics are asked for, since their grids have to be
    // initialised before an answer fills them. The logo window below is found in this step too.
    mLeagueLeaders.setUp(*this);
    mTeamStats.setUp(*this);

    showTeamLogo(mTeamStats.mLogo, teamID);
    // The pages keep what they read until a store of season games marks the statistics changed.
    const bool stale = takeSeasonStatisticsChanged() || !mReadFor || mReadFor->mSeasonID != seasonID ||
                       mReadFor->mTeamID != teamID;
    // Taking the changed mark is the first part of the test, so it happens even when another
    // reason to read exists. A mark left behind would cause a second, needless read at the next
    // visit.
    if (stale)
        askStatistics();

    // A context out of range falls back to the regular season, since it is used as an index into
    // the name tables.
    mContext = context < kContexts ? context : kRegularSeason;
    mTeamStats.mCurrentPage = TeamStatsState::pageOf(mContext, false);
    mCurrentState = &mTeamStats;
    if (!getOwner())
        return Plinth::PE_NOT_FOUND;
    if (input) {
        input->deactivateInput();
        Event::ConnectionHandle left;
        Event::ConnectionHandle right;
        // A paging action that cannot be bound is left out, and the set-up goes on without it.
        if (Game::InputBinding::connect(*input, left, "NAV_SEASON_STATS_LEFT", Input::kInputPressed, owner,
                                        &SeasonStatsMenu::onLeftAction, this) == Plinth::PE_OK)
            mConnections.add(left);
        if (Game::InputBinding::connect(*input, right, "NAV_SEASON_STATS_RIGHT", Input::kInputPressed, owner,
                                        &SeasonStatsMenu::onRightAction, this) == Plinth::PE_OK)
            mConnections.add(right);
    }
    // The caller receives a pointer to a member of this menu, so it must not use the condition
    // after the menu is gone.
    mCondition.mDependency = getOwner();
    condition = &mCondition;
    return Plinth::PE_OK;
}

void SeasonStatsMenu::askStatistics()
{
    // Cleared first, so that without a save or a database the data does not count as read and the
    // next visit tries again.
    mReadFor.reset();
    mPending.clear();
    mNextAnswer = 0;
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    if (!save || !database)
        return;
    const auto ask = [&](const Game::DbQuery& query, PendingAnswer pending) {
        // The target is noted before the query is sent, so it is already there however soon the
        // answer comes.
        mPending.push_back(pending);
        database->query(*save, query, &SeasonStatsMenu::onAnswer, this);
    };
    for (uint32_t phase = 0; phase < kContexts; ++phase)
        for (uint32_t grid = 0; grid < getLeaderCategories().size(); ++grid) {
            LeaderBox& box = mLeagueLeaders.box(phase, grid);
            // kNoPage marks an answer that belongs to a leader box and not to a team page.
            ask(box.mGrid.request(grid, mSeasonID, phase == kPlayoffs), {kNoPage, &box});
        }
    for (uint32_t page : kTeamPageOrder) {
        const bool pitching = page % 2 == 1;
        const Plinth::PArray<StatColumn>& columns = columnsOf(pitching);
        // The query is built from the same column table the page's grid was initialised with, so
        // its columns and the grid's agree.
        ask(buildTeamStatsListQuery(pitching ? StatisticsList::Pitching : StatisticsList::Batting,
                                    std::span<const StatColumn>(columns.getElements(), columns.getCount()), mTeamID,
                                    mSeasonID, page / 2 == kPlayoffs),
            {page, nullptr});
    }
    mReadFor = ReadStatistics{mSeasonID, mTeamID};
}

void SeasonStatsMenu::showSelectedStat(const Plinth::PArray<StatColumn>* columns, const char* key)
{
    const StatColumn* found = nullptr;
    // Stops at the first match. A null table or key skips the loop, and both texts below are then
    // emptied, so no old description stays on screen.
    for (uint32_t i = 0; columns && key && i < columns->getCount() && !found; ++i)
        if (std::strcmp((*columns)[i].mColumnName, key) == 0)
            found = &(*columns)[i];
    char name[96] = "";
    if (found)
        std::snprintf(name, sizeof name, "%s:", found->mTitle);
    setText(mTeamStats.mStatName, name);
    setText(mTeamStats.mStatDescription, found ? found->mDescription : "");
}

void SeasonStatsMenu::onAnswer(const Game::DbQueryResult* answer)
{
    // An answer beyond the ones noted has no target and is dropped.
    if (mNextAnswer >= mPending.size())
        return;
    // The note is used up even when the query failed; otherwise each later answer would land one
    // grid too early. It is copied, so the list may change while the answer is handled.
    const PendingAnswer pending = mPending[mNextAnswer++];
    Game::DbQueryResult failed;
    failed.mResult = Plinth::PE_NOT_FOUND;
    if (!answer || answer->mResult != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "The season statistics could not be read: %d\n",
                               int(answer ? answer->mResult : failed.mResult));
        // Asked again at the next show.
        mReadFor.reset();
        // A missing answer is replaced by a local one with an error result, so the grids below
        // still get something to read. It lives until the end of this call.
        if (!answer)
            answer = &failed;
    }
    if (pending.mBox)
        pending.mBox->onLeadersLoaded(*answer, mTeamID);
    else if (pending.mTeamPage < kTeamPages)
        mTeamStats.onPageLoaded(pending.mTeamPage, *answer);
}

// Both states answer to some of the same actions, such as NAVBACK. The buttons of the state not
// being entered are released first, or one press would reach a button on each.
void SeasonStatsMenu::bindButtons(const SeasonStatsMenuState& page,
                                  std::initializer_list<std::pair<ButtonControl*, const char*>> bound)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    LeagueLeadersState& leaders = mLeagueLeaders;
    TeamStatsState& team = mTeamStats;
    const std::array<ButtonControl*, 3> leadersButtons{&leaders.mTeamStats, &leaders.mBack, &leaders.mContextToggle};
    const std::array<ButtonControl*, 5> teamButtons{&team.mLeagueLeaders, &team.mBack, &team.mSort, &team.mRoleToggle,
                                                    &team.mContextToggle};
    const std::span<ButtonControl* const> released =
        &page == &mTeamStats ? std::span<ButtonControl* const>(leadersButtons)
                             : std::span<ButtonControl* const>(teamButtons);
    // Disconnects by handler and button, so the navigation, paging and scroll bindings on the same
    // component stay.
    for (ButtonControl* button : released)
        input->getBindings().disconnect(&ButtonControl::onInputAction, button);
    for (const auto& [button, action] : bound)
        button->bindInputAction(*input, action, mOwnerUser);
}

void SeasonStatsMenu::bindGridScroll(TeamGrid& grid, Event::ConnectionManager& connections)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    Event::ConnectionHandle scroll;
    // Bound to the held input, so the grid scrolls for as long as the control is held. The handler
    // is the grid's own and needs no state in between.
    if (input && Game::InputBinding::connect(*input, scroll, "NAV_GRID_SCOLL", Input::kInputHeld, mOwnerUser,
                                             &TeamGrid::onScrollAction, &grid) == Plinth::PE_OK)
        connections.add(scroll);
}

void SeasonStatsMenu::showLeaders(uint32_t context)
{
    mContext = context;
    // Set before the state changes, because entering the leaders state shows its windows from this
    // value.
    mLeagueLeaders.mContext = context;
    setState(&mLeagueLeaders);
}

void SeasonStatsMenu::showTeamStats(uint32_t context)
{
    // Coming back from the leaders leads to the hitting page of their context, whichever role was
    // on screen before.
    mTeamStats.mCurrentPage = TeamStatsState::pageOf(context, false);
    setState(&mTeamStats);
}

namespace {

Plinth::PResult openSeasonStats(StateMachineMenu& caller, int32_t seasonID, int32_t teamID, Input::InputOwner* user,
                                MatchTeam* assignment, uint32_t context)
{
    // The caller's entity is looked up before the screen opens and becomes the entity this screen
    // returns to.
    Plinth::PEntity* callerEntity = entityOf(caller);
    return openScreen<SeasonStatsMenu>(
        &caller, SeasonStatsMenu::kEntityName, [&](SeasonStatsMenu& screen, ActivationCondition*& condition) {
            return screen.setUpForSeason(seasonID, teamID, callerEntity, condition, user, assignment, context);
        });
}

} // namespace

Plinth::PResult openSeasonStatsFromSeason(StateMachineMenu& caller, int32_t seasonID, int32_t teamID,
                                          Input::InputOwner* user, MatchTeam* assignment)
{
    return openSeasonStats(caller, seasonID, teamID, user, assignment, SeasonStatsMenu::kRegularSeason);
}

Plinth::PResult openSeasonStatsFromPlayoffs(StateMachineMenu& caller, int32_t seasonID, int32_t teamID,
                                            Input::InputOwner* user, MatchTeam* assignment)
{
    return openSeasonStats(caller, seasonID, teamID, user, assignment, SeasonStatsMenu::kPlayoffs);
}

} // namespace Vornak::dov
