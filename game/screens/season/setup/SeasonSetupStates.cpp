// The season set-up's pages: the picker, the user's team, the league's configurations (for a new
// season and for the running one) and the season's length.
#include <algorithm>
#include <cstdio>

#include <CEGUI/Window.h>

#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/season/setup/SeasonSetupMenu.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

namespace {

// Runs the season set-up as a state machine. A state binds its buttons and fills its layout on
// entering, and SeasonSetupMenu holds what the pages share: the saved season, the seats, the
// carousel and the ego records. Input reaches a state's onNavigate, which moves its own selection
// or calls the menu, and show() changes the page. The two teams pages share a base that works the
// rows; their subclasses say which team is the user's and what Next and Back do. The new season's
// page copies the user's choice to the carousel, while the running season's page writes its rows
// to the save database or restores them.
constexpr int32_t kRowDownSound = 5;
constexpr int32_t kRowUpSound = 6;
constexpr int32_t kOtherDivisionLeftSound = 79;
constexpr int32_t kOtherDivisionRightSound = 80;

constexpr const char* kPickerTags[2] = {"SeasonPicker/Background/BGTOPBAR/Player1",
                                        "SeasonPicker/Background/BGTOPBAR/Player2"};
constexpr const char* kTeamsTags[2] = {"SeasonSetupTeamsMenu/Background/BGTOPBAR/Player1",
                                       "SeasonSetupTeamsMenu/Background/BGTOPBAR/Player2"};
constexpr const char* kOptionsTags[2] = {"SeasonSetupMenu2/Background/BGTOPBAR/Player1",
                                         "SeasonSetupMenu2/Background/BGTOPBAR/Player2"};
// Unlike the other pages, this one takes its player tags from the slots in the page's content and
// not from the top bar.
constexpr const char* kSetupSlots[2] = {"SeasonSetupMenu/Content/Home_Slots/Player1",
                                        "SeasonSetupMenu/Content/Home_Slots/Player2"};
// The experience bars, which show the account's level.
constexpr const char* kXpBars[] = {"SeasonPicker/Background/BGTOPBAR/PlayerXPControl",
                                   "SeasonSetupMenu/Background/BGTOPBAR/PlayerXPControl",
                                   "SeasonSetupTeamsMenu/Background/BGTOPBAR/PlayerXPControl",
                                   "SeasonSetupMenu2/Background/BGTOPBAR/PlayerXPControl"};
constexpr const char* kTwinkleStory = "SeasonSetupTeamsMenu_TwinkleStars";

// The cast is unchecked, so these states may only be run by a SeasonSetupMenu.
SeasonSetupMenu& setupOf(StateMachineMenu& menu) { return static_cast<SeasonSetupMenu&>(menu); }

void setEnabled(const ButtonControl& button, bool enabled)
{
    if (button.mWindow && button.mWindow->getWindow())
        button.mWindow->getWindow()->setEnabled(enabled);
}

// isEffectiveDisabled also counts a disabled parent window, so a button inside a disabled panel is
// reported as disabled even when its own flag is on. A button with no window counts as disabled
// too.
bool isEnabled(const ButtonControl& button)
{
    return button.mWindow && button.mWindow->getWindow() && !button.mWindow->getWindow()->isEffectiveDisabled();
}

// Replays the push animation from its start for input that did not come through the button itself.
// A disabled button stays still, so it does not seem to answer.
void restartPush(const ButtonControl& button)
{
    if (!isEnabled(button))
        return;
    if (Gui::Animation* push = button.mWindow->getAnimation(ButtonControl::kPushAnimation))
        push->startFromBase(true);
}

void bindButton(StateMachineMenu& menu, ButtonControl& button, const char* action)
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(menu))
        button.bindInputAction(*input, action, nullptr);
}

} // namespace

// The tags are taken as a reference to an array of exactly two, one for each player, so a list of
// another length does not compile. A page whose layout is not there skips the whole bar.
void SeasonSetupMenu::setUpTopBar(Gui::Layout* layout, const char* const (&tags)[2], const char* xpBar)
{
    if (!layout)
        return;
    mSlots.setUpPlayerTags(*layout, tags[0], tags[1], getStateConnections());
    showExperienceBar(layout->findWindow(xpBar), nullptr);
}

