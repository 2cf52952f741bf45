/*
 * Lets a user resume the saved season, edit it, or create a new one in the save database. Each
 * page is a state of the menu, and the buttons bound in buildPages switch between them.
 * openForOwner resets the menu and asks for the saved season and the team listing, whose answers
 * arrive later in callbacks that fill the rows and the carousel. Creating a season is a chain,
 * createSeason, onNewSeason and onScheduleWritten, with mCreating set from the first to the end or
 * the first failure. The shared team ties it together: slot 0 holds the season's player and his
 * egos, slot 1 a partner who may join or leave.
 */
#include "game/screens/season/setup/SeasonSetupMenu.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/season/progress/OpenSeasonProgress.h"
#include "game/screens/season/setup/OpenSeasonSetup.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/session/JoinCoopGameDialog.h"
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sSeasonSetupMenuClass,
                        Plinth::PCompiledClassDescriptor<SeasonSetupMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("SeasonSetupMenu"));

namespace {

constexpr const char* kCarouselWindow = "SeasonSetupMenu/Content/TeamSelectionControl";
// Holds one %s, so each report made through it has to pass exactly one string, the reason.
constexpr const char* kCreateFailedLine = "The new season could not be written: %s\n";

} // namespace

// One index for the whole process, handed out by reference. The options page's length row points
// at it, and createSeason and onNewSeason read it. openForOwner does not reset it, so the length
// chosen last is still chosen when the menu opens again.
uint32_t& seasonLengthIndex()
{
    static uint32_t index = 0;
    return index;
}

// Reads the first row only. A failed or empty answer gives the default record, whose mPresent the
// callers take to mean that no season is stored; the flag is set only once there is a row.
SavedSeason readSavedSeason(const Game::DbQueryResult& answer)
{
    SavedSeason season;
    if (answer.mResult != Plinth::PE_OK || answer.getRowCount() == 0)
        return season;
    season.mPresent = true;
    season.mSeasonID = int32_t(answer.getValue(0, "ID").getInt64());
    season.mTeamID = int32_t(answer.getValue(0, "teamID").getInt64());
    // The order of these names decides which ego lands at which index of mEgos. The loop runs to
    // the size of mEgos, so an ego added there needs its column here.
    const char* egoColumns[] = {"battingEgo", "baserunningEgo", "pitchingEgo", "fieldingEgo"};
    for (uint32_t k = 0; k < season.mEgos.size(); ++k)
        season.mEgos[k] = uint32_t(answer.getValue(0, egoColumns[k]).getInt64());
    season.mPlayoffSeriesLength = uint32_t(answer.getValue(0, "playoffSeriesLength").getInt64());
    season.mTeamConfigurationID = int32_t(answer.getValue(0, "teamConfigurationID").getInt64());
    return season;
}

// Stores addresses of the menu's own members in mCurrentState and in the length row, so a copied
// or moved menu would point into the old one. The labels follow the order of getSeasonLengths,
// which the shared index counts in.
SeasonSetupMenu::SeasonSetupMenu()
{
    mCurrentState = &mPickerState;
    mOptionsState.mLength.mGroup = &mOptionsState;
    mOptionsState.mLength.mValue = &seasonLengthIndex();
    for (const SeasonLength& length : getSeasonLengths())
        mOptionsState.mLength.mLabels.emplace_back(length.mLabel);
}

void SeasonSetupMenu::initialise()
{
    StateMachineMenu::initialise();
    buildPages();
}

// Mirrors initialise: there the base goes first, here the menu's own connections and its team
// listing go before the base is released.
void SeasonSetupMenu::release()
{
    mConnections.disconnectAll();
    mTeamListing = nullptr;
    StateMachineMenu::release();
}

// Gives back the input that openForOwner and later joins granted through setInputOwner, before the
// base deactivates.
void SeasonSetupMenu::deactivate()
{
    releaseInputOwners();
    StateMachineMenu::deactivate();
}

