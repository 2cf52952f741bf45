#pragma once
// What the three staff screens (hire, assign, dismissal) share: the team and the user they serve,
// the set-up that binds the user's input and hands out the screen's wait condition, the request
// of the team's staff, the states that take the user's moves, and the small steps their grids,
// tabs and buttons all take.
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/TabSelection.h"
#include "game/screens/advancement/TeamAdvancementGridBase.h"
#include "game/screens/shared/CustomizeTeamInfo.h"

namespace Vornak::dov {

class StaffSystem;

class TeamAdvancementStaffMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(TeamAdvancementStaffMenu);

    // The staff tabs: everyone, then categories 1 to 4.
    static constexpr const char* kStaffTabLabels[] = {"All", "Gear", "train", "coach", "style"};
    static constexpr int32_t kScrollUpSound = 6;
    static constexpr int32_t kScrollDownSound = 5;

    // A staff screen's state, drawn over the background; the user's moves go to it.
    class StaffMenuState : public State {
    public:
        StaffMenuState() : State(kUseBackground) {}
        virtual void onNavigate(NavigationDirection) {}
    };

    void release() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    // The team's staff has been read; nothing to do for a screen that does not ask.
    virtual void onStaffReady(CustomizeTeamInfo*) {}

    // The team's staff; null before a set-up.
    StaffSystem* getStaff() const;
    // The user's experience level and seed.
    uint32_t getLevel() const;
    uint32_t getSeed() const;
    Input::InputOwner* getUser() const { return mUser; }

protected:
    // The set-up's first steps: the team, the user and the screen to return to held, the input bound
    // for the user alone and held back until the screen shows.
    Plinth::PResult beginSetUp(CustomizeTeamInfo& team, Plinth::PEntity* returnEntity, Input::InputOwner* user);
    // The team's staff asked for; `onStaffReady` follows the answer.
    void requestTeamStaff();
    // The screen's own entity is its wait condition.
    Plinth::PResult finishSetUp(ActivationCondition*& condition);
    // The grid scrolls while the user holds its scroll input.
    void bindGridScroll(Event::ConnectionManager& connections, TeamAdvancementGridBase& grid);

    static void setEnabled(ButtonControl& button, bool enabled);
    // The modifier index of the grid's selected cell when it is one of a member's modifiers, else 0.
    static uint32_t selectedModifierIndex(const TeamAdvancementGridBase& grid);
    static bool isGridMove(NavigationDirection direction);
    static GridDirection gridDirection(NavigationDirection direction);
    // The next tab (the previous one), round the bar, announced as the bar announces a choice.
    static void stepTab(TabSelection& tabs, bool previous);

    Game::SimDependencyActivationCondition mCondition;
    CustomizeTeamInfoRef mTeam;
    Input::InputOwner* mUser = nullptr;
    Event::ConnectionHandle mStaffReady;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