// The picker.

Plinth::PResult SeasonSetupMenu::StartOrContinueState::enter(StateMachineMenu& menu, float& time_s)
{
    SeasonSetupMenu& setup = setupOf(menu);
    bindButton(menu, mOkay, "NAVPROC");
    bindButton(menu, mBack, "NAVBACK");
    bindButton(menu, mAdjustEgo, "NAVALTERNATE2");
    bindButton(menu, mConfigurations, "NAVALTERNATE1");
    Gui::Layout* layout = layoutOf(menu, kPickerLayout);
    setup.setUpTopBar(layout, kPickerTags, kXpBars[0]);
    const SavedSeason& season = setup.savedSeason();
    // Both buttons act on a running season, so they follow mPresent, as does the resume option
    // below.
    setEnabled(mAdjustEgo, season.mPresent);
    setEnabled(mConfigurations, season.mPresent);
    if (layout)
        setup.showPickerSeason(*layout);
    if (Gui::Window* resume = mOptions[kResume]; resume && resume->getWindow())
        resume->getWindow()->setEnabled(season.mPresent);
    // A picker entered again keeps the option chosen last time, but only while there is a season
    // to resume; otherwise the choice falls back to starting a new one.
    choose(setup, season.mPresent ? mChosen : kStartNew);
    return State::enter(menu, time_s);
}

Plinth::PResult SeasonSetupMenu::StartOrContinueState::exit(StateMachineMenu& menu, float& time_s)
{
    setupOf(menu).releaseSeats();
    return State::exit(menu, time_s);
}

Plinth::PResult SeasonSetupMenu::StartOrContinueState::finishClose(StateMachineMenu& menu)
{
    // The pointer is faded only when its three animations were found; a partly built pointer is
    // left as it is and the close still goes on.
    if (mPointer.mPulse && mPointer.mFadeIn && mPointer.mFadeOut)
        mPointer.fadeOut();
    return State::finishClose(menu);
}

Plinth::PResult SeasonSetupMenu::StartOrContinueState::resumeConnections(StateMachineMenu& menu)
{
    const Plinth::PResult result = State::resumeConnections(menu);
    // Choosing the same option again changes nothing in mChosen. It is done to place the pointer
    // on its option once the base class has resumed the connections.
    choose(setupOf(menu), mChosen);
    return result;
}

void SeasonSetupMenu::StartOrContinueState::onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user,
                                                       NavigationDirection direction)
{
    if (!menu.isSeasonUser(user))
        return;
    // The two options are numbered 0 and 1, so 1 - mChosen swaps them: 0 gives 1 and 1 gives 0. Up
    // and Down therefore do the same, and a third option would need a different step.
    if (direction == NavigationDirection::Up || direction == NavigationDirection::Down)
        choose(menu, 1 - mChosen);
}

void SeasonSetupMenu::StartOrContinueState::choose(SeasonSetupMenu& menu, uint32_t option)
{
    // Without a saved season each request ends on kStartNew, so callers such as onNavigate need
    // not check whether resuming is possible.
    mChosen = menu.savedSeason().mPresent ? option : kStartNew;
    if (mPointer.mWindow && mOptions[mChosen])
        mPointer.moveTo(*mOptions[mChosen]);
}

// The user's team.

Plinth::PResult SeasonSetupMenu::SeasonSetupState::enter(StateMachineMenu& menu, float& time_s)
{
    SeasonSetupMenu& setup = setupOf(menu);
    bindButton(menu, mAccept, "NAVPROC");
    bindButton(menu, mBack, "NAVBACK");
    bindButton(menu, mEgoMode, "NAVALTERNATE1");
    setup.setUpTopBar(layoutOf(menu, kSetupLayout), kSetupSlots, kXpBars[1]);
    // Pairs with leaveSetupPage() in exit: this turns the co-op prompt on and that turns it off.
    // Keep the two together when changing either one.
    setup.takeSeatsInput();
    refreshButtons(setup);
    return State::enter(menu, time_s);
}