// Every page's buttons and rows answer only while their page is entered.
void SeasonSetupMenu::buildPages()
{
    // A page whose layout is not found is skipped and stays without its buttons; the other pages
    // are still built.
    if (Gui::Layout* picker = layoutOf(*this, kPickerLayout)) {
        StartOrContinueState& state = mPickerState;
        Event::ConnectionManager& live = state.mStateConnections;
        // Resume comes first and start new second. The pointer begins at the resume button, which
        // matches the choice openForOwner sets.
        state.mOptions = {picker->findWindow("SeasonPicker/Content/FencedBox/ResumeExistingButton"),
                          picker->findWindow("SeasonPicker/Content/FencedBox/StartNewButton")};
        state.mPointer.setUp(picker->findWindow("SeasonPicker/Content/Arrow"), state.mOptions[0]);
        const char* lower = "SeasonPicker/Content/LowerBox_Container";
        // All names are written into this one buffer, so a name returned by the lambda lasts until
        // the next call. The longest, ending in ButtonConfigurations, has 60 characters; snprintf
        // would cut one at 95.
        char name[96];
        auto button = [&](const char* part) {
            std::snprintf(name, sizeof name, "%s/%s", lower, part);
            return name;
        };
        state.mOkay.initialise(*picker, button("ButtonOkay"), ControllerButton::A, true, live,
                               &SeasonSetupMenu::onOkayPressed, this);
        state.mBack.initialise(*picker, button("ButtonBack"), ControllerButton::B, true, live,
                               &SeasonSetupMenu::onPickerBackPressed, this);
        state.mAdjustEgo.initialise(*picker, button("ButtonAdjustEgo"), ControllerButton::Y, true, live,
                                    &SeasonSetupMenu::onAdjustEgoPressed, this);
        state.mConfigurations.initialise(*picker, button("ButtonConfigurations"), ControllerButton::X, true, live,
                                         &SeasonSetupMenu::onConfigurationsPressed, this);
    }
    if (Gui::Layout* setup = layoutOf(*this, kSetupLayout)) {
        SeasonSetupState& state = mSetupState;
        Event::ConnectionManager& live = state.mStateConnections;
        state.mAccept.initialise(*setup, "SeasonSetupMenu/Content/LowerBox_Container/ButtonAccept", ControllerButton::A,
                                 true, live, &SeasonSetupMenu::onAcceptPressed, this);
        state.mBack.initialise(*setup, "SeasonSetupMenu/Content/LowerBox_Container/ButtonBack", ControllerButton::B,
                               true, live, &SeasonSetupMenu::onSetupBackPressed, this);
        state.mEgoMode.initialise(*setup, "SeasonSetupMenu/Content/LowerBox_Container/ButtonEgoMode",
                                  ControllerButton::X, true, live, &SeasonSetupMenu::onEgoModePressed, this);
        // Bound without a handler, unlike the other buttons of this page, and then hidden if its
        // window exists.
        state.mTeamConfig.initialise(*setup, "SeasonSetupMenu/Content/LowerBox_Container/ButtonTeamConfig",
                                     ControllerButton::ThumbStickR, false, live);
        if (state.mTeamConfig.mWindow)
            state.mTeamConfig.mWindow->hide();
    }
    if (Gui::Layout* teams = layoutOf(*this, kTeamsLayout)) {
        // The new-season page and the edit page share one layout, so each state binds its own
        // buttons and rows to the same windows, through its own connections. The casts give both
        // pointers one type, without which the braced list would not compile.
        for (SeasonSetupTeamsStateBase* state : {static_cast<SeasonSetupTeamsStateBase*>(&mTeamsState),
                                                 static_cast<SeasonSetupTeamsStateBase*>(&mEditState)}) {
            Event::ConnectionManager& live = state->mStateConnections;
            // These handlers are bound to the state and not to the menu, so the state needs this
            // way back to it.
            state->mMenu = this;
            state->mTeamConfig.initialise(*teams, "SeasonSetupTeamsMenu/LowerBox_Container/ButtonTeamConfig",
                                          ControllerButton::ThumbStickR, false, live);
            state->mBack.initialise(*teams, "SeasonSetupTeamsMenu/LowerBox_Container/ButtonBack", ControllerButton::B,
                                    true, live, &SeasonSetupTeamsStateBase::onBackPressed, state);
            state->mNext.initialise(*teams, "SeasonSetupTeamsMenu/LowerBox_Container/ButtonNext", ControllerButton::A,
                                    true, live, &SeasonSetupTeamsStateBase::onNextPressed, state);
            // Rows count from 0 here and from 1 in the layout, so row 0 is built as 1.
            for (uint32_t row = 0; row < kTeamCount; ++row)
                state->mRows[row].buildTeamRow(*teams, row + 1, live);
        }
    }
    if (Gui::Layout* options = layoutOf(*this, kOptionsLayout)) {
        SeasonSetupState2& state = mOptionsState;
        Event::ConnectionManager& live = state.mStateConnections;
        state.mAccept.initialise(*options, "SeasonSetupMenu2/Content/LowerBox_Container/ButtonAccept",
                                 ControllerButton::A, true, live, &SeasonSetupMenu::onCreatePressed, this);
        state.mBack.initialise(*options, "SeasonSetupMenu2/Content/LowerBox_Container/ButtonBack", ControllerButton::B,
                               true, live, &SeasonSetupMenu::onOptionsBackPressed, this);
        state.mGames = options->findWindow("SeasonSetupMenu2/Content/OptionsContainer/RegularSeasonGames");
        state.mSeries = options->findWindow("SeasonSetupMenu2/Content/OptionsContainer/PlayoffSeriesLength");
        state.mLength.mRowWindow = options->findWindow("SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthLabel");
        state.mLength.mLabelWindow = options->findWindow("SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthOption");
        // The windows are set just above, the labels and the value in the constructor, so
        // showLength can then put the current choice on the page.
        state.mLength.initialise(*options, "SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthOption", live);
        state.showLength();
    }
}

