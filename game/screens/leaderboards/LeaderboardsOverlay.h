#pragma once
// The full-screen leaderboards, on the entity "LeaderboardsOverlay", opened from the main menu for
// its highlighted mode: one board at a time in a list of 11 rows, a tab per variant of the mode
// (innings, season length) or, after the toggle, per global statistic; the filter cycles "Your
// score", "Overall", "Friends"; rows page, and a row's player profile opens. Every board, tab or
// filter change fetches once, half a second after the last. Back hands the mode board's last tab
// to the main menu's variant.
#include <cstdint>
#include <string>

#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/TabSelection.h"
#include "game/screens/leaderboards/LeaderboardControl.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class LeaderboardsOverlay : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(LeaderboardsOverlay);

    static constexpr const char* kEntityName = "LeaderboardsOverlay";
    static constexpr const char* kLayoutName = "Leaderboards";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/front_end_ui.ags#LeaderboardsOverlayLayouts",
        .mStories = "harvo/media/gui/animations/LeaderboardsOverlayAnimations.ags#Leaderboards_anim_stories",
        .mInput = true,
        .mHideOnPause = true,
        .mActiveOnAdd = false,
    };
    static constexpr uint32_t kRows = 11;
    static constexpr float kFetchDelay_s = 0.5f;
    static constexpr const char* kTabWindow = "Leaderboards/Content/LeaderboardTab";
    static constexpr const char* kGridWindow = "Leaderboards/Content/Leaderboard";
    static constexpr const char* kMessageWindow = "Leaderboards/Content/Leaderboard/MessageLabel";
    static constexpr const char* kTitleWindow = "Leaderboards/Background/BGTOPBAR/Title";
    static constexpr const char* kFilterWindow = "Leaderboards/Background/BGTOPBAR/HelpTicker";
    static constexpr const char* kProfileWindow = "Leaderboards/Content/LowerBox_Container/ButtonProfile";
    static constexpr const char* kBackWindow = "Leaderboards/Content/LowerBox_Container/ButtonBack";
    static constexpr const char* kFilterButtonWindow = "Leaderboards/Content/LowerBox_Container/ButtonFilter";
    static constexpr const char* kToggleWindow = "Leaderboards/Content/LowerBox_Container/ButtonToggleLeaderboard";
    static constexpr const char* kPreviousPageWindow = "Leaderboards/Content/Leaderboard/L1";
    static constexpr const char* kNextPageWindow = "Leaderboards/Content/Leaderboard/R1";
    static constexpr int32_t kFilterSound = 63;
    static constexpr int32_t kTabForwardSound = 38;
    static constexpr int32_t kTabBackSound = 37;

    // What the overlay shows: the season's boards, the exhibition's, or the global statistics.
    enum BoardKind : uint32_t { kSeason = 0, kExhibition = 1, kStatistics = 2 };

    class LeaderboardState : public State {
    public:
        LeaderboardState() : State(kUseBackground | kSlidingFence) {}
        const char* getName() const override { return "Leaderboards"; }
        const char* getLayoutName() const override { return kLayoutName; }
        // The layout, the buttons bound for the user, the board refreshed, then the toggle's label.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The state remembers the tab it showed.
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;

        uint32_t mTab = 0;

    protected:
        virtual const char* toggleLabel(const LeaderboardsOverlay& overlay) const = 0;
    };
    class InitialLeaderboardState final : public LeaderboardState {
        const char* toggleLabel(const LeaderboardsOverlay&) const override { return "stats leaders"; }
    };
    class GlobalStatsLeaderboardState final : public LeaderboardState {
        const char* toggleLabel(const LeaderboardsOverlay& overlay) const override
        {
            return overlay.mOpenedKind == kSeason ? "season leaders" : "exhibition leaders";
        }
    };

    LeaderboardsOverlay();

    void initialise() override;
    void release() override;
    // Up and down move the selected row round the rows, left and right the tab round the tabs.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // The opener's set-up: the screen to return to, the mode it is opened for (season or
    // exhibition), the user, and the main menu's variant the first tab shows and Back writes.
    void prepare(Plinth::PEntity* returnEntity, BoardKind openedKind, Input::InputOwner* user, uint32_t* variant);
    // The kind's tabs with `firstTab` selected (out of range: tab 4 of the exhibition, else 0),
    // the view set up afresh and the layout shown.
    void showBoard(BoardKind kind, uint32_t firstTab);
    // Title and filter labels, the rows cleared, and the fetch half a second later.
    void refreshBoard();
    void fetchBoard(float elapsed_s);
    void highlightSelectedRow();
    void previousPage(const ButtonEvent* event);
    void nextPage(const ButtonEvent* event);

    void onTabChanged(const TabSelection::TabSelectionChanged* change);
    void onRowSelected(const CEGUI::EventArgs* args);
    void onRowClicked(const CEGUI::EventArgs* args);
    void onProfilePressed(const ButtonEvent* event);
    void onBackPressed(const ButtonEvent* event);
    void onFilterPressed(const ButtonEvent* event);
    void onTogglePressed(const ButtonEvent* event);

    // The board of the kind on display and its tab.
    std::string boardName() const;
    std::string boardTitle() const;
    uint32_t getBoardKind() const { return mBoardKind; }
    uint32_t getSelectedRow() const { return mSelectedRow; }
    const TabSelection& getTabs() const { return mTabs; }
    LeaderboardControl& getView() { return mView; }

private:
    friend class LeaderboardState;

    void bindButtons(LeaderboardState& state);
    // The mode board's tab: the current one while it shows, else the one it remembers.
    uint32_t modeBoardTab() const;
    void openProfileOfSelectedRow();
    uint32_t userIndex() const;

    TabSelection mTabs;
    LeaderboardControl mView;
    uint32_t mBoardKind = kExhibition;
    uint32_t mOpenedKind = kExhibition;
    Input::InputOwner* mUser = nullptr;
    uint32_t mSelectedRow = 0;
    InitialLeaderboardState mInitialState;
    GlobalStatsLeaderboardState mGlobalStatsState;
    uint32_t* mVariant = nullptr;
    ButtonControl mProfile;
    ButtonControl mBack;
    ButtonControl mFilter;
    ButtonControl mToggle;
    ButtonControl mPreviousPage;
    ButtonControl mNextPage;
    // The tab bar's, the grid's and the view's, rebuilt with every board.
    Event::ConnectionManager mBoardConnections;
};

} // namespace Vornak::dov