Plinth::PResult SeasonSetupMenu::SeasonSetupState::exit(StateMachineMenu& menu, float& time_s)
{
    SeasonSetupMenu& setup = setupOf(menu);
    // Queued carousel scrolls are dropped here, so none of them is left waiting when the page is
    // gone. The seats are not released, in contrast to the picker and the teams pages.
    setup.leaveSetupPage();
    return State::exit(menu, time_s);
}

void SeasonSetupMenu::SeasonSetupState::refreshButtons(SeasonSetupMenu& menu)
{
    const TeamSelectionControl::Item* centre = menu.carouselCentre();
    // The configuration button is live only when there is something to switch to. A centre team
    // with one configuration, or no centre item, leaves it disabled, so this has to run again
    // after the carousel moves.
    setEnabled(mTeamConfig, centre && centre->mConfigurations.size() > 1);
    setEnabled(mAccept, true);
}

void SeasonSetupMenu::SeasonSetupState::onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user,
                                                   NavigationDirection direction)
{
    // Input from someone who holds no slot is dropped here, which is also why the user can be
    // dereferenced further down.
    if (!menu.isSlotUser(user))
        return;
    if (direction == NavigationDirection::AlternateLeft || direction == NavigationDirection::AlternateRight) {
        restartPush(mTeamConfig);
        // The alternate directions step through the centre team's configurations, -1 for left and
        // 1 for right. Other directions go to navigateSeat, whose false means that nothing was
        // handled and the buttons need no refresh.
        menu.stepCarouselConfiguration(direction == NavigationDirection::AlternateLeft ? -1 : 1);
    } else if (!menu.navigateSeat(*user, direction)) {
        return;
    }
    refreshButtons(menu);
}

void SeasonSetupMenu::SeasonSetupState::onTeamPickLeft(SeasonSetupMenu& menu, Input::InputOwner*)
{
    menu.scrollCarousel(NavigationDirection::Left);
    refreshButtons(menu);
}

void SeasonSetupMenu::SeasonSetupState::onTeamPickRight(SeasonSetupMenu& menu, Input::InputOwner*)
{
    menu.scrollCarousel(NavigationDirection::Right);
    refreshButtons(menu);
}

// The league's configurations.

Plinth::PResult SeasonSetupMenu::SeasonSetupTeamsStateBase::enter(StateMachineMenu& menu, float& time_s)
{
    SeasonSetupMenu& setup = setupOf(menu);
    // The Next and Back handlers are given only a button event, so the menu is kept here for them.
    // Until the first enter it is null, and they do nothing.
    mMenu = &setup;
    mNext.setLabel(mNextLabel);
    mBack.setLabel(mBackLabel);
    bindButton(menu, mNext, "NAVPROC");
    bindButton(menu, mBack, "NAVBACK");
    Gui::Layout* layout = layoutOf(menu, kTeamsLayout);
    setup.setUpTopBar(layout, kTeamsTags, kXpBars[2]);
    if (layout)
        setup.findAnimationStory(kTwinkleStory, layout).play(true, true);
    const TeamChoice user = getUserTeamConfiguration(setup);
    // Must be set before selectRow below, which passes it to the rows so that the user's team gets
    // its own colour.
    mUserTeamID = user.mTeamID;
    if (layout)
        showTeamLogo(layout->findWindow("SeasonSetupTeamsMenu/Background/BGTOPBAR/TeamLogo"), user.mTeamID);
    // Puts the cursor on the user's team. If no row holds that team, the row selected earlier
    // stays selected.
    for (uint32_t row = 0; row < kTeamCount; ++row)
        if (mRows[row].getTeamID() == user.mTeamID)
            mSelectedRow = row;
    selectRow(mSelectedRow);
    return State::enter(menu, time_s);
}

Plinth::PResult SeasonSetupMenu::SeasonSetupTeamsStateBase::exit(StateMachineMenu& menu, float& time_s)
{
    SeasonSetupMenu& setup = setupOf(menu);
    setup.releaseSeats();
    if (Gui::Layout* layout = layoutOf(menu, kTeamsLayout))
        setup.findAnimationStory(kTwinkleStory, layout).startPendingEntries();
    return State::exit(menu, time_s);
}

