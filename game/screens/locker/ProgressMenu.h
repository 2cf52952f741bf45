#pragma once
// The player's progress, reached from the title: his name and experience bar over a scrolling grid
// of statistics and nine rows of trophies, one per season length (short, medium, hard) and
// difficulty, on the entity "ProgressMenu". The opener sets it up for its user: the screen reads the
// account's statistics from the save and shows once they are in, each row with the logo of the
// team that won its trophy, and lists them in its grid; the back button or "NAVBACK" returns to the
// opener.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/GridControl.h"
#include "game/menus/widgets/ImageButton.h"
#include "game/season/statistics/AccountStatistics.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class DbQueryResult;
} // namespace Vornak::Game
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
        .mDatabase = true,
        .mHideOnPause = true,
    };

    // One season length and difficulty: its team logo, the circle behind it and the checkmark of a
    // season won, and two buttons its screen does not use.
    class ProgressRow {
    public:
        // The row window's "<row>/Team/Logo", "<row>/Team/Circle" and "<row>/Checkmark"; its
        // "<row>/Label" names the ego's difficulty and the ego ("medium  20+").
        void setUp(Gui::Layout& layout, const char* rowWindow, uint32_t ego);
        // A won trophy shows the winning team's logo and the checkmark, an empty one the circle.
        void showTrophy(int64_t team);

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
        void setUp(ProgressMenu& menu, Input::InputOwner* user);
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

    ProgressMenu();
    ~ProgressMenu() override;

    // The state machine's, its one state current, and the user name and experience bar shown.
    void initialise() override;
    void release() override;
    // Up and down scroll the grid a row.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // For the opener: returns to the caller's entity; the user's name, the state's widgets bound
    // for the user and held until the screen enters, every trophy empty and the grid cleared, and
    // the account's statistics asked of the save. The wait condition is the screen's own, met once
    // the answer is in.
    Plinth::PResult setUp(Plinth::PEntity* caller, Input::InputOwner* user, ActivationCondition*& condition);
    // The trophies shown on their rows (statistics 7 to 15 in row order, each the winning team) and
    // the grid filled: two half-width columns of labels and values, rows striped 0.1 and 0.4.
    void onStatisticsLoaded(Input::InputOwner* user);

    // The trophy row as the state keeps it.
    const ProgressRow& getRow(uint32_t row) const { return mState.mRows[row]; }
    const AccountStatistics& getStatistics() const { return mStatistics; }

private:
    void showStatistics();

    ProgressMenuState mState;
    AccountStatistics mStatistics;
    Event::ConnectionHandle mStatisticsLoaded;
    Game::SimDependencyActivationCondition mCondition;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
