/*
 * Drives a staff-hiring screen whose states each own a layout: a hire view, a manage view and a
 * first-time help page. Entering a list view binds its tabs and calls bindGrids, which refills the
 * lower box and the grids; a tab change, newly arrived staff data or a completed hire runs
 * bindGrids again. Hiring goes from the selected grid member through requestHire and a dialog to
 * onHireAnswer, with mAskedToHire carrying the candidate between the two. The menu holds the tab
 * index and the four lower buttons for both views, so each view sets them again as it binds.
 */
#include "game/screens/advancement/TeamAdvancementHireStaff.h"

#include <cstdio>
#include <vector>

#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/StaffScreenOpeners.h"
#include "game/screens/advancement/StaffScreenTexts.h"
#include "game/screens/advancement/OpenTeamAdvacementModifiersOverview.h"
#include "game/screens/help/OpenHelpOverlay.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/advancement/StaffTexts.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTeamAdvancementHireStaffClass,
                        Plinth::PCompiledClassDescriptor<TeamAdvancementHireStaff, TeamAdvancementStaffMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "TeamAdvancementHireStaff"));

namespace {

constexpr const char* kRoot = "StaffSelection";
constexpr const char* kHireButton = "StaffSelection/Background/LowerBox_Container/ButtonHire";
constexpr const char* kBackButton = "StaffSelection/Background/LowerBox_Container/ButtonBack";
constexpr const char* kToggleViewButton = "StaffSelection/Background/LowerBox_Container/ButtonToggleView";
constexpr const char* kBrowseModifiersButton = "StaffSelection/Background/LowerBox_Container/ButtonBrowseModifiers";
constexpr const char* kAttractionLabel = "StaffSelection/Background/TOP_BAR/StaffAttractionRateLabel";
constexpr const char* kStaffCard = "StaffSelection/Background/StaffMemberDetails";
constexpr const char* kModifierDetails = "StaffSelection/Background/ModifierDetailsIndividual";
// The two layouts nest their tab bars differently, so HireStaffState::enter picks one of these two
// paths by the view being entered.
constexpr const char* kHireTabBar = "StaffSelection/Background/StaffListRenderWindow/StaffList/TabBar";
constexpr const char* kManageTabBar = "StaffSelection/Background/TabBar";
constexpr const char* kPlayersWarning = "StaffSelection/Background/PlayerGridRenderWindow/PlayerGrid/WarningLabel";
constexpr const char* kContractPulse = "ModifierIconPulse";
// The list's colours while no contract is open.
const CEGUI::Colour kDisabledRowColour{0.4f, 0.4f, 0.4f, 0.25f};
const CEGUI::Colour kDisabledCellColour{0.3f, 0.3f, 0.3f, 0.4f};

// Kept outside the screen object, so a screen built later starts from the value the previous one
// left. Both bindGrids methods write it; the help page doesn't.
uint32_t sRememberedView = TeamAdvancementHireStaff::kHireView;

} // namespace

uint32_t TeamAdvancementHireStaff::getRememberedView() { return sRememberedView; }

// Takes any number unchecked: setUpForTeam compares it with kManageView alone, so a value such as
// 7 opens the hire view just as 0 does.
void TeamAdvancementHireStaff::setRememberedView(uint32_t view) { sRememberedView = view; }

// The states reach the team, the buttons and the staff through mMenu without a null check, so the
// pointer has to be in place before a state is entered or a grid released.
TeamAdvancementHireStaff::TeamAdvancementHireStaff()
{
    // The casts give the three different state classes one pointer type, which the braced list
    // needs for its element type to be deduced.
    for (HireStaffStateBase* state : {static_cast<HireStaffStateBase*>(&mHireState),
                                      static_cast<HireStaffStateBase*>(&mManageState),
                                      static_cast<HireStaffStateBase*>(&mHelpState)})
        state->mMenu = this;
    mCurrentState = &mHireState;
}

TeamAdvancementHireStaff::~TeamAdvancementHireStaff() = default;

