#pragma once
// The player's progress, reached from the title: his name and experience bar over a scrolling grid
// of statistics and nine rows of trophies, one per season length (short, medium, hard) and
// difficulty, on the entity "ProgressMenu". The opener sets it up for its user and the back button
// or "NAVBACK" returns to the opener; what fills the grid and the rows comes with the account's
// statistics.
#include <array>
#include <cstdint>
#include <memory>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/ButtonControl.h"
#include "game/menus/GridControl.h"
#include "game/menus/ImageButton.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/ScreenMoves.h"
#include "game/menus/StateMachineMenu.h"

namespace Vornak::Game {
class Actor;
}
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class ProgressMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(ProgressMenu);

    static constexpr const char* kEntityName = "ProgressMenu";
    static constexpr const char* kLayout = "ProgressMenu";
    static constexpr uint32_t kRowCount = 9;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/ProgressMenu.ags#ProgressMenuLayouts",
        .mStories = "harvo/media/gui/ProgressMenu.ags#ProgressMenu_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
    };

    // One season length and difficulty: its team logo, the circle behind it and the checkmark of a
    // season won, and two buttons its screen does not use.
    class ProgressRow {
    public:
        // The row window's "<row>/Team/Logo", "<row>/Team/Circle" and "<row>/Checkmark".
        void setUp(Gui::Layout& layout, const char* rowWindow);

        Gui::Window* mLogo = nullptr;
        Gui::Window* mCircle = nullptr;
        Gui::Window* mCheckmark = nullptr;
        ImageButton mButtons[2];
    };

    class ProgressMenuState final : public State {
    public:
        ProgressMenuState() : State(kUseBackground | kSlidingFence) {}
        const char* getName() const override { return "ProgressMenuState"; }
        const char* getLayoutName() const override { return kLayout; }

        // The grid and its arrows, the back button (pressed by "NAVBACK" for the user, returning to
        // the opener), the grid scrolled by "NAV_GRID_SCOLL", and the nine rows.
        void setUp(ProgressMenu& menu, Game::Actor* user);
        void onBack(const ButtonEvent* event);

        // Row i's window: the season length is i / 3, the difficulty i % 3.
        static void rowWindowName(uint32_t row, char (&name)[64]);
        // The ego the row stands for: 10, 40, 70, 20, 50, 80, 30, 60, 90.
        static uint32_t rowEgo(uint32_t row) { return (row % 3) * 30 + (row / 3) * 10 + 10; }

        ProgressMenu* mMenu = nullptr;
        GridControl mGrid;
        ButtonControl mBack;
        std::array<ProgressRow, kRowCount> mRows;
    };

    // The record the account's statistics fill for the grid and the rows.
    class ProgressRecord {
    public:
        virtual ~ProgressRecord() = default;
    };

    ProgressMenu();
    ~ProgressMenu() override;

    // The state machine's, its one state current, and the user name and experience bar shown.
    void initialise() override;
    void release() override;
    // Up and down scroll the grid a row.
    void onInputAction(NavigationDirection direction, Game::Actor* user) override;

    // For the opener: returns to the caller's entity; the user's name, the state's widgets bound
    // for the user and held until the screen enters. The wait condition is the screen's own.
    Plinth::PResult setUp(Plinth::PEntity* caller, Game::Actor* user, ActivationCondition*& condition);

    ProgressMenuState& getState() { return mState; }

private:
    ProgressMenuState mState;
    std::unique_ptr<ProgressRecord> mRecord;
    Game::SimDependencyActivationCondition mCondition;
    Event::ConnectionManager mConnections;
};

// Opens "ProgressMenu" for the user from the calling menu; a missing screen is reported and
// nothing closes.
Plinth::PResult openProgressMenu(StateMachineMenu* caller, Game::Actor* user);

} // namespace Vornak::dov
