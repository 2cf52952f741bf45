#pragma once
// The modifiers staff can bring, on the entity "TeamAdvacementModifiersOverview" (so spelled): a
// grid of modifier tiles a tab (every modifier, then each category), "NAVMODTABS" stepping the
// tabs round, and beside it the selected modifier's icon, name, description and its three ranks
// with the level each needs, locked while the team's level is below the first. The back button
// or "NAVBACK" returns to the screen that opened it.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/screens/advancement/ModifierFilterableGridList.h"
#include "game/screens/shared/SelectableModifierGroup.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

struct ModifierRank;

class TeamAdvacementModifiersOverview : public StateMachineMenu, public ModifierGroupListener {
public:
    PLINTH_REFLECTED_CLASS(TeamAdvacementModifiersOverview);

    static constexpr const char* kEntityName = "TeamAdvacementModifiersOverview";
    static constexpr const char* kLayout = "TeamAdvancementModifiersOverview";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/TeamAdvancementMyTeam.ags#ModifiersOverviewLayouts",
        .mStories = "harvo/media/gui/TeamAdvancementMyTeam.ags#ModifiersOverview_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
    };
    static constexpr uint32_t kColumns = 6;
    static constexpr uint32_t kVisibleRows = 3;
    static constexpr int32_t kMoveSound = 83;
    static constexpr uint32_t kRankRows = 3;

    class BrowseModifiersState final : public State {
    public:
        BrowseModifiersState() : State(kUseBackground | kSlidingFence) {}
        const char* getName() const override { return "BrowseModifiersState"; }
        const char* getLayoutName() const override { return kLayout; }
        // The tile under the cursor selected again.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The grids emptied once the layout is hidden.
        Plinth::PResult finishClose(StateMachineMenu& menu) override;

        void setUp(TeamAdvacementModifiersOverview& menu, Input::InputOwner* user);
        void onBack(const ButtonEvent* event);

        TeamAdvacementModifiersOverview* mMenu = nullptr;
        ButtonControl mBack;
        ModifierFilterableGridList mList;
        SelectionBox mSelectionBox;
    };

    TeamAdvacementModifiersOverview();
    ~TeamAdvacementModifiersOverview() override;

    void initialise() override;
    void release() override;
    // Up, down, left and right move over the shown grid (wrapping where it fits its window), with
    // sound 83; on an empty grid the details are cleared instead.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // For the opener: returns to the caller's entity; the user's input bound (the tabs stepped by
    // "NAVMODTABS") and held until the screen enters; the tiles built at the team's level from the
    // modifier system, the top bar filled. The wait condition is the screen's own.
    Plinth::PResult setUp(Plinth::PEntity* caller, ActivationCondition*& condition, Input::InputOwner* user);
    // A positive value the next tab, else the previous one, wrapping.
    void onTabStep(const Input::DeviceEvent* event);
    void stepTab(bool forward);
    // The details of the group under the cursor: icon, name, description, each rank's level and
    // effects, and the lock while the level is below the group's first rank.
    void onModifierGroupSelected(const ModifierGroupRecord& group, int32_t level) override;
    void clearDetails();

    BrowseModifiersState& getState() { return mState; }
    Input::InputOwner* getUser() const { return mUser; }

private:
    void showRank(uint32_t row, const ModifierRank* rank, int32_t level);

    BrowseModifiersState mState;
    Input::InputOwner* mUser = nullptr;
    int32_t mLevel = 1;
    Game::SimDependencyActivationCondition mCondition;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