// Grids go before the base release because the hire view's releaseGrids may still look up its
// layout and play a waiting story through the menu. Clearing mAskedToHire gives up the reference
// to a candidate whose question was never answered.
void TeamAdvancementHireStaff::release()
{
    mHireState.releaseGrids();
    mManageState.releaseGrids();
    mAskedToHire = StaffMemberForHireRef();
    TeamAdvancementStaffMenu::release();
}

// The first state is chosen between beginSetUp and finishSetUp. A non-zero result from beginSetUp
// ends the set-up at once, before a state is picked, the tab action connected or the staff asked
// for.
Plinth::PResult TeamAdvancementHireStaff::setUpForTeam(CustomizeTeamInfo& team, Plinth::PEntity* returnEntity,
                                                       Input::InputOwner* user, ActivationCondition*& condition)
{
    if (const Plinth::PResult result = beginSetUp(team, returnEntity, user))
        return result;
    if (team.showsFirstTimeStaffHelp())
        mCurrentState = &mHelpState;
    else
        mCurrentState = sRememberedView == kManageView ? static_cast<State*>(&mManageState) : &mHireState;
    // Tab input is optional: with no input component, or when connect returns something other than
    // PE_OK, the set-up goes on and no handle is stored.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        Event::ConnectionHandle tabs;
        if (Game::InputBinding::connect(*input, tabs, "NAVMODTABS", Input::kInputPressed, user,
                                        &TeamAdvancementHireStaff::onTabAction, this) == Plinth::PE_OK)
            mConnections.add(tabs);
    }
    requestTeamStaff();
    return finishSetUp(condition);
}

// The cast fails while the help page is current, so staff arriving then draws nothing; the list
// view entered afterwards reads the staff itself in bindGrids. The team argument isn't used, since
// the states read the menu's own team.
void TeamAdvancementHireStaff::onStaffReady(CustomizeTeamInfo*)
{
    auto* state = dynamic_cast<HireStaffState*>(getCurrentState());
    Gui::Layout* layout = state ? layoutOf(*this, state->getLayoutName()) : nullptr;
    if (!layout)
        return;
    state->bindGrids(*layout);
}

void TeamAdvancementHireStaff::onTabAction(const Input::DeviceEvent* event)
{
    // A negative value steps back and the rest step forward: -1.0 passes true, while 0.0, 1.0 or a
    // null event pass false. On the help page the call lands in the empty base onTabStep.
    if (auto* state = dynamic_cast<HireStaffStateBase*>(getCurrentState()))
        state->onTabStep(event && event->mValue < 0.0f);
}

// The index is stored before the rebuild because the category filters in buildCandidates and
// buildHired read mTabIndex from the menu. A null event keeps the old index and still rebuilds the
// lists.
void TeamAdvancementHireStaff::onTabChanged(const TabSelection::TabSelectionChanged* changed)
{
    if (changed)
        mTabIndex = changed->mIndex;
    auto* state = dynamic_cast<HireStaffState*>(getCurrentState());
    if (Gui::Layout* layout = state ? layoutOf(*this, state->getLayoutName()) : nullptr)
        state->bindGrids(*layout);
}

// One button serves both hiring and dismissing; the current state's onHire decides which. The help
// page isn't a HireStaffState, so nothing happens there.
void TeamAdvancementHireStaff::onHireButton(const ButtonEvent*)
{
    if (auto* state = dynamic_cast<HireStaffState*>(getCurrentState()))
        state->onHire();
}

void TeamAdvancementHireStaff::onBackButton(const ButtonEvent*) { goBack(*this); }

void TeamAdvancementHireStaff::onToggleView(const ButtonEvent*)
{
    if (getCurrentState() == &mHireState) {
        // Arming has to come before the switch: the story is played by releaseGrids, which the
        // hire state's exit calls. Armed later, it would wait for some other release of the grids.
        // The way back to the hire view has no such story.
        mHireState.armViewChangeStory();
        setState(&mManageState);
    }
    else if (getCurrentState() == &mManageState) {
        setState(&mHireState);
    }
}

