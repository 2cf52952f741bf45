#pragma once
// Hiring staff, on the entity "TeamAdvancementHireStaff": the hire view lists the candidates by
// category tab beside the players who could use the selected one; the manage view lists the
// candidates beside the staff already hired, whom it can open the dismissal for. The team's
// attraction rate and its open contracts show in both; a first-time help comes first while no
// staff was ever hired. The view used last opens again for the rest of the run.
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

class TeamAdvancementHireStaff : public TeamAdvancementStaffMenu {
public:
    PLINTH_REFLECTED_CLASS(TeamAdvancementHireStaff);

    static constexpr const char* kEntityName = "TeamAdvancementHireStaff";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/TeamAdvancementStaffScreens.ags#TeamAdvancementHireStaffLayouts",
        .mStories = "harvo/media/gui/TeamAdvancementStaffScreens.ags#TeamAdvancementStaff_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
    };
    static constexpr uint32_t kHireView = 0;
    static constexpr uint32_t kManageView = 1;
    static constexpr float kContractPulseRate = 0.12f;
    static constexpr int32_t kHelpPage = 2;

    class HireStaffStateBase : public StaffMenuState {
    public:
        virtual void onTabStep(bool) {}

        TeamAdvancementHireStaff* mMenu = nullptr;
    };

    // The two list views: the candidates' grid, the lower box and the hire action.
    class HireStaffState : public HireStaffStateBase {
    public:
        explicit HireStaffState(const char* candidatesList) : mCandidatesWindows(candidatesList) {}
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onTabStep(bool previous) override;

        // The attraction label, the four buttons and the open contracts.
        void fillLowerBox(Gui::Layout& layout);
        // The candidates of the current tab; the Hire button follows the open contracts.
        void buildCandidates(Gui::Layout& layout);
        // The selected grid's member in the detail card and panel, or both hidden.
        void showDetails(Gui::Layout& layout, const StaffMemberBase* member);
        virtual void bindGrids(Gui::Layout& layout) = 0;
        virtual void releaseGrids() = 0;
        virtual void onHire() = 0;
        virtual const char* getContractsWindow() const = 0;

        TeamAdvancementHireableStaffViewGrid mCandidates;
        StaffGridWindows mCandidatesWindows;
        // Each view's own tabs, in its own layout; the menu keeps the tab chosen.
        TabSelection mTabs;
        ModifierDetailPanel mModifierDetails;
        bool mStaffCardShown = false;
    };

    class HireStaffStateGrid final : public HireStaffState {
    public:
        // Played on the hire view's layout as the user switches to the manage view.
        static constexpr const char* kViewChangeStory = "TeamAdvancementHireStaffGrid_ViewChange";

        HireStaffStateGrid() : HireStaffState("StaffSelection/Background/StaffListRenderWindow/StaffList/Grid") {}
        const char* getName() const override { return "HireStaffStateGrid"; }
        const char* getLayoutName() const override { return "TeamAdvancementHireStaffGrid"; }
        const char* getContractsWindow() const override
        {
            return "StaffSelection/Background/StaffListRenderWindow/StaffList/Contracts";
        }
        void bindGrids(Gui::Layout& layout) override;
        // The lists let go; the view-change story, when one waits, plays once.
        void releaseGrids() override;
        // The view-change story waits for the lists to go.
        void armViewChangeStory() { mViewChangePlayed = false; }
        // 1-4 move in the candidates, then the players who could use the one selected; 5 and 6
        // scroll the candidates.
        void onNavigate(NavigationDirection direction) override;
        void onHire() override;
        // The players that can take the selected candidate's modifier; the warning without one.
        void buildPlayers(Gui::Layout& layout);

        TeamAvancementPlayerViewGrid mPlayers;
        StaffGridWindows mPlayersWindows{"StaffSelection/Background/PlayerGridRenderWindow/PlayerGrid"};
        bool mViewChangePlayed = true;
    };

    class ManageStaffState final : public HireStaffState {
    public:
        ManageStaffState() : HireStaffState("StaffSelection/Background/StaffForHireGrid") {}
        const char* getName() const override { return "TeamAdvancementManageStaff"; }
        const char* getLayoutName() const override { return "TeamAdvancementManageStaff"; }
        const char* getContractsWindow() const override { return "StaffSelection/Background/StaffForHireGrid/Contracts"; }
        void bindGrids(Gui::Layout& layout) override;
        void releaseGrids() override;
        // Moves in the focused list; an edge hands the focus over. 5 and 6 scroll the hired list.
        void onNavigate(NavigationDirection direction) override;
        // The dismissal of the selected hired member, else the hire of the selected candidate.
        void onHire() override;
        void buildHired(Gui::Layout& layout);
        void focusCandidates(bool candidates);

        TeamAdvancementHiredStaffViewGrid mHired;
        StaffGridWindows mHiredWindows{"StaffSelection/Background/MyStaffGrid"};
        bool mCandidatesFocused = true;
    };

    class FirstTimeStaffHelpState final : public HireStaffStateBase {
    public:
        const char* getName() const override { return "TeamAdvancementFirstTimeHelp"; }
        const char* getLayoutName() const override { return "TeamAdvancementFirstTimeHelp"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        void onGotIt(const ButtonEvent* event);
        void onMoreHelp(const ButtonEvent* event);

        ButtonControl mGotIt;
        ButtonControl mMoreHelp;
    };

    TeamAdvancementHireStaff();
    ~TeamAdvancementHireStaff() override;

    void release() override;

    // For the opener: the team and the user, the first state (the first-time help while the team
    // shows it, else the view used last), the team's staff asked for. The screen returns to
    // `returnEntity`; the wait condition is the screen's own.
    Plinth::PResult setUpForTeam(CustomizeTeamInfo& team, Plinth::PEntity* returnEntity, Input::InputOwner* user,
                                 ActivationCondition*& condition);
    // The lists of the current view built again from the team's staff.
    void onStaffReady(CustomizeTeamInfo* team) override;
    void onTabAction(const Input::DeviceEvent* event);
    void onTabChanged(const TabSelection::TabSelectionChanged* changed);
    void onHireButton(const ButtonEvent* event);
    void onBackButton(const ButtonEvent* event);
    void onToggleView(const ButtonEvent* event);
    void onBrowseModifiers(const ButtonEvent* event);
    // A yes to the hire question hires the candidate asked about.
    void onHireAnswer(bool yes);
    // Asks to hire the selected candidate of the pool (or says that no contract is open).
    void requestHire(const StaffMemberBase* selected);

    // The view a hire screen opens on after the first-time help: the one used last in the run.
    static uint32_t getRememberedView();
    static void setRememberedView(uint32_t view);

    HireStaffStateGrid& getHireState() { return mHireState; }
    ManageStaffState& getManageState() { return mManageState; }
    FirstTimeStaffHelpState& getHelpState() { return mHelpState; }
    ButtonControl& getHireButton() { return mHire; }
    uint32_t getTabIndex() const { return mTabIndex; }

private:
    friend class HireStaffState;
    friend class HireStaffStateGrid;
    friend class ManageStaffState;
    friend class FirstTimeStaffHelpState;

    HireStaffStateGrid mHireState;
    ManageStaffState mManageState;
    FirstTimeStaffHelpState mHelpState;
    StaffMemberForHireRef mAskedToHire;
    ButtonControl mHire;
    ButtonControl mBack;
    ButtonControl mToggleView;
    ButtonControl mBrowseModifiers;
    uint32_t mTabIndex = 0;
};

} // namespace Vornak::dov
