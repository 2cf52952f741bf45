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
#include <span>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/GlobalRandomState.h"
#include "engine/core/containers/PString.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/GridControl.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/menus/widgets/TickerControl.h"
#include "game/screens/season/progress/HelpTicker.h"
#include "game/screens/season/progress/OpenSeasonProgress.h"
#include "game/screens/season/progress/SeasonSimulationRun.h"
#include "game/screens/season/progress/SimulationTextPlayer.h"
#include "game/screens/shared/AccountScoreDisplay.h"
#include "game/screens/shared/StaffNotifications.h"
#include "game/screens/shared/session/EgoControlPair.h"
#include "game/season/records/PlayoffTournament.h"
#include "game/season/records/SeasonProgress.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/Standings.h"
#include "game/season/statistics/SeasonStatistics.h"

namespace Vornak::Gui {
class Animation;
class AnimationStoryInstance;
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class SeasonPlayoffSeriesControl;
class SeasonProgressLogic;

class SeasonProgressMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(SeasonProgressMenu);

    static constexpr const char* kEntityName = kSeasonProgressEntityName;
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
        // The team button stops hopping and takes its place again.
        void resetMyTeamNotice();
        // The schedule in that view from its first row, the toggle's label, the list following.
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
        void onProceed(SeasonProgressMenu& menu) override;
        void onSaveCompleted(SeasonProgressMenu& menu) override;
        void presentGame(SeasonProgressMenu& menu, uint32_t game);
        void revealResult(SeasonProgressMenu& menu);
        // The presentation's windows and stories, looked up with the menu's layouts.
        void bindWindows(SeasonProgressMenu& menu, Gui::Layout& layout);

        void onSlidOut();
        void waitingTick(float elapsed_s);
        void presentationTick(float elapsed_s);
        void onMarkShown();
        void onMarkMoved(float elapsed_s);
        void onEndShown();

        SimulationPhase mPhase = SimulationPhase::Idle;
        std::vector<const SeasonGameRecord*> mGames;
        SeasonSimulationRun mRun;
        uint32_t mPresentedGame = 0;
        uint32_t mWaitingTicks = 0;
        SimulationWindows mWindows;
        Gui::Layout* mLayout = nullptr;
        SimulationTextPlayer mTextPlayer;
        // The waiting label's ticks, the presentation's frames and its story or timer under way.
        Event::ConnectionHandle mWaiting;
        Event::ConnectionHandle mFrames;
        Event::ConnectionHandle mPresentationStep;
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

        static constexpr const char* kTeamLogo = "SeasonPlayoffsBrackets/Content/BGTOPBAR/TeamLogo";
        static constexpr const char* kSelectionBox = "SeasonPlayoffsBrackets/Content/SelectionBox";
        static constexpr const char* kFlipButtonImage = "SeasonPlayoffsBrackets/Content/SelectionBox/ButtonFlip/Image";
        static constexpr const char* kWinWindow = "SeasonPlayoffsBrackets/Content/PlayoffsSuccessContainer";
        static constexpr const char* kLoseWindow = "SeasonPlayoffsBrackets/Content/PlayoffsFailContainer";
        static constexpr const char* kChampionText = "SeasonPlayoffsBrackets/Content/ChampionshipResult";
        static constexpr const char* kChampionLogo = "SeasonPlayoffsBrackets/Content/Bracket/Champion/TeamLogo";
        static constexpr const char* kChampionName =
            "SeasonPlayoffsBrackets/Content/Bracket/Champion/TeamLogo/TeamName";
        static constexpr const char* kShowStars = "SeasonPlayoffsBrackets_ShowStars";
        static constexpr const char* kHideStars = "SeasonPlayoffsBrackets_HideStars";
        static constexpr const char* kShowClouds = "SeasonPlayoffsBrackets_ShowClouds";
        static constexpr const char* kHideClouds = "SeasonPlayoffsBrackets_HideClouds";
        static constexpr const char* kHopTrophy = "SeasonPlayoffsBrackets_HopTrophy";