void TeamAdvancementHireStaff::onBrowseModifiers(const ButtonEvent*) { openModifiersOverview(this, mUser); }

void TeamAdvancementHireStaff::requestHire(const StaffMemberBase* selected)
{
    StaffSystem* staff = getStaff();
    // Only the ID of the selected row is used; the candidate itself is looked up in the pool
    // again. An empty selection, or a member the pool no longer finds, ends the request without a
    // dialog.
    StaffMemberForHire* candidate = staff && selected ? staff->getPool().findCandidate(selected->mID) : nullptr;
    if (!candidate)
        return;
    const HireConfirmation confirmation = confirmHire(candidate, getLevel(), uint32_t(staff->getHired().size()));
    if (confirmation.mKind == HireConfirmation::Kind::None)
        return;
    // With no contract open the dialog is a mere notice. mAskedToHire is then left empty, so even
    // a yes coming back from it hires nobody.
    const bool notice = confirmation.mKind == HireConfirmation::Kind::NoContracts;
    mAskedToHire = notice ? StaffMemberForHireRef() : StaffMemberForHireRef(candidate);
    showNamedDialog<ConfirmationDialog>(confirmation.mText.c_str(), &TeamAdvancementHireStaff::onHireAnswer, this,
                                        mUser, entityOf(*this), notice);
}

void TeamAdvancementHireStaff::onHireAnswer(bool yes)
{
    // The reference is moved into a local before the checks, so each question is used up by its
    // first answer, yes or no. A second call finds mAskedToHire empty and returns.
    const StaffMemberForHireRef candidate = mAskedToHire;
    mAskedToHire = StaffMemberForHireRef();
    StaffSystem* staff = getStaff();
    if (!yes || !candidate || !staff)
        return;
    hireCandidate(*staff, *candidate, getSeed());
    // Rebuilds the current view, so the lists, the contract count and the Hire button follow the
    // staff as it stands after the hire.
    onStaffReady(mTeam.get());
}

// The base enter runs first and its result is what the caller gets in each case. If it fails, or
// the layout or team is absent, the view stays unbound.
Plinth::PResult TeamAdvancementHireStaff::HireStaffState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (result != Plinth::PE_OK || !layout || !mMenu->mTeam)
        return result;
    fillStaffTopBar(*layout, kRoot, mMenu->mTeam->mLineup.getTeamID(), mMenu->mUser);
    // Comparing addresses tells the two views apart in this shared method; it selects the tab bar
    // here and, further down, the second grid that gets scrolling.
    const bool hireView = this == &mMenu->mHireState;
    mStateConnections.add(mTabs.initialise(*layout, hireView ? kHireTabBar : kManageTabBar,
                                           std::span<const char* const>(kStaffTabLabels),
                                           &TeamAdvancementHireStaff::onTabChanged, mMenu, mStateConnections));
    // The index comes from whichever view or tab was used before, so it is checked against this
    // bar. With mTabCount at 3, an index of 3 falls back to 0 and 2 stays.
    if (mMenu->mTabIndex >= mTabs.mTabCount)
        mMenu->mTabIndex = 0;
    mTabs.select(mMenu->mTabIndex);
    bindGrids(*layout);
    mMenu->bindGridScroll(mStateConnections, mCandidates);
    mMenu->bindGridScroll(mStateConnections, hireView ? static_cast<TeamAdvancementGridBase&>(mMenu->mHireState.mPlayers)
                                                      : mMenu->mManageState.mHired);
    StaffSystem* staff = mMenu->getStaff();
    Gui::Window* contracts = layout->getWindow(getContractsWindow());
    // The pulse draws the eye to the contracts window only when at least one contract is open on
    // entry; rebuilding the lists doesn't start it again.
    if (staff && contracts && contractsAvailable(mMenu->getLevel(), uint32_t(staff->getHired().size())) > 0) {
        if (Gui::Animation* pulse = contracts->getAnimation(kContractPulse)) {
            pulse->setSpeed(kContractPulseRate);
            pulse->start();
        }
    }
    return result;
}

