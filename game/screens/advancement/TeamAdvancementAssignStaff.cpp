/*
 * Lets the user put hired staff's modifiers into players' slots, move them between slots and take
 * them out again. Three states share the two grids and the buttons: browsing, placing a chosen
 * staff modifier, and moving one from a player's slot. Buttons are bound to the menu, which passes
 * each press to the current state, so the same button does different work in each. Browsing stores
 * what was picked (mChosen with mChosenRank, or mSource) before it changes state, and both
 * assigning states end in finishAssignment or go back to browsing. The staff list is built before
 * the player list, because the player filter depends on the selected member.
 */
#include "game/screens/advancement/TeamAdvancementAssignStaff.h"

#include <optional>
#include <vector>

#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/StaffAssignment.h"
#include "game/screens/advancement/StaffScreenOpeners.h"
#include "game/screens/advancement/StaffScreenTexts.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sTeamAdvancementAssignStaffClass,
                        Plinth::PCompiledClassDescriptor<TeamAdvancementAssignStaff, TeamAdvancementStaffMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "TeamAdvancementAssignStaff"));

namespace {

constexpr const char* kRoot = "AssignStaff";
constexpr const char* kTabBar = "AssignStaff/Background/StaffListRenderWindow/StaffList/TabBar";
constexpr const char* kStaffWarning = "AssignStaff/Background/StaffListRenderWindow/StaffList/WarningLabel";
constexpr const char* kPlayersInfo = "AssignStaff/Background/PlayerGridRenderWindow/PlayerGrid/InfoLabel";
constexpr const char* kPlayersWarning = "AssignStaff/Background/PlayerGridRenderWindow/PlayerGrid/WarningLabel";
constexpr const char* kAssignmentLabel = "AssignStaff/Background/AssignmentDetails/Label";
constexpr const char* kAssignmentPanel = "AssignStaff/Background/AssignmentDetails/ModifierDetails";

// Shared by all instances of the screen and not reset by setUpForTeam, so the user's choice is
// still there at the next opening. It starts with only the compatible players.
bool sCompatibleOnly = true;

} // namespace

bool TeamAdvancementAssignStaff::showsCompatibleOnly() { return sCompatibleOnly; }

void TeamAdvancementAssignStaff::setCompatibleOnly(bool compatibleOnly) { sCompatibleOnly = compatibleOnly; }

TeamAdvancementAssignStaff::TeamAdvancementAssignStaff()
{
    // The states use mMenu without checking it, so it has to be set before any of them can be
    // entered.
    mBrowse.mMenu = this;
    mStaffToPlayer.mMenu = this;
    mPlayerToPlayer.mMenu = this;
    mCurrentState = &mBrowse;
}

TeamAdvancementAssignStaff::~TeamAdvancementAssignStaff() = default;

void TeamAdvancementAssignStaff::release()
{
    // The grids are detached and the held member is let go while the screen is still whole, before
    // the base releases its part.
    mPlayers.detach();
    mHired.detach();
    mChosen = StaffMemberHiredRef();
    TeamAdvancementStaffMenu::release();
}

// The grid hands out const slots; this finds the same slot, by address, in the team's own lineup
// and returns it writable together with its player. A slot that is no longer in the lineup gives
// null, so old pointers are caught here. `player` is written only on a match, so callers set
// theirs to null first.
ModifierSlot* TeamAdvancementAssignStaff::findSlot(const ModifierSlot* shown, LineupEntry** player) const
{
    if (!mTeam || !shown)
        return nullptr;
    for (LineupEntry& entry : mTeam->mLineup.getEntries())
        for (ModifierSlot& slot : entry.mSkills.mLoadout.slots())
            if (&slot == shown) {
                if (player)
                    *player = &entry;
                return &slot;
            }
    return nullptr;
}

StaffMemberHired* TeamAdvancementAssignStaff::selectedMember() const
{
    StaffSystem* staff = getStaff();
    const StaffMemberBase* selected = mHired.selectedMember();
    // The list knows the member only as its base type, so the hired record is looked up by ID. The
    // result is null without a staff system, without a selection, or if no hired member has that
    // ID any more.
    return staff && selected ? staff->findHired(selected->mID).get() : nullptr;
}