void SeasonSetupMenu::SeasonSetupTeamsStateBase::selectRow(uint32_t row)
{
    // The remainder keeps the index inside mRows whatever is passed in.
    mSelectedRow = row % kTeamCount;
    // Goes over the whole list and not just the new row, because the row that loses the selection
    // has to shrink and hide its arrows.
    for (uint32_t k = 0; k < kTeamCount; ++k)
        mRows[k].setSelected(k == mSelectedRow, mUserTeamID);
    setEnabled(mTeamConfig, mRows[mSelectedRow].configurationCount() > 1);
}

void SeasonSetupMenu::SeasonSetupTeamsStateBase::onNavigate(SeasonSetupMenu& menu, Input::InputOwner*,
                                                            NavigationDirection direction)
{
    TeamSpinner& row = mRows[mSelectedRow];
    switch (direction) {
    case NavigationDirection::Down:
    case NavigationDirection::Up:
    case NavigationDirection::Left:
    case NavigationDirection::Right: {
        selectRow(nextTeamRow(mSelectedRow, direction));
        // Indexed by the number of the direction, so the order has to match NavigationDirection:
        // up at 1, down at 2, left at 3 and right at 4. The 0 only fills the first place, since
        // None is handled in its own case.
        constexpr int32_t sounds[] = {0, kRowUpSound, kRowDownSound, kOtherDivisionLeftSound, kOtherDivisionRightSound};
        playInterfaceSound(sounds[int32_t(direction)]);
        return;
    }
    case NavigationDirection::None:
        // None ends a press. step() leaves the pressed arrow in its pressed colour, and this is
        // where it goes back to the plain one. Rows with fewer than two configurations never had
        // an arrow coloured by step().
        if (row.configurationCount() > 1)
            row.releaseArrows();
        return;
    case NavigationDirection::AlternateLeft:
    case NavigationDirection::AlternateRight:
        // step() refuses a row with fewer than two configurations, and then neither the button's
        // push nor the change notice follows.
        if (!row.step(direction == NavigationDirection::AlternateLeft ? -1 : 1))
            return;
        restartPush(mTeamConfig);
        // The order is owner, configuration ID, team ID. Indexing mOwners is valid here because
        // step() has just succeeded, so the row has at least two entries.
        onConfigurationChanged(menu, {row.mOwners[row.mChoice.mSelected], row.chosenID(), row.getTeamID()});
        return;
    default:
        return;
    }
}

void SeasonSetupMenu::SeasonSetupTeamsStateBase::onNextPressed(const ButtonEvent*)
{
    // A press counts only while this page is current and no change is under way. Without the
    // check, a second quick press could ask for another page during the transition.
    if (mMenu && mMenu->getCurrentState() == this && !mMenu->isStateChangePending())
        onNext(*mMenu);
}

void SeasonSetupMenu::SeasonSetupTeamsStateBase::onBackPressed(const ButtonEvent*)
{
    if (mMenu && mMenu->getCurrentState() == this && !mMenu->isStateChangePending())
        onBack(*mMenu);
}

SeasonSetupMenu::TeamChoice SeasonSetupMenu::SeasonSetupTeamsState::getUserTeamConfiguration(SeasonSetupMenu& menu)
{
    return menu.carouselChoice();
}

void SeasonSetupMenu::SeasonSetupTeamsState::onConfigurationChanged(SeasonSetupMenu& menu, const TeamChoice& choice)
{
    // The carousel stands for the user's own team, so a change to another team's row stays in that
    // row and does not reach it.
    if (choice.mTeamID == menu.carouselChoice().mTeamID)
        menu.showOnCarousel(choice);
}

void SeasonSetupMenu::SeasonSetupTeamsState::onNext(SeasonSetupMenu& menu) { menu.show(Page::Options); }

void SeasonSetupMenu::SeasonSetupTeamsState::onBack(SeasonSetupMenu& menu) { menu.show(Page::Setup); }

