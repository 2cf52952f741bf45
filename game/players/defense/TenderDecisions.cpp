/*
 * Tests runner and ball measurements for a fielder at a bag, with no state of its own.
 */
#include "game/players/defense/TenderDecisions.h"

#include <algorithm>

#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

bool noPlayAt(const RunnerTable& runners, BaseId base)
{
    const uint32_t line = uint32_t(base);
    if (!isBase(base) || line >= runners.getCount())
        return true;
    const RunnerRecord& runner = runners[line];
    if (!runner.player)
        return true;
    const bool couldBeForced = base != BaseId::First || isBase(runner.startBase) || isBase(runner.base);
    return couldBeForced && int32_t(runner.base) >= int32_t(base);
}

bool tenderLeavesForThrow(const IncomingThrow& incoming)
{
    if (incoming.noPlay && !incoming.closePlay && incoming.ballToBag < 15.0f)
        return true;
    // The ball is over a second away at its present speed, as with 8 m/s and 9 m to go.
    if (incoming.speed < 10.0f && incoming.ballToBag > incoming.speed)
        return true;
    // Full weight from 10 m in; at 17.5 m it is 0.5, so the bag must lie over 2.2 m off line.
    const float weight = std::clamp((25.0f - incoming.ballToBag) / 15.0f, 0.0f, 1.0f);
    return weight * incoming.bagOffLine > 1.1f;
}

} // namespace Vornak::dov
