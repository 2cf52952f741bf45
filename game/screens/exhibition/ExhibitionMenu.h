#pragma once
// The exhibition set-up, on the entity "ExhibitionMenu", in two states. On the teams page
// ("ExhibitionTeamsMenu") every local user owns one of four player slots: from the box in the
// middle a player moves left to the away side or right to the home side, takes one of its two
// seats, picks the side's team (and the computer side's) and marks ready; once every seated player
// is ready, Ready again goes on. On the set-up page ("ExhibitionSetupMenu") the venue, innings and
// power-ups are chosen and the game starts: a game without humans goes straight into the stadium,
// any other through the starting line-up. Users who join or leave meanwhile get or lose a slot.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/match/setup/MatchLineupLoad.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/MenuArrow.h"
#include "game/menus/widgets/SpinnerControl.h"
#include "game/screens/exhibition/StadiumSelectionControl.h"
#include "game/screens/shared/InteractiveCoopTeam.h"
#include "game/screens/shared/TeamConfigurationDbInteraction.h"
#include "game/screens/shared/TeamSelectionControl.h"

namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class ExhibitionMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(ExhibitionMenu);

    static constexpr const char* kEntityName = "ExhibitionMenu";
    static constexpr const char* kTeamsLayout = "ExhibitionTeamsMenu";
    static constexpr const char* kSetupLayout = "ExhibitionSetupMenu";
    static constexpr uint32_t kSlotCount = 4;
    static constexpr uint32_t kSideCount = 2;
    // Side 0 is home (right of the box), 1 away (left of it).
    static constexpr int32_t kHome = 0;
    static constexpr int32_t kAway = 1;
    static constexpr int32_t kNoSide = -1;

    static constexpr const char* kSlotWindows[kSlotCount] = {
        "Exhibition_Screen/Content/NoTeamBox/Player1", "Exhibition_Screen/Content/NoTeamBox/Player2",
        "Exhibition_Screen/Content/NoTeamBox/Player3", "Exhibition_Screen/Content/NoTeamBox/Player4"};
    static constexpr const char* kBoxArrows[2] = {"Exhibition_Screen/Content/NoTeamBox/ArrowLeft",
                                                  "Exhibition_Screen/Content/NoTeamBox/ArrowRight"};
    static constexpr const char* kSeatWindows[kSideCount][MatchTeam::kSlotCount] = {
        {"Exhibition_Screen/Content/Home_Slots/Player1", "Exhibition_Screen/Content/Home_Slots/Player2"},
        {"Exhibition_Screen/Content/Away_Slots/Player1", "Exhibition_Screen/Content/Away_Slots/Player2"}};
    static constexpr const char* kTeamCarousels[kSideCount] = {"Exhibition_Screen/Content/TeamSelectionGroupBoxHome",
                                                               "Exhibition_Screen/Content/TeamSelectionGroupBoxAway"};
    static constexpr uint32_t kInitialCentreTeam[kSideCount] = {9, 5};
    static constexpr const char* kReadyButton = "Exhibition_Screen/Content/LowerBox_Container/ButtonReady";
    static constexpr const char* kBackButton = "Exhibition_Screen/Content/LowerBox_Container/ButtonBack";
    static constexpr const char* kCpuGameButton = "Exhibition_Screen/Content/LowerBox_Container/ButtonCPUGame";
    static constexpr const char* kEgoModeButton = "Exhibition_Screen/Content/LowerBox_Container/ButtonEgoMode";
    static constexpr const char* kTeamConfigButton = "Exhibition_Screen/Content/LowerBox_Container/ButtonTeamConfig";
    static constexpr const char* kStartButton = "Exhibition_Screen/LowerBox_Container/ButtonReady";
    static constexpr const char* kSetupBackButton = "Exhibition_Screen/LowerBox_Container/ButtonBack";
    static constexpr const char* kArrowWindow = "Exhibition_Screen/Arrow";
    static constexpr const char* kContextHelp = "Exhibition_Screen/Content/OptionsContainer/FencedBox_Small/ContextHelp";
    static constexpr const char* kVenueCarousel = "Exhibition_Screen/Content/GradientRectangle/StadiumSelectionControl";
    static constexpr const char* kEmptySlotColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";
    static constexpr const char* kPlayerBarColours = "tl:FF1B4F9B tr:FF1B4F9B bl:FF0D2A55 br:FF0D2A55";
    static constexpr const char* kReadyText = "READY";
    static constexpr const char* kReadyColour = "FFffffff";
    static constexpr const char* kNotReadyColour = "55FFFFFF";
    static constexpr const char* kReadyFont = "DadizIzero_Medium";
    static constexpr const char* kBackQuestion = "Quit game and go back to the main menu?";
    static constexpr const char* kCpuGameQuestion = "Do you wish to watch a CPU vs CPU game?";
    static constexpr const char* kStartFailedNotice = "The game could not be started (error %d).";
    static constexpr float kHopSeconds = 0.35f;
    static constexpr float kAxisThreshold = 0.2f;
    static constexpr int32_t kJoinSound = 53;
    static constexpr int32_t kToAwaySound = 74;
    static constexpr int32_t kToHomeSound = 75;
    static constexpr int32_t kRemovalSound = 76;
    static constexpr int32_t kHoverSound = 6;

    // A seat's ready mark: "<seat>/ReadyLabel" with its rattle and colour pulse.
    struct ReadyLabel {
        void setUp(Gui::Layout& layout, const char* seatWindow);
        // "READY", bright when ready, faint otherwise.
        void show(bool ready);
        void hide();

        Gui::Window* mWindow = nullptr;
        Gui::Animation* mPulse = nullptr;
        Gui::Animation* mRattle = nullptr;
    };

    struct PlayerSlot {
        Input::InputOwner* mUser = nullptr;
        int32_t mSide = kNoSide;
        Gui::Window* mLabel = nullptr;
        ReadyLabel* mReadyLabel = nullptr;
        // Empty, in the box, or seated and ready.
        bool mReadyOrUnseated = true;
        // Profile 0: the smallest ego four times; profile 1: the four as remembered.
        std::array<Egos, 2> mProfiles{};
        uint32_t mProfileIndex = 0;
        bool mRefreshMark = false;
    };

    struct Side {
        InteractiveCoopTeam mCoop;
        TeamSelectionControl mTeams;
        std::array<ReadyLabel, MatchTeam::kSlotCount> mReadyLabels;
        // The other side's record, held while this side lives.
        MatchTeamRef mOtherSide;
    };

    class ExhibitionMenuState : public State {
    public:
        ExhibitionMenuState() : State(kUseBackground | kSlidingFence) {}
        // Kinds: 1 up, 2 down, 3 left, 4 right, 7 and 8 the configuration back and forward.
        virtual Plinth::PResult onNavigate(ExhibitionMenu&, int32_t, Input::InputOwner*) { return Plinth::PE_OK; }
        virtual void onHorizontalAxis(ExhibitionMenu&, float, Input::InputOwner*) {}
        virtual void onTeamPick(ExhibitionMenu&, int32_t, Input::InputOwner*) {}
        virtual void onComputerTeamPick(ExhibitionMenu&, int32_t, Input::InputOwner*) {}
        virtual void refreshReadyLabels(ExhibitionMenu&) {}
    };

    class TeamsState final : public ExhibitionMenuState {
    public:
        const char* getName() const override { return "TeamsState"; }
        const char* getLayoutName() const override { return kTeamsLayout; }
        // The slots rebuilt from the active users, the ready marks, the buttons bound.
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult onNavigate(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user) override;
        void onHorizontalAxis(ExhibitionMenu& menu, float value, Input::InputOwner* user) override;
        void onTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user) override;
        void onComputerTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user) override;
        void refreshReadyLabels(ExhibitionMenu& menu) override;
    };

    class SetupState final : public ExhibitionMenuState {
    public:
        const char* getName() const override { return "SetupState"; }
        const char* getLayoutName() const override { return kSetupLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult onNavigate(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user) override;
        void onHorizontalAxis(ExhibitionMenu& menu, float value, Input::InputOwner* user) override;
        void onTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user) override;
        void onComputerTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user) override;

        bool mCpuGame = false;
    };

    // One row of the set-up page: its label, its value between spinner arrows, its neighbours in
    // the ring stadium, innings, power-ups.
    class Option {
    public:
        virtual ~Option() = default;
        // Kind 3 left, 4 right: the value steps and is shown again.
        virtual void onInput(ExhibitionMenu& menu, int32_t kind) = 0;
        virtual void showValue() = 0;
        void setUp(Gui::Layout& layout, const char* labelWindow, const char* valueWindow, ExhibitionMenu& menu,
                   Event::ConnectionManager& connections);
        void onLeftArrow(const ButtonEvent*);
        void onRightArrow(const ButtonEvent*);
        void onHover(const SpinnerControl::HoverEvent* event);

        ExhibitionMenu* mMenu = nullptr;
        Option* mPrevious = nullptr;
        Option* mNext = nullptr;
        Gui::Window* mLabel = nullptr;
        Gui::Window* mValue = nullptr;
        SpinnerControl mSpinner;
    };
    class InningsOption final : public Option {
    public:
        void onInput(ExhibitionMenu& menu, int32_t kind) override;
        void showValue() override;
    };
    class CaliberOption final : public Option {
    public:
        void onInput(ExhibitionMenu& menu, int32_t kind) override;
        void showValue() override;
    };
    class StadiumOption final : public Option {
    public:
        void onInput(ExhibitionMenu& menu, int32_t kind) override;
        void showValue() override;
        void onStadiumInfo(const StadiumEntry* stadium);

        StadiumSelectionControl mCarousel;
    };

    ExhibitionMenu();

    // The state machine's set-up, the first venue when none is remembered, the arrow and the help.
    void initialise() override;
    void release() override;
    void deactivate() override;
    // Left and right are the horizontal moves; the others go to the current state as they come.
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;
    void onLocalUserAdded(Input::InputOwner* user) override;
    void onLocalUserRemoved(Input::InputOwner* user) override;
    // The arrow placed beside the focused option again, without fade or sound.
    void onDisplayResized(bool resized) override;

    // What the opener does before the menu comes in: bindings, both pages' widgets, the slots, the
    // options and the team lists asked for.
    Plinth::PResult setUp(Plinth::PEntity* caller, ActivationCondition*& condition);
    // One listing per active local user through the entity's database component, one after
    // another; the first list builds both sides, later ones merge into them.
    void requestTeamLists();
    void onTeamListLoaded(const TeamConfigurationDbInteraction::Teams* teams);

    // The slot operations.
    void seat(PlayerSlot& slot, int32_t side);
    void removeFromSide(PlayerSlot& slot);
    void resetSlot(PlayerSlot& slot);
    void assignUser(PlayerSlot& slot, Input::InputOwner& user);
    // Null for a user without a slot.
    PlayerSlot* findSlot(const Input::InputOwner* user);
    void clearReadyMark(PlayerSlot& slot);
    bool allReadyOrUnseated() const;
    bool sideHasHumans(int32_t side) const;
    // The glyphs, the configuration button and the Ready label for the slots as they are.
    void updateLowerButtons();
    // The arrow moves beside the option (fading in with its sound when it was hidden); the help
    // shows for the power-ups only.
    void focusOption(Option& option);

    // The buttons' presses.
    void onReadyPressed(const ButtonEvent* event);
    void onBackPressed(const ButtonEvent* event);
    void onCpuGamePressed(const ButtonEvent* event);
    void onEgoModePressed(const ButtonEvent* event);
    void onStartPressed(const ButtonEvent* event);
    void onSetupBackPressed(const ButtonEvent* event);
    void onBoxArrowLeft(const ButtonEvent* event);
    void onBoxArrowRight(const ButtonEvent* event);
    void onTeamPickLeft(const Input::DeviceEvent* event);
    void onTeamPickRight(const Input::DeviceEvent* event);
    void onComputerTeamPickLeft(const Input::DeviceEvent* event);
    void onComputerTeamPickRight(const Input::DeviceEvent* event);
    void onTeamKey(TeamKey key);
    void onBackAnswered(bool yes);
    void onCpuGameAnswered(bool yes);
    void onLineupsLoaded(Plinth::PResult result);
    void onStartFailureSeen(bool) {}

    // The sides as the match set-up takes them, the home one first; the seated players are in.
    Plinth::PResult start(Input::InputOwner* user);

    ExhibitionMenuState* currentExhibitionState() const { return static_cast<ExhibitionMenuState*>(getCurrentState()); }

    // What the pages hold, read back: the sides, the player slots, the team lists asked for, the
    // label of the option under the arrow, whether Ready hops, the power-ups the line-ups read.
    const Side& getSide(int32_t side) const { return mSides[side]; }
    std::span<const PlayerSlot, kSlotCount> getSlots() const { return mSlots; }
    bool areSidesBuilt() const { return mSidesBuilt; }
    std::span<const TeamConfigurationDbInteractionRef> getTeamListings() const { return mTeamListings; }
    const Gui::Window* getFocusedOptionLabel() const { return mFocusedOption ? mFocusedOption->mLabel : nullptr; }
    bool isReadyHopping() const { return mHopping; }
    float getLineupPowerUps() const { return mLineupLoad.getPowerUps(); }
    // The venues offered, the stadium table unless a test gives another.
    void offerStadiums(std::span<const StadiumEntry> stadiums) { mStadiumTable = stadiums; }