// The pointers lead to the menu's live members, so a view is usable only while the menu exists. In
// both pairs the new-season page comes first and the edit page second.
SeasonSetupMenu::View SeasonSetupMenu::view() const
{
    View view;
    view.mPicker = &mPickerState;
    view.mSetup = &mSetupState;
    view.mTeams = &mTeamsState;
    view.mOptions = &mOptionsState;
    view.mEdit = &mEditState;
    view.mSavedSeason = &mSavedSeason;
    view.mPickerChoice = mPickerState.mChosen;
    view.mSelectedRows = {mTeamsState.mSelectedRow, mEditState.mSelectedRow};
    view.mRows = {&mTeamsState.mRows, &mEditState.mRows};
    return view;
}

// Refuses a null owner, a missing database component or a missing save before it changes anything,
// so a refused call leaves the menu as it was. After that it starts afresh: old season data is
// dropped, a new shared team is made, the queries are sent and the input is bound again. It
// returns before either answer has been handled, so the pages have to cope with a season and teams
// that are not there yet.
Plinth::PResult SeasonSetupMenu::openForOwner(Input::InputOwner* owner, ActivationCondition*& condition)
{
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (!owner)
        return Plinth::PE_INVALID_ARGUMENT;
    if (!database || !save)
        return Plinth::PE_NOT_FOUND;
    // Clears what an earlier opening left. mCreating matters most here, since createSeason does
    // nothing while it is set.
    mOwner = owner;
    mSavedSeason = SavedSeason();
    mSeasonAverageEgo = 0;
    mCreating = false;

    // The user's smallest ego on every discipline to start with, the four as remembered beside it.
    const Egos& remembered = egoSettingsFor(slotUserWord(owner));
    const uint32_t smallest = smallestEgo(remembered);
    // Every record starts from the opener's values, the one for the partner's seat included.
    // Remembered egos of 40, 55, 30 and 60 give four 30s to start with, and the four original
    // numbers are kept next to them.
    for (EgoRecord& record : mEgoRecords)
        record = {false, {smallest, smallest, smallest, smallest}, remembered};
    // The shared team has to exist before the owner is seated. It is new for each opening, so no
    // partner is carried over from the last one.
    mSlots.setSharedTeam(new MatchTeam);
    mSlots.getSharedTeam()->mSeasonSide = true;
    mSlots.seat(*owner, mEgoRecords[0].mWorking);
    // The menu can be opened many times before release cuts its connections. Without these two
    // lines each opening would add another connection, and one request would be answered more than
    // once.
    mConnections.disconnect(&SeasonSetupMenu::onJoinRequested, this);
    mConnections.disconnect(&SeasonSetupMenu::onLeaveRequested, this);
    mConnections.add(mSlots.mSeats.mJoinRequested.connect(&SeasonSetupMenu::onJoinRequested, this));
    mConnections.add(mSlots.mSeats.mLeaveRequested.connect(&SeasonSetupMenu::onLeaveRequested, this));

    // The saved season is asked for first because onTeamsListed centres the carousel on its team.
    // If the teams were handled before it, the carousel would start at the first team.
    database->query(*save, Game::DbQuery(kSelectCurrentSeason), &SeasonSetupMenu::onSavedSeason, this);
    mTeamListing = new TeamConfigurationDbInteraction(owner, *database, *save);
    mTeamListing->requestTeams(&SeasonSetupMenu::onTeamsListed, this);

    mCurrentState = &mPickerState;
    mPickerState.mChosen = StartOrContinueState::kResume;
    // Clears the bindings of the previous opening. It has to come before bindNavigationForAllUsers
    // and bindTeamPicks, because it would remove theirs as well.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->getBindings().disconnectAll();
    if (const Plinth::PResult result = bindNavigationForAllUsers(InputOwnerMode::Released))
        return result;
    // Navigation is bound for all users in the released mode; this grants it to the opener. A
    // partner gets the same when he joins.
    setInputOwner(*owner, true);
    bindTeamPicks();
    mCondition.mDependency = getOwner();
    // The caller receives the address of a member, so the condition lasts as long as the menu
    // does.
    condition = &mCondition;
    return Plinth::PE_OK;
}

