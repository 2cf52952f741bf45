// The exhibition set-up's two pages, its option rows and the start of the game.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/dialogs/ShowNamedDialog.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/screens/exhibition/ExhibitionChoices.h"
#include "game/screens/exhibition/ExhibitionMenu.h"
#include "game/screens/lineup/OpenLineupMenu.h"
#include "game/screens/shared/MatchEntry.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/teams/UmpireCrew.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {

namespace {

constexpr const char* kBoxArrowAnimation = "SpinnerControlArrowRight";
constexpr float kBoxArrowSeconds = 0.15f;
// The set-up page's onNavigate answers with this for a kind outside 0 to 4.
constexpr int32_t kUnknownKind = Plinth::PE_INVALID_ARGUMENT;

// Kind 3 (left) scrolls back, 4 (right) forward.
uint32_t scrollOf(int32_t kind) { return kind == 3 ? ImageCarousel<5>::kBackward : ImageCarousel<5>::kForward; }

// Both sides rated against each other: the power-ups share as the difficulty, the level of the
// user leading the other side, and whether the side is the computer's.
std::array<OpponentContext, 2> exhibitionContexts(const MatchSetup& setup)
{
    // The level comes from the side's first occupied slot alone, so a second user on the same side
    // does not change it. A side without users counts as 0.
    const XPDbInteraction* experience = findExperience();
    const auto level = [experience](const MatchTeam& side) {
        const MatchTeam::OccupiedSlots users = side.occupiedSlots();
        return users.mCount > 0 ? levelFraction(experience, findSlotUser(users.mSlots[0]->mUser)) : 0.0f;
    };
    // The share is held to 0 to 1 whatever the set-up carries: 0.75 passes unchanged, 1.2 would
    // become 1.
    return opponentContexts(uint32_t(GameMode::Exhibition), std::clamp(setup.mPowerUps, 0.0f, 1.0f),
                            level(*setup.mHomeTeam), level(*setup.mAwayTeam), !setup.mHomeTeam->hasUser(),
                            !setup.mAwayTeam->hasUser());
}

} // namespace

// The teams page.

Plinth::PResult ExhibitionMenu::TeamsState::enter(StateMachineMenu& menu, float& time_s)
{
    auto& exhibition = static_cast<ExhibitionMenu&>(menu);
    // This page plays its own seat and removal sounds. The set-up page switches the navigation
    // sounds on again in its enter.
    exhibition.getPrimaryNavigation().mPlaySounds = false;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(exhibition))
        for (Side& side : exhibition.mSides)
            side.mCoop.attach(*input, exhibition.getOwner(), EgoControl::kEditable | EgoControlPair::kCoopPrompt);
    // One snapshot of the active users is matched against the slots in two passes. Slots of users
    // who left are freed first, so that a newcomer can take such a slot in the same call.
    const Input::InputOwnerList::Users active = getActiveLocalUsers();
    auto isActive = [&active](const Input::InputOwner* user) {
        for (uint32_t index = 0; index < active.getCount(); ++index)
            if (active[index] == user)
                return true;
        return false;
    };
    // Asks the seats of the co-op teams rather than the slot's mSide, so a user who has a seat but
    // no slot yet is found too.
    auto sideHolding = [&exhibition](const Input::InputOwner& user) {
        for (int32_t side : {kHome, kAway})
            if (exhibition.mSides[side].mCoop.findSeat(user) >= 0)
                return side;
        return kNoSide;
    };
    for (PlayerSlot& slot : exhibition.mSlots) {
        if (!slot.mUser)
            continue;
        if (!isActive(slot.mUser)) {
            exhibition.resetSlot(slot);
            continue;
        }
        // The side must be looked up before removeFromSide, since afterwards the player would have
        // no seat left to find. Removing and seating again brings slot and seat back into step.
        const int32_t side = sideHolding(*slot.mUser);
        exhibition.removeFromSide(slot);
        if (side != kNoSide)
            exhibition.seat(slot, side);
    }
    for (uint32_t index = 0; index < active.getCount(); ++index) {
        Input::InputOwner* user = active[index];
        if (exhibition.findSlot(user))
            continue;
        PlayerSlot* free = nullptr;
        for (PlayerSlot& slot : exhibition.mSlots)
            if (!free && !slot.mUser)
                free = &slot;
        // With no free slot for this user there is none for the later ones either. They stay
        // without a slot, and the handlers below ignore their input because findSlot gives null.
        if (!free)
            break;
        exhibition.assignUser(*free, *user);
        if (const int32_t side = sideHolding(*user); side != kNoSide)
            exhibition.seat(*free, side);
    }
    refreshReadyLabels(exhibition);
    return State::enter(menu, time_s);
}

