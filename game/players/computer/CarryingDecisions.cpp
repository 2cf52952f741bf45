/*
 * Lists the plays open to a fielder with the ball, gives each a score and picks the highest.
 * makeScoreContext comes first; collectPlayCandidates then walks the runner table, adding force,
 * retouch and between-bags plays whose scores come from scorePlay, and bestPlay chooses from the
 * filled list. Margins throughout are the runner's time to a base minus the ball's, so a positive
 * one means the ball gets there first. The lob, cutoff, throw target and tag functions stand apart
 * from that chain and need no earlier call.
 */
#include "game/players/computer/CarryingDecisions.h"

#include <algorithm>
#include <cmath>

#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateSituation.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::dot;
using Vectormath::Scalar::Aos::length;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kInfieldRadius = 40.0f;
// A lob goes to the middle infielders from this far out.
constexpr float kDeepLob = 55.0f;
constexpr float kChestHeight = 1.35f;
// Swipe tags: the reach, and how soon the runner must come within it.
constexpr float kTagReach = 1.5f;
constexpr float kTagWindow_s = 0.47272903f;

int32_t baseIndex(BaseId base) { return int32_t(base); }

float runnerTime(const RunnerRecord& runner, BaseId base) { return runner.timeToBase[uint32_t(base)]; }

// The base behind a runner between the bags, read off his progress while he is off his base.
BaseId baseBehind(const RunnerRecord& runner)
{
    if (runner.onBase && isBase(runner.base))
        return runner.base;
    // Progress 2.4 gives k = 2 and so second base; anything below 1 is treated as first, anything
    // from 3 up as third.
    const int32_t k = std::clamp(int32_t(std::floor(runner.progress)), 1, 3);
    return BaseId(k - 1);
}

void add(std::vector<PlayCandidate>& out, PlayKind kind, int32_t runner, BaseId base, float score)
{
    out.push_back({kind, runner, base, score});
}

void addForcePlays(const PlayInputs& in, const PlayScoreContext& context, int32_t w, std::vector<PlayCandidate>& out)
{
    const RunnerRecord& runner = in.runners[uint32_t(w)];
    if (w >= 4 || runner.onBase || !(runner.base == BaseId::None || baseIndex(runner.base) < w))
        return;
    const BaseId base = BaseId(w);
    const float margin = runnerTime(runner, base) - in.options[uint32_t(w)].time;
    // A ball up to a second late still makes a candidate; its poor margin lowers the score
    // instead.
    if (margin <= -1.0f)
        return;
    if (isBase(runner.startBase) || w != 0 || in.position < 7)
        add(out, PlayKind::ForceOut, w, base, scorePlay(PlayKind::ForceOut, base, margin, context));
    if (w == 0 || margin <= 0.3f)
        return;
    // Time to spare at first after the relay, which takes longer from third. With the batter 4.0 s
    // from first and the ball 2.4 s from second, turn is 4.0 - 2.4 - 1.3 = 0.3, enough to add the
    // double play beside the plain force.
    const float turn = runnerTime(in.runners[0], BaseId::First) - in.options[uint32_t(w)].time
                     - (base == BaseId::Third ? 1.7f : 1.3f);
    if (turn > -0.3f)
        add(out, PlayKind::DoublePlay, w, base, scorePlay(PlayKind::DoublePlay, base, turn, context));
}

float runDownSpeed(const PlayInputs& in)
{
    // Between 6.5 and 7.0 by the draw. Against a human runner up to 2 is taken off, the full
    // amount at ego weight 0 and nothing at 1.
    float speed = 6.5f * (1.0f - in.speedDraw) + 7.0f * in.speedDraw;
    if (in.humanBaserunning) {
        const float x = std::pow(1.0f - in.baserunningEgoWeight, 1.6f);
        speed -= 2.0f * x;
    }
    return speed;
}

