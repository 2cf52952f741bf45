// The runner's own decisions, every frame: they weigh his estimated times to the bases against
// the defence's times to get the ball there.
#include <algorithm>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/StateMachineData.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/umpires/UmpirePositionPresets.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/offense/Baserunning.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr int32_t kOutPassedRunner = 6;
// Measured in bases, like the progress values: with the runner ahead at 2.00, one at 1.96 already
// counts as having passed him.
constexpr float kPassingGap = 0.05f;
constexpr int32_t kOutLimit = 3;
// The times to the bases count 27.4 m a base and a tenth for the turns.
constexpr float kRunDistance = 27.4f;
// At 8 m/s a base takes 1.1 * 27.4 / 8, about 3.77 s.
constexpr float kRunOverhead = 1.1f;
// Slower than this a runner stands.
constexpr float kStandingSpeed = 0.1f;

struct SlideClip {
    int32_t clip;
    float duration_s;
    float rateScale;
    uint32_t sound;
};
constexpr SlideClip kFeetFirst{AnimationId::kSlideFeet, 0.933331f, 0.8399979f, 198};
constexpr SlideClip kHeadFirst{AnimationId::kSlideHead, 1.4166695f, 1.2325025f, 197};

GameStateRoot& root() { return *getGameStateRoot(); }

// a may lie above b, which turns the ramp round: from 7 to 3, a value of 5 gives 0.5 and 3 gives
// 1. The two must differ, or the division is by zero.
float inverseLerpClamped(float a, float b, float value) { return std::clamp((value - a) / (b - a), 0.0f, 1.0f); }

int32_t nearestUmpirePost(const Vector2& at)
{
    // Post 0 is also the answer when no post lies nearer than 1000; of two equally near posts the
    // earlier wins.
    int32_t best = 0;
    float bestDistance = 1000.0f;
    const auto posts = getPositionPresetTable();
    for (uint32_t i = 0; i < posts.size(); ++i) {
        const float d = length(Vector2(posts[i].mX, posts[i].mY) - at);
        if (d < bestDistance) {
            bestDistance = d;
            best = int32_t(i);
        }
    }
    return best;
}

} // namespace

bool Baserunning::defenceTimesKnown() const
{
    for (const float time : root().getDefense().mEarliestArrival_s) {
        // The negated comparison counts a NaN as unknown too. One unknown base makes the whole set
        // unusable.
        if (!(time < kUnsetBaseTime_s))
            return false;
    }
    return true;
}

// Seconds by which the runner beats the ball to a base, negative when the ball is there first:
// ball 4.0, runner 3.2 gives 0.8. The index runs from 0 for first to 3 for home, one less than the
// base's progress number.
float Baserunning::margin(int32_t base) const
{
    const uint32_t b = uint32_t(std::clamp(base, 0, 3));
    return root().getDefense().mEarliestArrival_s[b] - mTimeToBase[b];
}

// Tells whether the neighbours in the runner table are too close: the next entry is the runner
// ahead, the previous one the runner behind. A player who is not in the table is never crowded.
bool Baserunning::crowding(bool& ahead, bool& behind)
{
    ahead = false;
    behind = false;
    const RunnerTable& table = root().getRunnerTable();
    const uint32_t i = table.indexOf(mPlayer);
    if (i == table.getCount())
        return false;
    const float p = mMotion.mProgress;
    if (i + 1 < table.getCount()) {
        const RunnerRecord& front = table[i + 1];
        const float q = front.progress;
        const int32_t t = front.intention.target;
        // A front runner bound for home takes up less room the nearer he gets: the factor is 1 up
        // to progress 3, 0.5 at 3.75 and a third at the plate.
        const float e = t == 4 ? std::clamp((4.5f - q) / 1.5f, 0.0f, 1.0f) : 1.0f;
        // He is blocked within half a base of the front runner's target: with that target at 2, a
        // runner at 1.6 is 0.4 away. Failing that, the gap between the two decides, up to 0.4 of a
        // base.
        if (!front.intention.isEmpty() && e * 0.5f >= float(t) - p)
            ahead = true;
        else
            ahead = p - q >= -0.4f * e;
    }
    if (i > 0) {
        const float r = table[i - 1].progress;
        // A follower presses from 0.3 of a base away, but not while he is still short of 0.9, on
        // his way to first.
        behind = r - p >= -0.3f && r > 0.9f;
    }
    return ahead || behind;
}