Plinth::PResult TeamAdvancementAssignStaff::setUpForTeam(CustomizeTeamInfo& team, Plinth::PEntity* returnEntity,
                                                         Input::InputOwner* user, ActivationCondition*& condition)
{
    // Drops a member left from an assignment that was broken off, and starts in browsing rather
    // than in the state the screen was last in.
    mChosen = StaffMemberHiredRef();
    mCurrentState = &mBrowse;
    // On failure nothing below is bound or requested, and the condition is not set.
    if (const Plinth::PResult result = beginSetUp(team, returnEntity, user))
        return result;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        // Pairs each action with its handler so that one loop connects both; another action needs
        // just another row.
        const struct {
            const char* action;
            void (TeamAdvancementAssignStaff::*handler)(const Input::DeviceEvent*);
        } actions[] = {{"NAVMODTABS", &TeamAdvancementAssignStaff::onTabAction},
                       {"TEAMADVREMOVEALL", &TeamAdvancementAssignStaff::onRemoveAllAction}};
        for (const auto& a : actions) {
            Event::ConnectionHandle connection;
            if (Game::InputBinding::connect(*input, connection, a.action, Input::kInputPressed, user, a.handler,
                                            this) == Plinth::PE_OK)
                mConnections.add(connection);
        }
    }
    bindGridScroll(mConnections, mPlayers);
    bindGridScroll(mConnections, mHired);
    // The staff may arrive later; onStaffReady then fills the lists. Entering the browse state
    // also refreshes them, so either order ends with filled grids.
    requestTeamStaff();
    return finishSetUp(condition);
}

void TeamAdvancementAssignStaff::onStaffReady(CustomizeTeamInfo*) { refresh(); }

void TeamAdvancementAssignStaff::refresh()
{
    Gui::Layout* layout = layoutOf(*this, kLayoutName);
    if (!layout)
        return;
    // The order matters: the player filter reads the member selected in the staff list, and the
    // details read the selections of both grids.
    buildStaffList(*layout);
    buildPlayerList(*layout);
    refreshDetails(*layout);
}

void TeamAdvancementAssignStaff::buildStaffList(Gui::Layout& layout)
{
    StaffSystem* staff = getStaff();
    if (!staff)
        return;
    // Read before the grid is filled again, so that the cursor can return to the same row
    // afterwards.
    const uint32_t row = mHired.mSelectedRow;
    const std::vector<StaffMemberHiredRef>& hired = staff->getHired();
    const StaffCategoryFilter filter = StaffCategoryFilter::forTab(mTabs.mSelectedIndex);
    mHired.fillHiredStaffList(mHiredWindows.setup(layout), hired, &filter, true, false,
                              CustomizeTeamInfo::experienceSeed());
    mHired.setSelectionMode(GridMode::Cells);
    // Goes by everyone hired and not by the rows shown, so a tab that filters out all members does
    // not bring up the warning.
    Gui::setVisible(layout.getWindow(kStaffWarning), hired.empty());
    // If row 3 was selected and only three rows remain (0 to 2), the test fails and the old row is
    // not selected again.
    if (row < mHired.getRowCount())
        mHired.selectRow(row, mHired.mSelectionColour, true);
    if (CEGUI::MultiColumnList* list = mHired.getList())
        list->setEnabled(mHired.getRowCount() > 0);
}

void TeamAdvancementAssignStaff::buildPlayerList(Gui::Layout& layout)
{
    const StaffMemberHired* member = selectedMember();
    Gui::setVisible(layout.getWindow(kPlayersInfo), false);
    if (!mTeam)
        return;
    // With no member there is nothing to be compatible with, so the grid is emptied and the
    // warning shown instead of listing everybody.
    if (!member && sCompatibleOnly) {
        mPlayers.clear();
        Gui::setVisible(layout.getWindow(kPlayersWarning), true);
        return;
    }
    const PlayerPassThruFilter everyone;
    // Declared outside the branch that fills it, because `filter` points into it and must stay
    // good until fillPlayerList has run. It stays empty, and everybody passes, when no member is
    // selected or all players are wanted.
    std::optional<PlayerSlotsFilter> compatible;
    if (member && sCompatibleOnly)
        compatible.emplace(*member, selectedModifierIndex(mHired));
    const PlayerGridFilter* filter = compatible ? static_cast<const PlayerGridFilter*>(&*compatible) : &everyone;
    mPlayers.fillPlayerList(mPlayersWindows.setup(layout), mTeam->mLineup, filter, false, false);
    mPlayers.setSelectionMode(GridMode::Cells);
    mPlayers.selectFirstSelectableFrom(0);
    // Shown when the filter lets nobody through, for example when no player has a slot that fits
    // the member.
    Gui::setVisible(layout.getWindow(kPlayersWarning), mPlayers.getRowCount() == 0);
}