// Tagging him between the bags, throwing ahead of him or standing in his way. Answers whether a
// run-down or chase was added, which leaves the throw ahead out.
bool addRunDown(const PlayInputs& in, const PlayScoreContext& context, int32_t w, BaseId behind, BaseId ahead,
                float aheadMargin, bool returning, bool inInfield, std::vector<PlayCandidate>& out)
{
    const RunnerRecord& runner = in.runners[uint32_t(w)];
    const Vector2 bag = bagCentre(ahead);
    // How much nearer the fielder is to the bag ahead than the runner is. His sideways distance
    // from the runner's line, capped at 3 m, is then charged against it: 15 m against 5 m, 2 m off
    // the line, leaves 8.
    const float gain = length(bag - runner.position) - length(bag - in.fielder);
    const Vector2 u = normalizeSafe(bag - runner.position);
    const Vector2 rel = in.fielder - runner.position;
    const float off = std::min(length(rel - dot(rel, u) * u), 3.0f);
    if (aheadMargin > 0.1f && gain - off > 0.0f && gain - off < 25.0f) {
        const Vector2 back = bagCentre(behind);
        const Vector2 toBack = back - runner.position;
        // Negative when the runner is likely to get back: his distance to the bag, less about a
        // second of running and most of his present speed that way. Only a returning runner with a
        // negative value sends the ball to the base behind; otherwise he is chased.
        const float beaten = length(toBack) - runDownSpeed(in) - 0.9f * dot(runner.velocity, normalizeSafe(toBack))
                           + 0.1f * length(in.fielder - bag);
        if (!returning || beaten >= 0.0f)
            add(out, PlayKind::ChaseRunner, w, BaseId::None, scorePlay(PlayKind::ChaseRunner, behind, 0.0f, context));
        else
            add(out, PlayKind::RunDownToBase, w, behind, scorePlay(PlayKind::RunDownToBase, behind, 0.0f, context));
        return true;
    }
    // The lead the ball needs at the next bag before he is simply chased. It grows with the
    // runner's progress: at 1.5 with a draw of 0.5 it is 0.05 - 0.1 + 0.3 + 0.8 = 1.05 s.
    const float patience = 0.1f * in.reactionDraw - 0.2f * (1.0f - in.reactionDraw) + 0.2f * runner.progress + 0.8f;
    if (inInfield && aheadMargin > patience) {
        add(out, PlayKind::ChaseRunner, w, BaseId::None, scorePlay(PlayKind::ChaseRunner, behind, 0.0f, context));
        return true;
    }
    return false;
}

void addBetweenBags(const PlayInputs& in, const PlayScoreContext& context, int32_t w, bool inInfield,
                    std::vector<PlayCandidate>& out)
{
    const RunnerRecord& runner = in.runners[uint32_t(w)];
    const BaseId behind = baseBehind(runner);
    const BaseId ahead = nextBase(behind);
    const float aheadMargin = runnerTime(runner, ahead) - in.options[uint32_t(ahead)].time;
    const bool hasIntention = !runner.intention.isEmpty();
    // Intention targets count from 1 where BaseId counts from 0, hence the added one. Without an
    // intention he is neither returning nor advancing.
    const int32_t behindTarget = baseIndex(behind) + 1;
    const bool returning = hasIntention && runner.intention.target <= behindTarget;
    const bool advancing = hasIntention && runner.intention.target > behindTarget;

    if (!runner.onBase && isBase(runner.base)) {
        // A runner who owes a retouch skips the run-down, as collectPlayCandidates adds the
        // retouch play for him. When a run-down is added, the return also leaves out holding him.
        if (!isBase(runner.retouchBase)
            && addRunDown(in, context, w, behind, ahead, aheadMargin, returning, inInfield, out))
            return;
        // From the infield the play ahead needs a runner who means to advance; from farther out
        // the margin alone is enough.
        if (aheadMargin > -0.3f && (!inInfield || advancing)) {
            const Vector2 bag = bagCentre(ahead);
            const Vector2 way = runner.position - bag;
            const float wayLength = length(way);
            const Vector2 u = normalizeSafe(way);
            const Vector2 rel = in.fielder - bag;
            const float along = dot(rel, u);
            // The fielder stands between runner and bag and within 1 m of the line joining them,
            // so he can block instead of throwing.
            if (along > 0.0f && along < wayLength && length(rel - along * u) < 1.0f)
                add(out, PlayKind::BlockPath, w, ahead, scorePlay(PlayKind::BlockPath, ahead, 0.0f, context));
            else
                add(out, PlayKind::ThrowAhead, w, ahead, scorePlay(PlayKind::ThrowAhead, ahead, aheadMargin, context));
        } else if (inInfield) {
            add(out, PlayKind::ApproachRunner, w, behind, scorePlay(PlayKind::ApproachRunner, behind, 0.0f, context));
        }
    }

    if (inInfield)
        return;
    // Throwing home gets more leeway when only one runner is in the table. The loop stops at the
    // first base the ball can reach within the allowance, so a runner yields at most one hold, and
    // never at first.
    const float homeAllowance = in.runners.size() == 1 ? -1.5f : -1.0f;
    for (int32_t b = std::max(baseIndex(ahead), baseIndex(BaseId::Second)); b <= baseIndex(BaseId::Home); ++b) {
        const BaseId base = BaseId(b);
        const float allowance = base == BaseId::Home ? homeAllowance : -1.0f;
        if (runnerTime(runner, base) - in.options[uint32_t(b)].time > allowance) {
            add(out, PlayKind::HoldRunner, w, base, scorePlay(PlayKind::HoldRunner, base, 0.0f, context));
            return;
        }
    }
}

} // namespace

