/*
 * Runs the exhibition set-up on two pages: players join, take seats on a side and mark themselves
 * ready, then choose stadium, innings and power-ups. setUp resets the menu for each visit and
 * starts loading the team lists, which run one at a time; the first usable list builds both team
 * carousels and later ones are merged in. Each PlayerSlot follows one player, and seat and
 * removeFromSide keep its side, ready mark and input claim in step. Handlers change the slots and
 * then call updateLowerButtons, which works out labels, glyphs and the hop from them.
 */
#include "game/screens/exhibition/ExhibitionMenu.h"

#include <algorithm>

#include <CEGUI/Window.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Animation.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/exhibition/ExhibitionChoices.h"
#include "game/screens/shared/FrontEndMoves.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

// The constructor links the option rows by the addresses of the object's own members, so a menu
// has to be made by it and stay where it was made.
PLINTH_CLASS_DESCRIPTOR(sExhibitionMenuClass,
                        Plinth::PCompiledClassDescriptor<ExhibitionMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("ExhibitionMenu"));

namespace {

constexpr const char* kInningsLabel = "Exhibition_Screen/Content/OptionsContainer/InningsLabel";
constexpr const char* kInningsValue = "Exhibition_Screen/Content/OptionsContainer/Innings";
constexpr const char* kPowerUpsLabel = "Exhibition_Screen/Content/OptionsContainer/PowerUpsLabel";
constexpr const char* kPowerUpsValue = "Exhibition_Screen/Content/OptionsContainer/PowerUps";
constexpr const char* kVenueLabel = "Exhibition_Screen/Content/OptionsContainer/VenueLabel";
constexpr const char* kVenueValue = "Exhibition_Screen/Content/OptionsContainer/Venue";
constexpr float kPulseSeconds = 0.3f;
constexpr float kRattleSeconds = 0.5f;

// Null is accepted because ReadyLabel keeps a null animation where the window or the animation was
// not found.
void stopIfRunning(Gui::Animation* animation)
{
    if (animation && animation->isRunning())
        animation->stop();
}

// Both steps can be missing, the control's window and the CEGUI window under it; the button is
// then left alone.
void setEnabled(const ButtonControl& button, bool enabled)
{
    if (button.mWindow && button.mWindow->getWindow())
        button.mWindow->getWindow()->setEnabled(enabled);
}

// The box's look of a slot without a player.
void paintEmptySlot(Gui::Window* label)
{
    if (!label)
        return;
    label->setProperty("BackgroundColours", ExhibitionMenu::kEmptySlotColours);
    label->setProperty("CentreText", "");
}

// The player's bar in the box: the name as typed, never read as markup.
void paintPlayerBar(Gui::Window* label, const Input::InputOwner& user)
{
    if (!label)
        return;
    label->setProperty("BackgroundColours", ExhibitionMenu::kPlayerBarColours);
    label->setPropertyByName("CentreText", Gui::escapeMarkup(Gui::fromUtf8(user.mName.getText())));
}

// For example {60, 80, 70, 90} becomes {60, 60, 60, 60}. assignUser uses this for the profile with
// one value throughout, and also to test whether the remembered egos are already equal.
Egos smallestFourTimes(const Egos& egos)
{
    const uint32_t smallest = *std::min_element(egos.begin(), egos.end());
    return {smallest, smallest, smallest, smallest};
}

} // namespace

// The ready mark of a seat.

void ExhibitionMenu::ReadyLabel::setUp(Gui::Layout& layout, const char* seatWindow)
{
    // The label is looked for beneath the seat's own window. If it is missing, both animations
    // stay null and show and hide do nothing.
    mWindow = layout.getWindowFormatted("%s/ReadyLabel", seatWindow);
    mPulse = mWindow ? mWindow->getAnimation("ExhibitionPlayerReadyColorPulse") : nullptr;
    mRattle = mWindow ? mWindow->getAnimation("ZRattle_-15") : nullptr;
    if (mPulse)
        mPulse->setDuration(kPulseSeconds);
    if (mRattle)
        mRattle->setDuration(kRattleSeconds);
    // setUp runs again at each visit, so a mark left from the last one has to go.
    hide();
}