private:
    TeamsState mTeamsState;
    SetupState mSetupState;
    std::array<PlayerSlot, kSlotCount> mSlots;
    std::array<Side, kSideCount> mSides;
    Option* mFocusedOption = nullptr;
    StadiumOption mStadiumOption;
    InningsOption mInningsOption;
    CaliberOption mCaliberOption;
    std::vector<TeamConfigurationDbInteractionRef> mTeamListings;
    size_t mListingsDone = 0;
    std::span<const StadiumEntry> mStadiumTable = getStadiums();
    bool mSidesBuilt = false;
    bool mHopping = false;

    ButtonControl mReady;
    ButtonControl mBack;
    ButtonControl mCpuGame;
    ButtonControl mEgoMode;
    ButtonControl mTeamConfig;
    ButtonControl mStart;
    ButtonControl mSetupBack;
    ImageButton mBoxArrows[2];
    MenuArrow mArrow;
    Gui::Window* mContextHelp = nullptr;
    Game::SimDependencyActivationCondition mCondition;
    MatchLineupLoad mLineupLoad;

    void bindTeamPicks();
    void buildSides(const TeamConfigurationDbInteraction::Teams& teams);
    void requestTeamList(Input::InputOwner* user);
    void showStartFailure(Plinth::PResult result, Input::InputOwner* user);

    Event::ConnectionManager mConnections;
    Event::ConnectionHandle mTeamPickBindings[4];
    Event::ConnectionHandle mLineupLoadConnection;
    Input::InputOwner* mStartingUser = nullptr;
};

} // namespace Vornak::dov
