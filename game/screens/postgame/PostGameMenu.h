#pragma once
// The pages after the last out, on the entity "PostGameMenu" of the stadium: switched off while the
// match runs, it comes on with the game-over cinematic and shows the result, the line score, the
// batting and pitching box scores, the three stars, then by who played the players' summaries and
// the star points; it ends by saving the game, showing one human team where its star points stand
// on the platform's leaderboards, and fading back to the front end, which it tells where to go.
// Every page's buttons answer the match's human players (anyone when none played).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/CountUpDisplay.h"
#include "game/menus/widgets/GridControl.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/menus/widgets/TabSelection.h"
#include "game/portraits/MugShotPair.h"
#include "game/screens/postgame/LevelBarRun.h"
#include "game/screens/postgame/LineScoreBoard.h"
#include "game/screens/postgame/PostGameFlow.h"
#include "game/screens/postgame/PostGameRecords.h"
#include "game/screens/postgame/ScoreTarget.h"
#include "game/screens/postgame/StarPointSummary.h"
#include "game/screens/postgame/StarPointSystemReport.h"
#include "game/screens/postgame/StatisticsHolders.h"
#include "game/screens/leaderboards/LeaderboardControl.h"
#include "game/screens/postgame/ThreeStars.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/season/advancement/ModifierSlots.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class GameStateRoot;

class PostGameMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(PostGameMenu);

    static constexpr const char* kEntityName = "PostGameMenu";
    static constexpr int32_t kGameOverCinematic = 10;
    static constexpr float kMusicFade_s = 0.5f;
    static constexpr float kFrontEndFade_s = 0.5f;
    static constexpr int32_t kStarTickSound = 25;
    static constexpr const char* kExitToLevelUpStory = "PostGameThreeStars_ExitToLevelUp";
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/PostGameMenus.ags#PostGameMenuLayouts",
        .mStories = "harvo/media/gui/PostGameMenus.ags#PostGameMenu_anim_stories",
        .mInput = true,
    };

    class PostGameMenuState : public State {
    public:
        PostGameMenuState(const char* name, const char* layout) : mName(name), mLayout(layout) {}
        const char* getName() const override { return mName; }
        const char* getLayoutName() const override { return mLayout; }
        // The page's contents, then its layout shown.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        virtual void fill(PostGameMenu& menu, Gui::Layout& layout) = 0;
        virtual void cinematicEnded(int32_t) {}
        virtual void navigate(NavigationDirection, Input::InputOwner*) {}

        PostGameMenu* mMenu = nullptr;
        // The widgets are bound on the first fill; the layout keeps them.
        bool mBound = false;

    private:
        const char* mName;
        const char* mLayout;
    };

    class ResultState final : public PostGameMenuState {
    public:
        ResultState() : PostGameMenuState("ResultState", "PostGameResult") {}
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        void cinematicEnded(int32_t kind) override;
        void onNext(const ButtonEvent* event);

        std::array<EgoControl, 2> mPlayers;
        ButtonControl mNext;
    };

    class ScoreboardState final : public PostGameMenuState {
    public:
        static constexpr const char* kBoardPrefix = "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer";
        ScoreboardState() : PostGameMenuState("ScoreboardState", "PostGameScoreboard") {}
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        void onNext(const ButtonEvent* event);

        LineScoreBoard mBoard;
        bool mBoardSetUp = false;
        ButtonControl mNext;
    };

    // Both box scores: a list per team (away left), the logos, the players and Next and Back.
    class BoxScoreState : public PostGameMenuState {
    public:
        BoxScoreState(const char* name, const char* layout, bool batting)
            : PostGameMenuState(name, layout), mBatting(batting)
        {
        }
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        // Entered, the batting page shows the selection box over its scrolling list when both lists
        // scroll.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;
        // The batting page scrolls its focused list: left and right change the focus to a list
        // that can scroll, up and down scroll it.
        void navigate(NavigationDirection direction, Input::InputOwner* user) override;
        void selectScrollList(uint32_t index, bool fade);
        void onNext(const ButtonEvent* event);
        void onBack(const ButtonEvent* event);

        bool mBatting;
        // Away 1, away 2, home 1, home 2.
        std::array<EgoControl, 4> mPlayers;
        // Away, home.
        std::array<GridControl, 2> mGrids;
        SelectionBox mSelectionBox;
        std::array<Gui::Window*, 2> mLogos{};
        uint32_t mScrollIndex = 0;
        ButtonControl mNext;
        ButtonControl mBack;
    };

    class ThreeStarsState final : public PostGameMenuState {
    public:
        ThreeStarsState() : PostGameMenuState("ThreeStarsState", "PostGameThreeStars") {}
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        // Left and right move the focus along the cards.
        void navigate(NavigationDirection direction, Input::InputOwner* user) override;
        void focus(uint32_t card);
        void onNext(const ButtonEvent* event);
        void onBack(const ButtonEvent* event);
        void onFlip(const ButtonEvent* event);
        void onHelp(const ButtonEvent* event);

        std::vector<postgame::Star> mStars;
        std::vector<PlayerRecord> mPlayers;
        std::array<SelectablePlayerCard, postgame::kStarCount> mCards;
        std::array<Gui::Window*, postgame::kStarCount> mCardWindows{};
        // The stars' faces, from their sides' atlases.
        MugShotPair mMugShots;
        SelectionBox mSelectionBox;
        uint32_t mFocused = 0;
        ButtonControl mNext;
        ButtonControl mBack;
        ButtonControl mFlip;
        ButtonControl mHelp;
    };

    class PlayerSummaryState final : public PostGameMenuState {
    public:
        PlayerSummaryState() : PostGameMenuState("PostGameVSSummary", "PostGameVSSummary") {}
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        void onNext(const ButtonEvent* event);
        void onBack(const ButtonEvent* event);

        // AwayPlayer0, AwayPlayer1, HomePlayer0, HomePlayer1.
        std::array<EgoControl, 4> mPlayers;
        std::array<GridControl, 4> mLists;
        ButtonControl mNext;
        ButtonControl mBack;
    };

    // In a season game the first Next shows the leveling widgets, whose end turns the game's star
    // points into the account's experience: the level bar then runs (LevelBarRun) while the star
    // points count down, playing kLevelGainedStory at each level gained, and the button comes back,
    // hopping, when it stops. The record and the slots its levels unlocked stay in memory for the
    // after-game save.
    class StartpointsSummaryState final : public PostGameMenuState {
    public:
        static constexpr const char* kShowLevelingStory = "StartpointsSummaryState_ShowLevelingWidgets";
        static constexpr const char* kLevelGainedStory = "StartpointsSummaryState_LevelGained";
        static constexpr const char* kLevelWidget = "StarpointSummary/Background/LevelUpContainer/LeveMeterContainer";
        static constexpr const char* kGamePoints = "StarpointSummary/Background/InGameStarpoints/Amount";
        static constexpr float kHopRate = 0.35f;
        // Bar per tick: a whole level takes a second and a half.
        static constexpr float kFillSpeed = 1.0f / 90.0f;
        static constexpr float kCountStep_s = 1.0f / 60.0f;
        StartpointsSummaryState() : PostGameMenuState("PostGameStarpointSummary", "PostGameStarpointSummary") {}
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        void onNext(const ButtonEvent* event);
        // The leveling widgets are up: the experience is awarded once and the bar starts; without an
        // experience record the button comes back at once, hopping.
        void onLevelingShown();

        // The human participants' star points into the record's experience, the levels gained
        // queued and their slots unlocked; false without the record.
        bool awardExperience(PostGameMenu& menu);
        void unlockSlotsForLevel(uint32_t level, PostGameMenu& menu);
        void advanceLevelBar(float);
        void onLevelGainedShown();
        void startStarPointCountdown();

        const postgame::LevelBarRun& getLevelBar() const { return mBar; }
        const std::vector<CollectedSlot>& getUnlockedSlots() const { return mUnlockedSlots; }
        uint32_t getLevelBefore() const { return mLevelBefore; }
        const CountUpDisplay* getStarPointCounter() const { return mStarPointCounter.get(); }

    private:
        // The button enabled, hopping the first time.
        void bringBackButton();

        StarPointScoreWidget mScore;
        ButtonControl mNext;
        bool mDisabled = false;
        bool mLevelingShown = false;
        bool mLevelingStarted = false;
        bool mButtonHopping = false;
        uint32_t mLevelBefore = 0;
        int32_t mGamePoints = 0;
        std::vector<CollectedSlot> mUnlockedSlots;
        postgame::LevelBarRun mBar;
        PlayerXPControl mLevelWidget;
        std::unique_ptr<CountUpDisplay> mStarPointCounter;
        Event::ConnectionHandle mStoryConnection;
        Event::ConnectionHandle mTickConnection;
    };

    class LevelUpSummaryState final : public PostGameMenuState {
    public:
        LevelUpSummaryState() : PostGameMenuState("PostGameLevelupSummary", "PostGameLevelupSummary") {}
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        void onNext(const ButtonEvent* event);

        std::array<GridControl, 2> mGrids;
        ButtonControl mNext;
    };

    // The two leaderboard pages' shared part: the lower bar's buttons, the grids with the selected
    // row, the filter, the profile and the Sign-in button that follows the platform's user state.
    class LeaderboardStateCommon : public PostGameMenuState {
    public:
        static constexpr float kFade_s = 0.5f;
        static constexpr int32_t kFilterSound = 63;
        static constexpr int32_t kTabForwardSound = 38;
        static constexpr int32_t kTabBackSound = 37;

        using PostGameMenuState::PostGameMenuState;
        // The page's grids and buttons, its story (by the prefix), row 0 selected, then refreshed.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void fill(PostGameMenu& menu, Gui::Layout& layout) override;
        // Up and down through the selected grid's rows.
        void navigate(NavigationDirection direction, Input::InputOwner* user) override;

        virtual void toggle() = 0;
        // The boards asked for at once, or after the grids' half-second fade.
        virtual void refresh(bool immediately) = 0;
        // Before "_Enter" and "_Exit".
        virtual const char* storyPrefix() const = 0;
        virtual const char* toggleLabel() const = 0;
        virtual void bindGrids(Gui::Layout& layout) = 0;

        // Past the selected grid's rows the row is 0; the row is tinted and scrolled into view.
        void selectRow(uint32_t grid, uint32_t row);
        void showSelectedProfile();
        // Disabled, then for each human of the team: state 3 disables, states 1 and 4 enable.
        void updateSignInButton();
        // The boards asked for now, or once the grids have faded for half a second.
        void fetch(bool immediately);
        void onFade(float elapsed_s);
        virtual void requestBoards() = 0;

        void onNext(const ButtonEvent* event);
        void onFilter(const ButtonEvent* event);
        void onToggle(const ButtonEvent* event);
        void onToggleDue(float elapsed_s);
        void onSignIn(const ButtonEvent*) {}
        void onPlayAgain(const ButtonEvent*) {}
        void onProfile(const ButtonEvent* event);

        std::vector<LeaderboardControl*> mGrids;
        uint32_t mSelectedGrid = 0;
        uint32_t mSelectedRow = 0;
        ButtonControl mNext;
        ButtonControl mFilter;
        ButtonControl mToggle;
        ButtonControl mSignIn;
        ButtonControl mPlayAgain;
        ButtonControl mProfile;
    };

    // Where the game's star points stand: in a season the single-game board and the season's
    // length board, in an exhibition the board of the innings played.
    class LeaderboardsState final : public LeaderboardStateCommon {
    public:
        static constexpr const char* kTopGrid = "PostGameLeaderboards/Content/DoubleLeaderboardTop";
        static constexpr const char* kBottomGrid = "PostGameLeaderboards/Content/DoubleLeaderboardBottom";
        static constexpr const char* kExhibitionGrid = "PostGameLeaderboards/Content/ExhibitionLeaderBoard";

        LeaderboardsState() : LeaderboardStateCommon("LeaderboardsState", "PostGameLeaderboards") {}
        void toggle() override;
        void refresh(bool immediately) override;
        void requestBoards() override;
        const char* storyPrefix() const override;
        const char* toggleLabel() const override { return "stats"; }
        void bindGrids(Gui::Layout& layout) override;
        // Season: from the top grid's first row up to the bottom's last, and down the other way.
        void navigate(NavigationDirection direction, Input::InputOwner* user) override;

        LeaderboardControl mTop;
        LeaderboardControl mBottom;
        LeaderboardControl mExhibition;
    };

    // The global leaders of the six statistics, a tab each.
    class LeaderboardsStateGlobalLeaders final : public LeaderboardStateCommon {
    public:
        static constexpr const char* kGrid = "PostGameLeaderboards/Content/SingleLeaderBoard";
        static constexpr const char* kTabs = "PostGameLeaderboards/Content/LeaderboardTab";
        static constexpr const char* kCategoryLabel = "PostGameLeaderboards/Content/CategoryLabel";

        LeaderboardsStateGlobalLeaders()
            : LeaderboardStateCommon("LeaderboardsStateGlobalStats", "PostGameLeaderboards")
        {
        }
        void toggle() override;
        void refresh(bool immediately) override;
        void requestBoards() override;
        const char* storyPrefix() const override { return "LeaderboardsStateGlobalStats"; }
        const char* toggleLabel() const override { return "leaders"; }
        void bindGrids(Gui::Layout& layout) override;
        // Left and right step the tab round the six.
        void navigate(NavigationDirection direction, Input::InputOwner* user) override;
        void onTabChanged(const TabSelection::TabSelectionChanged* change);

        LeaderboardControl mGrid;
        TabSelection mTabs;
    };

    PostGameMenu();

    // The screens it finishes through, made where the level carries none.
    void loadResources() override;
    // Every layout hidden; the match is heard from the moment it runs.
    void initialise() override;
    void release() override;
    // Forwards to the current page.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    // The match is over: its records become the pages', the result page comes first, the entity
    // comes on and the music follows the humans' result.
    void startPostGame(postgame::GameRecords records);

    // The page after the three stars, after the player summary, or the end.
    void goTo(postgame::Step step);
    // Saves the game, then leaves for the step the players' count gives.
    void finish();
    void onSaved(bool saved);
    // The three stars' ticks.
    void onStarTick(float elapsed_s);
    void onLevelingShown() { mStarpointSummary.onLevelingShown(); }
    void onLevelGainedShown() { mStarpointSummary.onLevelGainedShown(); }

    // Humans' counts of the match set-up's sides.
    postgame::HumanCount getHumans() const;
    GameMode getGameMode() const;
    // The local users seated on the side, first slot first.
    std::vector<Input::InputOwner*> sideControllers(uint32_t side) const;
    const std::vector<Input::InputOwner*>& getControllers() const { return mControllers; }
    // The game's counters of each user who played, taken at game over.
    const StatisticsHolderList& getStatistics() const { return mStatistics; }
    const postgame::GameRecords& getRecords() const { return mRecords; }
    // Home 0 or away 1.
    const postgame::SideRecord& side(uint32_t index) const { return mRecords.mSides[index]; }
    const postgame::StarPointReport& getStarPoints() const { return *mStarPoints; }
    // The match's star-point system's report once the game is over, the stand-in without one; null
    // restores the stand-in.
    void setStarPoints(const postgame::StarPointReport* report);
    postgame::StarPointSystemReport& getSystemReport() { return mSystemReport; }
    bool isFinishing() const { return mFinishing; }
    int32_t getMusicTrack() const { return mMusicTrack; }
    postgame::Step getLastStep() const { return mLastStep; }

    // The button answers the action of every controller of the menu.
    void bindForControllers(ButtonControl& button, const char* action);

    // The account whose boards the leaderboard pages show: the home side's first human when the home
    // side has one, else the away side's.
    Input::InputOwner* leaderboardUser() const;
    // The account's state became 0: the uploads that waited for it are sent (the game's scores
    // and its global statistics, in the order kept) and the pages ask again.
    void platformUserStateChanged(Input::InputOwner* user);
    LeaderboardsState& getLeaderboards() { return mLeaderboards; }
    LeaderboardsStateGlobalLeaders& getGlobalLeaders() { return mGlobalLeaders; }

    // The batting box score's focused list, away 0 or home 1, which up and down scroll.
    uint32_t getBattingScrollList() const { return mBattingBoxScore.mScrollIndex; }