// The text is the same for both cases; the colour alone tells ready from not ready. The rotation
// is put back to zero so that a mark shown again does not keep a tilt. The pulse is not started
// here but in onReadyPressed.
void ExhibitionMenu::ReadyLabel::show(bool ready)
{
    if (!mWindow)
        return;
    mWindow->setText(kReadyText);
    mWindow->setProperty("TextColours", ready ? kReadyColour : kNotReadyColour);
    mWindow->setProperty("Font", kReadyFont);
    mWindow->setProperty("Rotation", "x:0 y:0 z:0");
    mWindow->show();
}

void ExhibitionMenu::ReadyLabel::hide()
{
    stopIfRunning(mRattle);
    stopIfRunning(mPulse);
    if (mWindow)
        mWindow->hide();
}

// The options form a ring, stadium to innings to caliber and back to stadium, and the previous
// links are the same ring reversed. A new option has to be put into both directions, or moving up
// and down would not visit the same rows.
ExhibitionMenu::ExhibitionMenu()
{
    mCurrentState = &mTeamsState;
    mStadiumOption.mNext = &mInningsOption;
    mInningsOption.mNext = &mCaliberOption;
    mCaliberOption.mNext = &mStadiumOption;
    mStadiumOption.mPrevious = &mCaliberOption;
    mInningsOption.mPrevious = &mStadiumOption;
    mCaliberOption.mPrevious = &mInningsOption;
    mFocusedOption = &mStadiumOption;
}

void ExhibitionMenu::initialise()
{
    StateMachineMenu::initialise();
    ExhibitionChoices& choices = getExhibitionChoices();
    // Has to be settled before setUp, which builds the stadium carousel around mVenueID.
    if (choices.mVenueID == 0)
        choices.mVenueID = 1;
    if (Gui::Layout* setup = layoutOf(*this, kSetupLayout)) {
        // The arrow starts at the venue label because the constructor and setUp both focus the
        // stadium option. The help is hidden to match: focusOption shows it for the caliber option
        // alone.
        mArrow.setUp(setup->findWindow(kArrowWindow), setup->findWindow(kVenueLabel));
        mContextHelp = setup->findWindow(kContextHelp);
        if (mContextHelp)
            mContextHelp->hide();
    }
}

void ExhibitionMenu::release()
{
    // The connections, the pending line-up load and the listings go before the base class, so that
    // no late answer reaches a menu that is half released.
    mConnections.disconnectAll();
    mLineupLoadConnection.reset();
    mTeamListings.clear();
    StateMachineMenu::release();
}

void ExhibitionMenu::deactivate()
{
    releaseInputOwners();
    StateMachineMenu::deactivate();
}