Plinth::PResult SeasonSetupMenu::EditConfigurationTeamsState::enter(StateMachineMenu& menu, float& time_s)
{
    // Remembers the rows as they were before any editing on this visit, for onBack to restore. A
    // row without configurations is remembered as 0.
    for (uint32_t row = 0; row < kTeamCount; ++row)
        mShownOnEntering[row] = mRows[row].chosenID();
    return SeasonSetupTeamsStateBase::enter(menu, time_s);
}

SeasonSetupMenu::TeamChoice SeasonSetupMenu::EditConfigurationTeamsState::getUserTeamConfiguration(
    SeasonSetupMenu& menu)
{
    const SavedSeason& season = menu.savedSeason();
    // Here the team comes from the saved season and not from the carousel, which serves the choice
    // for a new one. The owner is given as 0.
    return {0, season.mTeamConfigurationID, season.mTeamID};
}

void SeasonSetupMenu::EditConfigurationTeamsState::onNext(SeasonSetupMenu& menu)
{
    std::array<int32_t, kTeamCount> chosen{};
    // Takes the rows in order, changed or not, so the script rewrites unchanged teams with the
    // value they already show.
    for (uint32_t row = 0; row < kTeamCount; ++row)
        chosen[row] = mRows[row].chosenID();
    Game::DbComponent* database = componentOf<Game::DbComponent>(menu);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (database && save)
        database->query(*save, Game::DbQuery(seasonConfigurationsScript(menu.savedSeason().mSeasonID, chosen).c_str()),
                        &SeasonSetupMenu::onConfigurationsSaved, &menu);
    // The picker is shown whether or not a query was sent; the query's result goes to
    // onConfigurationsSaved on the menu, not to this page.
    menu.show(Page::Picker);
}

void SeasonSetupMenu::EditConfigurationTeamsState::onBack(SeasonSetupMenu& menu)
{
    for (uint32_t row = 0; row < kTeamCount; ++row)
        mRows[row].choose(mShownOnEntering[row]);
    menu.show(Page::Picker);
}

// The season's length.

Plinth::PResult SeasonSetupMenu::SeasonSetupState2::enter(StateMachineMenu& menu, float& time_s)
{
    SeasonSetupMenu& setup = setupOf(menu);
    bindButton(menu, mAccept, "NAVPROC");
    bindButton(menu, mBack, "NAVBACK");
    Gui::Layout* layout = layoutOf(menu, kOptionsLayout);
    setup.setUpTopBar(layout, kOptionsTags, kXpBars[3]);
    if (layout)
        showTeamLogo(layout->findWindow("SeasonSetupMenu2/Background/BGTOPBAR/TeamLogo"), setup.carouselChoice().mTeamID);
    showLength();
    return State::enter(menu, time_s);
}

void SeasonSetupMenu::SeasonSetupState2::onNavigate(SeasonSetupMenu& menu, Input::InputOwner* user,
                                                    NavigationDirection direction)
{
    if (!menu.isSlotUser(user))
        return;
    // Only Left and Right reach the length option. The new value is drawn through onOptionChanged,
    // which calls showLength().
    if (direction == NavigationDirection::Left || direction == NavigationDirection::Right)
        mLength.onInput(*this, direction);
}

void SeasonSetupMenu::SeasonSetupState2::onOptionChanged(MenuOption*) { showLength(); }

void SeasonSetupMenu::SeasonSetupState2::showLength()
{
    const auto lengths = getSeasonLengths();
    // Clamps the index to the last entry: with 3 lengths, an index of 5 shows entry 2. The list
    // must hold at least one length, as size() - 1 would wrap round on an empty one.
    const SeasonLength& length = lengths[std::min<size_t>(seasonLengthIndex(), lengths.size() - 1)];
    if (mLength.mLabelWindow)
        mLength.mLabelWindow->setText(length.mLabel);
    // Room for a 32-bit number of ten digits and its terminator. The buffer is used again for the
    // series below, after the first text has been handed over.
    char text[16];
    std::snprintf(text, sizeof text, "%u", length.mGamesPerTeam);
    if (mGames)
        mGames->setText(text);
    std::snprintf(text, sizeof text, "%u", length.mPlayoffSeriesLength);
    if (mSeries)
        mSeries->setText(text);
}

