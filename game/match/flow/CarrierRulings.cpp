#include "game/match/flow/CarrierRulings.h"

#include <algorithm>
#include <cmath>

#include "base/ValueOperators.h"
#include "events/GameEventCodes.h"
#include "events/GameEvents.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/umpires/UmpirePositionPresets.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::length;

namespace {

// 1 for a play decided by nothing, falling to 0 at the close-call margin.
float closeness(float margin_s) { return 1.0f - clamp01(margin_s / CarrierRulings::kCloseCall_s); }

} // namespace

void CarrierRulings::startCarrying()
{
    lastBase = BaseId::None;
    canTag = true;
    pendingSafeCheck = false;
}

BaseId CarrierRulings::baseAt(const Vector2& point)
{
    BaseId at = BaseId::None;
    for (const BaseId base : {BaseId::First, BaseId::Second, BaseId::Third, BaseId::Home}) {
        if (length(point - touchPoint(base)) < kOnBaseRadius)
            at = base;
    }
    return at;
}

bool CarrierRulings::ruleOutAtBase(GameStateRoot& root, BaseId base)
{
    RunnerTable& table = root.getRunnerTable();
    const uint32_t b = uint32_t(base);
    const RunnerRecord* out = nullptr;
    OutKind kind = OutKind::ForceOut;
    if (const BaseballPlayerSim* forced = table.runnerForcedTo(base)) {
        out = table.find(forced);
    } else {
        kind = OutKind::RunnerOffRequiredBase;
        for (uint32_t i = 0; i < table.getCount() && !out; ++i) {
            if (table[i].retouchBase == base)
                out = &table[i];
        }
    }
    if (!out)
        return false;
    root.getSituation().ruleOut(out->key, int32_t(kind), umpireForBase(int32_t(base)), closeness(out->timeToBase[b]));
    return true;
}

bool CarrierRulings::tagRunner(GameStateRoot& root, const CarrierPose& carrier)
{
    const Vector2 f = carrier.mPosition;
    const Vector2 g = carrier.mBallHand;
    const float reach = carrier.mExtendedReach ? kExtendedTagReach : kTagReach;
    RunnerTable& table = root.getRunnerTable();
    for (uint32_t i = 0; i < table.getCount(); ++i) {
        RunnerRecord& runner = table[i];
        // A runner already tagged waits for his out to be delivered.
        if (runner.onBase || runner.outRuled)
            continue;
        const Vector2 r = runner.position;
        if (length(r - f) >= kTagSearchRadius)
            continue;
        float nearest = std::min(length(r - f), length(r - g));
        if (runner.reachPoint)
            nearest = std::min({nearest, length(*runner.reachPoint - f), length(*runner.reachPoint - g)});
        if (nearest >= reach)
            continue;
        // A tag on a base is as close as a play gets; midway between two bases it is no contest.
        const float p = runner.progress;
        const float fromBase = clamp01(2.0f * std::fabs(p - std::floor(p + 0.5f)));
        root.getSituation().ruleOut(runner.key, int32_t(OutKind::TaggedBetweenBases),
                                    findNearestUmpirePost(f.getX(), f.getY()), 1.0f - fromBase);
        // Marked even when the half-inning was over and no out was added: he takes no further base.
        runner.outRuled = true;
        return true;
    }
    return false;
}

bool CarrierRulings::checkOutsByCarrier(GameStateRoot& root, const CarrierPose& carrier)
{
    if (!root.getTime().mPlayOpen)
        return false;
    const BaseId at = baseAt(carrier.mPosition);
    if (isBase(at) && ruleOutAtBase(root, at))
        return true;
    // A tag ends the frame's checks, yet he carries on: only an out at a base holds him this frame.
    if (canTag && tagRunner(root, carrier))
        return false;
    if (isBase(at) && !isBase(lastBase) && !carrier.mMoving)
        checkSafeAtBase(root, at);
    if (pendingSafeCheck) {
        if (isBase(at))
            checkSafeAtBase(root, at);
        pendingSafeCheck = false;
    }
    lastBase = at;
    return false;
}

bool CarrierRulings::checkSafeAtBase(GameStateRoot& root, BaseId base)
{
    const GameStateTime& time = root.getTime();
    const float now = time.mPlayTime_s;
    // A call time ahead of the clock was made in an earlier play.
    if (now - lastSafeSignalTime < kSafeSignalSpacing_s && now >= lastSafeSignalTime)
        return false;
    float margin_s = kCloseCall_s;
    const RunnerTable& table = root.getRunnerTable();
    for (uint32_t i = 0; i < table.getCount(); ++i) {
        const RunnerRecord& runner = table[i];
        if (runner.base == base && runner.onBase) {
            if (runner.player)
                margin_s = now - runner.arrivalTime;
            break;
        }
    }
    int32_t umpire = umpireForBase(int32_t(base));
    // A runner who scored has left the table; the plate's call follows the last run. The mark is
    // 0 until a run scores in the play.
    if (margin_s >= kCloseCall_s && base == BaseId::Home && time.mLastRunTime_s > 0.0f) {
        margin_s = now - time.mLastRunTime_s;
        umpire = kHomePlateUmpire;
    }
    if (margin_s >= kCloseCall_s)
        return false;
    root.post(SafeSignaled(umpire, closeness(margin_s)));
    lastSafeSignalTime = now;
    return true;
}

} // namespace Vornak::dov