// Runs after openForOwner has cleared the bindings. Without an input component the two team-pick
// actions stay unbound and nothing is reported.
void SeasonSetupMenu::bindTeamPicks()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    Game::InputBinding::connect(*input, mTeamPickBindings[0], "NAVTEAMPICKLEFT", Input::kInputPressed, nullptr,
                                &SeasonSetupMenu::onTeamPickLeft, this);
    Game::InputBinding::connect(*input, mTeamPickBindings[1], "NAVTEAMPICKRIGHT", Input::kInputPressed, nullptr,
                                &SeasonSetupMenu::onTeamPickRight, this);
}

// A null user is refused first; otherwise he would match an owner that is null as well.
bool SeasonSetupMenu::isSeasonUser(const Input::InputOwner* user) const { return user && user == mOwner; }

// findSeat gives a negative number for a user without a seat.
bool SeasonSetupMenu::isSlotUser(const Input::InputOwner* user) const { return user && mSlots.findSeat(*user) >= 0; }

SeasonSetupMenu::TeamChoice SeasonSetupMenu::carouselChoice() const
{
    const TeamKey key = mCarousel.centreKey();
    return {key.mOwner, key.mConfigurationID, key.mTeamID};
}

// Answers.

void SeasonSetupMenu::onSavedSeason(const Game::DbQueryResult* answer)
{
    // No answer at all changes nothing. A failed one is reported and then read as no saved season,
    // so the menu goes on as if the save held none.
    if (!answer)
        return;
    if (answer->mResult != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "The saved season could not be read (error %d)\n",
                               int32_t(answer->mResult));
    mSavedSeason = readSavedSeason(*answer);
    if (!mSavedSeason.mPresent)
        return;
    // The saved season's egos replace the ones the owner was seated with in openForOwner. Egos and
    // team are both set before the seat is refreshed.
    MatchTeam* holder = mSlots.getSharedTeam();
    if (holder) {
        holder->mSlots[0].mEgos = mSavedSeason.mEgos;
        holder->setTeam(slotUserWord(mOwner), mSavedSeason.mTeamConfigurationID, mSavedSeason.mTeamID);
        mSlots.refreshSeat(0);
    }
    // This query needs the team and season IDs that have just been read, so it is sent from here
    // and not together with the first ones.
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    if (const Game::DbDescriptor* save = getMenuHost().getSaveDatabase(); database && save)
        database->query(*save, seasonAverageEgoQuery(mSavedSeason.mTeamID, mSavedSeason.mSeasonID),
                        &SeasonSetupMenu::onSeasonAverageEgo, this);
}

// The dov:: prefix picks the free function; the bare name would find this method itself. Without a
// good answer the average stays at the 0 that openForOwner set.
void SeasonSetupMenu::onSeasonAverageEgo(const Game::DbQueryResult* answer)
{
    if (answer && answer->mResult == Plinth::PE_OK)
        mSeasonAverageEgo = dov::onSeasonAverageEgo(*answer, mSavedSeason.mEgos);
}

