#pragma once
// The season set-up, on the entity "SeasonSetupMenu", opened for the user who chose the season.
// The picker resumes the saved season or starts a new one; a new season is set up in three pages:
// the user's team on the carousel (with a co-op partner on the second slot), a configuration for
// each of the league's twelve teams, and the season's length. The picker also edits the running
// season's configurations on the same twelve rows: OK writes them in one transaction, Cancel puts
// back what was shown on entering. Both teams pages report the state name "SeasonSetupState2",
// as the length page does.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/ActivateableComponent.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/menus/widgets/MenuArrow.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SpinnerControl.h"
#include "game/menus/widgets/SpinnerControlOption.h"
#include "game/screens/shared/AccountScoreDisplay.h"
#include "game/screens/shared/InteractiveCoopTeam.h"
#include "game/screens/shared/TeamConfigurationDbInteraction.h"
#include "game/screens/shared/TeamSelectionControl.h"
#include "game/season/records/SeasonRecords.h"

namespace Vornak::Game {
class DbQueryResult;
}
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

// The season length chosen last in this run of the program: 0 "Short", 1 "Medium", 2 "Long".
uint32_t& seasonLengthIndex();

// The running season as the save holds it; mPresent is false without one.
struct SavedSeason {
    bool mPresent = false;
    int32_t mSeasonID = 0;
    int32_t mTeamID = 0;
    Egos mEgos{};
    uint32_t mPlayoffSeriesLength = 0;
    int32_t mTeamConfigurationID = 0;
};
// The first row of the current-season query; nothing present without one.
SavedSeason readSavedSeason(const Game::DbQueryResult& answer);

// The teams pages' row order: 0-5 the first division, 6-11 the second. Down and up step round
// the division, left and right go to the same row of the other one; any other code keeps the row.
uint32_t nextTeamRow(uint32_t row, NavigationDirection direction);

// The one transaction that gives each team of the running season the configuration chosen on its
// row, in row order.
std::string seasonConfigurationsScript(int32_t seasonID, std::span<const int32_t> configurationIDs);

class SeasonSetupMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(SeasonSetupMenu);

    static constexpr const char* kEntityName = "SeasonSetupMenu";
    static constexpr const char* kPickerLayout = "SeasonPickerMenu";
    static constexpr const char* kSetupLayout = "SeasonSetupMenu";
    static constexpr const char* kTeamsLayout = "SeasonSetupTeamsMenu";
    static constexpr const char* kOptionsLayout = "SeasonSetupMenu2";
    static constexpr uint32_t kTeamCount = 12;
    static constexpr uint32_t kDivisionSize = 6;
    static constexpr const char* kDivisionGroups[2] = {"FirstDivision", "SecondDivision"};
    static constexpr const char* kStopPlayingQuestion = "Are you sure you wish to stop playing?";

    // One league team's row on the teams pages: its logo, its configuration spinner with the
    // chosen configuration's name and its "%u of %u" label.
    class TeamSpinner {
    public:
        static constexpr const char* kSelectedFont = "DadizIzero_Small";
        static constexpr const char* kPlainFont = "DadizIzero_SmallPlain";
        static constexpr const char* kUserTeamColour = "FFffd200";
        static constexpr const char* kSelectedColour = "ffffffff";
        static constexpr const char* kPlainColour = "ffeeeeee";
        static constexpr const char* kPressedArrowColour = "ffffaaaa";
        static constexpr const char* kArrowColour = "ffffffff";
        static constexpr float kPlainScale = 0.75f;

        // The row's windows (row numbers 1 to 12, the first six in the first division's group),
        // its arrows stepping the spinner.
        void buildTeamRow(Gui::Layout& layout, uint32_t rowNumber, Event::ConnectionManager& connections);
        // The team's configurations, the first chosen.
        void setConfigurations(int32_t teamID, const std::vector<TeamConfigurationListing::Configuration>& list);
        // The previous (-1) or next (+1) configuration, round the list: the pressed arrow tinted,
        // its animation restarted and sound 7 or 8. False, and nothing changed, with fewer than two.
        bool step(int32_t direction);
        // The configuration of that ID chosen; an ID the list lacks changes nothing.
        void choose(int32_t configurationID);
        // Both arrows back to plain.
        void releaseArrows();
        // Arrows and font for the selected row, the user's team in its own colour, the others
        // smaller.
        void setSelected(bool selected, int32_t highlightedTeamID);
        void show();

        int32_t getTeamID() const { return mChoice.mTeamID; }
        int32_t chosenID() const;
        size_t configurationCount() const { return mChoice.mConfigurationIDs.size(); }

        void onLeftArrow(const ButtonEvent*) { step(-1); }
        void onRightArrow(const ButtonEvent*) { step(1); }

        ConfigurationSelector mChoice;
        std::vector<std::string> mNames;
        // The further value of each configuration: its owner.
        std::vector<uint32_t> mOwners;
        Gui::Window* mRow = nullptr;
        // The row's size in the layout, a share of its division's box; the plain scale shrinks it.
        float mRowWidth = 0.0f;
        float mRowHeight = 0.0f;
        Gui::Window* mLogo = nullptr;
        Gui::Window* mCount = nullptr;
        SpinnerControl mSpinner;
    };

    class SeasonSetupMenuState : public State {
    public:
        SeasonSetupMenuState() : State(kUseBackground | kSlidingFence) {}
        virtual void onNavigate(SeasonSetupMenu&, Input::InputOwner*, NavigationDirection) {}
        virtual void onSeasonCreated(SeasonSetupMenu&) {}
        virtual void onTeamPickLeft(SeasonSetupMenu&, Input::InputOwner*) {}
        virtual void onTeamPickRight(SeasonSetupMenu&, Input::InputOwner*) {}
    };

    class StartOrContinueState final : public SeasonSetupMenuState {
    public:
        static constexpr uint32_t kResume = 0;
        static constexpr uint32_t kStartNew = 1;

        const char* getName() const override { return "StartOrContinueState"; }
        const char* getLayoutName() const override { return kPickerLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        // The pointer fades out with the close.
        Plinth::PResult finishClose(StateMachineMenu& menu) override;
        // The chosen option's highlight again.
        Plinth::PResult resumeConnections(StateMachineMenu& menu) override;
        void onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user, NavigationDirection direction) override;
        // The option shown chosen; the resume option cannot be chosen without a saved season.
        void choose(SeasonSetupMenu& menu, uint32_t option);

        uint32_t mChosen = kStartNew;
        std::array<Gui::Window*, 2> mOptions{};
        MenuArrow mPointer;
        ButtonControl mOkay;
        ButtonControl mBack;
        ButtonControl mAdjustEgo;
        ButtonControl mConfigurations;
    };

    class SeasonSetupState final : public SeasonSetupMenuState {
    public:
        const char* getName() const override { return "SeasonSetupState"; }
        const char* getLayoutName() const override { return kSetupLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user, NavigationDirection direction) override;
        void onTeamPickLeft(SeasonSetupMenu& menu, Input::InputOwner* user) override;
        void onTeamPickRight(SeasonSetupMenu& menu, Input::InputOwner* user) override;
        // The configuration button only for a team with a choice.
        void refreshButtons(SeasonSetupMenu& menu);

        ButtonControl mAccept;
        ButtonControl mBack;
        ButtonControl mEgoMode;
        ButtonControl mTeamConfig;
    };

    // The user's team configuration as the teams pages show it.
    struct TeamChoice {
        uint32_t mOwner = 0;
        int32_t mConfigurationID = 0;
        int32_t mTeamID = 0;
    };

    class SeasonSetupTeamsStateBase : public SeasonSetupMenuState {
    public:
        const char* getName() const override { return "SeasonSetupState2"; }
        const char* getLayoutName() const override { return kTeamsLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override;
        void onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user, NavigationDirection direction) override;

        virtual TeamChoice getUserTeamConfiguration(SeasonSetupMenu& menu) = 0;
        virtual void onConfigurationChanged(SeasonSetupMenu& menu, const TeamChoice& choice) = 0;
        virtual void onNext(SeasonSetupMenu& menu) = 0;
        virtual void onBack(SeasonSetupMenu& menu) = 0;

        // The row at that index selected, the others plain.
        void selectRow(uint32_t row);
        void onNextPressed(const ButtonEvent*);
        void onBackPressed(const ButtonEvent*);

        SeasonSetupMenu* mMenu = nullptr;
        // Both pages show the same buttons under their own labels.
        const char* mNextLabel = "Next";
        const char* mBackLabel = "Back";
        std::array<TeamSpinner, kTeamCount> mRows;
        uint32_t mSelectedRow = 0;
        int32_t mUserTeamID = 0;
        ButtonControl mTeamConfig;
        ButtonControl mBack;
        ButtonControl mNext;
    };

    class SeasonSetupTeamsState final : public SeasonSetupTeamsStateBase {
    public:
        TeamChoice getUserTeamConfiguration(SeasonSetupMenu& menu) override;
        // The user's team follows on the carousel.
        void onConfigurationChanged(SeasonSetupMenu& menu, const TeamChoice& choice) override;
        void onNext(SeasonSetupMenu& menu) override;
        void onBack(SeasonSetupMenu& menu) override;
    };

    class EditConfigurationTeamsState final : public SeasonSetupTeamsStateBase {
    public:
        EditConfigurationTeamsState()
        {
            mNextLabel = "OK";
            mBackLabel = "Cancel";
        }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        TeamChoice getUserTeamConfiguration(SeasonSetupMenu& menu) override;
        void onConfigurationChanged(SeasonSetupMenu&, const TeamChoice&) override {}
        // Saves the rows' configurations for the running season, back to the picker.
        void onNext(SeasonSetupMenu& menu) override;
        // The rows as they were on entering, back to the picker.
        void onBack(SeasonSetupMenu& menu) override;

        std::array<int32_t, kTeamCount> mShownOnEntering{};
    };

    class SeasonSetupState2 final : public SeasonSetupMenuState, public MenuOptionGroup {
    public:
        const char* getName() const override { return "SeasonSetupState2"; }
        const char* getLayoutName() const override { return kOptionsLayout; }
        Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override;
        void onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user, NavigationDirection direction) override;
        void onSeasonCreated(SeasonSetupMenu& menu) override;
        void onOptionChanged(MenuOption* option) override;
        // The games and series texts of the length index.
        void showLength();

        SpinnerControlOption<uint32_t> mLength;
        Gui::Window* mGames = nullptr;
        Gui::Window* mSeries = nullptr;
        ButtonControl mAccept;
        ButtonControl mBack;
    };

    SeasonSetupMenu();

    // The pages' windows and buttons bound once.
    void initialise() override;
    void release() override;
    void deactivate() override;
    void onInputAction(NavigationDirection direction, Input::InputOwner* user) override;

    // What the opener does for the user who chose the season: the user on the first slot with
    // its smallest ego, the saved season and the teams asked for, the picker first, the
    // navigation bound for that user only. The wait condition holds until the answers are in.
    Plinth::PResult openForOwner(Input::InputOwner* owner, ActivationCondition*& condition);

    // The season's user, or one of the two slots' users.
    bool isSeasonUser(const Input::InputOwner* user) const;
    bool isSlotUser(const Input::InputOwner* user) const;
    // The carousel's centre team with its chosen configuration.
    TeamChoice carouselChoice() const;
    // The side the season is set up for: the slots' users with their egos, handed to the hub.
    MatchTeam* seasonSide() const { return mSlots.getSharedTeam(); }

    // What the screen shows, read-only: its pages (to tell which is current), the saved season,
    // the picker's choice, the teams pages' selected rows and each row's configurations.
    struct View {
        const State* mPicker = nullptr;
        const State* mSetup = nullptr;
        const State* mTeams = nullptr;
        const State* mOptions = nullptr;
        const State* mEdit = nullptr;
        const SavedSeason* mSavedSeason = nullptr;
        uint32_t mPickerChoice = StartOrContinueState::kStartNew;
        // The new season's rows, then the running season's.
        std::array<uint32_t, 2> mSelectedRows{};
        std::array<const std::array<TeamSpinner, kTeamCount>*, 2> mRows{};
    };
    View view() const;

    // What the second slot's co-op prompt asks: a user joins through the co-op join dialog, which
    // warns when his egos would keep the season from the top trophy (seated at once with the egos
    // remembered for him when the dialog is missing).
    void onJoinRequested(Input::InputOwner* user);