// Shows what belongs to the focused grid: the selected slot's modifier for the players, or the
// member's card and selected modifier for the staff. The fire button follows along, since it means
// "remove" on a player's slot and dismissal on a member. It has to run after each move or focus
// change, or the button would keep the meaning of the earlier selection.
void TeamAdvancementAssignStaff::refreshDetails(Gui::Layout& layout)
{
    mBrowse.mStaffDetails.initialise(layout, "AssignStaff/Background/StaffMemberDetails",
                                     "TeamAdvancementAssignStaff_ShowStaffMemberDetails",
                                     "TeamAdvancementAssignStaff_HideStaffMemberDetails");
    mBrowse.mModifierDetails.initialise(layout, "AssignStaff/Background/ModifierDetailsIndividual",
                                        "TeamAdvancementAssignStaff_ShowModifierDetails",
                                        "TeamAdvancementAssignStaff_HideModifierDetails");
    // Starts disabled, so the players' branch can return without enabling it when the selected
    // slot is empty.
    setEnabled(mFireStaff, false);
    if (mPlayersFocused) {
        LineupEntry* player = nullptr;
        const ModifierSlot* slot = findSlot(mPlayers.selectedSlot(), &player);
        mBrowse.mModifierDetails.show(slotDetails(slot, slot != nullptr));
        // Only a slot that holds a modifier has something to remove.
        if (slot && slot->mEffect.mRank) {
            mFireStaff.setLabel("remove");
            setEnabled(mFireStaff, true);
        }
        return;
    }
    const StaffMemberHired* member = selectedMember();
    if (member)
        fillStaffCard(layout, "AssignStaff/Background/StaffMemberDetails", *member);
    const uint32_t index = selectedModifierIndex(mHired);
    // A member need not have a modifier at every index, so the entry is checked before it is used.
    if (member && member->mRanks[index])
        mBrowse.mModifierDetails.show(rankDetails(*member->mRanks[index], true));
    else
        mBrowse.mModifierDetails.hide();
    // Also asked when no member is selected, with a null pointer, so the label and the enabled
    // state come from one place in every case.
    const ButtonState dismiss = assignScreenDismissState(member, CustomizeTeamInfo::experienceSeed());
    mFireStaff.setLabel(dismiss.mLabel);
    setEnabled(mFireStaff, dismiss.mEnabled);
}

void TeamAdvancementAssignStaff::focusPlayers(bool players)
{
    // An empty player grid can't take the focus: asking for it with 0 rows gives the focus to the
    // staff list instead. Callers can therefore pass the old flag after a rebuild without
    // checking.
    mPlayersFocused = players && mPlayers.getRowCount() > 0;
    mPlayers.mHasFocus = mPlayersFocused;
    mHired.mHasFocus = !mPlayersFocused;
    // Takes the cell marks off the players' grid once it is no longer the focused one.
    if (!mPlayersFocused)
        mPlayers.resetCellFlags();
    if (Gui::Layout* layout = layoutOf(*this, kLayoutName))
        refreshDetails(*layout);
}

void TeamAdvancementAssignStaff::onTabAction(const Input::DeviceEvent* event)
{
    // Tabs change only while browsing, because a new tab rebuilds both grids and would swap the
    // players under a running assignment. A negative value passes true and a positive, zero or
    // missing one passes false.
    if (getCurrentState() == &mBrowse)
        stepTab(mTabs, event && event->mValue < 0.0f);
}

void TeamAdvancementAssignStaff::onTabChanged(const TabSelection::TabSelectionChanged*) { refresh(); }

void TeamAdvancementAssignStaff::onRemoveAllAction(const Input::DeviceEvent*)
{
    // Ignored during an assignment, so the slots can't be emptied while one of them is the source
    // of a move.
    if (getCurrentState() == &mBrowse)
        mBrowse.onRemoveAll();
}