PlayScoreContext makeScoreContext(const GameStateSituation& situation, const Vector2& ball)
{
    PlayScoreContext context;
    context.outs = situation.mOuts;
    context.outsThisPlay = situation.mOutsThisPlay;
    const bool homeFields = situation.mTopHalf;
    const int32_t lead = homeFields ? int32_t(situation.mHomeRuns) - int32_t(situation.mAwayRuns)
                                    : int32_t(situation.mAwayRuns) - int32_t(situation.mHomeRuns);
    context.close = lead == 0 || lead == 1;
    context.urgency = context.close ? 1.0f : 0.0f;
    const float inning = float(situation.mInning);
    // The inning test also keeps the division below from dividing by zero. In the bottom of the
    // tenth of nine with one out, remaining is 1 + 0.5 + 0.333 = 1.833 and the urgency about 0.82.
    if (situation.mInning >= situation.mScheduledInnings && inning > 0.0f) {
        const float remaining = std::max(inning - float(situation.mScheduledInnings), 0.0f)
                              + (situation.mTopHalf ? 0.0f : 0.5f) + (3.0f - float(situation.mOuts)) / 6.0f;
        context.urgency *= 1.0f - std::min(remaining / inning, 1.0f);
    }
    context.ball = ball;
    return context;
}

float scorePlay(PlayKind kind, BaseId base, float margin, const PlayScoreContext& context)
{
    const bool twoOuts = context.outs + 1 == 3;
    const float r = float(baseIndex(base) + 1);
    // Peaks at a margin of 1 s and falls off on both sides: 0.4 and 1.6 both give 0.4, so a play
    // with time to burn ranks no higher than a tight one.
    const float s = margin < 1.0f ? margin : 2.0f - margin;
    switch (kind) {
    case PlayKind::ForceOut:
    case PlayKind::RetouchOut:
        if (!twoOuts)
            return 0.1f * r + 2.8f + 0.5f * s;
        // With two out any base ends the inning, so the base number drops out and the bag nearer
        // the ball wins: 50 m costs 0.05.
        return 0.1f * std::min(margin, 1.0f) + 5.0f - 0.001f * length(context.ball - bagCentre(base));
    case PlayKind::DoublePlay:
        // Worth nothing when one out is enough or one has already been made on the play, which
        // leaves the plain force ahead of it.
        return twoOuts || context.outsThisPlay != 0 ? 0.0f : 0.1f * std::min(margin, 1.0f) + 7.0f;
    case PlayKind::ThrowAhead: {
        float score = 0.1f * r + 2.0f + 1.5f * s;
        // Saving a run in a close game can outrank a double play: no outs, urgency 1 and a margin
        // of 0.5 give 0.4 + 2 + 0.75 + 6 = 9.15 against about 7.1. The bonus fades to nothing at
        // urgency 0.5.
        if (base == BaseId::Home && context.close && !twoOuts)
            score += std::clamp((context.urgency - 0.5f) / 0.4f, 0.0f, 1.0f) * (context.outs > 0 ? 4.0f : 6.0f);
        return score;
    }
    case PlayKind::RunDownToBase:
        return 0.1f * r + 1.0f;
    case PlayKind::ChaseRunner:
        return 0.1f * r + 3.51f;
    case PlayKind::BlockPath:
        return 4.0f;
    case PlayKind::HoldRunner:
        return 0.1f * r;
    case PlayKind::ApproachRunner:
        return 0.1f * r - 1.0f;
    }
    return 0.0f;
}