// The order matters: the base reached is settled before the later steps read mBase, easing off may
// choose the mode that a slide requires, and a slide begun here keeps giveWay from turning him.
void Baserunning::decide()
{
    const float p = mMotion.updateProgress();
    reachBase(p);
    // Tagging up on a fly ball waits for the fielders' catch estimates, which the defence does not
    // publish yet: with no catch foreseen the runner keeps running.
    decideEaseOff(p);
    decideSlide(p);
    giveWay(p);
    passOrScore(mMotion.mProgress);
}

void Baserunning::reachBase(float p)
{
    // Until he is back within tolerance of his starting base, no new base is credited to him.
    if (mMustRetouch && std::fabs(p - float(baseProgress(mStartBase))) <= tolerance())
        mMustRetouch = false;
    const RunnerRecord* line = root().getRunnerTable().find(mPlayer);
    if (!mBallLive || mMustRetouch || (line && line->outRuled))
        return;
    const BaseId ahead = nextBase(mBase);
    // The tolerance credits a base slightly before he is level with it. One call advances mBase by
    // a single base at most.
    if (mBase == BaseId::Home || p - float(baseProgress(ahead)) < -tolerance())
        return;
    mBase = ahead;
    GameStateRoot& live = root();
    GameStateSituation& situation = live.getSituation();
    if (mStartBase == BaseId::None) {
        if (!situation.mFieldersChoice && situation.mOutsThisPlay == 0) {
            // The last argument is true for the play's first hit ruling alone: a clean double
            // posts base 1 with true, then base 2 with false.
            live.post(HitRuled(baseProgress(mBase), true, !situation.mHitRuled));
            situation.mHitRuled = true;
        } else if (mBase == BaseId::First) {
            live.post(ReachedOnFieldersChoiceRuled());
        }
        if (mBase == BaseId::First)
            mPlayer->addMojo(randomRange(getGlobalRandomState(), 0.05f, 0.1f));
    }
    if (mStealing) {
        live.post(StolenBaseRuled(mPlayer->key()));
        // Cleared so that running on to a further base does not post the same steal again.
        mStealing = false;
    }
}

void Baserunning::decideEaseOff(float p)
{
    // An empty intention must be turned away before target - 1 is used as an index below. Runners
    // at less than full speed keep their mode.
    if (mSliding || mIntention.isEmpty() || mIntention.speed < 1.0f - 0.0001f)
        return;
    const int32_t target = mIntention.target;
    const float tb = mTimeToBase[uint32_t(target - 1)];
    if (!(tb > 0.2f && tb < 3.0f) || !defenceTimesKnown())
        return;
    const bool ahead = float(target) > p;
    const float m = margin(target - 1);
    const float dist = ballDistanceToBase(BaseId(target - 1));
    // Mode 1 is the one that permits a slide. It is left above a margin of 1.2 s and taken up
    // again below 0.6 s, so a margin hovering around 0.9 s does not flip it from frame to frame.
    if (mIntention.mode == 1 && m > 1.2f && dist > 10.0f)
        setIntention(target, mIntention.speed, 0, false);
    if (mIntention.mode == 0 && ahead && m > 4.0f && dist > 30.0f)
        setIntention(target, mIntention.speed, 2, false);
    if (mIntention.mode != 1 && m < 0.6f)
        setIntention(target, mIntention.speed, 1, false);
}

void Baserunning::decideSlide(float p)
{
    if (mSliding || mControlMode == ControlMode::FlyBallHold || mIntention.isEmpty() || mIntention.mode != 1)
        return;
    const Physics::CharacterController* controller = mPlayer->getController();
    if (!controller)
        return;
    const int32_t t = mIntention.target;
    const Vector2 slidePoint = touchPoint(BaseId(t - 1));
    const bool ahead = float(t) > p;
    const Vector2 at = controller->getPosition2d();
    const Vector2 dir = normalizeSafe(slidePoint - at);
    const float dist = length(slidePoint - at);
    const Vector3 velocity = controller->getVelocity();
    // The part of his speed that points at the base; moving away counts as 0, which makes the time
    // left long and rules out a slide.
    const float v = std::max(0.0f, dot(Vector2(velocity.getX(), velocity.getY()), dir));
    // The small addend avoids dividing by zero when he stands: 4.2 m at 6 m/s gives about 0.70 s.
    const float tau = dist / (v + 0.01f);
    // No slides into first, nor away from the way he faces.
    if (!(p > 1.0f) || !(dot(controller->getForward2d(), dir) > -0.3f))
        return;
    // Fast and going forward he slides feet first or not at all; the return keeps him from the
    // head-first case even outside the time window.
    if (v > 5.0f && ahead) {
        if (tau > 0.6f && tau < 0.8f)
            startSlide(kFeetFirst.clip, kFeetFirst.duration_s, kFeetFirst.rateScale / tau);
        return;
    }
    if (v > 1.5f && dist > 4.2f && tau > 0.7f && tau < 0.9f) {
        // Slower runners get a higher rate: at 5 m/s k is 0.5 and the factor 1.2, at 7 m/s and
        // above the factor is 1.
        const float k = inverseLerpClamped(7.0f, 3.0f, v);
        startSlide(kHeadFirst.clip, kHeadFirst.duration_s, (1.0f + 0.4f * k) * kHeadFirst.rateScale / tau);
    }
}