Plinth::PResult TeamAdvancementHireStaff::HireStaffState::exit(StateMachineMenu& menu, float& time_s)
{
    // The base result is kept and returned after the grids are let go, so the grids are released
    // even if the base exit fails.
    const Plinth::PResult result = State::exit(menu, time_s);
    releaseGrids();
    return result;
}

void TeamAdvancementHireStaff::HireStaffState::onTabStep(bool previous) { stepTab(mTabs, previous); }

// Runs on each bindGrids, so the contract count and attraction rate are fresh after a hire.
// Without a staff system it returns before touching the labels or the buttons.
void TeamAdvancementHireStaff::HireStaffState::fillLowerBox(Gui::Layout& layout)
{
    StaffSystem* staff = mMenu->getStaff();
    if (!staff)
        return;
    Gui::setText(layout.getWindow(kAttractionLabel),
                  attractionRateText(attractionRatePercent(staff->getPool().mReplenishmentFactor)).c_str());
    // Each row holds a reference to one of the menu's own buttons, so the loop sets up the real
    // control and not a copy. A new lower button needs one row here with its window, controller
    // button, input action and handler.
    const struct {
        ButtonControl& button;
        const char* window;
        ControllerButton kind;
        const char* action;
        void (TeamAdvancementHireStaff::*handler)(const ButtonEvent*);
    } buttons[] = {
        {mMenu->mHire, kHireButton, ControllerButton::A, "NAVPROC", &TeamAdvancementHireStaff::onHireButton},
        {mMenu->mBack, kBackButton, ControllerButton::B, "NAVBACK", &TeamAdvancementHireStaff::onBackButton},
        {mMenu->mToggleView, kToggleViewButton, ControllerButton::TriggerRight, "TEAMADVGRIDVIEW",
         &TeamAdvancementHireStaff::onToggleView},
        {mMenu->mBrowseModifiers, kBrowseModifiersButton, ControllerButton::Y, "NAVALTERNATE2",
         &TeamAdvancementHireStaff::onBrowseModifiers},
    };
    Game::InputComponent* input = componentOf<Game::InputComponent>(*mMenu);
    for (const auto& b : buttons) {
        b.button.initialise(layout, b.window, b.kind, true, mStateConnections, b.handler, mMenu);
        if (input)
            b.button.bindInputAction(*input, b.action, mMenu->mUser);
    }
    // Room enough for a 32-bit count: at most ten digits, the x and the terminator make 12
    // characters. Two open contracts read "2x".
    char open[16];
    std::snprintf(open, sizeof open, "%ux",
                  contractsAvailable(mMenu->getLevel(), uint32_t(staff->getHired().size())));
    if (Gui::Window* contracts = layout.getWindow(getContractsWindow()))
        contracts->setChildText("NumberOfHireables", open);
}

// The contract test uses the number of staff hired now, so the same pool can be drawn normal or
// greyed. Greying changes the colours alone: the candidates can still be browsed, and their
// details read, while no contract is open.
void TeamAdvancementHireStaff::HireStaffState::buildCandidates(Gui::Layout& layout)
{
    StaffSystem* staff = mMenu->getStaff();
    if (!staff)
        return;
    const std::vector<StaffMemberForHireRef>& candidates = staff->getPool().mForHire;
    const bool contractOpen = contractsAvailable(mMenu->getLevel(), uint32_t(staff->getHired().size())) > 0;
    GridSetup setup = mCandidatesWindows.setup(layout);
    if (!contractOpen) {
        setup.mSelectionColour = kDisabledRowColour;
        setup.mCellColour = kDisabledCellColour;
    }
    const StaffCategoryFilter filter = StaffCategoryFilter::forTab(mMenu->mTabIndex);
    mCandidates.fillHireableStaffList(setup, candidates, &filter, true, false, mMenu->getSeed());
    mCandidates.setSelectionMode(GridMode::Cells);
    // Both tests look at the whole pool, before the tab's filter, so a tab with no matching rows
    // doesn't bring up NoStaffLabel by itself. In the manage view focusCandidates sets the button
    // again afterwards.
    setEnabled(mMenu->mHire, contractOpen && !candidates.empty());
    Gui::setVisible(layout.getWindowFormatted("%s/NoStaffLabel", mCandidatesWindows.mList.c_str()),
                     candidates.empty());
}

