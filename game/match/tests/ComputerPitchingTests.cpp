// The pitcher's numbers and the computer's choice of pitch: zone sizes, count odds, the batter's
// side, the weak batter's help, the control error, fatigue and mojo, each from a fixed counter.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/GlobalRandomState.h"
#include "game/match/computer/ComputerPitchChoice.h"
#include "game/match/computer/PitchingRules.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

// For a share near 0.4 the standard error over 4000 samples is about 0.008, so the tolerance of
// 0.03 used below leaves room for nearly four of them. The counters are fixed, so a result does
// not vary between runs.
constexpr uint32_t kSamples = 4000;

// outside and inZone add up to kSamples, while middle is a part of inZone.
struct Tally {
    uint32_t outside = 0;
    uint32_t inZone = 0;
    uint32_t middle = 0;
};

// Pitches from counters 0, 1000, 2000, ...: outside the zone, on its edge or in its middle.
Tally tally(const PitchChoiceSituation& situation)
{
    // Must use the accuracy the pitch is chosen with, or edge pitches would be measured against a
    // zone of another size.
    const Vector2 extents = pitchZoneHalfExtents(situation.mAccuracy);
    const float w = extents.getX();
    const float h = extents.getY();
    Tally result;
    for (uint32_t i = 0; i < kSamples; ++i) {
        // Starting counters 1000 apart keep the draws of one pitch from overlapping those of the
        // next.
        resetGlobalRandomState(i * 1000);
        const PitchChoice choice = chooseComputerPitch(getGlobalRandomState(), situation);
        // The zone is symmetric about the origin, so one comparison of the absolute value covers
        // both sides.
        const float x = std::fabs(choice.mTarget.getX());
        const float y = std::fabs(choice.mTarget.getY());
        // A pitch aimed at the edge may miss it by a rounding error. The margin counts it as in
        // the zone here, and the same margin inwards below keeps it out of the middle.
        if (x > w + 1e-6f || y > h + 1e-6f) {
            ++result.outside;
            continue;
        }
        ++result.inZone;
        if (x < w - 1e-6f && y < h - 1e-6f)
            ++result.middle;
    }
    // The state is global, so it is put back for whatever test runs next.
    resetGlobalRandomState();
    return result;
}

TEST(ComputerPitchChoice, TheZoneShrinksWithAccuracy)
{
    struct Case {
        float accuracy;
        float w;
        float h;
    };
    // Both half-extents change by the same factor: 0.33726 / 0.42486 and 0.19096 / 0.24056 are
    // both about 0.794.
    for (const Case& c : {Case{1.0f, 0.42486f, 0.24056f}, Case{0.0f, 0.33726f, 0.19096f}}) {
        const Vector2 extents = pitchZoneHalfExtents(c.accuracy);
        EXPECT_NEAR(extents.getX(), c.w, 1e-5f) << c.accuracy;
        EXPECT_NEAR(extents.getY(), c.h, 1e-5f) << c.accuracy;
    }
}

TEST(ComputerPitchChoice, TheCountSetsHowOftenThePitchLeavesTheZoneAndGoesDownTheMiddle)
{
    struct Case {
        uint32_t balls;
        uint32_t strikes;
        float outside;
        float middle;
    };
    const Case cases[] = {{0, 2, 0.4f, 0.0f}, {3, 0, 0.05f, 0.35f}, {1, 1, 0.15f, 0.15f},
                          {2, 1, 0.15f, 0.15f}, {3, 2, 0.15f, 0.15f}};
    for (const Case& c : cases) {
        PitchChoiceSituation situation;
        situation.mBalls = c.balls;
        situation.mStrikes = c.strikes;
        situation.mAccuracy = 0.5f;
        const Tally t = tally(situation);
        SCOPED_TRACE(testing::Message() << c.balls << "-" << c.strikes);
        EXPECT_NEAR(float(t.outside) / kSamples, c.outside, 0.03f);
        // The middle odds apply to pitches in the zone, not to the whole sample: at 3-0 about 3800
        // of 4000 stay in it, and 0.35 of those go down the middle.
        EXPECT_NEAR(float(t.middle) / float(t.inZone), c.middle, 0.03f);
        // The tolerance above would let 3 in 100 through, so odds of zero are also checked
        // exactly.
        if (c.middle == 0.0f) {
            EXPECT_EQ(t.middle, 0u);
        }
    }
}