Plinth::PResult ExhibitionMenu::TeamsState::exit(StateMachineMenu& menu, float& time_s)
{
    // Scrolls still waiting are dropped, so presses made before leaving do not go on changing the
    // team that start later reads from the centre.
    for (Side& side : static_cast<ExhibitionMenu&>(menu).mSides)
        side.mTeams.clearQueuedScrolls();
    return State::exit(menu, time_s);
}

void ExhibitionMenu::TeamsState::refreshReadyLabels(ExhibitionMenu& menu)
{
    // mReadyOrUnseated is also true for a player in the box, so on its own it does not prove that
    // somebody is ready.
    for (PlayerSlot& slot : menu.mSlots)
        if (slot.mUser && slot.mReadyLabel)
            slot.mReadyLabel->show(slot.mReadyOrUnseated);
    menu.updateLowerButtons();
}

void ExhibitionMenu::TeamsState::onHorizontalAxis(ExhibitionMenu& menu, float value, Input::InputOwner* user)
{
    // The comparison is strict in effect: a value exactly at the threshold still counts as no
    // push.
    if (std::fabs(value) <= kAxisThreshold)
        return;
    PlayerSlot* slot = menu.findSlot(user);
    if (!slot)
        return;
    const bool left = value < 0.0f;
    if (slot->mSide == kNoSide) {
        // Sound and arrow do not wait for the outcome of seat. A third player pushing right
        // towards a full home side hears the home sound and stays in the box.
        playInterfaceSound(left ? kToAwaySound : kToHomeSound);
        playAnimationFor(menu.mBoxArrows[left ? 0 : 1].mWindow, kBoxArrowAnimation, kBoxArrowSeconds);
        menu.seat(*slot, left ? kAway : kHome);
    } else {
        // The mark goes even when the push leaves the player seated, as when a home player pushes
        // right.
        menu.clearReadyMark(*slot);
        Side& side = menu.mSides[slot->mSide];
        const int32_t seat = side.mCoop.findSeat(*slot->mUser);
        EgoControl* control = seat >= 0 ? &side.mCoop.mSeats.mControls[seat] : nullptr;
        // Home lies to the right of the box and away to the left. For a home player left gives
        // true == true, and for an away player right gives false == false; both lead back to the
        // box.
        const bool towardBox = (slot->mSide == kHome) == left;
        bool remove = towardBox;
        // In split mode the control gets the push first, and its answer replaces the box rule: a
        // step taken keeps the player seated, a refused one takes the player off the side.
        if (control && control->mSplitMode)
            remove = !control->stepDiscipline(left ? NavigationDirection::Left : NavigationDirection::Right);
        if (remove) {
            menu.removeFromSide(*slot);
            playInterfaceSound(kRemovalSound);
        }
    }
    menu.updateLowerButtons();
}

// Kinds 1 and 2 are up and down, 7 and 8 step the side's configuration back and forward; another
// kind only refreshes the lower buttons. Users without a slot or in the box are ignored, still
// with PE_OK.
Plinth::PResult ExhibitionMenu::TeamsState::onNavigate(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user)
{
    PlayerSlot* slot = menu.findSlot(user);
    if (!slot || slot->mSide == kNoSide)
        return Plinth::PE_OK;
    Side& side = menu.mSides[slot->mSide];
    if (kind == 1 || kind == 2) {
        menu.clearReadyMark(*slot);
        const int32_t seat = side.mCoop.findSeat(*slot->mUser);
        if (seat >= 0 && !side.mCoop.mSeats.mControls[seat].mSplitMode)
            slot->mRefreshMark = true;
    } else if (kind == 7 || kind == 8) {
        menu.clearReadyMark(*slot);
        side.mTeams.selectAdjacentConfiguration(kind == 7 ? -1 : 1);
    }
    menu.updateLowerButtons();
    return Plinth::PE_OK;
}