void Baserunning::startSlide(int32_t clip, float duration_s, float rate)
{
    mHeadFirst = clip == kHeadFirst.clip;
    // While this is set, easing off, sliding again, giving way and advancing are all skipped, so
    // he holds his course.
    mSliding = true;
    crossfadeTop(AnimationId::kRunner, 0.2f);
    crossfadeRunner(clip, 0.0f);
    setSlideDirt(true);
    mPlayer->getSoundSink().playSoundAt(mHeadFirst ? kHeadFirst.sound : kFeetFirst.sound, mPlayer->position());
    // rate must be above zero; the callers' windows keep the time left above 0.6 s and therefore
    // the rate finite and positive.
    mPlayer->getOwner()->connectOnce(duration_s / rate, &Baserunning::onSlideEnd, this, true);
}

// Resolves crowding between bases: caught between two runners he stops, blocked in front he turns
// back, pressed from behind he goes on. A runner on a base is left alone.
void Baserunning::giveWay(float p)
{
    if (mMustRetouch || mControlMode == ControlMode::FlyBallHold || mSliding || isOnBase())
        return;
    bool ahead = false;
    bool behind = false;
    crowding(ahead, behind);
    if (ahead && behind) {
        stopRunning(true);
    } else if (ahead) {
        // The base behind him: 1.6 gives 1. Before first there is none to return to, so he runs on
        // until 0.77 and stops there.
        const int32_t n = int32_t(std::floor(p));
        if (n > 0)
            setIntention(n, 1.0f, 1, true);
        else if (p > 0.77f)
            stopRunning(true);
    } else if (behind) {
        // The base in front: 1.6 gives 2. Past home the result is 5, which is no base, so he
        // stops.
        const int32_t n = int32_t(std::ceil(p));
        if (n > 4)
            stopRunning(true);
        else
            setIntention(n, 1.0f, 1, true);
    } else if (mBase == BaseId::None && p > 0.4f && mIntention.isEmpty()) {
        // A batter with no orders who is past 0.4 of the way is sent on to first.
        setIntention(1, 1.0f, 1, true);
    }
}

// Returns true when the run is scored, and false also when he has just been ruled out.
bool Baserunning::passOrScore(float p)
{
    GameStateRoot& live = root();
    const RunnerTable& table = live.getRunnerTable();
    const uint32_t i = table.indexOf(mPlayer);
    GameStateSituation& situation = live.getSituation();
    if (i + 1 < table.getCount() && p - table[i + 1].progress >= -kPassingGap) {
        // Passing the runner ahead puts him out; the nearest umpire signals it.
        situation.ruleOut(mPlayer->key(), kOutPassedRunner, nearestUmpirePost(mPlayer->position2d()), 0.0f);
        return false;
    }
    // The run waits while the table still counts an unadvanced runner; decide asks again on each
    // call until that clears or the third out comes.
    if (p - 4.0f >= -kTolerance && mBase == BaseId::Home && table.countUnadvanced() == 0 &&
        situation.mOuts < uint32_t(kOutLimit)) {
        scoreRun();
        return true;
    }
    return false;
}