void TeamAdvancementHireStaff::HireStaffState::showDetails(Gui::Layout& layout, const StaffMemberBase* member)
{
    mModifierDetails.initialise(layout, kModifierDetails, "TeamAdvancementHireStaff_ShowModifierDetails",
                                "TeamAdvancementHireStaff_HideModifierDetails");
    const uint32_t index = selectedModifierIndex(mCandidates);
    // The index is checked against kRankCount before the array is read, and the entry itself may
    // be null; in either case, as with no member, the modifier panel is hidden.
    const ModifierRank* rank = member && index < StaffMemberBase::kRankCount ? member->mRanks[index] : nullptr;
    if (rank)
        mModifierDetails.show(rankDetails(*rank, true));
    else
        mModifierDetails.hide();
    if (member)
        fillStaffCard(layout, kStaffCard, *member);
    // The card's story plays only when the card changes between shown and hidden. Moving from one
    // member to another refills the card with no animation; going from a member to none plays the
    // hide story once.
    if (bool(member) != mStaffCardShown) {
        mStaffCardShown = bool(member);
        mMenu->findAnimationStory(member ? "TeamAdvancementHireStaff_ShowStaffMemberDetails"
                                         : "TeamAdvancementHireStaff_HideStaffMemberDetails",
                                  &layout)
            .play(true, true);
    }
}

// The order matters: the old lists go first, fillLowerBox sets up the Hire button before
// buildCandidates enables or disables it, and buildPlayers comes last because it reads the
// candidate selected in the new list.
void TeamAdvancementHireStaff::HireStaffStateGrid::bindGrids(Gui::Layout& layout)
{
    sRememberedView = kHireView;
    releaseGrids();
    // The manage view relabels this same button for its focused list, so the hire view puts its
    // own label back.
    mMenu->mHire.setLabel("Hire!");
    fillLowerBox(layout);
    buildCandidates(layout);
    mCandidates.mHasFocus = true;
    mPlayers.setSelectionMode(GridMode::None);
    buildPlayers(layout);
}

void TeamAdvancementHireStaff::HireStaffStateGrid::releaseGrids()
{
    mPlayers.detach();
    mCandidates.detach();
    // bindGrids, exit and release all come through here, and the flag starts out true, so an
    // ordinary rebuild plays nothing. Setting it before playing uses up the arming: one toggle
    // gives one story.
    if (mViewChangePlayed)
        return;
    mViewChangePlayed = true;
    mMenu->findAnimationStory(kViewChangeStory, layoutOf(*mMenu, getLayoutName())).play(true, true);
}

// The players depend on both the selected candidate and the selected modifier cell, so this runs
// again after each move in the candidates' grid. Without a candidate or a team the grid is cleared
// and the warning shows, since empty starts as true.
void TeamAdvancementHireStaff::HireStaffStateGrid::buildPlayers(Gui::Layout& layout)
{
    const StaffMemberBase* candidate = mCandidates.selectedMember();
    showDetails(layout, candidate);
    bool empty = true;
    if (candidate && mMenu->mTeam) {
        const PlayerSlotsFilter filter(*candidate, selectedModifierIndex(mCandidates));
        mPlayers.fillPlayerList(mPlayersWindows.setup(layout), mMenu->mTeam->mLineup, &filter, false, false);
        mPlayers.setSelectionMode(GridMode::None);
        empty = mPlayers.getRowCount() == 0;
    } else {
        mPlayers.clear();
    }
    Gui::setVisible(layout.getWindow(kPlayersWarning), empty);
}