// Prepares one visit and can run many times on the same object, so what it connects has to be
// dropped first or belong to the input bindings cleared below. The condition handed back is a
// member, so the caller must not free it.
Plinth::PResult ExhibitionMenu::setUp(Plinth::PEntity* caller, ActivationCondition*& condition)
{
    mReturnEntity = caller;
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    // Clears the bindings of the last visit. Without this every action would be bound once more
    // each time, and one press would run its handler twice.
    if (input)
        input->getBindings().disconnectAll();
    // Players start unclaimed here; seat claims a player's input later and removeFromSide gives it
    // back.
    bindNavigationForAllUsers(InputOwnerMode::Open);
    bindTeamPicks();
    mCurrentState = &mTeamsState;
    mSetupState.mCpuGame = false;

    // Fresh side records for this visit; each side also holds the other's.
    for (Side& side : mSides)
        side.mCoop.setSharedTeam(new MatchTeam);
    // Needs both new teams, hence after the loop and not inside it.
    mSides[kHome].mOtherSide = mSides[kAway].mCoop.getSharedTeam();
    mSides[kAway].mOtherSide = mSides[kHome].mCoop.getSharedTeam();
    // The slots lose their seats but keep mUser, so players who joined before are still in the
    // box. An unseated player counts as ready, so that bystanders do not hold up the others.
    for (PlayerSlot& slot : mSlots) {
        slot.mSide = kNoSide;
        slot.mReadyLabel = nullptr;
        slot.mReadyOrUnseated = true;
    }

    Event::ConnectionManager& teamsConnections = mTeamsState.mStateConnections;
    if (Gui::Layout* teams = layoutOf(*this, kTeamsLayout)) {
        mReady.initialise(*teams, kReadyButton, ControllerButton::A, true, teamsConnections,
                          &ExhibitionMenu::onReadyPressed, this);
        mBack.initialise(*teams, kBackButton, ControllerButton::B, true, teamsConnections,
                         &ExhibitionMenu::onBackPressed, this);
        mCpuGame.initialise(*teams, kCpuGameButton, ControllerButton::Y, true, teamsConnections,
                            &ExhibitionMenu::onCpuGamePressed, this);
        mEgoMode.initialise(*teams, kEgoModeButton, ControllerButton::X, true, teamsConnections,
                            &ExhibitionMenu::onEgoModePressed, this);
        mTeamConfig.initialise(*teams, kTeamConfigButton, ControllerButton::ThumbStickR, false, teamsConnections);
        mBoxArrows[0].initialise(teams->findWindow(kBoxArrows[0]), mConnections, &ExhibitionMenu::onBoxArrowLeft, this,
                                 false, false);
        mBoxArrows[1].initialise(teams->findWindow(kBoxArrows[1]), mConnections, &ExhibitionMenu::onBoxArrowRight, this,
                                 false, false);
        for (uint32_t k = 0; k < kSlotCount; ++k) {
            mSlots[k].mLabel = teams->findWindow(kSlotWindows[k]);
            if (!mSlots[k].mUser)
                paintEmptySlot(mSlots[k].mLabel);
        }
        for (uint32_t s = 0; s < kSideCount; ++s) {
            Side& side = mSides[s];
            side.mCoop.setUpPlayerTags(*teams, kSeatWindows[s][0], kSeatWindows[s][1], mConnections);
            for (uint32_t seat = 0; seat < MatchTeam::kSlotCount; ++seat)
                side.mReadyLabels[seat].setUp(*teams, kSeatWindows[s][seat]);
        }
    }
    if (Gui::Layout* setup = layoutOf(*this, kSetupLayout)) {
        Event::ConnectionManager& setupConnections = mSetupState.mStateConnections;
        mStart.initialise(*setup, kStartButton, ControllerButton::A, true, setupConnections,
                          &ExhibitionMenu::onStartPressed, this);
        mSetupBack.initialise(*setup, kSetupBackButton, ControllerButton::B, true, setupConnections,
                              &ExhibitionMenu::onSetupBackPressed, this);
        mInningsOption.setUp(*setup, kInningsLabel, kInningsValue, *this, mConnections);
        mCaliberOption.setUp(*setup, kPowerUpsLabel, kPowerUpsValue, *this, mConnections);
        mStadiumOption.setUp(*setup, kVenueLabel, kVenueValue, *this, mConnections);
        mStadiumOption.mCarousel.mEntity = entityOf(*this);
        mStadiumOption.mCarousel.build(*setup, kVenueCarousel, getExhibitionChoices().mVenueID, mConnections,
                                       mStadiumTable);
        // The handler is taken off before it is added again, since mConnections outlasts a visit
        // and a second connection would run it twice.
        mConnections.disconnect(&StadiumOption::onStadiumInfo, &mStadiumOption);
        mConnections.add(mStadiumOption.mCarousel.mStadiumInfo.connect(&StadiumOption::onStadiumInfo, &mStadiumOption));
        // The connection was made after the build, so nothing the build announced was heard; the
        // centre stadium is therefore passed on by hand to fill the row.
        mStadiumOption.onStadiumInfo(mStadiumOption.mCarousel.centreStadium());
        mInningsOption.showValue();
        mCaliberOption.showValue();
    }
    // NAVPROC and NAVBACK are each bound to a button on both pages. The buttons were given the
    // connections of their own state, which is what tells the pages apart.
    if (input) {
        mReady.bindInputAction(*input, "NAVPROC", nullptr);
        mBack.bindInputAction(*input, "NAVBACK", nullptr);
        mCpuGame.bindInputAction(*input, "NAVALTERNATE2", nullptr);
        mEgoMode.bindInputAction(*input, "NAVALTERNATE1", nullptr);
        mStart.bindInputAction(*input, "NAVPROC", nullptr);
        mSetupBack.bindInputAction(*input, "NAVBACK", nullptr);
    }
    mFocusedOption = &mStadiumOption;
    requestTeamLists();
    mCondition.mDependency = getOwner();
    // Points at the member set up just above, with this menu's entity as the thing it depends on.
    condition = &mCondition;
    return Plinth::PE_OK;
}

