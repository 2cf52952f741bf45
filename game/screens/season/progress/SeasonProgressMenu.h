#pragma once
// The season hub, on the entity "SeasonProgressMenu": between two games of a season it shows the
// schedule, both division standings and the help ticker (the regular-season page), plays the
// computer teams' games and presents them, announces whether the player's team made the playoffs
// and shows the bracket of the three playoff series. Its picture of the season is the progress
// logic's on the entity "SeasonProgressLogic"; the page shown is the one the season's next step
// asks for.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/GlobalRandomState.h"
#include "engine/core/containers/PString.h"
#include "game/ActivateableComponent.h"
#include "game/menus/AccountScoreDisplay.h"
#include "game/menus/ButtonControl.h"
#include "game/menus/EgoControlPair.h"
#include "game/menus/GridControl.h"
#include "game/menus/ScreenEntityBuilder.h"
#include "game/menus/ScreenMoves.h"
#include "game/menus/SelectionBox.h"
#include "game/menus/StateMachineMenu.h"
#include "game/menus/TickerControl.h"
#include "game/season/PlayoffTournament.h"
#include "game/season/SeasonProgress.h"
#include "game/season/SeasonSchedule.h"
#include "game/season/SeasonStatistics.h"
#include "game/season/Standings.h"
#include "game/screens/season/progress/HelpTicker.h"

namespace Vornak::Gui {
class Animation;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class SeasonPlayoffSeriesControl;
class SeasonProgressLogic;

class SeasonProgressMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(SeasonProgressMenu);