void TeamAdvancementHireStaff::HireStaffStateGrid::onNavigate(NavigationDirection direction)
{
    Gui::Layout* layout = layoutOf(*mMenu, getLayoutName());
    if (isGridMove(direction)) {
        // The edge returned is ignored, for the players' grid takes no selection and there is no
        // second list to move to. The players are rebuilt even when the move changed nothing.
        mCandidates.onNavigate(gridDirection(direction));
        if (layout)
            buildPlayers(*layout);
    } else if (direction == NavigationDirection::AlternateUp) {
        mCandidates.scroll(-1.0f, kScrollUpSound);
    } else if (direction == NavigationDirection::AlternateDown) {
        mCandidates.scroll(1.0f, kScrollDownSound);
    }
}

void TeamAdvancementHireStaff::HireStaffStateGrid::onHire() { mMenu->requestHire(mCandidates.selectedMember()); }

void TeamAdvancementHireStaff::ManageStaffState::bindGrids(Gui::Layout& layout)
{
    sRememberedView = kManageView;
    releaseGrids();
    fillLowerBox(layout);
    buildCandidates(layout);
    buildHired(layout);
    // Needs the row counts of both filled lists, so it comes last. With 0 candidates and 3 hired
    // the hired list gets the focus; with both empty the candidates count as focused.
    focusCandidates(mCandidates.getRowCount() > 0 || mHired.getRowCount() == 0);
}

void TeamAdvancementHireStaff::ManageStaffState::buildHired(Gui::Layout& layout)
{
    StaffSystem* staff = mMenu->getStaff();
    if (!staff)
        return;
    // Uses the same tab as the candidates' list, so changing the tab narrows both lists together.
    const StaffCategoryFilter filter = StaffCategoryFilter::forTab(mMenu->mTabIndex);
    mHired.fillHiredStaffList(mHiredWindows.setup(layout), staff->getHired(), &filter, true, false, mMenu->getSeed());
    mHired.setSelectionMode(GridMode::Rows);
}

// Makes one list the active one and brings the selection, the Hire button and the detail card in
// line with it. mCandidatesFocused records the list asked for, while mHasFocus also needs rows, so
// an empty list can be the chosen one with neither grid holding focus.
void TeamAdvancementHireStaff::ManageStaffState::focusCandidates(bool candidates)
{
    mCandidatesFocused = candidates;
    mCandidates.mHasFocus = candidates && mCandidates.getRowCount() > 0;
    mHired.mHasFocus = !candidates && mHired.getRowCount() > 0;
    // Focus arrives on the first row, so coming back to a list doesn't return to the row left
    // earlier.
    if (mCandidates.mHasFocus)
        mCandidates.selectRow(0, mCandidates.mSelectionColour, true);
    if (mHired.mHasFocus)
        mHired.selectRow(0, mHired.mSelectionColour, true);
    StaffSystem* staff = mMenu->getStaff();
    // The label and enabled state come from the chosen list: contracts and level decide for a
    // candidate, the selected hired member for a dismissal.
    const ButtonState hire = mCandidatesFocused
                                 ? hireButtonState(mCandidates.getRowCount() == 0, mMenu->getLevel(),
                                                   staff ? uint32_t(staff->getHired().size()) : 0)
                                 : dismissListButtonState(mHired.getRowCount() == 0,
                                                          static_cast<const StaffMemberHired*>(mHired.selectedMember()),
                                                          mMenu->getSeed());
    mMenu->mHire.setLabel(hire.mLabel);
    setEnabled(mMenu->mHire, hire.mEnabled);
    if (Gui::Layout* layout = layoutOf(*mMenu, getLayoutName()))
        showDetails(*layout, mCandidatesFocused ? mCandidates.selectedMember() : mHired.selectedMember());
}

void TeamAdvancementHireStaff::ManageStaffState::releaseGrids()
{
    mCandidates.detach();
    mHired.detach();
}

