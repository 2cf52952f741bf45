#pragma once
// The line-up screen of one side of the match set-up, on the entity "PreGameLineupMenu" and the
// layout "PreGameLineup": nine batting rows, the bench (or bullpen) below them, two stats panels,
// the pitcher summary and the positions diagram. Before the match the local users of each side
// with users set their batting order, positions and starters in turn, and the last Ready starts
// the match; in the match the same screen makes substitutions, opened from the pause menu, at a
// play's start when a player asked for it, or when his side must bring in a pitcher. Four
// states: browse, edit the order (pre-game), swap two positions, substitute from the lower list.
#include <array>
#include <cstdint>
#include <optional>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "events/GameEvents.h"
#include "game/ActivateableComponent.h"
#include "game/input/InputLayerStack.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/SelectionBox.h"
#include "game/portraits/MugShotKey.h"
#include "game/screens/lineup/LineupSelection.h"
#include "game/screens/shared/LineupPanels.h"
#include "game/screens/shared/SelectablePlayerCard.h"
#include "game/screens/shared/session/EgoControlPair.h"

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class GameStateRoot;
class MatchTeam;

class PreGameLineupMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(PreGameLineupMenu);

    static constexpr const char* kEntityName = "PreGameLineupMenu";
    static constexpr const char* kLayoutName = "PreGameLineup";
    static constexpr int32_t kInputLayerKind = 4;
    static constexpr int32_t kMoveSound = 6;
    static constexpr int32_t kRefusedSound = 4;
    static constexpr int32_t kSubstitutedSound = 44;
    static constexpr float kPulse_s = 0.4f;
    static constexpr float kIconFade_s = 0.25f;
    static constexpr const char* kLastPitcherNotice =
        "Sorry slugger, league rules don't let you take your last pitcher out of the game.";
    static constexpr const char* kLastLineupQuestion = "Lineup is looking good! Ready to play ball?";
    static constexpr const char* kNextLineupQuestion = "Lineup is looking good. Ready to play ball? ";
    static constexpr const char* kPlayerWindows[2] = {"PreGameLineUp/Background/TOP_BAR/Player1",
                                                       "PreGameLineUp/Background/TOP_BAR/Player2"};
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/PreGameLineup.ags#PreGameLineupLayouts",
        .mStories = "harvo/media/gui/PreGameLineup.ags#PreGameLineup_anim_stories",
        .mInput = true,
    };

    // What every state shares: the layout, the background with its fence, and what a state
    // answers for navigation, the lower-bar buttons and clicks on the rows.
    class PreGameLineupState : public State {
    public:
        PreGameLineupState() : State(kUseBackground | kSlidingFence) {}
        const char* getLayoutName() const override { return kLayoutName; }
        // The layout comes in with its story only when the screen opens; between states it stays.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        // The state's own leave story; the layout stays for the next state.
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;

        virtual void onNavigate(PreGameLineupMenu& menu, int32_t delta) = 0;
        virtual void refreshButtons(PreGameLineupMenu&) {}
        // Which cursor a pointer on a batting row moves: 0 none, 1 the selection, 2 the swap target.
        virtual int32_t getRowSelectionMode() const { return 0; }
        virtual bool isBenchActive() const { return false; }
        virtual void onLineupRowActivated(PreGameLineupMenu&) {}
        virtual void onBenchRowActivated(PreGameLineupMenu&) {}
        virtual void onReady(PreGameLineupMenu&, Input::InputOwner*) {}
        virtual void onBack(PreGameLineupMenu&, Input::InputOwner*) {}
        virtual void onEdit(PreGameLineupMenu&, Input::InputOwner*) {}
        virtual bool showsContextMenu() const { return false; }

    protected:
        // The state's story on the layout; its length, 0 without it.
        static float playStory(PreGameLineupMenu& menu, const char* name);
        // The selected row's box turns orange while a second player is chosen.
        static void highlightSelection(PreGameLineupMenu& menu, bool highlighted);
        // The second player's card goes, the selection plain again and the chooser's box hidden.
        static float leaveSecondPlayer(PreGameLineupMenu& menu, SelectionBox& box);
    };

    class BrowsePlayersState final : public PreGameLineupState {
    public:
        const char* getName() const override { return "BrowsePlayersState"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        // In game the selection box fades in, and goes to the pitcher unless the side bats.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;
        void onNavigate(PreGameLineupMenu& menu, int32_t delta) override;
        void refreshButtons(PreGameLineupMenu& menu) override;
        int32_t getRowSelectionMode() const override { return 1; }
        void onLineupRowActivated(PreGameLineupMenu& menu) override;
        void onReady(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        void onBack(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        void onEdit(PreGameLineupMenu& menu, Input::InputOwner* user) override;

        // Only from the home side: the away side has a user, or the home side has none.
        bool hasNextLineup(const PreGameLineupMenu& menu) const;

        // Set when the screen closes straight back to the match.
        bool mReturningToMatch = false;
        // Set by the moves to the other side's line-up: the next entry shows it coming in.
        bool mNextLineupPending = false;
    };

    class EditLineupState final : public PreGameLineupState {
    public:
        static constexpr float kContextMenuX = 0.2343750f;
        static constexpr float kContextMenuY = -0.0722222f;

        const char* getName() const override { return "EditLineupState"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        // Up and down move the selected batter through the order, the selection with him.
        void onNavigate(PreGameLineupMenu& menu, int32_t delta) override;
        int32_t getRowSelectionMode() const override { return 1; }
        void onReady(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        void onBack(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        void onEdit(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        bool showsContextMenu() const override { return true; }
        // A pitcher keeps his position: sound 4 and the state stays.
        void beginPositionSwap(PreGameLineupMenu& menu);
    };

    class SwapDefensivePositionState final : public PreGameLineupState {
    public:
        const char* getName() const override { return "SwapDefensivePositionState"; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onNavigate(PreGameLineupMenu& menu, int32_t delta) override;
        int32_t getRowSelectionMode() const override { return 2; }
        void onLineupRowActivated(PreGameLineupMenu& menu) override { confirmSwap(menu); }
        void onReady(PreGameLineupMenu& menu, Input::InputOwner*) override { confirmSwap(menu); }
        void onBack(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        void confirmSwap(PreGameLineupMenu& menu);
    };

    class SubstitutePlayerState final : public PreGameLineupState {
    public:
        const char* getName() const override { return "SubstitutePlayerState"; }
        // The forced pitching change opens on this state with its own story.
        Plinth::PResult open(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onNavigate(PreGameLineupMenu& menu, int32_t delta) override;
        void refreshButtons(PreGameLineupMenu& menu) override;
        bool isBenchActive() const override { return true; }
        void onBenchRowActivated(PreGameLineupMenu& menu) override { confirmSubstitution(menu, nullptr); }
        void onReady(PreGameLineupMenu& menu, Input::InputOwner* user) override { confirmSubstitution(menu, user); }
        void onBack(PreGameLineupMenu& menu, Input::InputOwner* user) override;
        // The bench row's player for the selected batter; refused with the notice when the last
        // pitcher would leave the game.
        void confirmSubstitution(PreGameLineupMenu& menu, Input::InputOwner* user);
    };

    PreGameLineupMenu();

    // The rows cloned, the selection boxes, panels, buttons, icons and row pointers bound.
    void initialise() override;
    void release() override;
    void activate() override;
    // Closed straight back to the match: the pause menu resumes it, or the screen's own input
    // layer goes.
    void deactivate() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    void onDisplayResized(bool resized) override;
    // Both sides' mug shots given back and taken again (side 0, then side 1), the two player
    // pictures showing the card background meanwhile, then the selected player's portrait on his
    // card again: on activation and on a switch of the side shown.
    void refreshMugShots();
    // The cards show the card background first, so that no window names a portrait that goes.
    void releaseMugShots();
    const MugShotHandle& getMugShots(uint32_t side) const { return mMugShots[side]; }

    // The side shown with the slot selected (the swap target the next slot), the lower list at
    // its top, the logo of the side's team.
    Plinth::PResult setUp(int32_t side, int32_t slot, LineupMode mode, bool bullpenShown);
    // Before the match: the side's first batter selected, the side's users drive the screen and
    // the top bar shows their ego controls.
    Plinth::PResult setUpStartingLineup(int32_t side);
    // In the match, for the user's side: batting (the current batter, the bench) or fielding (the
    // pitcher, the bullpen); the caller is the menu to go back to, when there is one.
    Plinth::PResult setUpSubstitution(StateMachineMenu* caller, Input::InputOwner* user);
    // The user's side must bring a pitcher in; the screen opens on the substitute state.
    Plinth::PResult setUpPitchingSubstitution(Input::InputOwner* user);

    // The three cursors, each moved as the states and pointers ask; the panels and rows follow.
    void moveLineupCursor(int32_t delta);
    void moveBenchCursor(int32_t delta);
    void moveSwapCursor(int32_t delta, bool skipPitchers);
    void refreshRows();
    // The player's card front with his portrait from the shown side's mug shots.
    void showCard(PlayerCardFront& card, const LineupEntry& entry);
    // The toggle between the bench and the bullpen, in the states that offer it.
    void setBullpenShown(bool shown);
    bool canToggleBenchList();
    void onToggleBenchList(const ButtonEvent* event = nullptr);

    // The side's line-up, the available players of the lower list, the selected batter.
    MatchTeam* shownTeam() const;
    Lineup* shownLineup() const;
    const Roster::EntryList& lowerList();
    LineupEntry* selectedEntry() const;
    // 0 before the match, else the count's and the situation's pressure on the shown side.
    float currentStress() const;
    // The side bats in the half-inning under way; false outside a match.
    bool isShownSideBatting() const;

    // The screen leaves: to the match, to the calling menu, or into the stadium.
    void returnToMatch();
    void startMatch();

    PreGameLineupState* currentLineupState() const { return static_cast<PreGameLineupState*>(getCurrentState()); }
    const LineupSelection& getSelection() const { return mSelection; }
    int32_t getSide() const { return mSide; }
    Gui::Layout* getLayout() const { return mLayout; }
    StateMachineMenu* getCaller() const { return mCaller; }
    Game::InputLayerHandle getInputLayer() const { return mInputLayer; }

    void onReadyPressed(const ButtonEvent* event);
    void onBackPressed(const ButtonEvent* event);
    void onEditPressed(const ButtonEvent* event);
    void onContextSwapPressed(const ButtonEvent* event);
    void onReadyAnswered(bool yes);
    void onNoticeAnswered(bool) {}

    // Raised with the calling menu as the screen closes straight back to the match, so that the
    // menu that opened it lets the match go on.
    Event::ImmediateSource<StateMachineMenu*>& returnedToMatch() { return mReturnedToMatch; }
    // The condition that brings the starting line-ups in once the screen's own outstanding work is done.
    Game::ActivateableComponent::ActivationCondition* afterOwnWork();
    // The shown side's two users in the top bar, as the starting line-ups bind them.
    const EgoControlPair& getTopBarUsers() const { return mEgoControls; }

private:
    struct ButtonRow;
    // The lower bar's buttons and the context menu's.
    static const ButtonRow kButtonRows[4];
    static const ButtonRow kContextRows[3];

    Event::ImmediateSource<StateMachineMenu*> mReturnedToMatch;

    BrowsePlayersState mBrowse;
    EditLineupState mEdit;
    SwapDefensivePositionState mSwap;
    SubstitutePlayerState mSubstitute;

    // The shown side's two users in the top bar, for the starting line-ups; they show, not edit.
    EgoControlPair mEgoControls;
    // The screen comes in once its own outstanding work is done.
    Game::SimDependencyActivationCondition mActivationCondition;

    ButtonControl mReadyButton;
    ButtonControl mBackButton;
    ButtonControl mEditButton;
    ButtonControl mToggleButton;
    ButtonControl mContextAccept;
    ButtonControl mContextSubstitute;
    ButtonControl mContextSwap;

    SelectionBox mPrimaryBox;
    SelectionBox mSecondaryBox;
    SelectionBox mBenchBox;
    PlayerStatsPanel mFirstPanel;
    PlayerStatsPanel mSecondPanel;
    // The selected player's card, and the second player's (the bench player or the swap target).
    PlayerCardFront mFirstCardFront;
    PlayerCardFront mSecondCardFront;
    PitcherInfoControl mPitcherInfo;
    PositionsControl mPositions;

    static constexpr uint32_t kLineupRows = 9;
    Gui::Window* mLineupRows[kLineupRows] = {};
    Gui::Window* mBenchRows[LineupSelection::kBenchRows] = {};
    Gui::Window* mBenchTitle = nullptr;
    Gui::Window* mBenchEmptyLabel = nullptr;
    Gui::Window* mDescription = nullptr;
    Gui::Window* mTeamLogo = nullptr;
    Gui::Window* mTitle = nullptr;
    Gui::Window* mPlayerWindows[2] = {};
    Gui::Window* mLowerBox = nullptr;
    Gui::Window* mContextMenu = nullptr;
    Gui::Window* mContextMenuContainer = nullptr;
    Gui::Window* mSecondCard = nullptr;
    // The two sides' mug shots, held while the menu shows them.
    std::array<MugShotHandle, 2> mMugShots;
    // The side shown when they were last taken.
    int32_t mMugShotSide = -1;
    Gui::Window* mSubstitutionBackground = nullptr;
    Gui::Window* mContent = nullptr;
    Gui::Window* mCurrentBatterIcon = nullptr;
    // The icons of the runners on first, second and third.
    static constexpr uint32_t kBaseCount = 3;
    Gui::Window* mOnBaseIcons[kBaseCount] = {};

    // Set by the states: the layout came in with the screen and stays between them.
    bool isLayoutEntered() const { return mLayoutEntered; }
    void setLayoutEntered() { mLayoutEntered = true; }
    // The pre-game edits mark the side's line-up changed, for the save after the match.
    void markLineupChanged();
    // The button's visibility and label.
    static void setButton(ButtonControl& button, bool visible, const char* label);
    void pulse(Gui::Window* row, const char* child);
    Gui::Window* lineupRow(int32_t slot) const;
    Gui::Window* benchRow(uint32_t cursor) const;
    // The user the dialogs and notices answer to: the one pressing, else the first driving.
    Input::InputOwner* dialogUser(Input::InputOwner* user) const;

    void onLineupRowEntered(const CEGUI::EventArgs* args);
    void onLineupRowDoubleClicked(const CEGUI::EventArgs* args);
    void onBenchRowEntered(const CEGUI::EventArgs* args);
    void onBenchRowDoubleClicked(const CEGUI::EventArgs* args);
    void onPlayStarting(PlayStarting event);
    void connectMatch(float elapsed_s);
    // Navigation and the buttons' actions for the users who drive the screen now.
    void bindUsers(Input::InputOwner* const* users, uint32_t count);
    void showPanelsFor(const LineupEntry& entry, int32_t position);
    // In game while the side bats: the current batter's row and each runner's row marked.
    void placeSubstitutionIcons();
    int32_t findSide(Input::InputOwner* user) const;

    Gui::Layout* mLayout = nullptr;
    StateMachineMenu* mCaller = nullptr;
    int32_t mSide = 0;
    LineupSelection mSelection;
    std::optional<Roster> mRoster;
    bool mLayoutEntered = false;
    bool mAskedLastQuestion = false;
    Game::InputLayerHandle mInputLayer = Game::kNoInputLayer;
    Input::InputOwner* mPressingUser = nullptr;
    const GameStateRoot* mWatchedRoot = nullptr;
    Event::ConnectionHandle mMatchWatch;
    Event::ConnectionManager mMatchConnections;
    Event::ConnectionManager mConnections;
};

} // namespace Vornak::dov