// Each binding has a handle of its own in the array. They are open to any user, and the handlers
// pass the user on, so the current state can decide whose pick counts. setUp calls this after
// clearing the old bindings, not before, or these would be lost too.
void ExhibitionMenu::bindTeamPicks()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    Game::InputBinding::connect(*input, mTeamPickBindings[0], "NAVTEAMPICKLEFT", Input::kInputPressed, nullptr,
                                &ExhibitionMenu::onTeamPickLeft, this);
    Game::InputBinding::connect(*input, mTeamPickBindings[1], "NAVTEAMPICKRIGHT", Input::kInputPressed, nullptr,
                                &ExhibitionMenu::onTeamPickRight, this);
    Game::InputBinding::connect(*input, mTeamPickBindings[2], "NAVAITEAMPICKLEFT", Input::kInputPressed, nullptr,
                                &ExhibitionMenu::onComputerTeamPickLeft, this);
    Game::InputBinding::connect(*input, mTeamPickBindings[3], "NAVAITEAMPICKRIGHT", Input::kInputPressed, nullptr,
                                &ExhibitionMenu::onComputerTeamPickRight, this);
}

// The counter and the list are cleared together before any request, because requestTeamList
// compares them to see whether a listing is running.
void ExhibitionMenu::requestTeamLists()
{
    mSidesBuilt = false;
    mTeamListings.clear();
    mListingsDone = 0;
    const Input::InputOwnerList::Users users = getActiveLocalUsers();
    for (uint32_t index = 0; index < users.getCount(); ++index)
        requestTeamList(users[index]);
}

void ExhibitionMenu::requestTeamList(Input::InputOwner* user)
{
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    // Without a database component or a save there is nothing to read, and the queue stays as it
    // was, so no later listing waits for this one.
    if (!database || !save)
        return;
    TeamConfigurationDbInteractionRef listing(new TeamConfigurationDbInteraction(user, *database, *save));
    // Listening comes before starting, so that an answer cannot arrive unheard.
    listing->listen(&ExhibitionMenu::onTeamListLoaded, this);
    mTeamListings.push_back(listing);
    // Starts at once only if all earlier listings are done. With two users at the start, the first
    // makes the size 1 against 0 + 1 and runs; the second makes it 2 and waits for
    // onTeamListLoaded. A player who joins after both are done makes it 3 against 2 + 1 and runs
    // at once.
    if (mTeamListings.size() == mListingsDone + 1)
        listing->startListing();
}

// The listings share the save and run one after another; an incomplete one builds nothing.
void ExhibitionMenu::onTeamListLoaded(const TeamConfigurationDbInteraction::Teams* teams)
{
    // Counted for a failed or empty answer too, otherwise one bad listing would hold up all those
    // behind it.
    ++mListingsDone;
    if (mListingsDone < mTeamListings.size())
        mTeamListings[mListingsDone]->startListing();
    if (!teams || teams->empty())
        return;
    // The first list with teams in it creates the carousels; a later player's list is added to
    // both sides, so the order of the answers does not matter for who gets to be listed.
    if (!mSidesBuilt)
        buildSides(*teams);
    else
        for (int32_t side : {kAway, kHome})
            mSides[side].mTeams.mergeTeams(*teams);
    updateLowerButtons();
}

void ExhibitionMenu::buildSides(const TeamConfigurationDbInteraction::Teams& teams)
{
    Gui::Layout* layout = layoutOf(*this, kTeamsLayout);
    for (int32_t side : {kAway, kHome}) {
        TeamSelectionControl& carousel = mSides[side].mTeams;
        carousel.mEntity = entityOf(*this);
        if (carousel.build(layout, kTeamCarousels[side], teams, side == kAway ? 1 : 0, kInitialCentreTeam[side], false,
                           mConnections) != Plinth::PE_OK)
            continue;
        // Takes off the connections of an earlier visit before the loop below adds one for each
        // side. That loop comes after both builds, so team changes made while building are not
        // heard; onTeamListLoaded refreshes the buttons itself afterwards.
        mConnections.disconnect(&ExhibitionMenu::onTeamKey, this);
    }
    for (Side& side : mSides)
        mConnections.add(side.mTeams.mTeamKey.connect(&ExhibitionMenu::onTeamKey, this));
    mSidesBuilt = true;
}