void TeamAdvancementAssignStaff::onAssignButton(const ButtonEvent*)
{
    // The cast gives null if the current state is not one of this screen's assigning or browsing
    // states, and the press is then dropped. The other button handlers below work the same way.
    if (auto* state = dynamic_cast<StateAssignStaffBase*>(getCurrentState()))
        state->onAssign();
}

void TeamAdvancementAssignStaff::onBackButton(const ButtonEvent*)
{
    if (auto* state = dynamic_cast<StateAssignStaffBase*>(getCurrentState()))
        state->onBack();
}

void TeamAdvancementAssignStaff::onHireStaffButton(const ButtonEvent*)
{
    if (auto* state = dynamic_cast<StateAssignStaffBase*>(getCurrentState()))
        state->onHireStaff();
}

void TeamAdvancementAssignStaff::onShowAllButton(const ButtonEvent*)
{
    if (auto* state = dynamic_cast<StateAssignStaffBase*>(getCurrentState()))
        state->onShowAll();
}

void TeamAdvancementAssignStaff::onFireStaffButton(const ButtonEvent*)
{
    if (auto* state = dynamic_cast<StateAssignStaffBase*>(getCurrentState()))
        state->onFireStaff();
}

// Ends both kinds of assignment. Either player may be null, and a caller whose two slots belong to
// one player passes null for the second, so that player isn't handled twice. The skills are
// recomputed before the trophies are unlocked, so the trophies are judged by the new values.
void TeamAdvancementAssignStaff::finishAssignment(LineupEntry* first, LineupEntry* second)
{
    for (LineupEntry* player : {first, second}) {
        if (player) {
            recomputeCurrentSkills(*player);
            unlockRatingTrophies(*player);
        }
    }
    playInterfaceSound(kAssignedSound);
    setState(&mBrowse);
}

Plinth::PResult TeamAdvancementAssignStaff::StateAssignStaffBase::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::enter(menu, time_s);
    // The buttons are bound only after the base state has entered without error and the layout is
    // there.
    if (Gui::Layout* layout = layoutOf(menu, getLayoutName()); result == Plinth::PE_OK && layout)
        bindButtons(*layout);
    return result;
}

void TeamAdvancementAssignStaff::StateAssignStaffBase::bindButtons(Gui::Layout& layout)
{
    // The table holds references to the menu's own buttons, with the window, controller button,
    // action and handler of each. All states bind the same set; what differs is how the current
    // state answers.
    const struct {
        ButtonControl& button;
        const char* window;
        ControllerButton kind;
        const char* action;
        void (TeamAdvancementAssignStaff::*handler)(const ButtonEvent*);
    } buttons[] = {
        {mMenu->mAssign, "AssignStaff/Background/LowerBox_Container/ButtonAssign", ControllerButton::A, "NAVPROC",
         &TeamAdvancementAssignStaff::onAssignButton},
        {mMenu->mBack, "AssignStaff/Background/LowerBox_Container/ButtonBack", ControllerButton::B, "NAVBACK",
         &TeamAdvancementAssignStaff::onBackButton},
        {mMenu->mHireStaff, "AssignStaff/Background/LowerBox_Container/ButtonHireStaff", ControllerButton::X,
         "NAVALTERNATE1", &TeamAdvancementAssignStaff::onHireStaffButton},
        {mMenu->mShowAll, "AssignStaff/Background/LowerBox_Container/ButtonShowAll", ControllerButton::TriggerRight,
         "TEAM_ADV_CHANGE_FILTER", &TeamAdvancementAssignStaff::onShowAllButton},
        {mMenu->mFireStaff, "AssignStaff/Background/LowerBox_Container/ButtonFireStaff", ControllerButton::Y,
         "NAVALTERNATE2", &TeamAdvancementAssignStaff::onFireStaffButton},
    };
    Game::InputComponent* input = componentOf<Game::InputComponent>(*mMenu);
    for (const auto& b : buttons) {
        b.button.initialise(layout, b.window, b.kind, true, mMenu->mConnections, b.handler, mMenu);
        // The window buttons still work without an input component; just the named actions are
        // left unbound.
        if (input)
            b.button.bindInputAction(*input, b.action, mMenu->mUser);
    }
}

