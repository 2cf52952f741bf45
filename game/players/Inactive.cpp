/*
 * Keeps a benched player on a claimed dugout or bullpen spot and plays his idle, cheer and warm-up
 * animations. Entering claims the spot and picks a bench group, and leaving gives the spot back
 * for others to claim. In between, cinematics may make him cheer or bring him onto the field for
 * the pre-game warm-up. The start of a play restarts his idling and may send him on deck.
 */
#include "game/players/Inactive.h"

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/StateMachineData.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr float kCapChance = 0.5f;
constexpr float kStandFirstChance = 0.4f;
constexpr float kWarmUpChance = 0.3f;

} // namespace

void Inactive::enter(PlayerStateId, const StateEntryParams&)
{
    BaseballPlayerSim& player = *mPlayer;
    player.setAnimationParameter(1, 0);
    player.setOutfit(randomFloat01(getGlobalRandomState()) < kCapChance ? 0 : 5);
    player.releaseBat();
    player.setBodyInWorld(false);
    player.setTreeActive(false);
    player.setDrawn(false);
    if (StateMachineData* data = player.getStateMachineData())
        data->setMirrored(player.throwsLeftHanded());
    // Must come before the two calls below: it sets the spot he is placed on and the posture that
    // selects his animation.
    claimBenchSpot();
    player.warpToSpot(mSpot);
    startBenchAnimation();
}

void Inactive::exit(PlayerStateId)
{
    if (mSpot != 0)
        getFieldSpotTable().releaseSpot(mPlayer->side(), mSpot);
    // Zero marks that no spot is held, so a further exit cannot release one that another player
    // may have claimed since.
    mSpot = 0;
}

void Inactive::claimBenchSpot()
{
    const LineupEntry& entry = mPlayer->rosterEntry();
    const bool bullpen = entry.isPitcher() && entry.mPosition == 0;
    const FieldSpotKind standing = bullpen ? FieldSpotKind::BullpenFront : FieldSpotKind::DugoutRail;
    const FieldSpotKind seated = bullpen ? FieldSpotKind::BullpenBack : FieldSpotKind::DugoutBench;
    FieldSpotTable& spots = getFieldSpotTable();
    const uint32_t side = mPlayer->side();
    // The random draw stands first, so one number is used whether or not a standing spot is free.
    // A draw of 0.25 tries the standing kind, while 0.7 goes straight to the seats.
    if (randomFloat01(getGlobalRandomState()) < kStandFirstChance && spots.claimSpot(side, standing, mSpot)) {
        mSeated = false;
        return;
    }
    if (spots.claimSpot(side, seated, mSpot)) {
        mSeated = true;
        return;
    }
    mSeated = false;
    // Reached when no seat was free; standing is tried even if the draw above had skipped it.
    spots.claimSpot(side, standing, mSpot);
}

void Inactive::startBenchAnimation()
{
    playBenchVariant();
    setMood(mPlayer->face(), Mood::kIdle, false);
}

void Inactive::playBenchVariant()
{
    PlayerStateMachineData* data = mPlayer->animation();
    if (!data || !data->topStates || !data->bench)
        return;
    data->topStates->setStateById(AnimationId::kBench);
    data->bench->setStateById(mSeated ? AnimationId::kBenchSeated : AnimationId::kBenchRailing);
    Animation::BTFSMNode* posture = mSeated ? data->benchSeated : data->benchRailing;
    if (!posture)
        return;
    const uint32_t index = randomChoice(getGlobalRandomState(), posture->getStateCount());
    posture->setState(index);
    // The chosen state may not be a state machine itself, or the posture may have no states. The
    // variant is then null and cheer() does nothing.
    mVariant = index < posture->getStateCount()
                   ? dynamic_cast<Animation::BTFSMNode*>(posture->mAvailableStatesArray[index])
                   : nullptr;
    if (mVariant)
        mVariant->setStateById(AnimationId::kBenchGroupIdle);
}

