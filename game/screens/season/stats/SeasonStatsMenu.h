#pragma once
// The season's statistics, opened from the season hub on the entity "SeasonStatsMenu": the user's
// team on four pages (regular season and playoffs, batting and pitching), each a grid of the
// players and the statistic columns, and the league leaders of 21 categories on seven pages, three
// boxes a page for each context. The opener sets it up for the season and the user's team; all 46
// statements are asked of the save at once and the screen shows once they are answered, on the
// team page of the context it was opened from.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/TabSelection.h"
#include "game/screens/season/stats/LeaderBox.h"
#include "game/screens/season/stats/TeamGrid.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class DbQueryResult;
class InputComponent;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Window;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class SeasonStatsMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(SeasonStatsMenu);

    static constexpr const char* kEntityName = "SeasonStatsMenu";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SeasonStatsScreens.ags#SeasonStatsLayouts",
        .mStories = "harvo/media/gui/SeasonStatsScreens.ags#SeasonStats_anim_stories",
        .mInput = true,
        .mDatabase = true,
        .mHideOnPause = true,
    };
    static constexpr uint32_t kRegularSeason = 0;
    static constexpr uint32_t kPlayoffs = 1;
    static constexpr uint32_t kContexts = 2;
    static constexpr uint32_t kTeamPages = 4;
    static constexpr uint32_t kLeaderPages = 7;
    static constexpr uint32_t kBoxesPerPage = 3;
    static constexpr float kPageChange_s = 0.25f;
    static constexpr const char* kTeamLayout = "SeasonTeamStatsMenu";
    static constexpr const char* kLeadersLayout = "SeasonLeagueStatsMenu";

    class SeasonStatsMenuState : public State {
    public:
        SeasonStatsMenuState() : State(kUseBackground | kSlidingFence) {}
        // Left and right come as NavigationDirection::Left (3) and Right (4).
        virtual void onNavigate(NavigationDirection direction) = 0;
        void onBack(const ButtonEvent* event);

        SeasonStatsMenu* mMenu = nullptr;
    };

    class TeamStatsState final : public SeasonStatsMenuState {
    public:
        // Page p: context p / 2, pitching when p is odd.
        static constexpr const char* kPageWindows[kTeamPages] = {"Content/RegularSeasonBatting",
                                                                 "Content/RegularSeasonPitching",
                                                                 "Content/PlayoffBatting", "Content/PlayoffPitching"};

        const char* getName() const override { return "TeamStatsState"; }
        const char* getLayoutName() const override { return kTeamLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        void setUp(SeasonStatsMenu& menu);
        // Only the page's window shows, with its heading and the toggles naming the other choice.
        void showPage(uint32_t page);
        // Up and down scroll the grid, left and right select the previous or next statistic.
        void onNavigate(NavigationDirection direction) override;
        void onSort(const ButtonEvent* event);
        void onRoleToggle(const ButtonEvent* event);
        void onContextToggle(const ButtonEvent* event);
        void onLeagueLeaders(const ButtonEvent* event);
        void onPageLoaded(uint32_t page, const Game::DbQueryResult& answer);
        // The current page's selected statistic named and described.
        void onSelectionChanged(const TeamGrid* grid);
        static uint32_t pageOf(uint32_t context, bool pitching) { return context * 2 + (pitching ? 1 : 0); }

        std::array<TeamGrid, kTeamPages> mPages;
        uint32_t mCurrentPage = 0;
        Gui::Window* mLogo = nullptr;
        Gui::Window* mHeading = nullptr;
        Gui::Window* mStatName = nullptr;
        Gui::Window* mStatDescription = nullptr;
        ButtonControl mLeagueLeaders;
        ButtonControl mBack;
        ButtonControl mSort;
        ButtonControl mRoleToggle;
        ButtonControl mContextToggle;
    };

    class LeagueLeadersState final : public SeasonStatsMenuState {
    public:
        // Pages 0-3 are the batting tabs "1" to "4", pages 4-6 the pitching tabs "5" to "7".
        static constexpr uint32_t kBattingPages = 4;
        static constexpr const char* kTabBarWindows[2] = {"SeasonLeagueStatsMenu/Content/BattingTab",
                                                          "SeasonLeagueStatsMenu/Content/PitchingTab"};

        struct Page {
            Gui::Window* mWindow = nullptr;
            // By context, then box: grid 3p + box.
            std::array<std::array<LeaderBox, kBoxesPerPage>, kContexts> mBoxes;
            std::array<Gui::Window*, kContexts> mContextWindows{};
        };

        const char* getName() const override { return "LeagueLeadersState"; }
        const char* getLayoutName() const override { return kLeadersLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;

        void setUp(SeasonStatsMenu& menu);
        // The current page's boxes of the context (and the page sliding away, while it does), its
        // tab marked in its bar, the title and the toggle's label.
        void showPage();
        // Left and right turn the page; input waits while a page change runs.
        void onNavigate(NavigationDirection direction) override;
        // The page slides in from the side it lies on and the current one slides out the other
        // way, with the sound of the direction; nothing during a change or for the current page.
        void changePage(uint32_t page);
        void onPageChangeDone(float elapsed_s);
        void onBattingTab(const TabSelection::TabSelectionChanged* changed);
        void onPitchingTab(const TabSelection::TabSelectionChanged* changed);
        // The other context's boxes with the page's flip story; ignored while a flip runs.
        void onContextToggle(const ButtonEvent* event);
        void onFlipEnded();
        void onTeamStats(const ButtonEvent* event);
        const LeaderBox& box(uint32_t context, uint32_t grid) const
        {
            return mPages[grid / kBoxesPerPage].mBoxes[context][grid % kBoxesPerPage];
        }
        LeaderBox& box(uint32_t context, uint32_t grid)
        {
            return const_cast<LeaderBox&>(std::as_const(*this).box(context, grid));
        }
        bool isFlipping() const { return bool(mFlip); }

        std::array<Page, kLeaderPages> mPages;
        std::array<TabSelection, 2> mTabBars;
        uint32_t mCurrentPage = 0;
        uint32_t mLeavingPage = kNoPage;
        uint32_t mContext = kRegularSeason;
        bool mPageChanging = false;
        Gui::Window* mTitle = nullptr;
        ButtonControl mTeamStats;
        ButtonControl mBack;
        ButtonControl mContextToggle;
        Event::ConnectionHandle mFlip;
    };

    SeasonStatsMenu();
    ~SeasonStatsMenu() override;

    void release() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // For the openers: returns to `returnEntity`; both states' windows and buttons for the owner,
    // the leader boxes' and then the team pages' statements asked of the save (only when the
    // statistics were marked changed since they were read, or were read for another season or
    // team, or a read failed), the team page of the context current. The wait condition is the
    // screen's own, met once every answer is in.
    Plinth::PResult setUpForSeason(int32_t seasonID, int32_t teamID, Plinth::PEntity* returnEntity,
                                   ActivationCondition*& condition, Input::InputOwner* owner, MatchTeam* assignment,
                                   uint32_t context);
    // "<title>:" and the description of the table's column of that key; both empty without one.
    void showSelectedStat(const Plinth::PArray<StatColumn>* columns, const char* key);
    // Each answer goes to the box or page that asked, in the order they were asked; a failed one is
    // reported with its code and leaves its page or box without rows.
    void onAnswer(const Game::DbQueryResult* answer);
    void onLeftAction(const Input::DeviceEvent* event);
    void onRightAction(const Input::DeviceEvent* event);

    // What the screen shows, read-only: the entity it returns to, its two pages (to tell which is
    // current), the team page shown, the leaders' page, context and each tab bar's selected tab,
    // and whether a context flip runs.
    struct View {
        const Plinth::PEntity* mReturnEntity = nullptr;
        const State* mTeamStats = nullptr;
        const State* mLeagueLeaders = nullptr;
        uint32_t mTeamPage = 0;
        uint32_t mLeadersPage = 0;
        uint32_t mLeadersContext = kRegularSeason;
        std::array<uint32_t, 2> mSelectedTabs{};
        bool mFlipping = false;
    };
    View view() const;
    // A team page's grid and a leader box, read-only: the rows, statistic and category each holds.
    const TeamGrid& teamGrid(uint32_t page) const { return mTeamStats.mPages[page]; }
    const LeaderBox& leaderBox(uint32_t context, uint32_t grid) const { return mLeagueLeaders.box(context, grid); }

private:
    // The leader boxes' and the team pages' statements for the season and team.
    void askStatistics();
    // What the pages ask of the screen: the page's buttons take their actions for the owner and
    // the other page's let go of them; a grid scrolls for the owner; a connection kept for the
    // screen's life; the leaders' or the team page entered on the context, or the context followed.
    void bindButtons(const SeasonStatsMenuState& page,
                     std::initializer_list<std::pair<ButtonControl*, const char*>> bound);
    void bindGridScroll(TeamGrid& grid, Event::ConnectionManager& connections);
    void keepConnection(Event::ConnectionHandle connection) { mConnections.add(std::move(connection)); }
    void showLeaders(uint32_t context);
    void showTeamStats(uint32_t context);
    void followContext(uint32_t context) { mContext = context; }

    // Who asked for each answer still due: a team page, else a leader box.
    struct PendingAnswer {
        uint32_t mTeamPage;
        LeaderBox* mBox;
    };
    static constexpr uint32_t kNoPage = ~0u;

    LeagueLeadersState mLeagueLeaders;
    TeamStatsState mTeamStats;
    Game::SimDependencyActivationCondition mCondition;
    MatchTeamRef mAssignment;
    Input::InputOwner* mOwnerUser = nullptr;
    int32_t mSeasonID = 0;
    int32_t mTeamID = 0;
    uint32_t mContext = kRegularSeason;
    struct ReadStatistics {
        int32_t mSeasonID;
        int32_t mTeamID;
    };
    // Whose statistics the pages and boxes hold, once asked for; none after a failed answer.
    std::optional<ReadStatistics> mReadFor;
    std::vector<PendingAnswer> mPending;
    size_t mNextAnswer = 0;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