// Moves within the player grid and nowhere else, which suits the assigning states, where the
// target is always a player's slot. The details are refreshed first and onPlayerCellChanged comes
// last, so the preview is drawn for the new cell. StateBrowseAll has its own version that also
// moves between the grids.
void TeamAdvancementAssignStaff::StateAssignStaffBase::onNavigate(NavigationDirection direction)
{
    if (!isGridMove(direction))
        return;
    mMenu->mPlayers.onNavigate(gridDirection(direction));
    if (Gui::Layout* layout = layoutOf(*mMenu, kLayoutName))
        mMenu->refreshDetails(*layout);
    onPlayerCellChanged();
}

Plinth::PResult TeamAdvancementAssignStaff::StateBrowseAll::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = StateAssignStaffBase::enter(menu, time_s);
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    // Everything below reads the team's lineup or the layout, so without either the state is
    // entered with its windows left as they are.
    if (result != Plinth::PE_OK || !layout || !mMenu->mTeam)
        return result;
    fillStaffTopBar(*layout, kRoot, mMenu->mTeam->mLineup.getTeamID(), mMenu->mUser);
    TabSelection& tabs = mMenu->mTabs;
    // Saved before the tab bar is initialised and selected again after it, so coming back from an
    // assignment keeps the tab. An index outside the tab count falls back to tab 0.
    const uint32_t tab = tabs.mSelectedIndex;
    mStateConnections.add(tabs.initialise(*layout, kTabBar, std::span<const char* const>(kStaffTabLabels),
                                          &TeamAdvancementAssignStaff::onTabChanged, mMenu, mStateConnections));
    tabs.select(tab < tabs.mTabCount ? tab : 0);
    mMenu->mBack.setLabel("Back");
    // The label names what a press will do, not what is shown now: while only compatible players
    // are listed it reads "show all".
    mMenu->mShowAll.setLabel(sCompatibleOnly ? "show all" : "show compatible");
    setEnabled(mMenu->mShowAll, true);
    setEnabled(mMenu->mHireStaff, true);
    setEnabled(mMenu->mAssign, true);
    mMenu->refresh();
    // Comes after refresh because it checks the new row count. If the players had the focus but
    // none are listed any more, the focus moves to the staff list.
    mMenu->focusPlayers(mMenu->mPlayersFocused);
    return result;
}

void TeamAdvancementAssignStaff::StateBrowseAll::onNavigate(NavigationDirection direction)
{
    // The alternate directions scroll the focused grid and leave the selected cell where it is, so
    // neither the lists nor the details need a refresh.
    if (direction == NavigationDirection::AlternateUp || direction == NavigationDirection::AlternateDown) {
        const bool up = direction == NavigationDirection::AlternateUp;
        TeamAdvancementGridBase& focused = mMenu->mPlayersFocused ? static_cast<TeamAdvancementGridBase&>(mMenu->mPlayers)
                                                                  : mMenu->mHired;
        focused.scroll(up ? -1.0f : 1.0f, up ? kScrollUpSound : kScrollDownSound);
        return;
    }
    if (!isGridMove(direction))
        return;
    Gui::Layout* layout = layoutOf(*mMenu, getLayoutName());
    if (mMenu->mPlayersFocused) {
        const GridEdge edge = mMenu->mPlayers.onNavigate(gridDirection(direction));
        // Leaving the players sideways goes back to the staff list. Any other result, including an
        // edge at the top or bottom, stays here and updates the details.
        if (edge == GridEdge::Left || edge == GridEdge::Right)
            mMenu->focusPlayers(false);
        else if (layout)
            mMenu->refreshDetails(*layout);
        return;
    }
    const GridEdge edge = mMenu->mHired.onNavigate(gridDirection(direction));
    // Running over any edge of the staff list goes to the players, but only if there are some.
    // Otherwise the code goes on as for a move inside the list.
    if (edge != GridEdge::Inside && mMenu->mPlayers.getRowCount() > 0) {
        mMenu->focusPlayers(true);
        return;
    }
    // Without the compatible-only flag the players do not depend on the member.
    if (layout && sCompatibleOnly)
        mMenu->buildPlayerList(*layout);
    if (layout)
        mMenu->refreshDetails(*layout);
}

