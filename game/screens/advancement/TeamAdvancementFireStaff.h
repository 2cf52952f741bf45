#pragma once
// The dismissal of one hired staff member, on the entity "TeamAdvancementFireStaff": first the
// players who would lose his modifiers, his card, modifiers and contract, with a warning while the
// contract runs; then, when the dismissal cost candidates, those who walked away and the team's new
// attraction rate. Either way the user returns to the screen that opened it.
#include <vector>

#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/advancement/ModifierDetailPanel.h"
#include "game/screens/advancement/StaffScreenWindows.h"
#include "game/screens/advancement/TeamAdvancementStaffMenu.h"
#include "game/screens/advancement/TeamAdvancementStaffViewGrids.h"
#include "game/screens/advancement/TeamAvancementPlayerViewGrid.h"
#include "game/season/advancement/StaffMember.h"

namespace Vornak::dov {

class TeamAdvancementFireStaff : public TeamAdvancementStaffMenu {
public:
    PLINTH_REFLECTED_CLASS(TeamAdvancementFireStaff);

    static constexpr const char* kEntityName = "TeamAdvancementFireStaff";
    static constexpr const char* kLayoutName = "TeamAdvancementFireStaff";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/TeamAdvancementStaffScreens.ags#TeamAdvancementFireStaffLayouts",
        .mStories = "harvo/media/gui/TeamAdvancementStaffScreens.ags#TeamAdvancementStaff_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
    };
    static constexpr int32_t kFiredSound = 30;
    static constexpr uint32_t kModifierPanels = 3;

    class FireStateStateCommon : public StaffMenuState {
    public:
        const char* getLayoutName() const override { return kLayoutName; }
        // The Fire button's press in this state.
        virtual void onAction() = 0;

        TeamAdvancementFireStaff* mMenu = nullptr;
    };

    class FireStaffState final : public FireStateStateCommon {
    public:
        const char* getName() const override { return "FireStaffState"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // Fires the member: with a penalty the consequences follow, else the screen returns.
        void onAction() override;

        TeamAvancementPlayerViewGrid mAffectedPlayers;
        StaffGridWindows mAffectedPlayersWindows{"FireStaff/Background/AffectedPlayersGrid"};
        ModifierDetailPanel mModifierPanels[kModifierPanels];
    };

    class FireStaffConsequencesState final : public FireStateStateCommon {
    public:
        const char* getName() const override { return "FireStaffConsequencesState"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // Up and 5 scroll the list up, down and 6 down.
        void onNavigate(NavigationDirection direction) override;
        // The walk-aways leave the pool and the screen returns.
        void onAction() override;

        TeamAdvancementHireableStaffViewGrid mWalkedAway;
        StaffGridWindows mWalkedAwayWindows{"FireStaff/Background/StaffMemberWalkedAway/Grid"};
    };

    TeamAdvancementFireStaff();
    ~TeamAdvancementFireStaff() override;

    void release() override;

    // For the opener: the member of the team's staff to dismiss, the screen to return to and the
    // user it listens to; the dismissal state current. The wait condition is the screen's own.
    Plinth::PResult setUpForMember(CustomizeTeamInfo& team, StaffMemberHired& member, Plinth::PEntity* returnEntity,
                                   Input::InputOwner* user, ActivationCondition*& condition);

    void onFire(const ButtonEvent* event);
    void onCancel(const ButtonEvent* event);

    FireStaffState& getFireState() { return mFireState; }
    FireStaffConsequencesState& getConsequencesState() { return mConsequencesState; }
    const std::vector<StaffMemberForHireRef>& getWalkedAway() const { return mWalkedAway; }
    ButtonControl& getFireButton() { return mFireButton; }
    ButtonControl& getCancelButton() { return mCancelButton; }

private:
    friend class FireStaffState;
    friend class FireStaffConsequencesState;

    // Both buttons on the layout; the Fire button bound to NAVPROC, Cancel to NAVBACK when shown.
    void bindButtons(Gui::Layout& layout, bool withCancel);

    FireStaffState mFireState;
    FireStaffConsequencesState mConsequencesState;
    StaffMemberHiredRef mMember;
    std::vector<StaffMemberForHireRef> mWalkedAway;
    ButtonControl mFireButton;
    ButtonControl mCancelButton;
};

} // namespace Vornak::dov