ExhibitionMenu::PlayerSlot* ExhibitionMenu::findSlot(const Input::InputOwner* user)
{
    // Null has to be refused here, or it would match the first free slot, whose mUser is null as
    // well.
    if (!user)
        return nullptr;
    const auto found = std::find_if(mSlots.begin(), mSlots.end(), [user](const PlayerSlot& slot) { return slot.mUser == user; });
    return found == mSlots.end() ? nullptr : &*found;
}

void ExhibitionMenu::assignUser(PlayerSlot& slot, Input::InputOwner& user)
{
    slot.mUser = &user;
    slot.mSide = kNoSide;
    slot.mReadyLabel = nullptr;
    slot.mReadyOrUnseated = true;
    slot.mRefreshMark = false;
    // Profile 0 holds one value for all four egos and profile 1 the remembered ones. A player who
    // remembers {70, 70, 70, 70} starts in profile 0, one with {60, 80, 70, 90} in profile 1, so
    // the seat first shows the egos as they were left.
    const Egos& remembered = egoSettingsFor(slotUserWord(&user));
    slot.mProfiles = {smallestFourTimes(remembered), remembered};
    slot.mProfileIndex = smallestFourTimes(remembered) == remembered ? 0 : 1;
    paintPlayerBar(slot.mLabel, user);
}

// Moves a player from the box to a side. If the side has no seat to give, the slot is left
// untouched, which is how onReadyPressed knows to try the other side. On success the seat's
// control takes the slot's split mode, the mark shows not ready and the player's bar leaves the
// box.
void ExhibitionMenu::seat(PlayerSlot& slot, int32_t sideIndex)
{
    if (!slot.mUser || sideIndex < 0 || sideIndex >= int32_t(kSideCount))
        return;
    Side& side = mSides[sideIndex];
    const int32_t seat = side.mCoop.seat(*slot.mUser, egoSettingsFor(slotUserWord(slot.mUser)));
    if (seat < 0)
        return;
    EgoControl& control = side.mCoop.mSeats.mControls[seat];
    control.setSplitMode(slot.mProfileIndex == 1);
    control.refreshLabel();
    slot.mSide = sideIndex;
    slot.mReadyLabel = &side.mReadyLabels[seat];
    slot.mReadyLabel->show(false);
    slot.mReadyOrUnseated = false;
    paintEmptySlot(slot.mLabel);
    // Only the player in a side's first seat is claimed; the one in the second stays open.
    if (seat == 0)
        setMenuClaimed(*slot.mUser, true);
}

// Also works for a slot that has no side: it then just drops the mark, the waiting and the claim.
// The player stays in the slot and the bar returns to the box; resetSlot is what empties the slot.
void ExhibitionMenu::removeFromSide(PlayerSlot& slot)
{
    if (slot.mSide != kNoSide && slot.mUser) {
        InteractiveCoopTeam& coop = mSides[slot.mSide].mCoop;
        // The seat is looked up by user, since the slot remembers its side but not its seat
        // number.
        if (const int32_t seat = coop.findSeat(*slot.mUser); seat >= 0)
            coop.clearSeat(uint32_t(seat));
        slot.mSide = kNoSide;
        paintPlayerBar(slot.mLabel, *slot.mUser);
    }
    if (slot.mReadyLabel) {
        slot.mReadyLabel->hide();
        slot.mReadyLabel = nullptr;
    }
    slot.mReadyOrUnseated = true;
    if (slot.mUser)
        setMenuClaimed(*slot.mUser, false);
}

void ExhibitionMenu::resetSlot(PlayerSlot& slot)
{
    // Goes first because it needs mUser to find the seat and give back the claim. It may also
    // paint the player's bar, so the empty look has to follow it.
    removeFromSide(slot);
    paintEmptySlot(slot.mLabel);
    slot.mUser = nullptr;
}