void TeamAdvancementAssignStaff::StateBrowseAll::onAssign()
{
    if (mMenu->mPlayersFocused) {
        const ModifierSlot* slot = mMenu->mPlayers.selectedSlot();
        // Moving needs a filled slot as its source; an empty one does nothing, without a sound.
        if (slot && slot->mEffect.mRank) {
            // Set before the state changes, because entering the new state previews the selected
            // cell and reads mSource.
            mMenu->mPlayerToPlayer.mSource = slot;
            mMenu->setState(&mMenu->mPlayerToPlayer);
        }
        return;
    }
    StaffMemberHired* member = mMenu->selectedMember();
    if (!member)
        return;
    // Looks for a modifier of this member that can still be given, starting from the selected
    // one's index. If there is none, or no player is listed to receive it, the refusal sound plays
    // and browsing goes on.
    const uint32_t rank = freeRankFor(*member, selectedModifierIndex(mMenu->mHired));
    if (rank == kNoFreeRank || mMenu->mPlayers.getRowCount() == 0) {
        playInterfaceSound(kRefusedSound);
        return;
    }
    // Both are stored before setState, since the entry preview reads the member and the rank. The
    // member is held by reference object, so the choice no longer depends on the staff list's
    // selection.
    mMenu->mChosen = StaffMemberHiredRef(member);
    mMenu->mChosenRank = rank;
    mMenu->setState(&mMenu->mStaffToPlayer);
}

void TeamAdvancementAssignStaff::StateBrowseAll::onBack() { goBack(*mMenu); }

void TeamAdvancementAssignStaff::StateBrowseAll::onHireStaff()
{
    if (mMenu->mTeam)
        openHireStaff(*mMenu, *mMenu->mTeam, mMenu->mUser);
}

void TeamAdvancementAssignStaff::StateBrowseAll::onShowAll()
{
    sCompatibleOnly = !sCompatibleOnly;
    mMenu->mShowAll.setLabel(sCompatibleOnly ? "show all" : "show compatible");
    // Only the player grid and the details are rebuilt; the staff list is filtered by tab and does
    // not depend on this flag.
    if (Gui::Layout* layout = layoutOf(*mMenu, getLayoutName())) {
        Gui::setText(layout->getWindow(kPlayersInfo), sCompatibleOnly ? "players with compatible slots:" : "all players:");
        mMenu->buildPlayerList(*layout);
        mMenu->refreshDetails(*layout);
    }
}

void TeamAdvancementAssignStaff::StateBrowseAll::onFireStaff()
{
    StaffSystem* staff = mMenu->getStaff();
    if (!staff)
        return;
    // With the focus on the players the button empties the selected slot at once; with the focus
    // on the staff it opens the dismissal screen for the selected member.
    if (mMenu->mPlayersFocused) {
        LineupEntry* player = nullptr;
        ModifierSlot* slot = mMenu->findSlot(mMenu->mPlayers.selectedSlot(), &player);
        // findSlot has set `player` whenever it returns a slot, so it can be used below without a
        // check. If the slot could not be emptied, there is no sound and no rebuild.
        if (!slot || !unassignSlot(*staff, *slot))
            return;
        playInterfaceSound(kRemovedSound);
        // Comes before refresh, so that the grids are rebuilt from the player's updated skills.
        recomputeCurrentSkills(*player);
        mMenu->refresh();
        return;
    }
    if (StaffMemberHired* member = mMenu->selectedMember())
        openFireStaff(*mMenu, *mMenu->mTeam, *member, mMenu->mUser);
}

void TeamAdvancementAssignStaff::StateBrowseAll::onRemoveAll()
{
    StaffSystem* staff = mMenu->getStaff();
    // The action needs a selected player, so it does nothing while the staff list has the focus.
    if (!staff || !mMenu->mPlayersFocused)
        return;
    LineupEntry* player = nullptr;
    // The grid's row object is read-only, so the writable entry is found in the lineup by its
    // address, as findSlot does for slots. If the row is not in this team, nothing is removed.
    const auto* shown = static_cast<const LineupEntry*>(mMenu->mPlayers.selectedRowObject());
    for (LineupEntry& entry : mMenu->mTeam->mLineup.getEntries())
        if (&entry == shown)
            player = &entry;
    // A count of 0 means no slot was emptied, so the sound, the recomputing and the rebuild are
    // skipped.
    if (!player || unassignAll(*staff, *player) == 0)
        return;
    playInterfaceSound(kRemovedSound);
    recomputeCurrentSkills(*player);
    mMenu->refresh();
}

