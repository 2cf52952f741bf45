/*
 * Turns a pitch and the match situation into the computer batter's choices, mostly by weighing
 * fixed coefficients against random draws. comparePitch measures how unfamiliar a pitch is,
 * readDifficulty folds that into one number, and that number widens the errors of swingDelay and
 * swingAim. The same novelty comes back in anticipationOf, once the decision and its errors are
 * known. Nothing is kept here between calls: an extra or skipped draw shifts what later calls get
 * from the caller's random state.
 */
#include "game/players/computer/AIBattingDecisions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/players/offense/BattingContact.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;

// The strike zone's full width and height as the computer batter judges pitches by them.
constexpr float kZoneWidth = 0.39f;
constexpr float kZoneHeight = 0.2f;
constexpr float kAimReach = 0.7f;
constexpr float kNoveltyDistanceCap = 1.5f;
constexpr float kReadTimingError_s = 0.03f;
constexpr float kFooledAimMiss = 0.16f;

// Not clamped: a t outside 0..1 runs past a or b.
float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

bool hittersCount(uint32_t balls, uint32_t strikes) { return strikes + 1 < balls; }

} // namespace

void fillPitchMemory(PitchMemory& memory, RandomState& random)
{
    for (RememberedPitch& entry : memory) {
        entry.mLocation = randomInDisc(random, 1.0f);
        entry.mDirection = randomInDisc(random, 1.0f);
    }
}

PitchNovelty comparePitch(const RememberedPitch& pitch, const PitchMemory& memory, RandomState& random)
{
    const uint32_t i = randomChoice(random, kPitchMemorySize);
    // Steps one to three places on from i, wrapping round, so it can't land on i again: i = 3 with
    // a draw of 2 gives 6 % 4 = 2.
    const uint32_t j = (i + 1 + randomChoice(random, kPitchMemorySize - 1)) % kPitchMemorySize;
    const RememberedPitch& a = memory[i];
    const RememberedPitch& b = memory[j];
    // With each distance capped at 1.5 the sum is at most 3, so one far-off memory alone can't
    // lift the location novelty above 0.5.
    const float da = std::min(length(pitch.mLocation - a.mLocation), kNoveltyDistanceCap);
    const float db = std::min(length(pitch.mLocation - b.mLocation), kNoveltyDistanceCap);
    PitchNovelty novelty;
    novelty.mLocation = std::clamp((da + db) / 3.0f, 0.0f, 1.0f);
    // Two directions within the unit disc lie at most 2 apart, hence the divisor of 4 for the
    // pair.
    novelty.mType = std::clamp(
        (length(pitch.mDirection - a.mDirection) + length(pitch.mDirection - b.mDirection)) / 4.0f, 0.0f, 1.0f);
    return novelty;
}

float readDifficulty(const ReadInputs& in)
{
    // Maps the pitcher's edge over the batter from -1..1 to 0..1: velocity 0.8, junk 0.6 and
    // contact 0.5 give (0.7 - 0.5 + 1) / 2 = 0.6.
    const float stuff =
        std::clamp(((in.mPitcherVelocity + in.mPitcherJunk) / 2.0f - in.mBatterContact + 1.0f) / 2.0f, 0.0f, 1.0f);
    const float distance = std::clamp(length(in.mCrossing) / 1.5f, 0.0f, 1.0f);
    float difficulty = 0.06f + 0.06f * in.mNovelty.mLocation + 0.09f * in.mNovelty.mType + 0.12f * stuff +
                       0.2f * distance;
    // The small tolerance lets an accuracy rounded just below zero still count as measured, while
    // the default of -1 skips the factor.
    if (in.mAimAccuracy >= -0.0001f)
        difficulty *= lerp(0.7f, 1.3f, in.mAimAccuracy);
    if (in.mHumanPitcherEgo >= 0.0f)
        difficulty *= lerp(1.4f, 0.8f, in.mHumanPitcherEgo);
    return difficulty;
}

float swingReach(uint32_t balls, uint32_t strikes)
{
    // Ahead in the count he is choosy (2-0, 3-1); behind, he protects the plate and reaches
    // furthest.
    if (balls > strikes + 1)
        return 0.7f;
    return strikes > balls ? 1.1f : 0.9f;
}

float swingProbability(float px, float py, uint32_t balls, uint32_t strikes)
{
    const float outX = std::max(std::fabs(px) - kZoneWidth / 2.0f, 0.0f);
    const float outY = std::max(std::fabs(py) - kZoneHeight / 2.0f, 0.0f);
    const float outside = std::sqrt(outX * outX + outY * outY);
    // Smoothstep from 0.9 inside the zone to 0 at the reach. At 2-0 a pitch 0.35 outside gives s =
    // 0.5 and a chance of 0.9 * 2 * 0.25 = 0.45.
    const float s = std::clamp(1.0f - outside / swingReach(balls, strikes), 0.0f, 1.0f);
    return 0.9f * (3.0f - 2.0f * s) * s * s;
}