        const char* getLayoutName() const override { return kBracketLayout; }
        const Plinth::PString& getTickerText() override { return mTickerText; }
        // The buttons, the top bar, the ticker and the bracket the state populates.
        Plinth::PResult enterWithArgs(StateMachineMenu& menu, EnterArgs& args) override;
        // The top bar's players and the ticker let go, the selection box and the marks hidden.
        Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args) override;
        // The selection box fades in over the selected series.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;

        // Up and down alternate the semi-finals, right goes to a final with games, left back.
        void onNavigate(SeasonProgressMenu& menu, NavigationDirection direction) override;
        void onFlipSeries(SeasonProgressMenu& menu) override;

        virtual Plinth::PResult populateBracket(SeasonProgressMenu& menu, Gui::Layout& bracket);
        virtual void onProceed(SeasonProgressMenu&) {}
        virtual void onBack(SeasonProgressMenu& menu);
        virtual void onMyTeam(SeasonProgressMenu& menu);
        virtual void onStatistics(SeasonProgressMenu& menu);
        virtual void onShowRegularSeason(SeasonProgressMenu& menu);
        // A click on a series card selects it, as the navigation would.
        virtual void onSeriesClicked(uint32_t series);

        void onProceedPressed(const ButtonEvent* event);
        void onBackPressed(const ButtonEvent* event);
        void onMyTeamPressed(const ButtonEvent* event);
        void onStatisticsPressed(const ButtonEvent* event);
        void onRegularSeasonPressed(const ButtonEvent* event);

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
        Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args) override;
        // The player's next game, his series won or lost, the champion.
        Plinth::PResult populateBracket(SeasonProgressMenu& menu, Gui::Layout& bracket) override;
        // The next game through the line-up with its series standing.
        void onProceed(SeasonProgressMenu& menu) override;
        void onTrophyHopped(Gui::AnimationStoryInstance* story);

        // Null when the player's team has no game due.
        const SeasonGameRecord* mNextGame = nullptr;
        Event::ConnectionHandle mChampionStory;
    };

    class PlayoffSimGamesState final : public PlayoffStateBase {
    public:
        static constexpr const char* kSimulationWindow = "SeasonPlayoffsBrackets/Content/Simulation";

        const char* getName() const override { return "SimulatePlayoffGamesState"; }
        // Leaving also hides the simulation's window.
        Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args) override;
        // "Simulate" on the proceed button, shown.
        Plinth::PResult populateBracket(SeasonProgressMenu& menu, Gui::Layout& bracket) override;
        bool isIdle() const { return mPhase == SimulationPhase::Idle; }

        // While a simulation runs only proceed is heard, and ignored.
        void onNavigate(SeasonProgressMenu& menu, NavigationDirection direction) override;
        void onFlipSeries(SeasonProgressMenu& menu) override;
        void onBack(SeasonProgressMenu& menu) override;
        void onMyTeam(SeasonProgressMenu& menu) override;
        void onStatistics(SeasonProgressMenu& menu) override;
        void onShowRegularSeason(SeasonProgressMenu& menu) override;
        void onSeriesClicked(uint32_t series) override;

        // The simulation's side.
        void onProceed(SeasonProgressMenu& menu) override;
        void onSaveCompleted(SeasonProgressMenu& menu) override;
        void simulateCurrentGame(SeasonProgressMenu& menu);
        void openingTick(float elapsed_s);
        void simulationTick(float elapsed_s);
        void finishGame(SeasonProgressMenu& menu);
        void presentGame(SeasonProgressMenu& menu, uint32_t game);
        void revealResult(SeasonProgressMenu& menu);
        // The simulation windows of the bracket, looked up with the menu's layouts.
        void bindWindows(SeasonProgressMenu& menu, Gui::Layout& bracket);

        SimulationPhase mPhase = SimulationPhase::Idle;
        std::vector<const SeasonGameRecord*> mGames;
        SeasonSimulationRun mRun;
        uint32_t mPresentedGame = 0;
        uint32_t mWaitingTicks = 0;
        Gui::Layout* mBracket = nullptr;
        Gui::Window* mSimulationWindow = nullptr;
        Gui::Window* mWaitingWindow = nullptr;
        SimulationTextPlayer mTextPlayer;
        Event::ConnectionHandle mWaiting;
    };

    class PlayoffStartState final : public SeasonProgressMenuState {
    public:
        static constexpr const char* kButton = "SeasonPlayoffsStart_Container/Content/LowerBox_Container/ButtonProceed";
        static constexpr const char* kTitle = "SeasonPlayoffsStart_Container/Background/BGTOPBAR/PlayoffTitle";
        static constexpr const char* kText = "SeasonPlayoffsStart_Container/Content/PlayoffText";
        static constexpr const char* kTeamLogo =
            "SeasonPlayoffsStart_Container/Content/YourTeamBox/FencedBox_Small/TeamLogosContainer/TeamLogo";
        static constexpr const char* kGodRays =
            "SeasonPlayoffsStart_Container/Content/YourTeamBox/FencedBox_Small/GodRays";
        static constexpr const char* kEgoLabel = "SeasonPlayoffsStart_Container/Background/BGTOPBAR/SeasonEgoLabel";
        static constexpr const char* kPlayers[2] = {"SeasonPlayoffsStart_Container/Background/BGTOPBAR/Player1",
                                                    "SeasonPlayoffsStart_Container/Background/BGTOPBAR/Player2"};
        // Made the playoffs, missed them: the window shown and its two stories.
        struct Branch {
            const char* mWindow;
            const char* mShow;
            const char* mHide;
        };
        static constexpr Branch kBranches[2] = {
            {"SeasonPlayoffsStart_Container/Content/SeasonSuccessContainer", "SeasonPlayoffsStart_ShowStars",
             "SeasonPlayoffsStart_HideStars"},
            {"SeasonPlayoffsStart_Container/Content/SeasonFailContainer", "SeasonPlayoffsStart_ShowClouds",
             "SeasonPlayoffsStart_HideClouds"}};

        const char* getName() const override { return "PlayoffStartState"; }
        const char* getLayoutName() const override { return kPlayoffStartLayout; }
        // The made-it or missed-it texts, the logo, the players and the branch's story.
        Plinth::PResult enterWithArgs(StateMachineMenu& menu, EnterArgs& args) override;
        // The branch's story runs to its pending entries, then the layout's close story.
        Plinth::PResult close(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args) override;
        // On to the bracket when the team made the playoffs, else to the others' simulation.
        void onProceedPressed(const ButtonEvent* event);

        ButtonControl mProceed;
        bool mMadePlayoffs = false;
        Gui::AnimationStoryInstance* mShown = nullptr;
    };

    // What the hub shows and waits for, read-only: the condition its opening waits on, the next
    // game the hub page offers, both simulations' phase, waiting ticks and games, the selected
    // series and which cards show their front, and the save asked for and under way.
    struct View {
        const ActivationCondition* mCondition = nullptr;
        const SeasonGameRecord* mNextGame = nullptr;
        SimulationPhase mRegularPhase = SimulationPhase::Idle;
        SimulationPhase mPlayoffPhase = SimulationPhase::Idle;
        uint32_t mRegularWaitingTicks = 0;
        uint32_t mPlayoffWaitingTicks = 0;
        std::span<const SeasonGameRecord* const> mRegularGames;
        std::span<const SeasonGameRecord* const> mPlayoffGames;
        uint32_t mSelectedSeries = 1;
        std::array<bool, kSeriesCount> mFrontShowing{};
        bool mSaveRequested = false;
        bool mSaving = false;
    };

    SeasonProgressMenu();

    void initialise() override;
    void release() override;
    // The bracket's and the playoff start's windows, the three series controls made.
    void bindPlayoffWindows(Gui::Layout& bracket, Gui::Layout& start);
    // The save a finished simulation asked for, then a waiting state change.
    void postUpdate() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // Once the season is read: the page its next step asks for.
    void activate() override;

    // The opener's set-up: the season's read is issued for the holder (its team and configuration
    // written there), the screen waits for the answers. PE_NOT_FOUND without the progress logic,
    // PE_NULL_POINTER without a holder, PE_NOT_INITIALISED before the save is loaded.
    Plinth::PResult setUpForSeason(int32_t seasonID, ActivationCondition*& condition, const MatchTeamRef& holder,
                                   AccountScoreDisplay* scores);
    // The page of that step.
    State* stateForStep(SeasonStep step);
    // The first failing read of the season's load; PE_NOT_INITIALISED before a set-up.
    Plinth::PResult loadResult() const;
    // The menu saves the player's season on its next update, once.
    void requestSave() { mSaveRequested = true; }
    void onSaved(bool saved);

    // The player's first unplayed game; null when none.
    const SeasonGameRecord* findNextGame() const;
    SeasonProgressLogic* getSeasonLogic() const { return mSeason; }
    const SeasonProgress* getProgress() const;
    const std::vector<SeasonGameRecord>& getGames() const;
    const std::vector<StandingsRecord>& getStandings() const;
    const PlayoffTournament* getTournament() const;
    // The shared counter every draw of the season's simulations and steps takes from.
    RandomState& simulationRandom() const { return getGlobalRandomState(); }
    // The season side's team record: the shared one while it is this season's side's, else a new
    // one made the shared one. The ticker, the team screens and the season's games (whose
    // after-game save writes the record's staff) all work on it.
    CustomizeTeamInfoRef seasonTeamRecord();
    View view() const;

