/*
 * Judges a pitch from the batter's phase and the strike zone, enters the call into the situation's
 * count, and rules the batter out on a strikeout.
 */
#include "game/match/flow/PitchRulings.h"

#include "events/GameEventCodes.h"
#include "events/GameEvents.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"

namespace Vornak::dov {

PitchCall callPitch(BatterPhase phase, bool throughZone)
{
    // Tested before the zone, so a swing at a pitch through the zone is a swinging strike, not a
    // called one.
    if (isSwingingPitchResult(phase))
        return PitchCall::SwingingStrike;
    return throughZone ? PitchCall::CalledStrike : PitchCall::Ball;
}

void countPitch(GameStateSituation& situation, PitchCall call)
{
    switch (call) {
    case PitchCall::Ball:
        situation.addBall();
        return;
    case PitchCall::CalledStrike:
        situation.addStrike(int32_t(StrikeKind::Called));
        return;
    case PitchCall::SwingingStrike:
        situation.addStrike(int32_t(StrikeKind::Swinging));
        return;
    }
}

void ruleStrikeout(GameStateRoot& root, int32_t strikeKind, const PlayerKey& batter)
{
    root.post(StrikeoutRuled(strikeKind));
    // The closeness of 0 marks the out as no close play.
    root.getSituation().ruleOut(batter, int32_t(OutKind::Strikeout), 0, 0.0f);
}

} // namespace Vornak::dov