void TeamAdvancementHireStaff::ManageStaffState::onNavigate(NavigationDirection direction)
{
    // Scrolling goes to the hired list whichever list has the focus, and returns before the
    // selection or the details are touched.
    if (direction == NavigationDirection::AlternateUp || direction == NavigationDirection::AlternateDown) {
        const bool up = direction == NavigationDirection::AlternateUp;
        mHired.scroll(up ? -1.0f : 1.0f, up ? kScrollUpSound : kScrollDownSound);
        return;
    }
    if (!isGridMove(direction))
        return;
    TeamAdvancementGridBase& focused = mCandidatesFocused ? static_cast<TeamAdvancementGridBase&>(mCandidates) : mHired;
    const GridEdge edge = focused.onNavigate(gridDirection(direction));
    const bool sideways = edge == GridEdge::Left || edge == GridEdge::Right;
    // Leaving the candidates takes a left or right edge and at least one hired row; their top and
    // bottom edges keep the focus. From the hired list an edge on any side goes back.
    // focusCandidates refreshes the details itself, so the last branch covers only moves that stay
    // in the list.
    if (mCandidatesFocused && sideways && mHired.getRowCount() > 0)
        focusCandidates(false);
    else if (!mCandidatesFocused && edge != GridEdge::Inside)
        focusCandidates(true);
    else if (Gui::Layout* layout = layoutOf(*mMenu, getLayoutName()))
        showDetails(*layout, focused.selectedRowObject() ? static_cast<const StaffMemberBase*>(focused.selectedRowObject())
                                                         : nullptr);
}

void TeamAdvancementHireStaff::ManageStaffState::onHire()
{
    if (mCandidatesFocused) {
        mMenu->requestHire(mCandidates.selectedMember());
        return;
    }
    StaffSystem* staff = mMenu->getStaff();
    const StaffMemberBase* selected = mHired.selectedMember();
    // The hired member is looked up again by ID, and the reference held by the condition lasts
    // through the openFireStaff call. If nothing is selected or the member isn't found, no
    // dismissal opens.
    if (const StaffMemberHiredRef member = staff && selected ? staff->findHired(selected->mID) : StaffMemberHiredRef())
        openFireStaff(*mMenu, *mMenu->mTeam, *member, mMenu->mUser);
}

// Unlike the lower buttons of the list views, these two belong to the state and call back into it,
// not into the menu. Without an input component they are set up but get no input action.
Plinth::PResult TeamAdvancementHireStaff::FirstTimeStaffHelpState::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (result != Plinth::PE_OK || !layout || !mMenu->mTeam)
        return result;
    fillStaffTopBar(*layout, kRoot, mMenu->mTeam->mLineup.getTeamID(), mMenu->mUser);
    mGotIt.initialise(*layout, "StaffSelection/Content/LowerBox_Container/ButtonGotIt", ControllerButton::A, true,
                      mStateConnections, &FirstTimeStaffHelpState::onGotIt, this);
    mMoreHelp.initialise(*layout, "StaffSelection/Content/LowerBox_Container/ButtonMoreHelp", ControllerButton::Y,
                         true, mStateConnections, &FirstTimeStaffHelpState::onMoreHelp, this);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu)) {
        mGotIt.bindInputAction(*input, "NAVPROC", mMenu->mUser);
        mMoreHelp.bindInputAction(*input, "TEAMADVGRIDVIEW", mMenu->mUser);
    }
    return result;
}

void TeamAdvancementHireStaff::FirstTimeStaffHelpState::onGotIt(const ButtonEvent*)
{
    if (mMenu->mTeam)
        mMenu->mTeam->mStaffHelpSeen = true;
    // Leads to the hire view whatever view was remembered, and binding that view then records it
    // as the one used last.
    mMenu->setState(&mMenu->mHireState);
}

void TeamAdvancementHireStaff::FirstTimeStaffHelpState::onMoreHelp(const ButtonEvent*)
{
    // The state isn't changed, so the first-time help remains the current state behind the
    // overlay.
    openHelpOverlay(mMenu, mMenu->mUser, kHelpPage, true);
}

} // namespace Vornak::dov