void ExhibitionMenu::clearReadyMark(PlayerSlot& slot)
{
    // An unseated slot must keep counting as ready; clearing it would block the start for
    // everyone.
    if (slot.mSide == kNoSide)
        return;
    if (slot.mReadyLabel)
        slot.mReadyLabel->show(false);
    slot.mReadyOrUnseated = false;
}

// Also true when nobody is seated at all, so a caller has to know that someone is:
// updateLowerButtons tests for it, and onReadyPressed gets here only for a seated player.
bool ExhibitionMenu::allReadyOrUnseated() const
{
    return std::all_of(mSlots.begin(), mSlots.end(), [](const PlayerSlot& slot) { return slot.mReadyOrUnseated; });
}

// An index outside the sides gives false and is not used to index mSides.
bool ExhibitionMenu::sideHasHumans(int32_t side) const
{
    return side >= 0 && side < int32_t(kSideCount) && mSides[side].mCoop.hasUser();
}

void ExhibitionMenu::updateLowerButtons()
{
    // Off by default; the loop turns it on if a side with a player shows a team of more than one
    // configuration.
    setEnabled(mTeamConfig, false);
    for (int32_t s = 0; s < int32_t(kSideCount); ++s) {
        TeamSelectionControl& carousel = mSides[s].mTeams;
        const bool humans = sideHasHumans(s);
        // A side with a player gets the shoulder glyphs. An empty side gets the trigger glyphs if
        // the other side, 1 - s, has a player, and none if both are empty. With one player at
        // home, home shows shoulders and away shows triggers.
        const uint32_t glyphs = humans ? TeamSelectionControl::kShoulderGlyphs
                                : sideHasHumans(1 - s) ? TeamSelectionControl::kTriggerGlyphs
                                                       : 0;
        carousel.setGlyphs(glyphs);
        carousel.mInactive = !humans;
        const TeamSelectionControl::Item* centre = carousel.centreItem();
        if (humans && centre && centre->mConfigurations.size() > 1)
            setEnabled(mTeamConfig, true);
    }
    const bool anyHumans = sideHasHumans(kHome) || sideHasHumans(kAway);
    const bool next = anyHumans && allReadyOrUnseated();
    // mHopping remembers that the hop is on, so the many calls of this method do not start it over
    // each time.
    if (next && !mHopping) {
        playAnimationFor(mReady.mWindow, ButtonControl::kHopAnimation, kHopSeconds);
        mHopping = true;
    } else if (!next && mHopping) {
        stopIfRunning(mReady.mWindow->getAnimation(ButtonControl::kHopAnimation));
        // The hop may be stopped halfway, so the button is put back to its base place.
        mReady.mWindow->restoreBaseSpatialData();
        mHopping = false;
    }
    // With nobody seated the button says "join", with someone seated but not ready "Ready", and
    // once all seated players are ready "Next", matching the three things onReadyPressed does.
    mReady.setLabel(!anyHumans ? "join" : next ? "Next" : "Ready");
    setEnabled(mReady, true);
    setEnabled(mCpuGame, true);
}

// The arrow moves only if it and the option's label were found, but the focus changes regardless,
// so the rows can still be used without the arrow.
void ExhibitionMenu::focusOption(Option& option)
{
    if (option.mLabel && mArrow.mWindow)
        mArrow.moveTo(*option.mLabel);
    mFocusedOption = &option;
    if (mContextHelp)
        mContextHelp->setVisibility(mFocusedOption == &mCaliberOption);
}

// Input.

void ExhibitionMenu::onInputAction(NavigationDirection direction, Input::InputOwner* user)
{
    ExhibitionMenuState* state = currentExhibitionState();
    // A direction that arrives while the state is changing is dropped, as it would act on the page
    // being left.
    if (!state || isStateChangePending())
        return;
    // Left and right become -1 and 1, the same form the box arrows use; the other directions go on
    // as their number.
    if (direction == NavigationDirection::Left || direction == NavigationDirection::Right)
        state->onHorizontalAxis(*this, direction == NavigationDirection::Left ? -1.0f : 1.0f, user);
    else if (direction != NavigationDirection::None)
        state->onNavigate(*this, int32_t(direction), user);
}

