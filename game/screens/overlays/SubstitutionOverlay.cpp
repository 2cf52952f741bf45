/*
 * Turns a substitution event into an on-screen notice and takes it down again. onSubstitutionMade
 * drops the event, parks it or passes it to show, which fills both player blocks, takes input and
 * starts the fade in. dismiss gives input back and starts the fade out, and hide empties the
 * blocks afterwards. mShowing ties these steps together: show sets it, dismiss clears it, and hide
 * does nothing while it is set. initialise has to come first, as it finds the windows and
 * subscribes to the event.
 */
#include "game/screens/overlays/SubstitutionOverlay.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/computer/GamePressure.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sSubstitutionOverlayClass,
                        Plinth::PCompiledClassDescriptor<SubstitutionOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SubstitutionOverlay"));

namespace {

struct SubstitutionKind {
    const char* mTitle;
    int32_t mSound;
    uint32_t mStatMask;
};

// Mojo, velocity, junk, accuracy; mojo, speed, fielding, arm; mojo, power, contact, speed; each
// with the stress line.
constexpr uint32_t kPitcherBars = 961;
// 569 is 512 + 32 + 16 + 8 + 1: five bits, for four bars and the stress line.
constexpr uint32_t kFielderBars = 569;
constexpr uint32_t kBatterBars = 527;

// By kind; any later kind is an offensive change.
constexpr SubstitutionKind kKinds[] = {
    {"Pitching Substitution", 181, kPitcherBars}, {"Defensive Substitution", -1, kFielderBars},
    {"Pinch Hitter", 182, kBatterBars},           {"Pinch Runner", 183, kBatterBars},
    {"Offensive Substitution", -1, kBatterBars},
};

constexpr const char* kFadeIn = "AlphaFade01";
constexpr const char* kFadeOut = "AlphaFade10";

const SubstitutionKind& kindOf(int32_t kind)
{
    // Out-of-range kinds on either side take the last row, so -1 and 7 both read row 4 and the
    // index stays inside the table.
    const int32_t last = int32_t(std::size(kKinds)) - 1;
    return kKinds[kind < 0 || kind > last ? last : kind];
}

// A side that is not set counts as having no user.
bool anyHumanSide()
{
    const MatchSetup& setup = getMatchSetup();
    return (setup.mHomeTeam && setup.mHomeTeam->hasUser()) || (setup.mAwayTeam && setup.mAwayTeam->hasUser());
}

// The player's entry in his side's roster; null when he is not on it.
const LineupEntry* rosterEntry(const MatchTeam* side, const PlayerKey& player)
{
    if (!side)
        return nullptr;
    for (const LineupEntry& entry : side->mLineup.getEntries()) {
        // Entries with ID 0 are passed over, so a key whose playerId is 0 finds nobody instead of
        // matching an empty entry.
        if (entry.mPlayerID != 0 && entry.mPlayerID == player.playerId)
            return &entry;
    }
    return nullptr;
}

// The substituting side's stress: the batting side's while it bats, else the fielding side's.
float sideStress(int32_t team)
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? playerCountPressure(root->getSituation(), team == 0) : 0.0f;
}

} // namespace

const char* substitutionTitle(int32_t kind) { return kindOf(kind).mTitle; }
int32_t substitutionSound(int32_t kind) { return kindOf(kind).mSound; }
uint32_t substitutionStatMask(int32_t kind) { return kindOf(kind).mStatMask; }

void SubstitutionOverlay::PlayerBlock::build(Gui::Layout& layout, const char* blockName)
{
    // For the outgoing player this is "InGameHelp/HelpOverlay/OutgoingPlayer/Card".
    mCardWindow = layout.getWindowFormatted("%s/Card", blockName);
    const std::string stats = std::string(blockName) + "/Stats";
    mStats.build(layout, stats.c_str());
}

void SubstitutionOverlay::PlayerBlock::fill(const MatchTeam* side, const PlayerKey& player, int32_t kind, float stress,
                                            bool away)
{
    const LineupEntry* entry = rosterEntry(side, player);
    // The entry is overwritten even when no match is found, so nothing of the previous notice's
    // player stays behind. It must be set before the bars and the card, which both read it.
    mPlayer.mEntry = entry ? *entry : LineupEntry();
    mStats.showAttributes(mPlayer.mEntry, substitutionStatMask(kind), stress);
    // clear() resets the whole of mCard, window included, so the window is put back from
    // mCardWindow on each fill.
    mCard.mWindow = mCardWindow;
    // A player of no roster has no face: the card keeps its background.
    const std::string portraits =
        side && entry ? mMugShots.imageFor(*side, away ? 1 : 0, mPlayer.mEntry.mPlayerID).mImageset : std::string();
    fillPlayerCardFront(mPlayer, side ? side->getTeamID() : 0, away, mCard, portraits.c_str());
}

void SubstitutionOverlay::PlayerBlock::clear()
{
    // The window is null until the first fill and again after a clear, which makes repeated calls
    // harmless. The plain image goes in before the mug shots are released, so the card no longer
    // names a portrait by then.
    if (mCard.mWindow)
        mCard.mWindow->setProperty("PlayerImage", kEmptyCardImage);
    mCard = PlayerCardFront();
    mMugShots.release();
}