private:
    ResultState mResult;
    ScoreboardState mScoreboard;
    BoxScoreState mBattingBoxScore{"BoxScoreBattingState", "PostGameBoxScoreBatting", true};
    BoxScoreState mPitchingBoxScore{"BoxScorePitchingState", "PostGameBoxScorePitching", false};
    ThreeStarsState mThreeStars;
    PlayerSummaryState mPlayerSummary;
    StartpointsSummaryState mStarpointSummary;
    LevelUpSummaryState mLevelUpSummary;
    LeaderboardsState mLeaderboards;
    LeaderboardsStateGlobalLeaders mGlobalLeaders;

    void connectMatch(float elapsed_s);
    void leaveToFrontEnd();
    PostGameMenuState* currentPage() const;

    postgame::GameRecords mRecords;
    std::vector<Input::InputOwner*> mControllers;
    StatisticsHolderList mStatistics;
    postgame::NoStarPoints mNoStarPoints;
    postgame::StarPointSystemReport mSystemReport;
    const postgame::StarPointReport* mStarPoints = &mNoStarPoints;
    bool mFinishing = false;
    int32_t mMusicTrack = 0;
    postgame::Step mLastStep = postgame::Step::Finish;
    const GameStateRoot* mWatchedRoot = nullptr;
    Event::ConnectionHandle mMatchWatch;
    Event::ConnectionHandle mSaveConnection;
    Event::ConnectionHandle mUserStateConnection;
    Event::ConnectionManager mMatchConnections;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