void ExhibitionMenu::onTeamPickLeft(const Input::DeviceEvent* event)
{
    // The four team-pick handlers decide nothing themselves: the current state gets the pick and
    // the user, who is null if the event is.
    if (ExhibitionMenuState* state = currentExhibitionState())
        state->onTeamPick(*this, 3, event ? event->mUser : nullptr);
}

void ExhibitionMenu::onTeamPickRight(const Input::DeviceEvent* event)
{
    if (ExhibitionMenuState* state = currentExhibitionState())
        state->onTeamPick(*this, 4, event ? event->mUser : nullptr);
}

void ExhibitionMenu::onComputerTeamPickLeft(const Input::DeviceEvent* event)
{
    if (ExhibitionMenuState* state = currentExhibitionState())
        state->onComputerTeamPick(*this, 3, event ? event->mUser : nullptr);
}

void ExhibitionMenu::onComputerTeamPickRight(const Input::DeviceEvent* event)
{
    if (ExhibitionMenuState* state = currentExhibitionState())
        state->onComputerTeamPick(*this, 4, event ? event->mUser : nullptr);
}

void ExhibitionMenu::onBoxArrowLeft(const ButtonEvent* event)
{
    // A click on the arrow is treated as a push to the left. Without an event the click user
    // stands in, so the state still learns whose player to move.
    if (ExhibitionMenuState* state = currentExhibitionState())
        state->onHorizontalAxis(*this, -1.0f, event ? event->mUser : getClickUser());
}

void ExhibitionMenu::onBoxArrowRight(const ButtonEvent* event)
{
    if (ExhibitionMenuState* state = currentExhibitionState())
        state->onHorizontalAxis(*this, 1.0f, event ? event->mUser : getClickUser());
}

void ExhibitionMenu::onTeamKey(TeamKey) { updateLowerButtons(); }

// The labels may have moved with the new size, so the arrow is placed afresh at the focused one.
void ExhibitionMenu::onDisplayResized(bool)
{
    if (mFocusedOption && mFocusedOption->mLabel && mArrow.mWindow)
        mArrow.place(*mFocusedOption->mLabel);
}

void ExhibitionMenu::onLocalUserAdded(Input::InputOwner* user)
{
    if (!user)
        return;
    playInterfaceSound(kJoinSound);
    const auto free = std::find_if(mSlots.begin(), mSlots.end(), [](const PlayerSlot& slot) { return !slot.mUser; });
    // A user who already has a slot gets no second one, and with all slots taken the newcomer gets
    // none. The team list is asked for either way.
    if (free != mSlots.end() && !findSlot(user))
        assignUser(*free, *user);
    updateLowerButtons();
    requestTeamList(user);
}

void ExhibitionMenu::onLocalUserRemoved(Input::InputOwner* user)
{
    // The user may have had no slot, for instance when all were taken; the buttons are refreshed
    // all the same.
    if (PlayerSlot* slot = findSlot(user))
        resetSlot(*slot);
    updateLowerButtons();
}

// The teams page's buttons.

void ExhibitionMenu::onReadyPressed(const ButtonEvent* event)
{
    mTeamsState.refreshReadyLabels(*this);
    // One button does three things, depending on the slot. A lone player's first press takes a
    // seat at home, the second marks the player ready, and the third opens the set-up page.
    PlayerSlot* slot = findSlot(event ? event->mUser : nullptr);
    if (!slot)
        return;
    if (slot->mSide == kNoSide) {
        seat(*slot, kHome);
        // Still without a side means that home had no seat, so away is tried; if that fails too,
        // the player stays in the box.
        if (slot->mSide == kNoSide)
            seat(*slot, kAway);
    } else if (!slot->mReadyOrUnseated) {
        slot->mReadyOrUnseated = true;
        if (slot->mReadyLabel) {
            slot->mReadyLabel->show(true);
            // A pulse already under way is left to run.
            if (slot->mReadyLabel->mPulse && !slot->mReadyLabel->mPulse->isRunning())
                slot->mReadyLabel->mPulse->start();
        }
    } else if (allReadyOrUnseated()) {
        // Scrolls still waiting are dropped, so the chosen teams do not move on after the page is
        // left.
        for (Side& side : mSides)
            side.mTeams.clearQueuedScrolls();
        mSetupState.mCpuGame = false;
        setState(&mSetupState);
        // The page is on its way out, so the buttons are not updated.
        return;
    }
    updateLowerButtons();
}