private:
    // The rows of both teams pages hold every listed team's configurations.
    void fillTeamRows(const TeamConfigurationDbInteraction::Teams& teams);
    // The new season written, then its schedule; the options page hears when both are in.
    Plinth::PResult createSeason();
    // The co-op partner leaves, then the user is asked whether to stop playing; yes goes back to
    // the main menu.
    void confirmStopPlaying(Input::InputOwner* user);

    void onTeamsListed(const TeamConfigurationDbInteraction::Teams* teams);
    void onSavedSeason(const Game::DbQueryResult* answer);
    void onSeasonConfigurations(const Game::DbQueryResult* answer);
    void onNewSeason(const Game::DbQueryResult* answer);
    void onScheduleWritten(const Game::DbQueryResult* answer);
    void onConfigurationsSaved(const Game::DbQueryResult* answer);
    void onTeamKey(TeamKey key);
    void onTeamPickLeft(const Input::DeviceEvent* event);
    void onTeamPickRight(const Input::DeviceEvent* event);
    void onStopPlayingAnswered(bool yes);
    void onNewSeasonAnswered(bool yes);
    // The accepting user, or null when the partner cancelled (the dialog took him out again).
    void onCoopJoinAnswered(Input::InputOwner* joined);
    // The partner leaves the second slot.
    void onLeaveRequested(Input::InputOwner* user);
    // The ego adjustment closed: the season keeps the slot's egos.
    void onEgosAdjusted(Input::InputOwner* user);

    // The picker's buttons.
    void onOkayPressed(const ButtonEvent* event);
    void onPickerBackPressed(const ButtonEvent* event);
    void onAdjustEgoPressed(const ButtonEvent* event);
    void onConfigurationsPressed(const ButtonEvent* event);
    // The set-up page's.
    void onAcceptPressed(const ButtonEvent* event);
    void onSetupBackPressed(const ButtonEvent* event);
    void onEgoModePressed(const ButtonEvent* event);
    // The length page's.
    void onCreatePressed(const ButtonEvent* event);
    void onOptionsBackPressed(const ButtonEvent* event);

    SeasonSetupMenuState* currentSetupState() const { return static_cast<SeasonSetupMenuState*>(getCurrentState()); }
    // The teams state's rows, in row order.
    std::array<TeamSpinner, kTeamCount>& newSeasonRows() { return mTeamsState.mRows; }

    // The season hub for the season of that ID, this menu closing.
    Plinth::PResult openSeasonHub(int32_t seasonID);

    // The page's player tags on the season's slots and its experience bar, hidden until there is
    // experience to show; every local user shares the account's level.
    void setUpTopBar(Gui::Layout* layout, const char* const (&tags)[2], const char* xpBar);
    // What the pages ask of the screen: the saved season; the picker's season shown (its team's
    // logo, its average ego, the account scores); the seats' input on the set-up page, its co-op
    // prompt live there, and let go again; the carousel's centre, scrolled, its configuration
    // stepped or shown; a slot user's move on the set-up page (up and down into ego mode, left and
    // right a discipline in it, else the carousel; false for any other direction); a page shown;
    // the season just created opened on the hub.
    const SavedSeason& savedSeason() const { return mSavedSeason; }
    void showPickerSeason(Gui::Layout& layout);
    void takeSeatsInput();
    void leaveSetupPage();
    void releaseSeats() { mSlots.mSeats.clearBinding(); }
    const TeamSelectionControl::Item* carouselCentre() const { return mCarousel.centreItem(); }
    void scrollCarousel(NavigationDirection direction);
    void stepCarouselConfiguration(int32_t direction) { mCarousel.selectAdjacentConfiguration(direction); }
    void showOnCarousel(const TeamChoice& choice)
    {
        mCarousel.selectConfiguration(choice.mTeamID, choice.mConfigurationID);
    }
    bool navigateSeat(Input::InputOwner& user, NavigationDirection direction);
    enum class Page : uint32_t { Picker, Setup, Options };
    void show(Page page);
    void openCreatedSeason();
    void bindTeamPicks();
    void buildPages();
    void onSeasonAverageEgo(const Game::DbQueryResult* answer);

    Game::SimDependencyActivationCondition mCondition;
    StartOrContinueState mPickerState;
    SeasonSetupState mSetupState;
    SeasonSetupTeamsState mTeamsState;
    SeasonSetupState2 mOptionsState;
    EditConfigurationTeamsState mEditState;

    TeamSelectionControl mCarousel;
    AccountScoreDisplay mScores;
    InteractiveCoopTeam mSlots;
    TeamConfigurationDbInteractionRef mTeamListing;
    Input::InputOwner* mOwner = nullptr;
    SavedSeason mSavedSeason;
    // Per slot: the ego-mode flag and the four egos the slot's user came with.
    struct EgoRecord {
        bool mEgoMode = false;
        Egos mWorking{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
        Egos mLoaded{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
    };
    std::array<EgoRecord, MatchTeam::kSlotCount> mEgoRecords;
    uint32_t mSeasonAverageEgo = 0;
    int32_t mNewSeasonID = 0;
    // A season is being written: Accept again waits for it.
    bool mCreating = false;

    Event::ConnectionManager mConnections;
    Event::ConnectionHandle mTeamPickBindings[2];
    Event::ConnectionHandle mEgoAdjustment;
};

} // namespace Vornak::dov