private:
    // What the menu waits for the progress logic's answers to do.
    enum class PendingStep { None, Load, Playoffs, GameSetup };

    // The regular season's next page, else the playoff step's, entered once its writes and the
    // bracket's read are answered; nothing when the season could not be read.
    void goToNextStep();
    // The game's set-up and line-ups read, then the line-up screen for it.
    void proceedToGame(const SeasonGameRecord& game);

    // Both standings lists, the teams of the game given tinted.
    void refillStandings(const SeasonGameRecord* highlighted = nullptr);
    // The series number of the first playoff game due, 1 when none is.
    uint32_t firstSimGameNumber() const;
    // The games the next simulation plays.
    void collectRegularSeasonSimGames(std::vector<const SeasonGameRecord*>& games) const;
    void collectPlayoffSimGames(std::vector<const SeasonGameRecord*>& games) const;

    // The schedule emptied and filled again in that view, a few rows each frame.
    void showSchedule(bool allGames);
    void disconnectScheduleFill();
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
    int32_t userTeamID() const;
    // The local user who plays the season; null when the holder has none.
    Input::InputOwner* seasonUser() const;
    // The season team's staff news for the ticker, the button hopping while contracts are free;
    // through the experience database's component, nothing while there is none.
    void refreshStaffNotifications(ButtonControl& button);

    // What the pages ask of the hub. The top bars: the regular-season page's (the season side's
    // players with the co-op prompt, the account scores, the season's average ego, the team's
    // logo, the ticker of staff news) and the bracket's (its ticker of staff news and the page's
    // own text, the team button's staff notice, the scores on the season's board and user).
    void showRegularSeasonTopBar(Gui::Layout& layout, Event::ConnectionManager& connections);
    void showBracketTopBar(Gui::Layout& bracket, TickerControl::DataSource& page, ButtonControl& myTeam);
    // The players on a page's two windows, then their input with the page's flags.
    void showPlayers(Gui::Layout& layout, const char* const (&windows)[2], Event::ConnectionManager& connections);
    void takePlayersInput(uint32_t flags);
    void releasePlayers() { mPlayers.clearBinding(); }
    void runTicker(bool running) { mTicker.setEnabled(running); }

    // The schedule scrolled by steps (page false) or pages, its arrows following; true when it
    // moved. One batch of the view's rows filled; false once none is left.
    bool scrollSchedule(float amount, bool page);
    bool fillSchedule(bool allGames, bool& follow);
    bool showsAllGames() const { return mShowAllGames; }

    // The bracket's cards filled from the tournament; their clicks heard by the page.
    void fillBracket();
    void listenToSeriesClicks(PlayoffStateBase& page);
    // The series selected, the box moved onto it; false (nothing done) for a final without games.
    bool selectSeries(uint32_t series);
    // Up and down alternate the semi-finals, right goes to a final with games, left back; each
    // move with its sound.
    void navigateSeries(NavigationDirection direction);
    SeasonPlayoffSeriesControl* selectedCard() const;
    // The selection box hidden, or faded in over the selected series.
    void showSelection(bool shown);
    // The series whose game plays selected, the box on its container, its card turned to the log.
    void showSeriesPlaying(uint32_t series, Gui::Window* container);

    // The team screen, or the statistics of the regular season or the playoffs, for the season side.
    void openTeamScreen();
    void openStatistics(bool playoffs);

    void bindInputs();
    void onFrame(float elapsed_s);
    void startRequestedSave();
    void onGameSetUp();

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

    GridControl mSchedule;
    std::array<GridControl, 2> mStandings;
    Gui::Window* mTeamLogo = nullptr;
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
    StaffNotifications mStaffNotifications;

    bool mSaveRequested = false;
    Event::ConnectionHandle mSaveConnection;

    PendingStep mPendingStep = PendingStep::None;
    SeasonStep mPlayoffStep = SeasonStep::None;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