// An empty listing leaves rows and carousel as they are. Otherwise the rows are filled first, then
// the carousel is built, and the season's stored configurations are asked for last, because their
// answer selects among the configurations the rows hold by then.
void SeasonSetupMenu::onTeamsListed(const TeamConfigurationDbInteraction::Teams* teams)
{
    if (!teams || teams->empty())
        return;
    fillTeamRows(*teams);
    Gui::Layout* layout = layoutOf(*this, kSetupLayout);
    mCarousel.mEntity = entityOf(*this);
    // The carousel wants a place in the list, not a team ID: if the saved team is the third entry,
    // centre is 2. With no match it stays 0, the first team.
    uint32_t centre = 0;
    for (uint32_t k = 0; k < teams->size(); ++k)
        if ((*teams)[k].mID == mSavedSeason.mTeamID)
            centre = k;
    // The key signal is connected only when the carousel was built, and any connection from an
    // earlier listing is cut first so that a key is not handled twice.
    if (mCarousel.build(layout, kCarouselWindow, *teams, 0, centre, false, mConnections) == Plinth::PE_OK) {
        mConnections.disconnect(&SeasonSetupMenu::onTeamKey, this);
        mConnections.add(mCarousel.mTeamKey.connect(&SeasonSetupMenu::onTeamKey, this));
    }
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    if (const Game::DbDescriptor* save = getMenuHost().getSaveDatabase(); database && save)
        database->query(*save, Game::DbQuery(kSelectSeasonConfigurations), &SeasonSetupMenu::onSeasonConfigurations,
                        this);
}

// Fills the rows of both team pages from the same listing. Row 0 looks for team 1, row 1 for team
// 2 and so on; a team missing from the listing leaves its row untouched.
void SeasonSetupMenu::fillTeamRows(const TeamConfigurationDbInteraction::Teams& teams)
{
    for (SeasonSetupTeamsStateBase* state : {static_cast<SeasonSetupTeamsStateBase*>(&mTeamsState),
                                             static_cast<SeasonSetupTeamsStateBase*>(&mEditState)}) {
        for (uint32_t row = 0; row < kTeamCount; ++row) {
            // Row k shows the team of ID k: the first six are the first division's.
            const auto team = std::find_if(teams.begin(), teams.end(),
                                           [row](const TeamConfigurationListing::Team& t) { return t.mID == int32_t(row + 1); });
            if (team != teams.end())
                state->mRows[row].setConfigurations(team->mID, team->mConfigurations);
        }
    }
}

// Only the edit page's rows are changed, since these are the stored season's choices. The
// selectors are copied out, updated by loadSeasonConfigurations and then applied through choose,
// so that the spinner itself makes the change.
void SeasonSetupMenu::onSeasonConfigurations(const Game::DbQueryResult* answer)
{
    if (!answer || answer->mResult != Plinth::PE_OK)
        return;
    std::array<ConfigurationSelector, kTeamCount> selectors;
    for (uint32_t row = 0; row < kTeamCount; ++row)
        selectors[row] = mEditState.mRows[row].mChoice;
    loadSeasonConfigurations(*answer, selectors);
    for (uint32_t row = 0; row < kTeamCount; ++row) {
        TeamSpinner& spinner = mEditState.mRows[row];
        // mSelected is an index, and choose wants the configuration's ID. With two configurations
        // an index of 2 is out of range and the row keeps its choice.
        if (selectors[row].mSelected < spinner.configurationCount())
            spinner.choose(spinner.mChoice.mConfigurationIDs[selectors[row].mSelected]);
    }
}

// Carries the carousel's choice over to the new season's rows: the row of the same team takes the
// same configuration. The edit page's rows are not touched.
void SeasonSetupMenu::onTeamKey(TeamKey key)
{
    mSetupState.refreshButtons(*this);
    for (TeamSpinner& row : newSeasonRows())
        if (row.getTeamID() == key.mTeamID)
            row.choose(key.mConfigurationID);
}

// Creating the season: its row, then its schedule with the rows' configurations.