// Chooses between the next base and the last one by comparing margins; when neither choice
// qualifies, his present intention stands.
void Baserunning::decideAdvance()
{
    if (mMustRetouch || mControlMode == ControlMode::FlyBallHold || mSliding)
        return;
    bool ahead = false;
    bool behind = false;
    if (crowding(ahead, behind))
        return;
    const float p = mMotion.updateProgress();
    if (p - 4.0f >= -kTolerance)
        return;
    // The base last reached: 1.6 gives 1, and the tolerance also counts a base he is just short
    // of.
    const int32_t n = int32_t(std::floor(p + kTolerance));
    if (isBase(mBase) && baseProgress(mBase) >= n + 1)
        return;
    GameStateRoot& live = root();
    // A forced runner goes without weighing any times, so this comes before the check that the
    // times are known.
    if (live.getRunnerTable().runnerForcedTo(BaseId(n)) == mPlayer) {
        setTarget(n + 1);
        return;
    }
    if (!defenceTimesKnown())
        return;
    // margin counts from 0 for first, so margin(n) is about base n + 1 and margin(n - 1), further
    // down, about base n.
    const float m = margin(n);
    const bool go =
        !live.getRunnerTable().someoneElseHeading(mPlayer, n) || float(n + 1) - p > 0.85f || n + 1 == 4;
    // How late he dares to be. For second and third, aggression 1 accepts arriving 0.6 s after the
    // ball, 0 accepts 0.35 s and 0.5 accepts 0.475 s; for first he must beat it.
    float threshold = 0.0f;
    if (n + 1 == 2 || n + 1 == 3)
        threshold = -0.6f * mAggression - 0.35f * (1.0f - mAggression);
    else if (n + 1 == 4)
        threshold = -0.7f * mAggression - 0.35f * (1.0f - mAggression);
    if (go && m > threshold) {
        setTarget(n + 1);
        return;
    }
    if (n + 1 < 2)
        return;
    const float back = margin(n - 1);
    const GameStateSituation& situation = live.getSituation();
    const GameStateTime& time = live.getTime();
    const bool justHitWithTwoOut =
        !situation.mPlayAfterPitch && situation.mOuts == 2 && time.mPlayTime_s - time.mHitTime_s < 1.5f;
    // He turns back when that base is the better bet and not lost by 0.3 s or more: -0.8 ahead and
    // -0.1 behind sends him back. With two out he does not in the first 1.5 s after the hit.
    if (back > m && back > -0.3f && !justHitWithTwoOut)
        setTarget(n);
}

// Refreshes mTimeToBase, which margin and decideEaseOff read, and then publishes his state to the
// runner table. The times are updated even when he has no record there.
void Baserunning::updateRunnerRecord()
{
    GameStateRoot* live = getGameStateRoot();
    Physics::CharacterController* controller = mPlayer->getController();
    if (!live || !controller)
        return;
    const float p = mMotion.updateProgress();
    // The floor of 0.1 keeps the division below from failing for a profile with no speed.
    const float v = std::max(controller->getActiveProfile().maxSpeed, 0.1f);
    const float perBase = kRunOverhead * kRunDistance / v;
    if (mMustRetouch && isBase(mBase)) {
        const float c = float(baseProgress(mBase));
        // He has to go back first, so that way is added: at 1.4 with base 1 to retouch, second
        // costs 1 + 0.4 bases, about 5.3 s at 8 m/s.
        for (int32_t k = 1; k <= 4; ++k)
            mTimeToBase[uint32_t(k - 1)] = (std::max(float(k) - c, 0.0f) + (p - c)) * perBase;
    } else {
        const int32_t c = baseProgress(mBase);
        for (int32_t k = 1; k <= 4; ++k)
            mTimeToBase[uint32_t(k - 1)] = k >= c ? std::fabs(float(k) - p) * perBase : 0.0f;
    }
    RunnerRecord* line = live->getRunnerTable().find(mPlayer);
    if (!line)
        return;
    const float tol = tolerance();
    if (isBase(mBase)) {
        const float at = float(baseProgress(mBase));
        // line->progress still holds the previous update's value, so the time is stamped on the
        // update that brings him to the base and not while he stands there. This must stay ahead
        // of the write to line->progress.
        if (std::fabs(p - at) <= tol && !(std::fabs(line->progress - at) <= tol))
            mArrivalTime = live->getTime().mPlayTime_s;
    }
    const Vector2 position = controller->getPosition2d();
    const Vector3 velocity = controller->getVelocity();
    line->progress = p;
    line->startBase = mStartBase;
    line->onBase = notPastBase();
    line->base = mBase;
    line->arrivalTime = mArrivalTime;
    line->position = position;
    line->velocity = Vector2(velocity.getX(), velocity.getY());
    line->sliding = mSliding;
    // The slide's wider tolerance at a base is his lead foot or hand reaching it ahead of him.
    if (mSliding)
        line->reachPoint = position + normalizeSafe(line->velocity) * ((tolerance() - kTolerance) * kBaseDistance);
    else
        line->reachPoint.reset();
    line->timeToBase = mTimeToBase;
    line->retouchBase = mMustRetouch && isBase(mBase) ? mBase : BaseId::None;
    line->intention = mIntention;
    // A runner about to set off is still slow but does not count as idle.
    line->idle = !mSettingOff && Vectormath::Scalar::Aos::length(line->velocity) < kStandingSpeed;
}

} // namespace Vornak::dov