TEST(ComputerPitchChoice, ALowEgoHumanBatterGetsTheMiddleAndPlainPitchesMoreOften)
{
    PitchChoiceSituation situation;
    situation.mBalls = 0;
    situation.mStrikes = 2;
    situation.mHumanBatter = true;
    // Ego weight 0: the middle odds become 0.7, and 0.6 of the pitches go into the help disc.
    situation.mBatterEgoWeight = 0.0f;
    uint32_t plain = 0;
    uint32_t inDisc = 0;
    for (uint32_t i = 0; i < kSamples; ++i) {
        resetGlobalRandomState(i * 1000);
        const PitchChoice choice = chooseComputerPitch(getGlobalRandomState(), situation);
        // A plain pitch has a direction of exactly zero. The comparison adds 1 or 0 to the count.
        plain += choice.mDirection.getX() == 0.0f && choice.mDirection.getY() == 0.0f;
        // The help disc has its centre at (0, 0.05) and a radius of 0.3.
        const Vector2 fromCentre = choice.mTarget - Vector2(0.0f, 0.05f);
        inDisc += Vectormath::Scalar::Aos::length(fromCentre) <= 0.3f;
    }
    EXPECT_NEAR(float(plain) / kSamples, 0.6f, 0.03f);
    // More than 0.6, not about 0.6, because other pitches can land in the disc by chance.
    EXPECT_GT(float(inDisc) / kSamples, 0.6f);
    // A strong human batter gets no help: no plain pitches, and 0-2 never goes down the middle.
    situation.mBatterEgoWeight = 1.0f;
    EXPECT_EQ(tally(situation).middle, 0u);
    resetGlobalRandomState();
}

TEST(ComputerPitchChoice, TheSameCounterGivesTheSamePitchAndTheBatterSideMirrorsIt)
{
    PitchChoiceSituation situation;
    situation.mBalls = 1;
    situation.mJunk = 0.5f;
    std::set<std::pair<float, float>> targets;
    // Counter 7 comes twice, so four rounds must leave three different targets in the set.
    for (uint32_t counter : {7u, 7u, 8u, 9u}) {
        resetGlobalRandomState(counter);
        const PitchChoice choice = chooseComputerPitch(getGlobalRandomState(), situation);
        // The counter after the pitch shows how many draws it took; the mirrored pitch must take
        // equally many, or later random choices would depend on the batter's side.
        const uint32_t drawn = getGlobalRandomState().mCounter;
        resetGlobalRandomState(counter);
        situation.mBatterHandFlag = true;
        const PitchChoice mirrored = chooseComputerPitch(getGlobalRandomState(), situation);
        situation.mBatterHandFlag = false;
        EXPECT_EQ(getGlobalRandomState().mCounter, drawn);
        EXPECT_EQ(mirrored.mTarget.getX(), -choice.mTarget.getX());
        EXPECT_EQ(mirrored.mTarget.getY(), choice.mTarget.getY());
        // Only the target is mirrored; the direction stays the same for both sides.
        EXPECT_EQ(mirrored.mDirection.getX(), choice.mDirection.getX());
        targets.insert({choice.mTarget.getX(), choice.mTarget.getY()});
    }
    EXPECT_EQ(targets.size(), 3u);
    resetGlobalRandomState();
}

