/*
 * Plays announcements in answer to the match's cinematics. A tick handler waits for the game
 * state, subscribes to its router and then removes itself; from then on the starting event picks a
 * sound and the ending event stops it. Both go through one audio handle, which release also stops.
 */
#include "game/match/stadium/StadiumLoudspeaker.h"

#include <iterator>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/stadium/StadiumSound.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sStadiumLoudspeakerClass,
                        Plinth::PCompiledClassDescriptor<StadiumLoudspeaker, Game::SimulationLogic>(
                            "StadiumLoudspeaker"));

void StadiumLoudspeaker::initialise() { getOwner()->connectEveryTick(&StadiumLoudspeaker::setUp, this); }

void StadiumLoudspeaker::release()
{
    getOwner()->disconnectTick(&StadiumLoudspeaker::setUp, this);
    mStartingConnection.reset();
    mEndingConnection.reset();
    mAnnouncement.stop();
    mAnnouncement.release();
}

void StadiumLoudspeaker::setUp(float)
{
    GameStateRoot* root = getGameStateRoot();
    // Without a game state the tick stays connected, so the set-up is tried again on the next
    // frame.
    if (!root)
        return;
    Game::EventRouter& router = root->getComponent().getRouter();
    mStartingConnection = router.subscribe(&StadiumLoudspeaker::onCinematicStarting, this);
    mEndingConnection = router.subscribe(&StadiumLoudspeaker::onCinematicEnding, this);
    mSetupDone = true;
    // Disconnecting here keeps the subscriptions from being made anew every frame.
    getOwner()->disconnectTick(&StadiumLoudspeaker::setUp, this);
}

void StadiumLoudspeaker::onCinematicStarting(CinematicStarting event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateSituation& situation = root->getSituation();
    switch (CinematicKind(event.kind)) {
    case CinematicKind::NewBatter: {
        const GameStateTeamRecord& side = root->getTeams().getBattingRecord();
        const LineupEntry* batter = root->getTeams().findCurrentBatterEntry();
        if (!side.mTeam || !batter)
            return;
        const std::vector<LineupEntry>& roster = side.mTeam->mLineup.getEntries();
        // The subtraction gives an index only if the entry lies in this same vector. Place 1 plays
        // sound 305; place 6 and above fail the test below and stay silent.
        const size_t place = size_t(batter - roster.data());
        if (place < std::size(kBatterCalls))
            announce(kBatterCalls[place]);
        break;
    }
    case CinematicKind::HalfInningStart:
        // The home side bats in the bottom half, so the top of the seventh plays nothing.
        if (situation.mInning == kSeventhInning && !situation.mTopHalf)
            announce(kSeventhInningMusic);
        break;
    default: break;
    }
}

void StadiumLoudspeaker::onCinematicEnding(CinematicEnding event)
{
    const CinematicKind kind = CinematicKind(event.kind);
    // Other cinematics leave the announcement alone, as they never start one.
    if (kind == CinematicKind::HalfInningStart || kind == CinematicKind::NewBatter)
        mAnnouncement.stop();
}

void StadiumLoudspeaker::announce(int32_t sound) { playStadiumSound(mAnnouncement, sound, getOwner()->getEntity()); }

} // namespace Vornak::dov