Plinth::PResult SeasonSetupMenu::createSeason()
{
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    const MatchTeam* holder = mSlots.getSharedTeam();
    if (!database || !save || !holder)
        return Plinth::PE_NOT_FOUND;
    // A second press while a season is being written counts as success but sends no second script.
    // onNewSeason clears the flag when it fails, and onScheduleWritten clears it whatever the
    // outcome.
    if (mCreating)
        return Plinth::PE_OK;
    mCreating = true;
    const Plinth::PString script = writeNewSeason(carouselChoice().mTeamID, seasonLengthIndex(), holder->mSlots[0].mEgos);
    database->query(*save, Game::DbQuery(script.getText()), &SeasonSetupMenu::onNewSeason, this);
    // PE_OK here means that the script was handed to the database, not that the season exists.
    // Later failures are reported by the callbacks.
    return Plinth::PE_OK;
}

// Second step of the creation: reads the new season's ID and writes its schedule. The statistics
// are marked as changed before the answer is checked, so a failed answer marks them too.
void SeasonSetupMenu::onNewSeason(const Game::DbQueryResult* answer)
{
    // The old season's statistics went with its row, and the new one may take its ID.
    markSeasonStatisticsChanged();
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    // The order of the tests matters: the ID is read only from an answer that exists and
    // succeeded, and mNewSeasonID is filled as part of the condition.
    if (!answer || answer->mResult != Plinth::PE_OK || !readNewSeasonID(*answer, mNewSeasonID) || !database || !save) {
        Plinth::PError::report(Plinth::PChannel::Error, kCreateFailedLine, "no season row");
        // Every failing path clears the flag, or the create button would do nothing until the menu
        // was opened again.
        mCreating = false;
        return;
    }
    NewSeasonChoices choices;
    choices.mLengthIndex = seasonLengthIndex();
    choices.mPlayerTeamID = carouselChoice().mTeamID;
    for (const TeamSpinner& row : newSeasonRows()) {
        // IDs up to kDivisionSize make the first division. With six teams to a division, team 6
        // goes to A and team 7 to B.
        const bool firstDivision = row.getTeamID() <= int32_t(kDivisionSize);
        (firstDivision ? choices.mDivisionA : choices.mDivisionB).push_back(row.getTeamID());
        // One configuration per row, in the order of the rows and across both divisions.
        choices.mTeamConfigurationIDs.push_back(row.chosenID());
    }
    Plinth::PString script;
    // A result other than PE_OK is taken as a refusal of the two divisions, and the schedule
    // script is then not sent. The draws come from the game's global random state.
    if (const Plinth::PResult result = writeSeasonSchedule(mNewSeasonID, choices, getGlobalRandomState(), script)) {
        Plinth::PError::report(Plinth::PChannel::Error, kCreateFailedLine, "the teams do not make two divisions of six");
        mCreating = false;
        return;
    }
    database->query(*save, Game::DbQuery(script.getText()), &SeasonSetupMenu::onScheduleWritten, this);
}

// Last step of the creation. The flag is cleared first, for success and failure alike, so a
// refused schedule leaves the user on the page and able to try again.
void SeasonSetupMenu::onScheduleWritten(const Game::DbQueryResult* answer)
{
    mCreating = false;
    if (!answer || answer->mResult != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, kCreateFailedLine, "the schedule was refused");
        return;
    }
    // The shared team takes the chosen team and configuration only now that the schedule is
    // stored, and before the current page is told, so that page already finds them in place.
    if (MatchTeam* holder = mSlots.getSharedTeam()) {
        const TeamChoice user = carouselChoice();
        holder->setTeam(slotUserWord(mOwner), user.mConfigurationID, user.mTeamID);
    }
    if (SeasonSetupMenuState* state = currentSetupState())
        state->onSeasonCreated(*this);
}

// Only reports. Nothing is rolled back or asked again after a failed write, and a missing answer
// passes without a message.
void SeasonSetupMenu::onConfigurationsSaved(const Game::DbQueryResult* answer)
{
    if (answer && answer->mResult != Plinth::PE_OK)
        Plinth::PError::report(Plinth::PChannel::Error, "The season's team configurations could not be saved\n");
}

// Input.

void SeasonSetupMenu::onInputAction(NavigationDirection direction, Input::InputOwner* user)
{
    // Input that arrives while a page change is pending is dropped, so it reaches neither the page
    // being left nor the one being entered. The two team-pick handlers below keep the same rule.
    if (SeasonSetupMenuState* state = currentSetupState(); state && !isStateChangePending())
        state->onNavigate(*this, user, direction);
}