TEST(ComputerPitchChoice, JunkDecidesHowOftenABreakingPitchComes)
{
    // Breaking types lie at 0 to -180 degrees (y <= 0), fastballs at 45 to 135 (y > 0).
    for (const float junk : {0.0f, 1.0f}) {
        PitchChoiceSituation situation;
        situation.mJunk = junk;
        uint32_t breaking = 0;
        for (uint32_t i = 0; i < kSamples; ++i) {
            resetGlobalRandomState(i * 1000);
            const PitchChoice choice = chooseComputerPitch(getGlobalRandomState(), situation);
            EXPECT_NEAR(Vectormath::Scalar::Aos::length(choice.mDirection), 1.0f, 1e-5f);
            // The limit is a little above zero because the sine of -180 degrees can come out
            // slightly positive in floats. The lowest fastball, at 45 degrees, has y near 0.71,
            // far from it.
            breaking += choice.mDirection.getY() < 0.01f;
        }
        EXPECT_NEAR(float(breaking) / kSamples, junk == 0.0f ? 0.3f : 0.6f, 0.03f) << junk;
    }
    resetGlobalRandomState();
}

TEST(PitchingRules, TheAimErrorReachesFartherForAnInaccuratePitcher)
{
    for (const float accuracy : {0.0f, 1.0f}) {
        const float reach = accuracy == 0.0f ? 1.1f : 0.4f;
        float longest = 0.0f;
        for (uint32_t i = 0; i < 2000; ++i) {
            resetGlobalRandomState(i * 10);
            longest = std::max(longest, Vectormath::Scalar::Aos::length(randomAimError(getGlobalRandomState(), accuracy)));
        }
        EXPECT_LE(longest, reach + 1e-5f) << accuracy;
        // An upper bound alone would also pass for errors that are too small, so the longest of
        // 2000 must come within a tenth of the reach.
        EXPECT_GT(longest, reach * 0.9f) << accuracy;
    }
    resetGlobalRandomState(3);
    const Vector2 first = randomAimError(getGlobalRandomState(), 0.5f);
    resetGlobalRandomState(3);
    const Vector2 again = randomAimError(getGlobalRandomState(), 0.5f);
    EXPECT_EQ(first.getX(), again.getX());
    EXPECT_EQ(first.getY(), again.getY());
    resetGlobalRandomState();
}

TEST(PitchingRules, FatigueGrowsByRoleAndMojoWithinZeroToOne)
{
    struct Case {
        int32_t role;
        float mojo;
        float before;
        float after;
    };
    // A pitch adds 0.014 times the role at mojo 0 and 0.006 times the role at mojo 1: role 3 gives
    // 0.2 + 0.042 = 0.242 or 0.2 + 0.018 = 0.218. Roles 0 and 4 add nothing. 0.99 + 0.042 is held
    // at 1, and a negative start comes back to 0.
    const Case cases[] = {
        {1, 0.0f, 0.2f, 0.214f}, {2, 0.0f, 0.2f, 0.228f}, {3, 0.0f, 0.2f, 0.242f},
        {1, 1.0f, 0.2f, 0.206f}, {3, 1.0f, 0.2f, 0.218f}, {0, 0.0f, 0.2f, 0.2f},
        {4, 0.0f, 0.2f, 0.2f},   {3, 0.0f, 0.99f, 1.0f},  {1, 0.5f, -0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fatigueAfterPitch(c.before, c.role, c.mojo), c.after, 1e-6f) << c.role << " " << c.mojo;
}

TEST(PitchingRules, DeliveriesAndMojoChanges)
{
    EXPECT_EQ(deliveryTime(true), 1.3343347f);
    EXPECT_EQ(deliveryTime(false), 0.5281104f);
    struct Case {
        // A plain function pointer is enough, because the lambdas below capture nothing; they only
        // fix the first argument of strikeoutMojoDelta.
        float (*delta)(float);
        float low;
        float high;
    };
    // low is the result for a draw of 0 and high for a draw of 1. A strikeout raises mojo, a walk
    // or a hit batter lowers it.
    const Case cases[] = {{[](float u) { return strikeoutMojoDelta(0, u); }, 0.04f, 0.08f},
                          {[](float u) { return strikeoutMojoDelta(1, u); }, 0.02f, 0.06f},
                          {&walkMojoDelta, -0.06f, -0.02f},
                          {&hitByPitchMojoDelta, -0.12f, -0.06f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.delta(0.0f), c.low, 1e-6f);
        EXPECT_NEAR(c.delta(1.0f), c.high, 1e-6f);
    }
}

} // namespace
} // namespace Vornak::dov
