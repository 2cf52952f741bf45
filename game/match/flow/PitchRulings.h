#pragma once
// The rulings of a pitch and the count: strike or ball once the catcher has the pitch, the foul
// that counts as a strike, and the limits that make the count a walk or a strikeout. The pitched
// ball and the game object ask them; the situation keeps the count and posts each change.
#include <cstdint>

#include "events/PlayerKey.h"
#include "game/match/state/BatterPhase.h"
#include "game/match/state/MatchRules.h"

namespace Vornak::dov {

class GameStateRoot;
class GameStateSituation;

// The batter's phases that make the pitch a swinging strike: a swing, its evaluated miss, a missed bunt.
constexpr bool isSwingingPitchResult(BatterPhase phase)
{
    return phase == BatterPhase::Swung || phase == BatterPhase::ContactEvaluated || phase == BatterPhase::BuntMissed;
}

enum class PitchCall : uint8_t { Ball, CalledStrike, SwingingStrike };

// A swing makes a strike wherever the pitch went; else a pitch through the zone before any bounce
// is a called strike, and any other a ball.
PitchCall callPitch(BatterPhase phase, bool throughZone);
// The call into the count: a ball, or a strike of its kind.
void countPitch(GameStateSituation& situation, PitchCall call);

// A foul is a strike until the second; a bunt that made contact fouls out on the third too.
constexpr bool isFoulAStrike(uint32_t strikes, BatterPhase phase)
{
    return strikes < kStrikeoutLimit - 1 || phase == BatterPhase::BuntContact;
}

// The count's limits: the fourth ball walks the batter, the third strike strikes him out.
constexpr bool isWalk(uint32_t balls) { return balls == kWalkLimit; }
constexpr bool isStrikeout(uint32_t strikes) { return strikes == kStrikeoutLimit; }

// The third strike: StrikeoutRuled of the strike's kind, then the batter's out, which no umpire
// signals (the strikeout's cinematic shows it).
void ruleStrikeout(GameStateRoot& root, int32_t strikeKind, const PlayerKey& batter);

} // namespace Vornak::dov