// Scrolls the presser's own side. The scroll is queued, so the centre team may still be the old
// one when this returns.
void ExhibitionMenu::TeamsState::onTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user)
{
    PlayerSlot* slot = menu.findSlot(user);
    if (!slot || slot->mSide == kNoSide)
        return;
    menu.clearReadyMark(*slot);
    menu.mSides[slot->mSide].mTeams.queueScroll(scrollOf(kind));
    menu.updateLowerButtons();
}

void ExhibitionMenu::TeamsState::onComputerTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user)
{
    const PlayerSlot* slot = menu.findSlot(user);
    if (!slot)
        return;
    // A player in the box has kNoSide, which is not kHome, so the pick goes to the home side. The
    // presser's own ready mark is left alone.
    const int32_t opposite = slot->mSide == kHome ? kAway : kHome;
    if (menu.sideHasHumans(opposite))
        return;
    menu.mSides[opposite].mTeams.queueScroll(scrollOf(kind));
    menu.updateLowerButtons();
}

// The set-up page.

Plinth::PResult ExhibitionMenu::SetupState::enter(StateMachineMenu& menu, float& time_s)
{
    auto& exhibition = static_cast<ExhibitionMenu&>(menu);
    exhibition.getPrimaryNavigation().mPlaySounds = true;
    const Plinth::PResult result = State::enter(menu, time_s);
    // Comes after State::enter and brings back the option focused on the last visit, since exit
    // faded the arrow out.
    if (exhibition.mFocusedOption)
        exhibition.focusOption(*exhibition.mFocusedOption);
    return result;
}

Plinth::PResult ExhibitionMenu::SetupState::exit(StateMachineMenu& menu, float& time_s)
{
    auto& exhibition = static_cast<ExhibitionMenu&>(menu);
    if (exhibition.mArrow.mWindow)
        exhibition.mArrow.fadeOut();
    // A scroll still waiting would otherwise change the venue after the page has closed.
    exhibition.mStadiumOption.mCarousel.clearQueuedScrolls();
    return State::exit(menu, time_s);
}

Plinth::PResult ExhibitionMenu::SetupState::onNavigate(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user)
{
    const PlayerSlot* slot = menu.findSlot(user);
    // In a computer game nobody needs a seat, so whoever presses may steer; otherwise the presser
    // must have a slot on a side.
    if (!mCpuGame && (!slot || slot->mSide == kNoSide))
        return Plinth::PE_OK;
    Option* focused = menu.mFocusedOption;
    switch (kind) {
    case 0: break;
    // The options form a ring through mPrevious and mNext, so there is no end to check: stadium,
    // innings, power-ups, then stadium again.
    case 1: menu.focusOption(*focused->mPrevious); break;
    case 2: menu.focusOption(*focused->mNext); break;
    case 3:
    case 4: {
        // The option changes its value first, then the arrow on the pressed side plays. It plays
        // at a limit too, where the value stays as it was.
        focused->onInput(menu, kind);
        Gui::Animation* arrow = kind == 3 ? focused->mSpinner.mLeftAnimation : focused->mSpinner.mRightAnimation;
        if (arrow)
            arrow->startFromBase(true);
        break;
    }
    default: return Plinth::PResult(kUnknownKind);
    }
    // Runs after the switch so that it sees the new focus. The help is visible only while the
    // power-ups row has it.
    if (menu.mContextHelp)
        menu.mContextHelp->setVisibility(menu.mFocusedOption == &menu.mCaliberOption);
    return Plinth::PE_OK;
}

void ExhibitionMenu::SetupState::onHorizontalAxis(ExhibitionMenu& menu, float value, Input::InputOwner* user)
{
    if (std::fabs(value) > kAxisThreshold)
        onNavigate(menu, value < 0.0f ? 3 : 4, user);
}

// The pick buttons bring kinds 3 and 4, which here mean left and right, so they step the focused
// option instead of a team.
void ExhibitionMenu::SetupState::onTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user)
{
    onNavigate(menu, kind, user);
}

void ExhibitionMenu::SetupState::onComputerTeamPick(ExhibitionMenu& menu, int32_t kind, Input::InputOwner* user)
{
    onNavigate(menu, kind, user);
}

// The option rows.

