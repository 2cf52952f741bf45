#pragma once
// Putting hired staff into the players' modifier slots, on the entity "TeamAdvancementAssignStaff":
// the hired staff by category tab beside the players with their slots (only those with a slot the
// selected member fits, or everyone). Browsing, the user picks a member and then a slot of his
// category, or picks a filled slot and moves its modifier to another of its kind; the assignment
// states preview on the player rows what the change would do, and refuse a slot of another kind.
#include <cstdint>

#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/advancement/ModifierDetailPanel.h"
#include "game/screens/advancement/StaffScreenWindows.h"
#include "game/screens/advancement/TeamAdvancementStaffMenu.h"
#include "game/screens/advancement/TeamAdvancementStaffViewGrids.h"
#include "game/screens/advancement/TeamAvancementPlayerViewGrid.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class TeamAdvancementAssignStaff : public TeamAdvancementStaffMenu {
public:
    PLINTH_REFLECTED_CLASS(TeamAdvancementAssignStaff);

    static constexpr const char* kEntityName = "TeamAdvancementAssignStaff";
    static constexpr const char* kLayoutName = "TeamAdvancementAssignStaffGrid";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/TeamAdvancementStaffScreens.ags#TeamAdvancementAssignStaffLayouts",
        .mStories = "harvo/media/gui/TeamAdvancementStaffScreens.ags#TeamAdvancementStaff_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
    };
    static constexpr int32_t kRefusedSound = 4;
    static constexpr int32_t kAssignedSound = 44;
    static constexpr int32_t kRemovedSound = 87;

    class StateAssignStaffBase : public StaffMenuState {
    public:
        const char* getLayoutName() const override { return kLayoutName; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        // The five buttons bound for the user, each to this state's action.
        void bindButtons(Gui::Layout& layout);
        void onNavigate(NavigationDirection direction) override;
        // After a move in the player list: the assignment states preview the selected slot.
        virtual void onPlayerCellChanged() {}
        virtual void onAssign() = 0;
        virtual void onBack() = 0;
        virtual void onHireStaff() {}
        virtual void onShowAll() {}
        virtual void onFireStaff() {}

        TeamAdvancementAssignStaff* mMenu = nullptr;
    };

    class StateBrowseAll final : public StateAssignStaffBase {
    public:
        const char* getName() const override { return "StateBrowseAll"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        void onNavigate(NavigationDirection direction) override;
        void onAssign() override;
        void onBack() override;
        void onHireStaff() override;
        void onShowAll() override;
        void onFireStaff() override;
        void onRemoveAll();

        ModifierDetailPanel mStaffDetails;
        ModifierDetailPanel mModifierDetails;
    };

    // Both assignments: the players' list takes the focus with Back as Cancel and the other
    // buttons off; leaving clears the previews and the marks.
    class StateAssignmentBase : public StateAssignStaffBase {
    public:
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
    };

    class StateAssignFromStaffToPlayer final : public StateAssignmentBase {
    public:
        const char* getName() const override { return "StateAssignFromStaffToPlayer"; }
        void onPlayerCellChanged() override;
        // The chosen member's free rank on the selected slot of his category, else sound 4.
        void onAssign() override;
        void onBack() override;
    };

    class StateAssignFromPlayerToPlayer final : public StateAssignmentBase {
    public:
        const char* getName() const override { return "StateAssignFromPlayerToPlayer"; }
        void onPlayerCellChanged() override;
        // The source's modifier onto the selected slot of its kind; the source itself sounds 4.
        void onAssign() override;
        void onBack() override;
        void onShowAll() override;
        void onFireStaff() override;

        const ModifierSlot* mSource = nullptr;
    };

    TeamAdvancementAssignStaff();
    ~TeamAdvancementAssignStaff() override;

    void release() override;

    // For the openers: the team and the user, the browse state current, the team's staff asked
    // for. The screen returns to `returnEntity`; the wait condition is the screen's own.
    Plinth::PResult setUpForTeam(CustomizeTeamInfo& team, Plinth::PEntity* returnEntity, Input::InputOwner* user,
                                 ActivationCondition*& condition);

    // The hired staff of the current tab, the warning without any, the focus kept.
    void buildStaffList(Gui::Layout& layout);
    // The players for the selected member: those with a slot he fits while the compatible-only
    // flag is set, else everyone; the info and warning labels follow.
    void buildPlayerList(Gui::Layout& layout);
    // The focused list's selection in the details, the dismiss button's label and state.
    void refreshDetails(Gui::Layout& layout);
    void focusPlayers(bool players);

    void onStaffReady(CustomizeTeamInfo* team) override;
    void onTabAction(const Input::DeviceEvent* event);
    void onTabChanged(const TabSelection::TabSelectionChanged* changed);
    void onRemoveAllAction(const Input::DeviceEvent* event);
    void onAssignButton(const ButtonEvent* event);
    void onBackButton(const ButtonEvent* event);
    void onHireStaffButton(const ButtonEvent* event);
    void onShowAllButton(const ButtonEvent* event);
    void onFireStaffButton(const ButtonEvent* event);

    // Players with a compatible slot only; shared by every visit.
    static bool showsCompatibleOnly();
    static void setCompatibleOnly(bool compatibleOnly);

    // The team's slot and the player holding it, for a slot the player grid shows.
    ModifierSlot* findSlot(const ModifierSlot* shown, LineupEntry** player = nullptr) const;
    // The selected member of the staff list in the team's staff.
    StaffMemberHired* selectedMember() const;

    StateBrowseAll& getBrowseState() { return mBrowse; }
    StateAssignFromStaffToPlayer& getStaffToPlayerState() { return mStaffToPlayer; }
    StateAssignFromPlayerToPlayer& getPlayerToPlayerState() { return mPlayerToPlayer; }
    TeamAvancementPlayerViewGrid& getPlayers() { return mPlayers; }
    TeamAdvancementHiredStaffViewGrid& getHired() { return mHired; }
    bool arePlayersFocused() const { return mPlayersFocused; }
    ButtonControl& getFireStaffButton() { return mFireStaff; }

private:
    friend class StateAssignStaffBase;
    friend class StateAssignmentBase;
    friend class StateBrowseAll;
    friend class StateAssignFromStaffToPlayer;
    friend class StateAssignFromPlayerToPlayer;

    // Assigned or moved: the players' skills recomputed, the done sound, back to browsing.
    void finishAssignment(LineupEntry* first, LineupEntry* second);
    void refresh();

    StateBrowseAll mBrowse;
    StateAssignFromStaffToPlayer mStaffToPlayer;
    StateAssignFromPlayerToPlayer mPlayerToPlayer;
    TeamAvancementPlayerViewGrid mPlayers;
    TeamAdvancementHiredStaffViewGrid mHired;
    StaffGridWindows mPlayersWindows{"AssignStaff/Background/PlayerGridRenderWindow/PlayerGrid"};
    StaffGridWindows mHiredWindows{"AssignStaff/Background/StaffListRenderWindow/StaffList/Grid"};
    ModifierDetailPanel mAssignmentDetails;
    TabSelection mTabs;
    bool mPlayersFocused = false;
    // The member chosen for an assignment and the rank of his selected cell.
    StaffMemberHiredRef mChosen;
    uint32_t mChosenRank = 0;
    ButtonControl mAssign;
    ButtonControl mBack;
    ButtonControl mHireStaff;
    ButtonControl mShowAll;
    ButtonControl mFireStaff;
};

} // namespace Vornak::dov
