/*
 * Keeps the runners' lines in order and answers the questions of force, retouch and occupied bases
 * from them. add and remove change the lines first, then store the count in the situation and last
 * post the event, so that listeners find both already up to date. Some queries, such as isForced
 * and leadRunner, lean on the order of the lines, while runnerForcedTo searches by starting base
 * and does not.
 */
#include "game/match/state/RunnerTable.h"

#include <algorithm>
#include <cmath>

#include "events/GameEvents.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"

namespace Vornak::dov {

bool RunIntention::isEmpty() const
{
    return target == kNoTarget && std::fabs(speed + 1.0f) <= 0.0001f && mode == 1;
}

RunnerTable::RunnerTable(GameStateRoot& root) : mRoot(root) { mLines.reserve(kInitialCapacity); }

// insertAt and removeAt do not call this; used on their own they leave the situation's count as it
// was.
void RunnerTable::storeCount() const { mRoot.getSituation().mRunnerCount = getCount(); }

void RunnerTable::add(const PlayerKey& key, BaseballPlayerSim* player)
{
    RunnerRecord line;
    line.player = player;
    line.key = key;
    insertAt(0, line);
    storeCount();
    mRoot.post(BaserunnerAdded(key, player));
}

void RunnerTable::remove(const PlayerKey& key, BaseballPlayerSim* player)
{
    const uint32_t index = indexOf(player);
    if (index == getCount())
        return;
    RunnerRecord removed;
    removeAt(index, removed);
    storeCount();
    mRoot.post(BaserunnerRemoved(key, player));
}

void RunnerTable::insertAt(uint32_t index, const RunnerRecord& record)
{
    // Room grows by doubling, 8 to 16 to 32. Pointers from find() must not be kept across an
    // insertion or removal, since lines move within the storage or to a new one.
    if (mLines.size() == mLines.capacity())
        mLines.reserve(std::max<size_t>(kInitialCapacity, 2 * mLines.capacity()));
    // An index past the end appends the line as the lead runner's.
    mLines.insert(mLines.begin() + std::min<size_t>(index, mLines.size()), record);
}

void RunnerTable::removeAt(uint32_t index, RunnerRecord& out)
{
    if (index >= getCount())
        return;
    out = mLines[index];
    mLines.erase(mLines.begin() + index);
}

uint32_t RunnerTable::indexOf(const BaseballPlayerSim* player) const
{
    for (uint32_t i = 0; i < getCount(); ++i) {
        if (mLines[i].player == player)
            return i;
    }
    return getCount();
}

RunnerRecord* RunnerTable::find(const BaseballPlayerSim* player)
{
    const uint32_t index = indexOf(player);
    return index < getCount() ? &mLines[index] : nullptr;
}

const RunnerRecord* RunnerTable::find(const BaseballPlayerSim* player) const
{
    const uint32_t index = indexOf(player);
    return index < getCount() ? &mLines[index] : nullptr;
}

bool RunnerTable::isForced(const BaseballPlayerSim* player) const
{
    // The forced runners are the unbroken chain of occupied bases from first up.
    int32_t k = 1;
    // Works because the lines run from first base upwards. With runners from first and third, the
    // one from first raises k to 2; the one from third would need k to be 3, so he is not forced.
    for (const RunnerRecord& line : mLines) {
        if (!isBase(line.startBase) || int32_t(line.startBase) + 1 != k)
            continue;
        ++k;
        if (line.player == player)
            return true;
    }
    return false;
}

void RunnerTable::markRunnersGoing() const
{
    GameStateSituation& situation = mRoot.getSituation();
    int32_t nextForcedProgress = 1;
    for (const RunnerRecord& line : mLines) {
        const bool forced = isBase(line.startBase) && int32_t(line.startBase) + 1 == nextForcedProgress;
        // The chain moves on before the intention is tested: a forced runner who has not broken
        // yet still keeps the runner ahead of him forced.
        if (forced)
            ++nextForcedProgress;
        if (line.intention.isEmpty())
            continue;
        situation.mRunnersGoing = true;
        if (!forced)
            situation.mUnforcedRunnerGoing = true;
    }
}

bool RunnerTable::someoneElseHeading(const BaseballPlayerSim* player, int32_t n) const
{
    for (const RunnerRecord& line : mLines) {
        if (line.player != player && !line.intention.isEmpty() && line.intention.target == n + 1)
            return true;
    }
    return false;
}

const RunnerRecord* RunnerTable::startedOn(BaseId base) const
{
    for (const RunnerRecord& line : mLines) {
        if (line.startBase == base)
            return &line;
    }
    return nullptr;
}

BaseballPlayerSim* RunnerTable::runnerForcedTo(BaseId base) const
{
    if (!isBase(base))
        return nullptr;
    // Walk the chain up from the batter-runner, each runner forced by the one behind him, to the
    // runner who started on the base below `base`.
    for (BaseId below = BaseId::None;; below = nextBase(below)) {
        const RunnerRecord* line = startedOn(below);
        // A gap ends the force for everyone ahead of it: once the batter-runner's line is gone,
        // the walk stops at its first step and nobody is forced.
        if (!line)
            return nullptr;
        // He owes the base only while his current base is still the one he started from; once he
        // has moved up, the answer is null.
        if (nextBase(below) == base)
            return line->base == below ? line->player : nullptr;
    }
}

BaseballPlayerSim* RunnerTable::runnerHeadedFor(BaseId base) const
{
    if (!isBase(base))
        return nullptr;
    if (BaseballPlayerSim* forced = runnerForcedTo(base))
        return forced;
    // No force here, so the runners who must go back are searched, the rearmost line first.
    for (const RunnerRecord& line : mLines) {
        if (line.retouchBase == base)
            return line.player;
    }
    return nullptr;
}

uint32_t RunnerTable::countUnadvanced() const
{
    uint32_t count = 0;
    // With the bases loaded and the batter running, this gives 4 until the first of them reaches
    // his next base.
    for (const BaseId base : {BaseId::First, BaseId::Second, BaseId::Third, BaseId::Home}) {
        if (runnerForcedTo(base))
            ++count;
    }
    return count;
}

bool RunnerTable::allOnBase() const
{
    // An empty table passes as true.
    for (const RunnerRecord& line : mLines) {
        if (!line.onBase)
            return false;
    }
    return true;
}

BaseballPlayerSim* RunnerTable::advancingRunner() const
{
    // Counts down from the last line so that the lead-most match wins; the test comes before the
    // decrement, which keeps the unsigned index from wrapping.
    for (uint32_t i = getCount(); i-- > 0;) {
        if (mLines[i].intention.target == baseProgress(nextBase(mLines[i].base)))
            return mLines[i].player;
    }
    return nullptr;
}

BaseballPlayerSim* RunnerTable::leadRunner() const { return mLines.empty() ? nullptr : mLines.back().player; }

std::array<bool, 3> RunnerTable::getOccupiedBases() const
{
    std::array<bool, 3> occupied{};
    // Home has no place in the three flags, and a runner who holds no base yet must not be used as
    // an index.
    for (const RunnerRecord& line : mLines) {
        if (line.base < BaseId::Home && isBase(line.base))
            occupied[uint32_t(line.base)] = true;
    }
    return occupied;
}

bool RunnerTable::hasRunnerChangedBase() const
{
    for (const RunnerRecord& line : mLines) {
        // A batter-runner who reaches first does not count, as he started from no base.
        if (isBase(line.startBase) && isBase(line.base) && line.startBase != line.base)
            return true;
    }
    return false;
}

} // namespace Vornak::dov