void Inactive::cheer()
{
    if (!mVariant)
        return;
    // The random starting phase keeps players who cheer at the same event from moving in step.
    mVariant->setStateByIdAtPhase(AnimationId::kBenchGroupCheer, randomRange(getGlobalRandomState(), 0.0f, 0.4f));
    mVariant->queueState(AnimationId::kBenchGroupIdle, 1.0f, 0.0f, 0.2f);
}

void Inactive::startWarmUp(int32_t position)
{
    PlayerStateMachineData* data = mPlayer->animation();
    if (!data || !data->topStates || !data->preGame)
        return;
    data->topStates->setStateById(AnimationId::kPreGame);
    Animation::BTFSMNode& warmUp = *data->preGame;
    const uint32_t count = warmUp.getStateCount();
    if (count == 0)
        return;
    warmUp.clearState();
    warmUp.setMode(true);
    // The remainder keeps each index inside the state list. With 5 states, position 7 plays 2,
    // then 4, then 1; with 4 states the third routine repeats the first.
    warmUp.setState(uint32_t(position) % count);
    warmUp.queueStateByIndex(uint32_t(position + 2) % count, 1.0f, 0.0f, 0.3f);
    warmUp.queueStateByIndex(uint32_t(position + 4) % count, 1.0f, 0.0f, 0.3f);
}

void Inactive::onCinematicStarting(CinematicStarting event)
{
    BaseballPlayerSim& player = *mPlayer;
    const int32_t position = player.rosterEntry().mPosition;
    if (event.kind == int32_t(CinematicKind::GameStart)) {
        // Position 0 has no foul-ground spot of its own: the formula would give 53 for the home
        // side and 62, a home spot, for the away side. Others warm up only on a draw below 0.3.
        if (position == 0 || randomFloat01(getGlobalRandomState()) >= kWarmUpChance)
            return;
        // For example, position 6 of the away team gives 53 + 6 + 9 = 68.
        const FieldSpot& spot = getFieldSpotTable().getSpot(BaseballPlayerSim::foulGroundSpot(position, player.side()));
        player.warpTo({spot.mPosition.getX(), spot.mPosition.getY()}, randomInDisc(getGlobalRandomState(), 1.0f));
        startWarmUp(position);
        player.setDrawn(true);
        return;
    }
    const bool fielding = player.isFielding();
    const bool strikeout = event.kind == int32_t(CinematicKind::StrikeoutSwinging) ||
                           event.kind == int32_t(CinematicKind::StrikeoutLooking);
    // The bench cheers only for its own team: a strikeout while fielding, a home run while
    // batting.
    if ((strikeout && fielding) || (event.kind == int32_t(CinematicKind::HomeRun) && !fielding)) {
        cheer();
        setMood(player.face(), Mood::kSuccess, true);
    }
}

void Inactive::onCinematicEnding(CinematicEnding event)
{
    if (event.kind != int32_t(CinematicKind::GameStart))
        return;
    // His bench spot stayed claimed during the warm-up, so he returns to it without a new claim.
    mPlayer->warpToSpot(mSpot);
    startBenchAnimation();
    mPlayer->setDrawn(false);
}

void Inactive::onPlayStarting(PlayStarting)
{
    // Done before the fielding check so that both benches drop any cheer and pick a fresh idle
    // group.
    startBenchAnimation();
    if (mPlayer->isFielding())
        return;
    Lineup& lineup = mPlayer->team().mTeam->mLineup;
    const uint32_t slot = lineup.getCurrentBattingSlot();
    // Batting slots count from 1, so slot 3 gives 4 and the last slot wraps round to 1.
    const LineupEntry* next = lineup.battingTableEntry(int32_t(slot >= Lineup::kBattingOrderSize ? 1 : slot + 1));
    // The state change runs this state's exit inside the call, so the bench spot is already
    // released when it returns.
    if (next && mPlayer->isNamedBy(next->getKey()))
        mPlayer->changeState(PlayerStateId::OnDeck);
}

} // namespace Vornak::dov