void SeasonSetupMenu::onTeamPickLeft(const Input::DeviceEvent* event)
{
    // A call without an event is passed on with a null user, so the pages must accept one.
    if (SeasonSetupMenuState* state = currentSetupState(); state && !isStateChangePending())
        state->onTeamPickLeft(*this, event ? event->mUser : nullptr);
}

void SeasonSetupMenu::onTeamPickRight(const Input::DeviceEvent* event)
{
    if (SeasonSetupMenuState* state = currentSetupState(); state && !isStateChangePending())
        state->onTeamPickRight(*this, event ? event->mUser : nullptr);
}

void SeasonSetupMenu::onJoinRequested(Input::InputOwner* user)
{
    // A user who already has a seat, the season's player for one, cannot join a second time.
    if (!user || isSlotUser(user))
        return;
    MatchTeam* side = mSlots.getSharedTeam();
    JoinCoopGameDialog* dialog = findNamedDialog<JoinCoopGameDialog>();
    if (!dialog || !side) {
        // Without the dialog the partner plays with the egos the game remembers for him.
        mSlots.seat(*user, egoSettingsFor(slotUserWord(user)));
        setInputOwner(*user, true);
        return;
    }
    // A new season has no stored game yet: it stands at the season player's smallest ego.
    dialog->setSeasonEgo(smallestEgo(side->mSlots[0].mEgos));
    dialog->show(&SeasonSetupMenu::onCoopJoinAnswered, this, user, entityOf(*this), side);
}

// A null user means that nobody joined, and then no input is granted. Seat 1 is refreshed either
// way, because the dialog was given the shared team to work on.
void SeasonSetupMenu::onCoopJoinAnswered(Input::InputOwner* joined)
{
    if (joined)
        setInputOwner(*joined, true);
    mSlots.refreshSeat(1);
}

// Only the partner in slot 1 can leave this way. A request from the season's player in slot 0
// matches nothing and is ignored. The seat is cleared and the input taken back together.
void SeasonSetupMenu::onLeaveRequested(Input::InputOwner* user)
{
    const MatchTeam* holder = mSlots.getSharedTeam();
    if (user && holder && !holder->mSlots[1].isEmpty() && holder->mSlots[1].mUser == slotUserWord(user)) {
        mSlots.clearSeat(1);
        setInputOwner(*user, false);
    }
}

void SeasonSetupMenu::confirmStopPlaying(Input::InputOwner* user)
{
    const MatchTeam* holder = mSlots.getSharedTeam();
    // The partner leaves before the question is put, so he is gone even if the answer is no. If
    // his user cannot be found, onLeaveRequested receives null and does nothing.
    if (holder && !holder->mSlots[1].isEmpty())
        onLeaveRequested(findSlotUser(holder->mSlots[1].mUser));
    if (ConfirmationDialog* dialog = findNamedDialog<ConfirmationDialog>())
        dialog->show(kStopPlayingQuestion, &SeasonSetupMenu::onStopPlayingAnswered, this, user, entityOf(*this));
}

void SeasonSetupMenu::onStopPlayingAnswered(bool yes)
{
    if (yes)
        openMainMenuFrom(this);
}

// The buttons.

void SeasonSetupMenu::onOkayPressed(const ButtonEvent* event)
{
    // Three cases. Resume with a stored season opens the hub. Without a stored season either
    // choice goes straight to a new one, as there is nothing to delete. Start new over a stored
    // season asks first.
    if (mPickerState.mChosen == StartOrContinueState::kResume && mSavedSeason.mPresent) {
        openSeasonHub(mSavedSeason.mSeasonID);
        return;
    }
    if (!mSavedSeason.mPresent) {
        onNewSeasonAnswered(true);
        return;
    }
    if (ConfirmationDialog* dialog = findNamedDialog<ConfirmationDialog>())
        dialog->show(kDeleteSeasonQuestion, &SeasonSetupMenu::onNewSeasonAnswered, this,
                     event ? event->mUser : nullptr, entityOf(*this));
}

// Yes only enters the set-up page; no query is sent here, and the database is first written to in
// createSeason. No puts the picker back on the choice it had.
void SeasonSetupMenu::onNewSeasonAnswered(bool yes)
{
    if (yes)
        setState(&mSetupState);
    else
        mPickerState.choose(*this, mPickerState.mChosen);
}

