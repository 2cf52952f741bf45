/*
 * Turns match events into per-user counters held in a small table of slots. Each handler first
 * asks whether the batting or fielding side is human, then passes the controller of the batter,
 * runner, pitcher or fielder to count(), which finds or claims that user's slot. Plays shared with
 * the global gatherer arrive through onCommonPlay instead. Readers get the numbers by user key
 * through getCounter() or sumOverLocalUsers().
 */
#include "game/match/stats/PerPlayerStatsGatherUtility.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/HumanSides.h"
#include "game/match/stats/CommonStatPlays.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPerPlayerStatsGatherUtilityClass,
                        Plinth::PCompiledClassDescriptor<PerPlayerStatsGatherUtility, Game::SimulationLogic>(
                            kPerPlayerStatsGatherUtilityName));

namespace {

// The shared strikeout play lands in the pitcher's counter here, as this class has no counter for
// a batter striking out.
constexpr CommonStatCounters<PerPlayerStatsGatherUtility::Counter> kCommonCounters{
    PerPlayerStatsGatherUtility::kHits, PerPlayerStatsGatherUtility::kHomeRuns, PerPlayerStatsGatherUtility::kStrikeoutsPitched,
    PerPlayerStatsGatherUtility::kDivingCatches};
constexpr uint32_t kDoublePlayOuts = 2;
constexpr uint32_t kTriplePlayOuts = 3;

} // namespace

// The slots are not cleared here; they start empty from their member initialisers, so a second
// call would keep the earlier counts.
void PerPlayerStatsGatherUtility::initialise()
{
    Game::SimulationComponent& component = *getOwner();
    subscribeCommonPlays(component, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onRunScoredRuled, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onStolenBaseRuled, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onCaughtStealingRuled, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onHitByPitchRuled, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onBallPitched, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onPlayEnding, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onBatterSwung, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onFoulBallRuled, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onBallRuled, this);
    component.subscribe(&PerPlayerStatsGatherUtility::onStrikeRuled, this);
}

uint32_t PerPlayerStatsGatherUtility::getCounter(uint32_t user, Counter counter) const
{
    // Searches without claiming, so a lookup never uses up a slot. The test for 0 matters because
    // free slots carry key 0 and would otherwise match.
    for (const Slots::Slot& slot : mSlots.getSlots())
        if (user != 0 && slot.mKey == user)
            return slot.mValue[counter - 1];
    return 0;
}

uint32_t PerPlayerStatsGatherUtility::sumOverLocalUsers(Counter counter, const uint32_t* users, uint32_t userCount)
{
    uint32_t sum = 0;
    // A user listed twice is added twice. A key of 0, or a new user when all four slots are taken,
    // yields null and adds nothing.
    for (uint32_t index = 0; index < userCount; ++index)
        if (const Slots::Slot* slot = mSlots.findOrInsert(users[index]))
            sum += slot->mValue[counter - 1];
    return sum;
}

void PerPlayerStatsGatherUtility::count(uint32_t user, Counter counter)
{
    // Once four users hold slots, plays of a fifth are dropped, because slots are not released
    // during the game.
    if (Slots::Slot* slot = mSlots.findOrInsert(user))
        ++slot->mValue[counter - 1];
}

template <typename Play>
void PerPlayerStatsGatherUtility::onCommonPlay(Play play)
{
    countCommonPlay(kCommonCounters, play, [this](uint32_t user, Counter counter) { count(user, counter); });
}

void PerPlayerStatsGatherUtility::onRunScoredRuled(RunScoredRuled)
{
    if (isBattingSideHuman())
        count(batterController(), kRunsBattedIn);
}

void PerPlayerStatsGatherUtility::onStolenBaseRuled(StolenBaseRuled)
{
    if (isBattingSideHuman())
        count(runnerController(), kStolenBases);
}

void PerPlayerStatsGatherUtility::onCaughtStealingRuled(CaughtStealingRuled)
{
    if (isBattingSideHuman())
        count(runnerController(), kCaughtStealing);
}

void PerPlayerStatsGatherUtility::onHitByPitchRuled(HitByPitchRuled)
{
    if (isFieldingSideHuman())
        count(pitcherController(), kBattersHitByPitch);
}

void PerPlayerStatsGatherUtility::onBallPitched(BallPitched)
{
    if (isFieldingSideHuman())
        count(pitcherController(), kPitchesThrown);
}

void PerPlayerStatsGatherUtility::onPlayEnding(PlayEnding)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !isFieldingSideHuman())
        return;
    // Read from the situation because the event's own data is not used. The tests are for
    // equality, so a play with three outs counts as a triple play and not also as a double play.
    const uint32_t outs = root->getSituation().mOutsThisPlay;
    if (outs == kDoublePlayOuts)
        count(fielderController(), kDoublePlays);
    else if (outs == kTriplePlayOuts)
        count(fielderController(), kTriplePlays);
}

void PerPlayerStatsGatherUtility::onBatterSwung(BatterSwung)
{
    // One swing is the batter's and the pitcher's: each side is counted for its own human.
    if (isBattingSideHuman())
        count(batterController(), kSwingsTaken);
    // Not an else: with humans on both sides, the same swing raises one counter for the batter's
    // user and one for the pitcher's.
    if (isFieldingSideHuman())
        count(pitcherController(), kSwingsAgainst);
}

void PerPlayerStatsGatherUtility::onFoulBallRuled(FoulBallRuled)
{
    if (isBattingSideHuman())
        count(batterController(), kBallsHitFoul);
}

void PerPlayerStatsGatherUtility::onBallRuled(BallRuled)
{
    if (isFieldingSideHuman())
        count(pitcherController(), kBallsPitched);
}

void PerPlayerStatsGatherUtility::onStrikeRuled(StrikeRuled event)
{
    if (!isFieldingSideHuman())
        return;
    count(pitcherController(), kStrikesPitched);
    // A swinging strike raises both counters, so kSwingingStrikes is a part of kStrikesPitched and
    // the two must not be added together.
    if (event.kind == int32_t(StrikeKind::Swinging))
        count(pitcherController(), kSwingingStrikes);
}

} // namespace Vornak::dov