Plinth::PResult TeamAdvancementAssignStaff::StateAssignmentBase::enter(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = StateAssignStaffBase::enter(menu, time_s);
    mMenu->mBack.setLabel("Cancel");
    for (ButtonControl* button : {&mMenu->mHireStaff, &mMenu->mShowAll, &mMenu->mFireStaff})
        setEnabled(*button, false);
    // The target is chosen among the players, so the focus moves to their grid whichever list
    // started the assignment.
    mMenu->focusPlayers(true);
    // Previews the cell already under the cursor; without this the panel would stay empty until
    // the first move.
    onPlayerCellChanged();
    return result;
}

Plinth::PResult TeamAdvancementAssignStaff::StateAssignmentBase::exit(StateMachineMenu& menu, float& time_s)
{
    // The marks, previews and panel belong to the assignment and are taken away before the base
    // leaves the state, so browsing doesn't start with them on screen.
    mMenu->mPlayers.resetCellFlags();
    mMenu->mPlayers.clearPreviews();
    mMenu->mAssignmentDetails.hide();
    return StateAssignStaffBase::exit(menu, time_s);
}

// Previews what the chosen modifier would do in the slot under the cursor. Nothing is changed in
// the team here; that happens in onAssign.
void TeamAdvancementAssignStaff::StateAssignFromStaffToPlayer::onPlayerCellChanged()
{
    Gui::Layout* layout = layoutOf(*mMenu, kLayoutName);
    const ModifierSlot* slot = mMenu->mPlayers.selectedSlot();
    if (!layout || !mMenu->mChosen || !slot)
        return;
    mMenu->mAssignmentDetails.initialise(*layout, kAssignmentPanel, nullptr, nullptr);
    const AssignPreviewTexts preview = assignPreview(*mMenu->mChosen, *slot);
    Gui::setText(layout->getWindow(kAssignmentLabel), preview.mLabel);
    // The previous cell's preview goes first, also when the new slot does not fit and gets none of
    // its own.
    mMenu->mPlayers.clearPreviews();
    TeamAvancementPlayerViewGrid& players = mMenu->mPlayers;
    players.highlightCell(preview.mIncompatible ? TeamAdvancementGridBase::kIncompatibleColour : players.mCellColour);
    // The label and the warning colour stay to explain the refusal, while the panel and the row
    // preview are left out.
    if (preview.mIncompatible) {
        mMenu->mAssignmentDetails.hide();
        return;
    }
    mMenu->mAssignmentDetails.show(preview.mPanel);
    if (const ModifierRank* rank = mMenu->mChosen->mRanks[mMenu->mChosenRank])
        mMenu->mPlayers.previewSelected(*rank, slot->mEffect.mRank);
}

void TeamAdvancementAssignStaff::StateAssignFromStaffToPlayer::onAssign()
{
    LineupEntry* player = nullptr;
    ModifierSlot* slot = mMenu->findSlot(mMenu->mPlayers.selectedSlot(), &player);
    StaffSystem* staff = mMenu->getStaff();
    // The tests run from left to right, so assignToSlot is called only when slot, staff system and
    // member are all there. On a refusal the state and mChosen stay as they are, and the user can
    // try another slot or cancel.
    if (!slot || !staff || !mMenu->mChosen || !assignToSlot(*staff, *mMenu->mChosen, mMenu->mChosenRank, *slot)) {
        playInterfaceSound(kRefusedSound);
        return;
    }
    mMenu->mChosen = StaffMemberHiredRef();
    // Only one player is affected, as the modifier came from the staff and not from another slot.
    mMenu->finishAssignment(player, nullptr);
}

void TeamAdvancementAssignStaff::StateAssignFromStaffToPlayer::onBack()
{
    // Nothing has been assigned yet, so cancelling just lets go of the member.
    mMenu->mChosen = StaffMemberHiredRef();
    mMenu->setState(&mMenu->mBrowse);
}