void ExhibitionMenu::Option::setUp(Gui::Layout& layout, const char* labelWindow, const char* valueWindow,
                                   ExhibitionMenu& menu, Event::ConnectionManager& connections)
{
    mMenu = &menu;
    mLabel = layout.findWindow(labelWindow);
    mValue = layout.findWindow(valueWindow);
    mSpinner.initialise(layout, valueWindow, connections, &Option::onLeftArrow, &Option::onRightArrow, this);
    // The check lets setUp run again with the same connections; a second hover connection would
    // play the sound twice.
    if (!connections.isConnected(&Option::onHover, this))
        connections.add(mSpinner.mHover.connect(&Option::onHover, this));
}

void ExhibitionMenu::Option::onLeftArrow(const ButtonEvent*)
{
    // Before setUp has stored the menu a click does nothing. Kind 3 is the step back in each
    // option's onInput.
    if (mMenu)
        onInput(*mMenu, 3);
}

void ExhibitionMenu::Option::onRightArrow(const ButtonEvent*)
{
    if (mMenu)
        onInput(*mMenu, 4);
}

void ExhibitionMenu::Option::onHover(const SpinnerControl::HoverEvent* event)
{
    if (!mMenu || !event)
        return;
    // Entering a row moves the focus to it; leaving only fades the arrow, so the row stays focused
    // for keys and pads.
    if (event->mHovered) {
        playInterfaceSound(kHoverSound);
        mMenu->focusOption(*this);
    } else if (mMenu->mArrow.mWindow) {
        mMenu->mArrow.fadeOut();
    }
}

void ExhibitionMenu::InningsOption::onInput(ExhibitionMenu&, int32_t kind)
{
    // The step changes the run's shared choice in place through the reference. At 9 a step up
    // leaves 9, and the text is written again all the same.
    stepWithinLimits(getExhibitionChoices().mInnings, ExhibitionChoices::kFewestInnings, ExhibitionChoices::kMostInnings,
                     kind == 3 ? -1 : 1);
    showValue();
}

void ExhibitionMenu::InningsOption::showValue()
{
    // Sixteen characters hold any 32-bit number: at most eleven with the sign, plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(getExhibitionChoices().mInnings));
    if (mValue)
        mValue->setText(text);
}

void ExhibitionMenu::CaliberOption::onInput(ExhibitionMenu&, int32_t kind)
{
    stepWithinLimits(getExhibitionChoices().mPowerUps, 0, ExhibitionChoices::kHighestPowerUps, kind == 3 ? -1 : 1);
    showValue();
}

void ExhibitionMenu::CaliberOption::showValue()
{
    if (mValue)
        mValue->setText(ExhibitionChoices::powerUpsName(getExhibitionChoices().mPowerUps));
}

void ExhibitionMenu::StadiumOption::onInput(ExhibitionMenu&, int32_t kind)
{
    playInterfaceSound(kind == 3 ? ExhibitionChoices::kDecreaseSound : ExhibitionChoices::kIncreaseSound);
    // The venue is not stored here. The scroll is only queued, so showValue may still show the old
    // name until onStadiumInfo gets the stadium on which the carousel stops.
    mCarousel.queueScroll(scrollOf(kind));
    showValue();
}

void ExhibitionMenu::StadiumOption::showValue()
{
    const StadiumEntry* stadium = mCarousel.centreStadium();
    if (mValue)
        mValue->setText(stadium ? stadium->mName : "");
}

// Stores the stadium given as the remembered venue. Null, which an empty stadium table gives,
// keeps the earlier one.
void ExhibitionMenu::StadiumOption::onStadiumInfo(const StadiumEntry* stadium)
{
    if (!stadium)
        return;
    getExhibitionChoices().mVenueID = stadium->mStadiumID;
    if (mValue)
        mValue->setText(stadium->mName);
}

// The start.