bool isInInfield(const Vector2& position)
{
    return length(position - Vector2(kDiamondCentre, kDiamondCentre)) < kInfieldRadius;
}

void collectPlayCandidates(const PlayInputs& in, const PlayScoreContext& context, std::vector<PlayCandidate>& out)
{
    // Clearing keeps the vector's capacity, so a caller that reuses it seldom allocates.
    out.clear();
    const bool inInfield = isInInfield(in.fielder);
    for (int32_t w = 0; w < int32_t(in.runners.size()); ++w) {
        const RunnerRecord& runner = in.runners[uint32_t(w)];
        addForcePlays(in, context, w, out);
        if (!runner.onBase && isBase(runner.retouchBase)) {
            const float margin = runnerTime(runner, runner.retouchBase) - in.options[uint32_t(runner.retouchBase)].time;
            if (margin > -1.0f)
                add(out, PlayKind::RetouchOut, w, runner.retouchBase,
                    scorePlay(PlayKind::RetouchOut, runner.retouchBase, margin, context));
        }
        addBetweenBags(in, context, w, inInfield, out);
    }
}

// The result points into the caller's list, so it must be used before that list is refilled or
// changed.
const PlayCandidate* bestPlay(std::span<const PlayCandidate> candidates)
{
    const PlayCandidate* best = nullptr;
    float bestScore = -1000.0f;
    for (const PlayCandidate& candidate : candidates) {
        if (candidate.score >= bestScore) {
            best = &candidate;
            bestScore = candidate.score;
        }
    }
    return best;
}

int32_t lobReceiver(const Vector2& position, int32_t ownPosition)
{
    const bool firstBaseSide = position.getX() > position.getY();
    int32_t receiver = 0;
    // From deep, the middle infielder on his own side; from nearer, the corner infielder across
    // the diamond, 5 from the first-base side and 3 from the other.
    if (length(position) > kDeepLob)
        receiver = firstBaseSide ? 4 : 6;
    else
        receiver = firstBaseSide ? 5 : 3;
    return receiver == ownPosition ? 1 : receiver;
}

// 65 m for an arm of 0 up to 100 m for an arm of 1; 0.5 gives 82.5 m.
float cutoffDistanceLimit(float arm) { return (1.0f - arm) * 65.0f + arm * 100.0f; }

Vector3 bagThrowTarget(const Vector2& bag, const Vector2& from, bool throughCutoff)
{
    const Vector2 aim = bag - normalizeSafe(bag - from);
    float height = kChestHeight;
    if (throughCutoff) {
        // Lowers the target steadily between 30 and 80 m. It passes ground level near 54 m: at 55
        // m, v = 0.5 and the height is 0.675 - 0.75 = -0.075.
        const float v = std::clamp((length(bag - from) - 30.0f) / 50.0f, 0.0f, 1.0f);
        height = kChestHeight * (1.0f - v) - 1.5f * v;
    }
    return Vector3(aim.getX(), aim.getY(), height);
}

int32_t findTagRunner(const Vector2& fielder, const Vector2& fielderVelocity, std::span<const RunnerRecord> runners)
{
    for (uint32_t i = 0; i < runners.size(); ++i) {
        const RunnerRecord& runner = runners[i];
        if (runner.onBase)
            continue;
        const Vector2 toFielder = fielder - runner.position;
        // Closing speed along the line between them, with 1 m/s added in the fielder's favour. A
        // runner coming at 6 m/s from 4.5 m needs 3 / 7 = 0.43 s and can be tagged; from 5 m he
        // needs 0.5 s and can't.
        const float closing = dot(runner.velocity - fielderVelocity, normalizeSafe(toFielder)) + 1.0f;
        // Testing closing first avoids a division by zero and drops runners who are pulling away.
        // One already within reach gives a negative time and passes.
        if (closing > 0.0f && kTagWindow_s > (length(toFielder) - kTagReach) / closing)
            return int32_t(i);
    }
    return -1;
}

} // namespace Vornak::dov