// Previews moving the modifier in mSource to the slot under the cursor. The owners of both slots
// are looked up because the texts differ for the same slot and for two slots of one player.
void TeamAdvancementAssignStaff::StateAssignFromPlayerToPlayer::onPlayerCellChanged()
{
    Gui::Layout* layout = layoutOf(*mMenu, kLayoutName);
    const ModifierSlot* target = mMenu->mPlayers.selectedSlot();
    if (!layout || !mSource || !target)
        return;
    LineupEntry* sourcePlayer = nullptr;
    LineupEntry* targetPlayer = nullptr;
    mMenu->findSlot(mSource, &sourcePlayer);
    mMenu->findSlot(target, &targetPlayer);
    const MovePreviewTexts preview = movePreview(*mSource, *target, mSource == target, sourcePlayer == targetPlayer);
    // With nothing to show, the function leaves before it touches the panel, so the earlier
    // preview stays.
    if (preview.mKind == MovePreviewTexts::Kind::Nothing)
        return;
    mMenu->mPlayers.highlightCell(mMenu->mPlayers.mCellColour);
    mMenu->mAssignmentDetails.initialise(*layout, kAssignmentPanel, nullptr, nullptr);
    Gui::setText(layout->getWindow(kAssignmentLabel), preview.mLabel);
    mMenu->mAssignmentDetails.show(preview.mPanel);
    // Without a label of its own the preview keeps the button's present text; whether it can be
    // pressed is set in either case.
    if (preview.mButtonLabel)
        mMenu->mAssign.setLabel(preview.mButtonLabel);
    setEnabled(mMenu->mAssign, preview.mButtonEnabled);
    // Done before the early return below, so a preview without rows still removes the rows of the
    // last one.
    mMenu->mPlayers.clearPreviews();
    if (!preview.mShowsRows || !mSource->mEffect.mRank)
        return;
    // Two rows can change in a move: the source's, shown losing its modifier, and the selected
    // one, shown gaining it over what the slot holds now. The source's player may be filtered out
    // of the grid, and then only the selected row is previewed.
    uint32_t sourceRow = 0;
    if (sourcePlayer && mMenu->mPlayers.findRow(sourcePlayer, sourceRow))
        mMenu->mPlayers.previewRow(sourceRow, mSource->mEffect.mRank, nullptr, false, true);
    mMenu->mPlayers.previewSelected(*mSource->mEffect.mRank, target->mEffect.mRank);
}

void TeamAdvancementAssignStaff::StateAssignFromPlayerToPlayer::onAssign()
{
    LineupEntry* sourcePlayer = nullptr;
    LineupEntry* targetPlayer = nullptr;
    // Both slots are looked up again in the lineup, because the stored and the shown pointers are
    // read-only and the source may no longer be there.
    ModifierSlot* source = mMenu->findSlot(mSource, &sourcePlayer);
    ModifierSlot* target = mMenu->findSlot(mMenu->mPlayers.selectedSlot(), &targetPlayer);
    StaffSystem* staff = mMenu->getStaff();
    // Moving a slot onto itself is refused with a sound, and the user stays in this state to pick
    // another target.
    if (!source || !target || source == target) {
        playInterfaceSound(kRefusedSound);
        return;
    }
    // If the move is not carried out, mSource and the state are kept and no skills are recomputed.
    if (!staff || !moveBetweenSlots(*staff, *source, *target))
        return;
    mSource = nullptr;
    // When both slots belong to one player the second argument is null, so his skills are
    // recomputed once; with two players both are updated.
    mMenu->finishAssignment(sourcePlayer, targetPlayer != sourcePlayer ? targetPlayer : nullptr);
}

void TeamAdvancementAssignStaff::StateAssignFromPlayerToPlayer::onBack()
{
    // Cleared so that no pointer into the lineup is kept once the move is given up.
    mSource = nullptr;
    mMenu->setState(&mMenu->mBrowse);
}

// The player list's filter must not change during a move, so this answers with the refusal sound,
// as the next handler does for firing.
void TeamAdvancementAssignStaff::StateAssignFromPlayerToPlayer::onShowAll() { playInterfaceSound(kRefusedSound); }

void TeamAdvancementAssignStaff::StateAssignFromPlayerToPlayer::onFireStaff() { playInterfaceSound(kRefusedSound); }

} // namespace Vornak::dov
