#pragma once
// The home screen of team advancement, on the entity "TeamAdvancementMyTeam": the managed team as
// trading cards (two rows of six seen at a time, each card turned over alone or all at once) or as
// a sortable list of players with their slots and ratings, under a top bar with the team's logo,
// configuration name and level. Its buttons turn the card (sort the list), switch the view, lead to
// the staff screens and back: back saves first when a staff screen was visited, and returns to the
// screen that opened it, else to the season hub for a season's team. Appearance takes the team to
// the character editor in the locker room.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/portraits/MugShotKey.h"
#include "game/screens/advancement/CardGridNavigator.h"
#include "game/screens/advancement/OpenTeamAdvancementMyTeamMenu.h"
#include "game/screens/advancement/TeamAvancementPlayerViewGrid.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/ExperienceButtonHop.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class DbQueryResult;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class TeamAdvancementMyTeamMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(TeamAdvancementMyTeamMenu);

    static constexpr const char* kEntityName = kTeamAdvancementMyTeamEntity;
    static constexpr const char* kCardsLayout = "TeamAdvancementMyTeam";
    static constexpr const char* kGridLayout = "TeamAdvancementMyTeamGrid";
    static constexpr const char* kLockerRoomLevel = "harvo/media/LockerRoom.plv.qz";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/TeamAdvancementMyTeam.ags#TeamAdvancementMyTeamLayouts",
        .mStories = "harvo/media/gui/TeamAdvancementMyTeam.ags#TeamAdvancementMyTeam_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
    };
    static constexpr int32_t kCardsToBackSound = 88;
    static constexpr int32_t kCardsToFrontSound = 89;
    static constexpr float kStaffHopSeconds = 0.35f;
    static constexpr const char* kPlayerBarColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";

    // What both views share: the top bar and the buttons, bound as the view enters.
    class BrowseTeamState : public State {
    public:
        BrowseTeamState() : State(kUseBackground | kSlidingFence) {}

        // The level bar, the player bar, the team's logo and configuration name, and the five
        // buttons with their input actions, then the staff and appearance buttons refreshed.
        void setUpCommon(TeamAdvancementMyTeamMenu& menu, Gui::Layout& layout);
        // The staff button hops while the hired staff stays below the level's contracts, or with
        // none hired while candidates wait; with neither it is disabled. Appearance is enabled with a team.
        void refreshButtons(TeamAdvancementMyTeamMenu& menu);

        virtual void onNavigate(NavigationDirection direction) = 0;
        // Cards: the selected card turns over; list: sorted by its current column.
        virtual void primaryAction() = 0;
        virtual BrowseTeamState& otherView(TeamAdvancementMyTeamMenu& menu) = 0;

        void onStats(const ButtonEvent* event);
        void onBack(const ButtonEvent* event);
        void onStaff(const ButtonEvent* event);
        void onAppearance(const ButtonEvent* event);
        void onSwitchView(const ButtonEvent* event);

        TeamAdvancementMyTeamMenu* mMenu = nullptr;
        ButtonControl mStats;
        ButtonControl mBack;
        ButtonControl mAppearance;
        ButtonControl mStaff;
        ButtonControl mGrid;
        ButtonHop mStaffHop;
    };

    class BrowseTeamStateCards final : public BrowseTeamState {
    public:
        static constexpr uint32_t kVisibleColumns = 6;
        static constexpr uint32_t kVisibleRows = 2;
        // The layout's cards that show before the screen lays them out.
        static constexpr uint32_t kLayoutCards = 12;

        const char* getName() const override { return "BrowseTeamStateCards"; }
        const char* getLayoutName() const override { return kCardsLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The grid back at its place, the layout's first twelve cards shown, the cards let go; a
        // leaving screen gives its team back.
        Plinth::PResult finishClose(StateMachineMenu& menu) override;
        // The card row laid out again where it was.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;

        void onNavigate(NavigationDirection direction) override;
        void primaryAction() override;
        BrowseTeamState& otherView(TeamAdvancementMyTeamMenu& menu) override { return menu.mGridState; }

        // One card per roster entry in rows of a third of the roster (the rest in a shorter last
        // row), every card on its front, the navigator on the first.
        void buildCards(TeamAdvancementMyTeamMenu& menu, Gui::Layout& layout);
        // The first press after entering turns every card to its back with sound 88, the next turns
        // them all to the front with sound 89. Whether the fronts are wanted now.
        bool flipAllCards();
        void onFlipAll(const ButtonEvent* event);
        void releaseCards();

        // The cards' players, in roster order; stable while the cards point at them.
        std::deque<PlayerRecord> mPlayers;
        PositionAbbreviations mPositions;
        // The records the cards' slots point at.
        std::deque<ModifierRecord> mModifiers;
        std::vector<SelectablePlayerCard> mCards;
        CardGridNavigator mNavigator;
        SelectionBox mSelectionBox;
        ButtonControl mFlip;
        bool mAllFront = true;
    };

    class BrowseTeamStateGrid final : public BrowseTeamState {
    public:
        // The list's row and cell colours.
        static inline const CEGUI::Colour kRowColour{1.0f, 0.8f, 0.0f, 0.25f};
        static inline const CEGUI::Colour kCellColour{0.0f, 0.0f, 1.0f, 0.4f};

        const char* getName() const override { return "BrowseTeamStateGrid"; }
        const char* getLayoutName() const override { return kGridLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The list let go; a leaving screen gives its team back. A failed close keeps both.
        Plinth::PResult finishClose(StateMachineMenu& menu) override;

        void onNavigate(NavigationDirection direction) override;
        void primaryAction() override;
        BrowseTeamState& otherView(TeamAdvancementMyTeamMenu& menu) override { return menu.mCardsState; }

        void buildList(TeamAdvancementMyTeamMenu& menu, Gui::Layout& layout);

        TeamAvancementPlayerViewGrid mGrid;
    };

    TeamAdvancementMyTeamMenu();
    ~TeamAdvancementMyTeamMenu() override;

    // The state machine's, every layout hidden, the cards the current view.
    void initialise() override;
    void release() override;
    // Every direction to the current view.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    // Without a return entity the screen goes on to the season hub (a season's team) or the
    // customisation screen, which the front end lacks yet (reported; the screen stays).
    Plinth::PResult runOwnBackSteps(bool& closeNow) override;

    // For the opener: the team kept (the one held before let go), its staff and line-up asked
    // for, its configuration's name asked of the save, the input bound for the team's user and
    // held until the screen enters. The wait condition is met once the screen's reads are in.
    Plinth::PResult setUp(CustomizeTeamInfoRef team, ActivationCondition*& condition);
    // The team's staff and line-up are in: the pictures taken, the current view built again.
    void onTeamReady(CustomizeTeamInfo* team);
    void onConfigurationName(const Game::DbQueryResult* result);
    // Back: leaves at once, or after the save when a staff screen was visited.
    void onBack();
    void onSaved(bool saved);
    // The staff screens the team's staff allows; the visit is remembered for the save on leaving.
    void onStaff();
    // Appearance: the screen closes and the locker room loads, where the character editor opens on
    // the team.
    void onAppearance();
    // Switching views; a view that has not entered yet waits.
    void switchView(BrowseTeamState& next);
    // The pictures given back and the team let go.
    void releaseShared();

    // The user whose input the screen takes: the team's first seated one, else any.
    Input::InputOwner* teamUser() const;
    const CustomizeTeamInfoRef& getTeam() const { return mTeam; }
    const std::string& getConfigurationName() const { return mConfigurationName; }
    const MugShotHandle& getPortraits() const { return mPortraits; }
    bool isLeaving() const { return mLeaving; }
    bool wasStaffVisited() const { return mStaffVisited; }
    // What the cards view shows: its cards in roster order, their rows, and whether the staff
    // button hops.
    std::span<const SelectablePlayerCard> getCards() const { return mCardsState.mCards; }
    const SelectableGrid& getCardGrid() const { return mCardsState.mNavigator.mGrid; }
    bool isStaffButtonHopping() const { return mCardsState.mStaffHop.isHopping(); }

private:
    BrowseTeamStateCards mCardsState;
    BrowseTeamStateGrid mGridState;
    CustomizeTeamInfoRef mTeam;
    MugShotHandle mPortraits;
    std::string mConfigurationName;
    bool mStaffVisited = false;
    bool mLeaving = false;
    Event::ConnectionHandle mTeamReady;
    Event::ConnectionHandle mSaveFinished;
    Game::SimDependencyActivationCondition mCondition;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
