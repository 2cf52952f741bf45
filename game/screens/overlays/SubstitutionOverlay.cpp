#include "game/screens/overlays/SubstitutionOverlay.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputComponent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/menus/MenuEntity.h"
#include "game/menus/MenuHost.h"
#include "game/season/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sSubstitutionOverlayClass,
                        Plinth::PCompiledClassDescriptor<SubstitutionOverlay, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SubstitutionOverlay"));

namespace {

struct SubstitutionKind {
    const char* mTitle;
    int32_t mSound;
};

// By kind; any later kind is an offensive change.
constexpr SubstitutionKind kKinds[] = {
    {"Pitching Substitution", 181}, {"Defensive Substitution", -1}, {"Pinch Hitter", 182},
    {"Pinch Runner", 183},          {"Offensive Substitution", -1},
};

const SubstitutionKind& kindOf(int32_t kind)
{
    const int32_t last = int32_t(std::size(kKinds)) - 1;
    return kKinds[kind < 0 || kind > last ? last : kind];
}

const MatchTeam* sideOf(int32_t team)
{
    const MatchSetup& setup = getMatchSetup();
    return (team == 0 ? setup.mHomeTeam : setup.mAwayTeam).get();
}

bool anyHumanSide()
{
    const MatchSetup& setup = getMatchSetup();
    return (setup.mHomeTeam && setup.mHomeTeam->hasUser()) || (setup.mAwayTeam && setup.mAwayTeam->hasUser());
}

// The player's name as his side's roster has it; empty when he is not on it.
std::string playerName(const MatchTeam* side, const PlayerKey& player)
{
    if (!side)
        return {};
    for (const LineupEntry& entry : side->mLineup.getEntries()) {
        if (entry.mPlayerID != 0 && entry.mPlayerID == player.playerId)
            return entry.mFirstName + " " + entry.mLastName;
    }
    return {};
}

} // namespace

const char* substitutionTitle(int32_t kind) { return kindOf(kind).mTitle; }
int32_t substitutionSound(int32_t kind) { return kindOf(kind).mSound; }

void SubstitutionOverlay::initialise()
{
    mLayout = layoutOf(*this, kLayoutName);
    if (mLayout) {
        mTitle = mLayout->getWindow(kTitleWindow);
        mOutgoing = mLayout->getWindow(kOutgoingWindow);
        mIncoming = mLayout->getWindow(kIncomingWindow);
        mNextButton.initialise(*mLayout, kNextWindow, ControllerButton::A, true, mConnections,
                               &SubstitutionOverlay::dismiss, this);
        mLayout->setVisibility(false);
    }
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
    if (Game::SimulationComponent* component = getOwner())
        component->connectOnce(0.0f, &SubstitutionOverlay::showPending, this, false);
}

void SubstitutionOverlay::onSubstitutionMade(SubstitutionMade event)
{
    const MatchTeam* side = sideOf(event.team);
    if (!side || side->hasUser())
        return;
    const Game::SimulationComponent* component = getOwner();
    if (component && component->isPaused()) {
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
    const MatchTeam* side = sideOf(event.team);
    if (mTitle)
        mTitle->setText(substitutionTitle(event.role));
    if (mOutgoing)
        mOutgoing->setText(playerName(side, event.change.outgoing).c_str());
    if (mIncoming)
        mIncoming->setText(playerName(side, event.change.incoming).c_str());
    Game::SimulationComponent* component = getOwner();
    if (component)
        component->disconnectTick(&SubstitutionOverlay::hide, this);
    if (mLayout)
        mLayout->setVisibility(true);
    mShowing = true;
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        mNextButton.bindInputAction(*input, "NAVPROC", nullptr);
        input->activateInput();
    }
    mConnections.resumeAll(false);
    if (const int32_t sound = substitutionSound(event.role); sound >= 0)
        playInterfaceSound(sound);
    if (component && !anyHumanSide()) {
        component->disconnectTick(&SubstitutionOverlay::autoDismiss, this);
        component->connectOnce(kAutoDismiss_s, &SubstitutionOverlay::autoDismiss, this, false);
    }
}

void SubstitutionOverlay::autoDismiss(float) { dismiss(nullptr); }

void SubstitutionOverlay::dismiss(const ButtonEvent*)
{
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
    if (component)
        component->connectOnce(kFadeOut_s, &SubstitutionOverlay::hide, this, false);
    else
        hide(0.0f);
}

void SubstitutionOverlay::hide(float)
{
    if (mLayout && !mShowing)
        mLayout->setVisibility(false);
}

} // namespace Vornak::dov