void SubstitutionOverlay::initialise()
{
    mLayout = layoutOf(*this, kLayoutName);
    if (mLayout) {
        mRoot = mLayout->getWindow(kRootWindow);
        mTitle = mLayout->getWindow(kTitleWindow);
        mOutgoingBlock.build(*mLayout, kOutgoingWindow);
        mIncomingBlock.build(*mLayout, kIncomingWindow);
        mNextButton.initialise(*mLayout, kNextWindow, ControllerButton::A, true, mConnections,
                               &SubstitutionOverlay::dismiss, this);
        mLayout->setVisibility(false);
    }
    // Kept apart from mConnections, which dismiss suspends: the overlay must go on hearing
    // substitutions while no notice shows.
    if (GameStateRoot* root = getGameStateRoot())
        mSubstitutionConnection = root->getComponent().subscribe(&SubstitutionOverlay::onSubstitutionMade, this);
}

void SubstitutionOverlay::release()
{
    releaseInputLayer(mInputLayer);
    mSubstitutionConnection.reset();
    mConnections.disconnectAll();
}

void SubstitutionOverlay::resume()
{
    if (!mPending)
        return;
    // If several resumes queue this call, the first one to run clears mPending and the others
    // return at once.
    if (Game::SimulationComponent* component = getOwner())
        component->connectOnce(0.0f, &SubstitutionOverlay::showPending, this, false);
}

void SubstitutionOverlay::onSubstitutionMade(SubstitutionMade event)
{
    const MatchTeam* side = getMatchSetup().side(uint32_t(event.team));
    if (!side || side->hasUser())
        return;
    const Game::SimulationComponent* component = getOwner();
    if (component && component->isPaused()) {
        // There is one slot, so a second event during the same pause replaces the first.
        mPendingEvent = event;
        mPending = true;
        return;
    }
    show(event);
}

void SubstitutionOverlay::showPending(float)
{
    if (!mPending)
        return;
    mPending = false;
    show(mPendingEvent);
}

void SubstitutionOverlay::show(const SubstitutionMade& event)
{
    holdInputLayer(mInputLayer, entityOf(*this), kInputLayerKind);
    const MatchTeam* side = getMatchSetup().side(uint32_t(event.team));
    if (mTitle)
        mTitle->setText(substitutionTitle(event.role));
    const float stress = sideStress(event.team);
    // Team 1 is the away side; sideStress likewise tests for team 0.
    mOutgoingBlock.fill(side, event.change.outgoing, event.role, stress, event.team == 1);
    mIncomingBlock.fill(side, event.change.incoming, event.role, stress, event.team == 1);
    Game::SimulationComponent* component = getOwner();
    // A hide left over from an earlier dismissal would cut a later fade short: dismissed at 0 s,
    // shown again at 0.05 s and dismissed at 0.08 s, the old hide would still fire at 0.1 s
    // instead of 0.18 s.
    if (component)
        component->disconnectTick(&SubstitutionOverlay::hide, this);
    if (mLayout)
        mLayout->setVisibility(true);
    playAnimationFor(mRoot, kFadeIn, kFade_s);
    mShowing = true;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        mNextButton.bindInputAction(*input, "NAVPROC", nullptr);
        input->activateInput();
    }
    // Undoes the suspendAll of the last dismiss; without it the Next button's connections would
    // stay suspended from the second notice on.
    mConnections.resumeAll(false);
    if (const int32_t sound = substitutionSound(event.role); sound >= 0)
        playInterfaceSound(sound);
    if (component && !anyHumanSide()) {
        // The old timer is dropped first so that a replacing notice gets its full time: with
        // notices at 0 s and 2 s, dismissal comes at 5.5 s, not 3.5 s.
        component->disconnectTick(&SubstitutionOverlay::autoDismiss, this);
        component->connectOnce(kAutoDismiss_s, &SubstitutionOverlay::autoDismiss, this, false);
    }
}

void SubstitutionOverlay::autoDismiss(float) { dismiss(nullptr); }

void SubstitutionOverlay::dismiss(const ButtonEvent*)
{
    // The button and the timer can both end a notice; whichever comes second finds mShowing false
    // and leaves the fade and the input alone.
    if (!mShowing)
        return;
    mShowing = false;
    Game::SimulationComponent* component = getOwner();
    if (component)
        component->disconnectTick(&SubstitutionOverlay::autoDismiss, this);
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
    mConnections.suspendAll();
    releaseInputLayer(mInputLayer);
    playAnimationFor(mRoot, kFadeOut, kFade_s);
    // The blocks keep their contents until the fade has run. With no component to time it, hide
    // runs at once, and passes its own check because mShowing is already false.
    if (component)
        component->connectOnce(kFade_s, &SubstitutionOverlay::hide, this, false);
    else
        hide(0.0f);
}

void SubstitutionOverlay::hide(float)
{
    // A notice shown since this call was scheduled keeps its layout and cards.
    if (mShowing)
        return;
    if (mLayout)
        mLayout->setVisibility(false);
    mOutgoingBlock.clear();
    mIncomingBlock.clear();
}

} // namespace Vornak::dov