float swingDelay(float perfectStart_s, float difficulty, float v, RandomState& random, float& error_s)
{
    const float r = randomFloat01(random);
    // The raw error runs from -0.15 to 0.10 s, so it leans early; a difficulty of 0.125 shrinks it
    // to an eighth, and 0.5 or more leaves it whole.
    float error = (r * 0.25f - 0.15f) * std::pow(std::clamp(difficulty / 0.5f, 0.0f, 1.0f), 1.5f);
    const float earliest = lerp(0.33f, 0.233f, v) - 0.05f;
    const float latest = lerp(0.501f, 0.369f, v) + 0.05f;
    const float start = perfectStart_s + error;
    // Mirrored, not clamped: the batter errs the other way rather than sitting on the window's edge.
    if (start < earliest || start > latest)
        error = -error;
    // Stored after the mirroring, so the caller gets the error that is really in the returned
    // delay.
    error_s = error;
    return perfectStart_s + error;
}

Vector2 swingAim(const Vector2& crossing, float difficulty, RandomState& random)
{
    const float ex = (randomFloat01(random) * 5.0f - 2.5f) * kContactZoneRadius * difficulty;
    const float ey = (randomFloat01(random) * 5.0f - 2.5f) * kContactZoneRadius * difficulty;
    return {std::clamp(crossing.getX() + ex, -kAimReach, kAimReach),
            std::clamp(crossing.getY() + ey, -kAimReach, kAimReach)};
}

bool decideBunt(const BuntSituation& s, RandomState& random)
{
    constexpr uint32_t kOutsPerInning = 3;
    if (s.mSqueezeOn && s.mOuts < kOutsPerInning - 1)
        return true;
    // All six are drawn before scoring, so the random state advances equally whether or not a
    // runner is on first.
    float r[6];
    for (float& value : r)
        value = randomFloat01(random);
    const float closeness = float(std::max(3 - std::abs(s.mRunDifference), 0));
    // Two strikes or two outs zero their own term. Middling draws with no strikes, no outs, a tie,
    // a runner on first, speed 1 and power 0 give 7.3 and a bunt; one strike lowers that to 6.6.
    const float score = (r[0] * 0.7f + 0.35f) * (2.0f - float(s.mStrikes)) +
                        (r[1] * 0.7f + 0.35f) * (2.0f - float(s.mOuts)) + (r[2] * 0.5f + 0.25f) * closeness +
                        (s.mRunnerOnFirst ? r[3] + 0.5f : 0.0f) + (r[4] + 0.5f) * s.mBatterSpeed +
                        (r[5] + 0.5f) * (1.0f - s.mBatterPower);
    return score > 7.0f;
}

int32_t anticipationOf(const AnticipationInputs& in)
{
    const float unpredictability = in.mNovelty.unpredictability();
    const bool swung = in.mDecision == AIDecision::Swing;
    const float timing = std::fabs(in.mTimingError_s);
    // The weights are those of readDifficulty, so the larger contribution to the difficulty names
    // what he read; a tie goes to the location.
    if (unpredictability < 0.25f && swung && timing < kReadTimingError_s)
        return 0.09f * in.mNovelty.mType > 0.06f * in.mNovelty.mLocation ? 3 : 2;
    if (unpredictability > 0.75f) {
        if (swung && (in.mAimMiss > kFooledAimMiss || timing > kReadTimingError_s))
            return 1;
        // A hittable pitch let go: the whole extents here, not halves.
        if (in.mDecision == AIDecision::Take && std::fabs(in.mCrossing.getX()) - kZoneWidth <= 0.2f &&
            std::fabs(in.mCrossing.getY()) - kZoneHeight <= 0.2f)
            return 1;
    }
    return -1;
}

std::array<bool, 3> decideOffence(const OffenceSituation& s, RandomState& random)
{
    std::array<bool, 3> go{};
    const auto& on = s.mOccupied;
    const auto& speed = s.mRunnerSpeed;
    const bool twoOut = s.mOuts == 2;
    const bool hitters = hittersCount(s.mBalls, s.mStrikes);
    const bool weakHitter = (s.mBatterPower + s.mBatterContact) / 2.0f < 0.4f;
    if (s.mBalls == 3 && s.mStrikes == 2 && twoOut) {
        go[0] = on[0];
        go[1] = on[1] && on[0];
        go[2] = on[2] && on[0] && on[1];
        return go;
    }
    // The draw stands last, so it is spent only when the situation allows a squeeze. A runner of
    // speed 0.9 goes one time in ten.
    if (on[2] && std::abs(s.mRunDifference) <= 1 && s.mInning >= s.mScheduledInnings && s.mOuts < 2 &&
        randomFloat01(random) < std::max(speed[2] - 0.4f, 0.0f) * 0.2f) {
        go[2] = true;
        go[1] = on[1] && speed[1] > 0.5f;
        go[0] = on[0] && speed[0] > 0.5f && (!on[1] || go[1]);
    }
    if (on[1] && !on[2]) {
        float w = std::max(speed[1] - 0.5f, 0.0f) * 0.2f;
        if (s.mOuts == 0 || twoOut)
            w *= 0.4f;
        if (hitters)
            w *= 1.5f;
        if (twoOut && weakHitter)
            w *= 0.5f;
        if (w > randomFloat01(random))
            go[1] = true;
    }
    // Must follow the steal of third, since go[1] is what frees second base. Speed 0.9 gives 0.18,
    // or 0.27 with two out.
    if (on[0] && (!on[1] || go[1])) {
        float w = std::max(speed[0] - 0.3f, 0.0f) * 0.3f;
        if (twoOut)
            w *= 1.5f;
        if (hitters)
            w *= 1.5f;
        if (twoOut && weakHitter)
            w *= 0.5f;
        if (w > randomFloat01(random))
            go[0] = true;
    }
    return go;
}

} // namespace Vornak::dov
