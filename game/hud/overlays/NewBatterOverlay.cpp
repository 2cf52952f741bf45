/*
 * Shows the current batter on one of two mirrored panels and offers to skip the cinematic or ask
 * for a substitute. Initialising finds the windows and subscribes to the cinematics, whose start
 * and end then drive activation. Each activation picks the side, fills that panel from the match
 * state, hides the other and binds the buttons afresh, since the batting and pitching users can
 * differ from one showing to the next. A substitution request is left in the team state and then
 * takes the same skip path as Play Ball.
 */
#include "game/hud/overlays/NewBatterOverlay.h"

#include <vector>

#include <CEGUI/Window.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sNewBatterOverlayClass,
                        Plinth::PCompiledClassDescriptor<NewBatterOverlay, CinematicOverlay,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "NewBatterOverlay"));

// The layout starts hidden, and activate shows it. Without a layout the panels and buttons stay
// unbuilt, but the cinematic subscriptions are still made.
void NewBatterOverlay::initialise()
{
    mLayout = layoutOf(*this, kLayoutName);
    if (mLayout) {
        mLayout->setVisibility(false);
        mLeft.build(*mLayout, kLeftPanel);
        mRight.build(*mLayout, kRightPanel);
        mPlayBall.initialise(*mLayout, kPlayBallWindow, ControllerButton::A, true, mConnections,
                             &NewBatterOverlay::skip, this);
        mSubstitute.initialise(*mLayout, kSubstituteWindow, ControllerButton::Y, true, mConnections,
                               &NewBatterOverlay::substitute, this);
    }
    bindButtons();
    connectCinematics(mLayout, kLayoutName, mConnections);
}

// Undoes both kinds of subscription: the cinematic handles are held by the base class, the click
// and button connections by mConnections.
void NewBatterOverlay::release()
{
    releaseCinematics();
    mConnections.disconnectAll();
    mMugShots.release();
}

// The wrapper and the CEGUI window inside it are each checked before use, so a missing button
// counts as not shown.
bool NewBatterOverlay::isSubstituteShown() const
{
    return mSubstitute.mWindow && mSubstitute.mWindow->getWindow() && mSubstitute.mWindow->getWindow()->isVisible();
}

void NewBatterOverlay::activate()
{
    const GameStateRoot* root = getGameStateRoot();
    if (root) {
        const GameStateTeams& teams = root->getTeams();
        // Has to be set before the first shownPanel call below, which reads it to choose the panel
        // to fill.
        mShownLeft = teams.mBattingHandFlag;
        const GameStateTeamRecord& batting = teams.getBattingRecord();
        const uint32_t team = root->getSituation().isHomeBatting() ? kHomeTeam : kAwayTeam;
        const LineupEntry* batter = batting.mTeam ? teams.findCurrentBatterEntry() : nullptr;
        const SeasonGameContext& season = getSeasonGameContext();
        if (batting.mTeam) {
            // Fill comes before showPortrait because it clears the panel and would hide a portrait
            // set earlier. It also runs with a null batter, which empties the panel.
            shownPanel().fill(batter, batting.mTeam->mLineup, root->getStatistics(), team,
                              getMatchSetup().mGameMode == GameMode::Season, season.mIsPlayoffs);
            // Side 0 of the portraits is the home side.
            if (batter)
                shownPanel().showPortrait(
                    mMugShots.imageFor(*batting.mTeam, batting.mIsHome ? 0 : 1, batter->mPlayerID));
        }
    }
    // The other panel is hidden explicitly, as the batter before may have been shown there.
    shownPanel().setVisibility(true);
    (mShownLeft ? mRight : mLeft).setVisibility(false);
    if (mLayout)
        mLayout->setVisibility(true);
    bindButtons();
    openForSkip();
}

// Play Ball for any player when none plays, for the one when one does; with more, for the human
// batter, else the human pitcher, else for all of them. Substitute only for a human batter.
void NewBatterOverlay::bindButtons()
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    std::vector<Input::InputOwner*> owners = matchInputOwners();
    const GameStateRoot* root = getGameStateRoot();
    // Null when the match state is missing or no user is found for the slot, which the code below
    // takes as no human in that role.
    Input::InputOwner* batter = root ? findSlotUser(root->getTeams().getSlot(UserRole::Batting).mUser) : nullptr;
    Input::InputOwner* pitcher = root ? findSlotUser(root->getTeams().getSlot(UserRole::Pitching).mUser) : nullptr;
    // With two players, one batting, the list shrinks to the batter, so the other cannot skip for
    // him. With a single player it is left alone, whatever his role, and when neither role has a
    // user everyone stays in.
    if (owners.size() > 1 && (batter || pitcher))
        owners = {batter ? batter : pitcher};
    bindButtonForUsers(mPlayBall, *input, "NAVPROC", owners);
    // Visibility follows the same condition as the binding below, so the button is not offered
    // when there is no human batter to press it.
    if (mSubstitute.mWindow)
        mSubstitute.mWindow->setVisibility(batter != nullptr);
    if (batter)
        mSubstitute.bindInputAction(*input, kSubstituteAction, batter);
}

void NewBatterOverlay::deactivate()
{
    if (mLayout)
        mLayout->setVisibility(false);
}

void NewBatterOverlay::substitute(const ButtonEvent* event)
{
    GameStateRoot* root = getGameStateRoot();
    // Play time 0.1 returns here, and 0.25 is already accepted. The whole press is dropped, so an
    // early one does not skip the cinematic either.
    if (!root || root->getTime().mPlayTime_s < kSubstituteAfter_s)
        return;
    GameStateTeams& teams = root->getTeams();
    // Only the batter's own controller asks: a click comes from whoever holds the mouse.
    const uint32_t word = slotUserWord(event ? event->mUser : nullptr);
    UserSlot& batting = teams.mSlots[uint32_t(UserRole::Batting)];
    // The empty check comes first, so an unoccupied slot is refused whatever user word it holds.
    if (batting.isEmpty() || batting.mUser != word)
        return;
    // A request already pending is kept, not replaced, yet the cinematic is still skipped. The
    // pointer refers to the slot inside the team state, so nothing is allocated or handed over.
    if (!teams.mPendingLineupRequest)
        teams.mPendingLineupRequest = &batting;
    skip(event);
}

} // namespace Vornak::dov