void SeasonSetupMenu::onPickerBackPressed(const ButtonEvent*) { openMainMenuFrom(this); }

void SeasonSetupMenu::onAdjustEgoPressed(const ButtonEvent* event)
{
    // The overlay works on a stored season's egos, so without one the button does nothing.
    if (!mSavedSeason.mPresent)
        return;
    auto* overlay = Application::findLogicByEntityName<SeasonModeEgoAdjustOverlay>(SeasonModeEgoAdjustOverlay::kEntityName);
    if (!overlay) {
        reportMissingScreen(SeasonModeEgoAdjustOverlay::kEntityName);
        return;
    }
    overlay->show(mEgoAdjustment, &SeasonSetupMenu::onEgosAdjusted, this, event ? event->mUser : mOwner,
                  entityOf(*this), mSlots.mSeats.getAssignment(), mSeasonAverageEgo);
}

// Ends the adjustment first, even if nothing can be stored. The egos come from slot 0 of the
// shared team, so the season keeps its player's values and not the partner's. The menu's own copy
// is updated together with the row in the save.
void SeasonSetupMenu::onEgosAdjusted(Input::InputOwner*)
{
    mEgoAdjustment.reset();
    const MatchTeam* holder = mSlots.getSharedTeam();
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (!holder || !database || !save || !mSavedSeason.mPresent)
        return;
    mSavedSeason.mEgos = holder->mSlots[0].mEgos;
    database->query(*save, updateSeasonEgos(mSavedSeason.mEgos, mSavedSeason.mSeasonID),
                    &SeasonSetupMenu::onConfigurationsSaved, this);
}

// The edit page changes the configurations of a stored season, so it is entered only when there is
// one.
void SeasonSetupMenu::onConfigurationsPressed(const ButtonEvent*)
{
    if (mSavedSeason.mPresent)
        setState(&mEditState);
}

void SeasonSetupMenu::onAcceptPressed(const ButtonEvent*) { setState(&mTeamsState); }

// With a partner seated the user is asked before leaving; alone he goes straight back to the main
// menu.
void SeasonSetupMenu::onSetupBackPressed(const ButtonEvent* event)
{
    const MatchTeam* holder = mSlots.getSharedTeam();
    if (holder && !holder->mSlots[1].isEmpty())
        confirmStopPlaying(event ? event->mUser : mOwner);
    else
        openMainMenuFrom(this);
}

void SeasonSetupMenu::onEgoModePressed(const ButtonEvent* event)
{
    Input::InputOwner* user = event ? event->mUser : nullptr;
    // The seat found below is used as an index into mEgoRecords, so a user without one, for whom
    // findSeat is negative, has to be turned away here.
    if (!user || !isSlotUser(user))
        return;
    const int32_t seat = mSlots.findSeat(*user);
    EgoRecord& record = mEgoRecords[seat];
    // Each press flips the mode for the presser's seat alone. The record, the seat's control and
    // its display are changed in that order, so the refresh comes after the new mode is set.
    record.mEgoMode = !record.mEgoMode;
    mSlots.mSeats.mControls[seat].setSplitMode(record.mEgoMode);
    mSlots.refreshSeat(uint32_t(seat));
}

// The page does not change here. onScheduleWritten tells the current page once the season is
// stored.
void SeasonSetupMenu::onCreatePressed(const ButtonEvent*) { createSeason(); }

void SeasonSetupMenu::onOptionsBackPressed(const ButtonEvent*) { setState(&mTeamsState); }

// Leaving the set-up.

Plinth::PResult SeasonSetupMenu::openSeasonHub(int32_t seasonID)
{
    return openSeasonProgressFrom(this, seasonID, mSlots.mSeats.getAssignment());
}

// The owner is not checked here: openForOwner turns a null one away with PE_INVALID_ARGUMENT.
Plinth::PResult openSeasonSetup(StateMachineMenu* caller, Input::InputOwner* owner)
{
    return openScreen<SeasonSetupMenu>(caller, SeasonSetupMenu::kEntityName,
                                       [owner](SeasonSetupMenu& screen, ActivationCondition*& condition) {
                                           return screen.openForOwner(owner, condition);
                                       });
}

} // namespace Vornak::dov