Plinth::PResult ExhibitionMenu::start(Input::InputOwner* user)
{
    const PlayerSlot* pressing = findSlot(user);
    if (!mSetupState.mCpuGame && (!pressing || pressing->mSide == kNoSide))
        return Plinth::PE_OK;
    StadiumSelectionControl& venues = mStadiumOption.mCarousel;
    // What is centred now is what gets played; scrolls still waiting no longer count.
    venues.clearQueuedScrolls();
    const StadiumEntry* stadium = venues.centreStadium();
    const int32_t stadiumID = stadium ? stadium->mStadiumID : getExhibitionChoices().mVenueID;
    Plinth::PString level;
    // The path itself is not used further on. The call proves that the stadium names a level
    // before teams, set-up or random state are touched, so a refusal leaves them as they were.
    if (const Plinth::PResult result = stadiumLevelPath(stadiumID, level, mStadiumTable)) {
        showStartFailure(result, user);
        return result;
    }
    for (Side& side : mSides) {
        MatchTeam* team = side.mCoop.getSharedTeam();
        if (!team)
            continue;
        // A lone player in the second seat plays from the first.
        if (team->mSlots[0].isEmpty() && !team->mSlots[1].isEmpty()) {
            // Copied by value, because clearSeat(1) empties the slot that the user and the egos
            // are taken from.
            const UserSlot moved = team->mSlots[1];
            side.mCoop.clearSeat(1);
            team->claimUserSlot(moved.mUser, moved.mEgos);
            side.mCoop.refreshSeat(0);
            // The player's ready label has to follow to the first seat, or later refreshes would
            // go to the label of the empty one.
            for (PlayerSlot& slot : mSlots)
                if (slot.mReadyLabel == &side.mReadyLabels[1])
                    slot.mReadyLabel = &side.mReadyLabels[0];
        }
        const TeamKey key = side.mTeams.centreKey();
        team->setTeam(key.mOwner, key.mConfigurationID, key.mTeamID);
    }
    const ExhibitionChoices& choices = getExhibitionChoices();
    MatchSetup& setup = getMatchSetup();
    setup.mHomeTeam = mSides[kHome].mCoop.getSharedTeam();
    setup.mAwayTeam = mSides[kAway].mCoop.getSharedTeam();
    setup.setStadium(uint32_t(stadiumID));
    setup.mScheduledInnings = choices.mInnings;
    setup.mPowerUps = choices.powerUpsShare();
    setup.mGameMode = GameMode::Exhibition;
    setup.mFrontEndReturn = FrontEndReturn::MainMenu;
    // The remainder lies between 0 and kUmpireCrewCount - 1, so adding 1 gives crews numbered from
    // 1. The draw advances the global random state.
    setup.mUmpireCrewNumber = randomUint32(getGlobalRandomState()) % kUmpireCrewCount + 1;
    // Kept because the line-ups finish later, when onLineupsLoaded needs the user for a failure
    // notice.
    mStartingUser = user;
    // Both line-ups are read first: the line-up screen shows and edits them, the match plays them.
    Game::DbComponent* database = componentOf<Game::DbComponent>(*this);
    const Game::DbDescriptor* save = getMenuHost().getSaveDatabase();
    if (!database || !save) {
        showStartFailure(Plinth::PE_NOT_INITIALISED, user);
        return Plinth::PE_NOT_INITIALISED;
    }
    // Input stays off while the line-ups load, so a second press cannot begin another start. The
    // early returns above leave it on.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
    // Connected before begin, so that a load finishing inside that call is heard too.
    mLineupLoadConnection = mLineupLoad.mFinished.connect(&ExhibitionMenu::onLineupsLoaded, this);
    mLineupLoad.begin(setup.mHomeTeam, setup.mAwayTeam, *database, *save, setup.mPowerUps, {true, true},
                      exhibitionContexts(setup));
    return Plinth::PE_OK;
}

void ExhibitionMenu::onLineupsLoaded(Plinth::PResult result)
{
    // The connection lasts for one load; a new start after a failure makes its own.
    mLineupLoadConnection.reset();
    // The result is reused for the next step, so a failed load and a failed opening share the path
    // below. With a human on either side the line-up screen opens, otherwise the match stadium is
    // entered directly.
    if (result == Plinth::PE_OK)
        result = sideHasHumans(kHome) || sideHasHumans(kAway) ? openStartingLineup(this) : enterMatchStadium();
    if (result == Plinth::PE_OK)
        return;
    // Only a failure gives input back here, since the player stays on this screen and may try
    // again.
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
    showStartFailure(result, mStartingUser);
}

void ExhibitionMenu::showStartFailure(Plinth::PResult result, Input::InputOwner* user)
{
    Plinth::PError::report(Plinth::PChannel::Error, "The exhibition could not start: error %d\n", int(result));
    char notice[96];
    std::snprintf(notice, sizeof notice, kStartFailedNotice, int(result));
    // Without the dialog the failure is still in the error channel, as the report above does not
    // depend on it.
    if (ConfirmationDialog* dialog = findNamedDialog<ConfirmationDialog>())
        dialog->show(notice, &ExhibitionMenu::onStartFailureSeen, this, user, entityOf(*this), true);
}

} // namespace Vornak::dov