void SeasonSetupMenu::SeasonSetupState2::onSeasonCreated(SeasonSetupMenu& menu)
{
    menu.openCreatedSeason();
}

// What the pages ask of the screen.

void SeasonSetupMenu::showPickerSeason(Gui::Layout& layout)
{
    const SavedSeason& season = mSavedSeason;
    if (Gui::Window* logo = layout.findWindow("SeasonPicker/TeamLogo")) {
        if (season.mPresent)
            showTeamLogo(logo, season.mTeamID);
        else
            logo->hide();
    }
    if (Gui::Window* ego = layout.findWindow("SeasonPicker/Background/BGTOPBAR/SeasonEgoLabel")) {
        char text[48];
        std::snprintf(text, sizeof text, "season average ego: %d", int32_t(mSeasonAverageEgo));
        // With no saved season the label is emptied, so an average left from before is not shown.
        ego->setText(season.mPresent ? text : "");
    }
    // The scores stay as bound until the game asks the leaderboards for them.
    const char* bar = "SeasonPicker/Background/BGTOPBAR";
    mScores.bind(layout.getWindowFormatted("%s/TopScoreContainer/PlayerName", bar),
                 layout.getWindowFormatted("%s/TopScoreContainer/AccountScore", bar),
                 layout.getWindowFormatted("%s/ScoreContainer/PlayerName", bar),
                 layout.getWindowFormatted("%s/ScoreContainer/AccountScore", bar),
                 mOwner ? localUserNumber(*mOwner) : 0, "");
}

void SeasonSetupMenu::takeSeatsInput()
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        // The two options are bit flags joined into one value: the ego controls can be edited, and
        // the co-op prompt is offered.
        mSlots.attach(*input, getOwner(), EgoControl::kEditable | EgoControlPair::kCoopPrompt);
        mSlots.mSeats.setCoopPromptLive(true);
    }
}

void SeasonSetupMenu::leaveSetupPage()
{
    mCarousel.clearQueuedScrolls();
    mSlots.mSeats.setCoopPromptLive(false);
}

void SeasonSetupMenu::scrollCarousel(NavigationDirection direction)
{
    if (direction == NavigationDirection::Left)
        mCarousel.queueScrollLeft();
    else
        mCarousel.queueScrollRight();
}

bool SeasonSetupMenu::navigateSeat(Input::InputOwner& user, NavigationDirection direction)
{
    const int32_t seat = mSlots.findSeat(user);
    // findSeat gives a negative number for a user without a seat. The record is then null, and the
    // cases below must test it before use.
    EgoRecord* record = seat >= 0 ? &mEgoRecords[seat] : nullptr;
    switch (direction) {
    case NavigationDirection::Up:
    case NavigationDirection::Down:
        // Up and Down both switch ego mode on, and neither switches it off here. They report true
        // even when nothing changed, so the caller treats them as handled.
        if (record && !record->mEgoMode)
            record->mEgoMode = true;
        return true;
    case NavigationDirection::Left:
    case NavigationDirection::Right:
        // In ego mode Left and Right change the player's discipline; otherwise they scroll the
        // carousel. For example, Right scrolls at first, but after Up the same press steps the
        // discipline. A user without a seat scrolls too.
        if (record && record->mEgoMode)
            mSlots.mSeats.mControls[seat].stepDiscipline(direction);
        else
            scrollCarousel(direction);
        return true;
    default:
        return false;
    }
}

void SeasonSetupMenu::show(Page page)
{
    // Page's numbers index this array, so a page added to the enum needs its state at the same
    // place here. The edit page for the running season is not reached through this function.
    State* const states[] = {&mPickerState, &mSetupState, &mOptionsState};
    setState(states[uint32_t(page)]);
}

void SeasonSetupMenu::openCreatedSeason()
{
    // The new season is recorded as the saved one before the hub opens, so savedSeason() already
    // reports it from then on.
    mSavedSeason.mPresent = true;
    mSavedSeason.mSeasonID = mNewSeasonID;
    openSeasonHub(mNewSeasonID);
}

} // namespace Vornak::dov