void ExhibitionMenu::onBackPressed(const ButtonEvent* event)
{
    const auto users = std::count_if(mSlots.begin(), mSlots.end(), [](const PlayerSlot& slot) { return slot.mUser; });
    const bool seated =
        std::any_of(mSlots.begin(), mSlots.end(), [](const PlayerSlot& slot) { return slot.mSide != kNoSide; });
    // Asks only if leaving would undo someone's seat and there is more than one player. A lone
    // seated player leaves at once, and so do two players who are both still in the box.
    if (seated && users > 1) {
        if (ConfirmationDialog* dialog = findNamedDialog<ConfirmationDialog>())
            dialog->show(kBackQuestion, &ExhibitionMenu::onBackAnswered, this, event ? event->mUser : nullptr,
                         entityOf(*this));
        return;
    }
    onBackAnswered(true);
}

void ExhibitionMenu::onBackAnswered(bool yes)
{
    if (yes)
        openMainMenuFrom(this);
}

void ExhibitionMenu::onCpuGamePressed(const ButtonEvent* event)
{
    if (ConfirmationDialog* dialog = findNamedDialog<ConfirmationDialog>())
        dialog->show(kCpuGameQuestion, &ExhibitionMenu::onCpuGameAnswered, this, event ? event->mUser : nullptr,
                     entityOf(*this));
}

void ExhibitionMenu::onCpuGameAnswered(bool yes)
{
    if (!yes)
        return;
    // The computer plays both sides, so every seat and claim is given up; the players keep their
    // slots and are back in the box when the teams page returns.
    for (PlayerSlot& slot : mSlots)
        removeFromSide(slot);
    // Set before the change of state, so the set-up page can already read it as it enters.
    mSetupState.mCpuGame = true;
    setState(&mSetupState);
}

void ExhibitionMenu::onEgoModePressed(const ButtonEvent* event)
{
    PlayerSlot* slot = findSlot(event ? event->mUser : nullptr);
    if (!slot || slot->mSide == kNoSide)
        return;
    Side& side = mSides[slot->mSide];
    const int32_t seat = side.mCoop.findSeat(*slot->mUser);
    MatchTeam* team = side.mCoop.getSharedTeam();
    if (seat < 0 || !team)
        return;
    UserSlot& player = team->mSlots[seat];
    // With the mark set, the seat's present egos replace the split profile as well. If the slot
    // was in profile 0, both profiles then hold the same numbers, and the switch changes the mode
    // but not the values.
    if (slot->mRefreshMark) {
        slot->mProfiles[1] = player.mEgos;
        slot->mRefreshMark = false;
    }
    // The egos on show are stored in the profile being left before the index flips between 0 and
    // 1, so switching back finds them again.
    slot->mProfiles[slot->mProfileIndex] = player.mEgos;
    slot->mProfileIndex ^= 1;
    setSlotEgos(player, slot->mProfiles[slot->mProfileIndex]);
    // The control changes mode and the seat is refreshed after the new egos are in, so the label
    // shows the profile just chosen.
    side.mCoop.mSeats.mControls[seat].setSplitMode(slot->mProfileIndex == 1);
    side.mCoop.refreshSeat(uint32_t(seat));
}

// The set-up page's buttons.

void ExhibitionMenu::onSetupBackPressed(const ButtonEvent* event)
{
    const PlayerSlot* slot = findSlot(event ? event->mUser : nullptr);
    // In a game between computers nobody is seated, so anyone may go back; otherwise only a seated
    // player may.
    if (!mSetupState.mCpuGame && (!slot || slot->mSide == kNoSide))
        return;
    setState(&mTeamsState);
}

void ExhibitionMenu::onStartPressed(const ButtonEvent* event) { start(event ? event->mUser : nullptr); }

} // namespace Vornak::dov