    static constexpr const char* kEntityName = "SeasonProgressMenu";
    static constexpr const char* kLogicEntityName = "SeasonProgressLogic";
    static constexpr const char* kRegularSeasonLayout = "SeasonProgressMenu";
    static constexpr const char* kBracketLayout = "SeasonPlayoffsBrackets";
    static constexpr const char* kPlayoffStartLayout = "SeasonPlayoffsStart";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SeasonProgressScreens.ags#SeasonProgressMenuLayouts",
        .mStories = "harvo/media/gui/SeasonProgressScreens.ags#SeasonProgressMenu_anim_stories",
        .mInput = true,
    };
    static constexpr int32_t kMusicTrack = 1;
    static constexpr float kMusicFade_s = 1.5f;
    static constexpr uint32_t kScheduleRowsPerFrame = 3;
    static constexpr uint32_t kSeriesCount = PlayoffTournament::kSeriesCount;

    // The phases of both simulation states; Finished is the regular season's only.
    enum class SimulationPhase : uint32_t { Idle = 0, Simulating = 1, Saved = 2, Presenting = 3, Finished = 4 };

    class SeasonProgressMenuState : public State {
    public:
        SeasonProgressMenuState() : State(kUseBackground | kSlidingFence) {}
        // The menu's music, the owner kept, the help ticker running again.
        Plinth::PResult enterWithArgs(StateMachineMenu& menu, EnterArgs& args) override;

        // Directions 1 up, 2 down, 3 left, 4 right.
        virtual void onNavigate(SeasonProgressMenu&, NavigationDirection) {}
        virtual void onPageUp(SeasonProgressMenu&) {}
        virtual void onPageDown(SeasonProgressMenu&) {}
        virtual void onFlipSeries(SeasonProgressMenu&) {}
        virtual void onSaveCompleted(SeasonProgressMenu&) {}
        // One batch of schedule rows; false once no rows are left.
        virtual bool fillAllGames(SeasonProgressMenu&) { return false; }
        virtual bool fillMyGames(SeasonProgressMenu&) { return false; }

        SeasonProgressMenu* mMenu = nullptr;
    };

    class RegularSeasonStateBase : public SeasonProgressMenuState {
    public:
        static constexpr const char* kProceedButton = "SeasonProgressMenu/Content/LowerBox_Container/ButtonSimulateGames";
        static constexpr const char* kMainMenuButton = "SeasonProgressMenu/Content/LowerBox_Container/ButtonMainMenu";
        static constexpr const char* kMyTeamButton = "SeasonProgressMenu/Content/LowerBox_Container/ButtonMyTeam";
        static constexpr const char* kStatisticsButton = "SeasonProgressMenu/Content/LowerBox_Container/ButtonStatistics";
        static constexpr const char* kToggleButton = "SeasonProgressMenu/Content/LowerBox_Container/ButtonScheduleToggle";

        const char* getLayoutName() const override { return kRegularSeasonLayout; }
        // Leaving stops the schedule fill, lets go of the top bar's players and the ticker.
        Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args) override;

        // Step and page scrolling of the schedule; each stops the list following its fill.
        void onNavigate(SeasonProgressMenu& menu, NavigationDirection direction) override;
        void onPageUp(SeasonProgressMenu& menu) override;
        void onPageDown(SeasonProgressMenu& menu) override;
        bool fillAllGames(SeasonProgressMenu& menu) override;
        bool fillMyGames(SeasonProgressMenu& menu) override;

        virtual void onProceed(SeasonProgressMenu&) {}
        virtual void onMainMenu(SeasonProgressMenu& menu);
        virtual void onMyTeam(SeasonProgressMenu& menu);
        virtual void onStatistics(SeasonProgressMenu& menu);
        virtual void onToggleSchedule(SeasonProgressMenu& menu);

        // What both regular-season pages do on entering: the slide-in story, music, the top bar
        // (players, scores, ego, ticker), the five buttons and the team button's notice.
        void enterRegularSeason(SeasonProgressMenu& menu, EnterArgs& args);
        // The schedule in that view from its first row, the toggle's label, the fill connected.
        void showSchedule(SeasonProgressMenu& menu, bool allGames);
        // One scroll of the schedule by steps (page false) or pages; true when it moved.
        bool scrollSchedule(SeasonProgressMenu& menu, float amount, bool page);

        void onProceedPressed(const ButtonEvent* event);
        void onMainMenuPressed(const ButtonEvent* event);
        void onMyTeamPressed(const ButtonEvent* event);
        void onStatisticsPressed(const ButtonEvent* event);
        void onTogglePressed(const ButtonEvent* event);

        ButtonControl mProceed;
        ButtonControl mMainMenu;
        ButtonControl mMyTeam;
        ButtonControl mStatistics;
        ButtonControl mToggle;
        // The schedule scrolls along with its fill until the first unplayed game shows.
        bool mFollow = false;
    };

    class RegularSeasonProgressState final : public RegularSeasonStateBase {
    public:
        const char* getName() const override { return "RegularSeasonState"; }
        Plinth::PResult enterWithArgs(StateMachineMenu& menu, EnterArgs& args) override;
        // The player's next game through the line-up, else the playoff step.
        void onProceed(SeasonProgressMenu& menu) override;

        // Null when the player's team has no unplayed regular-season game.
        const SeasonGameRecord* mNextGame = nullptr;
    };

    // The windows of a presented regular-season game.
    struct SimulationWindows {
        static constexpr uint32_t kInfoLabelCount = 4;
        std::array<Gui::Window*, 2> mLogos{};
        std::array<Gui::Window*, 2> mWinLose{};
        std::array<Gui::Window*, 2> mScores{};
        std::array<std::array<Gui::Window*, kInfoLabelCount>, 2> mInfoLabels{};
        std::array<float, 2> mInfoRunning_s{};
        Gui::Window* mCount = nullptr;
        Gui::Window* mWaiting = nullptr;
        Gui::Window* mInningLabel = nullptr;
        Gui::Window* mText = nullptr;
        Gui::Window* mMeter = nullptr;
    };

    class RegularSeasonSimState final : public RegularSeasonStateBase {
    public:
        static constexpr float kInfoLabelTime_s = 1.3333334f;

        const char* getName() const override { return "SimulateGamesState"; }
        // "Simulate", all games, the standings; a simulation finished before starts over idle.
        Plinth::PResult enterWithArgs(StateMachineMenu& menu, EnterArgs& args) override;
        Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args) override;

        // While a simulation runs only proceed is heard, and ignored.
        void onNavigate(SeasonProgressMenu& menu, NavigationDirection direction) override;
        void onPageUp(SeasonProgressMenu& menu) override;
        void onPageDown(SeasonProgressMenu& menu) override;
        void onMainMenu(SeasonProgressMenu& menu) override;
        void onMyTeam(SeasonProgressMenu& menu) override;
        void onStatistics(SeasonProgressMenu& menu) override;
        void onToggleSchedule(SeasonProgressMenu& menu) override;
        bool isIdle() const { return mPhase == SimulationPhase::Idle; }

        // The simulation's side: start, completion, presentation.
        void onProceed(SeasonProgressMenu&) override {}
        void onSaveCompleted(SeasonProgressMenu&) override {}
        void presentGame(SeasonProgressMenu&, uint32_t) {}
        void revealResult(SeasonProgressMenu&) {}
        // The presentation's windows and stories, looked up with the menu's layouts.
        void bindWindows(SeasonProgressMenu&, Gui::Layout&) {}

        SimulationPhase mPhase = SimulationPhase::Idle;
        std::vector<const SeasonGameRecord*> mGames;
        // Made when a simulation starts, for its season and phase.
        std::optional<TeamStatisticsCache> mTeamData;
        uint32_t mPresentedGame = 0;
        uint32_t mWaitingTicks = 0;
        Event::ConnectionHandle mSimulationDone;
        SimulationWindows mWindows;
    };

    class PlayoffStateBase : public SeasonProgressMenuState, public TickerControl::DataSource {
    public:
        static constexpr const char* kProceedButton = "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonNextGame";
        static constexpr const char* kBackButton = "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonBack";
        static constexpr const char* kMyTeamButton = "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonMyTeam";
        static constexpr const char* kStatisticsButton =
            "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonStatistics";
        static constexpr const char* kRegularSeasonButton =
            "SeasonPlayoffsBrackets/Content/LowerBox_Container/ButtonRegularSeason";

        const char* getLayoutName() const override { return kBracketLayout; }
        const Plinth::PString& getTickerText() override { return mTickerText; }

        void onNavigate(SeasonProgressMenu&, NavigationDirection) override {}
        void onFlipSeries(SeasonProgressMenu&) override {}

        virtual Plinth::PResult populateBracket(SeasonProgressMenu&, Gui::Layout&) { return Plinth::PE_OK; }
        virtual void onProceed(SeasonProgressMenu&) {}
        virtual void onBack(SeasonProgressMenu&) {}
        virtual void onMyTeam(SeasonProgressMenu&) {}
        virtual void onStatistics(SeasonProgressMenu&) {}
        virtual void onShowRegularSeason(SeasonProgressMenu&) {}

        void onProceedPressed(const ButtonEvent*) {}
        void onBackPressed(const ButtonEvent*) {}
        void onMyTeamPressed(const ButtonEvent*) {}
        void onStatisticsPressed(const ButtonEvent*) {}
        void onRegularSeasonPressed(const ButtonEvent*) {}

        ButtonControl mProceed;
        ButtonControl mBack;
        ButtonControl mMyTeam;
        ButtonControl mStatistics;
        ButtonControl mRegularSeason;
        // "Each series: Best of %d".
        Plinth::PString mTickerText;
    };

    class PlayoffProgressState final : public PlayoffStateBase {
    public:
        const char* getName() const override { return "PlayoffProgressState"; }
        Plinth::PResult populateBracket(SeasonProgressMenu&, Gui::Layout&) override { return Plinth::PE_OK; }
        void onProceed(SeasonProgressMenu&) override {}

        // Null when the player's team has no game due.
        const SeasonGameRecord* mNextGame = nullptr;
    };

    class PlayoffSimGamesState final : public PlayoffStateBase {
    public:
        const char* getName() const override { return "SimulatePlayoffGamesState"; }
        Plinth::PResult populateBracket(SeasonProgressMenu&, Gui::Layout&) override { return Plinth::PE_OK; }
        bool isIdle() const { return mPhase == SimulationPhase::Idle; }

        // While a simulation runs only proceed is heard, and ignored.
        void onNavigate(SeasonProgressMenu&, NavigationDirection) override {}
        void onFlipSeries(SeasonProgressMenu&) override {}
        void onBack(SeasonProgressMenu&) override {}
        void onMyTeam(SeasonProgressMenu&) override {}
        void onStatistics(SeasonProgressMenu&) override {}
        void onShowRegularSeason(SeasonProgressMenu&) override {}

        // The simulation's side.
        void onProceed(SeasonProgressMenu&) override {}
        void onSaveCompleted(SeasonProgressMenu&) override {}
        void simulateCurrentGame(SeasonProgressMenu&) {}
        void openingTick(float) {}
        void simulationTick(float) {}
        void finishGame(SeasonProgressMenu&) {}
        void presentGame(SeasonProgressMenu&, uint32_t) {}
        void revealResult(SeasonProgressMenu&) {}

        SimulationPhase mPhase = SimulationPhase::Idle;
        std::vector<const SeasonGameRecord*> mGames;
        // Made when a simulation starts, for its season and phase.
        std::optional<TeamStatisticsCache> mTeamData;
        uint32_t mPresentedGame = 0;
        uint32_t mWaitingTicks = 0;
        Event::ConnectionHandle mSimulationDone;
    };

    class PlayoffStartState final : public SeasonProgressMenuState {
    public:
        static constexpr const char* kButton = "SeasonPlayoffsStart_Container/LowerBox_Container/ButtonProceed";

        const char* getName() const override { return "PlayoffStartState"; }
        const char* getLayoutName() const override { return kPlayoffStartLayout; }
        Plinth::PResult enterWithArgs(StateMachineMenu&, EnterArgs&) override { return Plinth::PE_OK; }
        Plinth::PResult close(StateMachineMenu&, float&) override { return Plinth::PE_OK; }
        Plinth::PResult exitWithArgs(StateMachineMenu&, ExitArgs&) override { return Plinth::PE_OK; }
        void onProceedPressed(const ButtonEvent*) {}

        ButtonControl mProceed;
    };

    SeasonProgressMenu();

    void initialise() override;
    void release() override;
    // The bracket's and the playoff start's windows, the three series controls made.
    void bindPlayoffWindows(Gui::Layout&, Gui::Layout&) {}
    // The save a finished simulation asked for, then a waiting state change.
    void postUpdate() override;
    void onInputAction(NavigationDirection direction, Game::Actor* user) override;

    // The opener's set-up: the season loaded for the holder (its team and configuration written
    // there); the page is chosen once the load is answered. The load's or the look-up's code.
    Plinth::PResult setUpForSeason(int32_t seasonID, ActivationCondition*& condition, const MatchTeamRef& holder,
                                   AccountScoreDisplay* scores);
    // The state the season's next step asks for; the playoff step's writes are issued.
    State* stateForStep(SeasonStep step);
    // The regular season's next step, or the playoff step it leads to.
    State* chooseNextState();
    // The menu saves the player's season on its next update, once.
    void requestSave() { mSaveRequested = true; }
    void onSaved(bool saved);

    // Both standings lists, the teams given tinted.
    void refillStandings(const SeasonGameRecord* highlighted = nullptr);
    // The player's first unplayed game; null when none.
    const SeasonGameRecord* findNextGame() const;
    // The series number of the first playoff game due, 1 when none is.
    uint32_t firstSimGameNumber() const;
    // The games the next simulation plays.
    void collectRegularSeasonSimGames(std::vector<const SeasonGameRecord*>& games) const;
    void collectPlayoffSimGames(std::vector<const SeasonGameRecord*>& games) const;

    // The per-frame forwarders of the schedule fill and of the menu's inputs.
    void forwardFillAllGames(float elapsed_s);
    void forwardFillMyGames(float elapsed_s);
    void onPageUpAction(const Input::DeviceEvent* event);
    void onPageDownAction(const Input::DeviceEvent* event);
    void onFlipSeriesAction(const Input::DeviceEvent* event);
    void onTickerUpdate(float elapsed_s);

    SeasonProgressMenuState* currentSeasonState() const
    {
        return static_cast<SeasonProgressMenuState*>(getCurrentState());
    }
    SeasonProgressLogic* getSeasonLogic() const { return mSeason; }
    const SeasonProgress* getProgress() const;
    const std::vector<SeasonGameRecord>& getGames() const;
    const std::vector<StandingsRecord>& getStandings() const;
    const PlayoffTournament* getTournament() const;
    int32_t userTeamID() const;

    RegularSeasonSimState mRegularSeasonSim;
    RegularSeasonProgressState mRegularSeasonProgress;
    PlayoffSimGamesState mPlayoffSimGames;
    PlayoffProgressState mPlayoffProgress;
    PlayoffStartState mPlayoffStart;

    Game::SimDependencyActivationCondition mCondition;
    SeasonProgressLogic* mSeason = nullptr;
    // The player's side of the season: user, team, configuration and egos.
    MatchTeamRef mHolder;
    int32_t mSeasonID = 0;
    RandomState* mRandom = nullptr;

    GridControl mSchedule;
    std::array<GridControl, 2> mStandings;
    Gui::Window* mTeamLogo = nullptr;
    Gui::Animation* mSlideIn = nullptr;
    // True: every game of the league; false: the player's games. Kept across the pages.
    bool mShowAllGames = false;
    Event::ConnectionHandle mScheduleFill;

    // The bracket's three series, the final first; made with the bracket.
    std::array<std::shared_ptr<SeasonPlayoffSeriesControl>, kSeriesCount> mSeriesControls;
    SelectionBox mSelectionBox;
    uint32_t mSelectedSeries = 1;
    uint32_t mLastSemiFinal = 1;

    EgoControlPair mPlayers;
    // Made on first use, or the opener's.
    std::shared_ptr<AccountScoreDisplay> mScores;
    HelpTicker mTicker;

    bool mSaveRequested = false;
    Event::ConnectionHandle mSaveConnection;

private:
    void bindInputs();
    Event::ConnectionManager mConnections;
};

// What the opener outside a menu hands over: the hub comes in from the source entity after the delay.
struct SeasonProgressOpening {
    Plinth::PEntity* mSource = nullptr;
    float mDelay_s = 0.0f;
    int32_t mSeasonID = 0;
    MatchTeamRef mHolder;
};

// The hub for the season and the player's side, without closing a menu; a missing screen or a
// failing set-up is returned and starts nothing.
Plinth::PResult openSeasonProgress(const SeasonProgressOpening& opening);
// The same from the calling menu, which closes when given.
Plinth::PResult openSeasonProgressFrom(StateMachineMenu* caller, int32_t seasonID, const MatchTeamRef& holder);

} // namespace Vornak::dov
