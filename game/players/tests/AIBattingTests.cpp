// The computer batter's judgement on its own: reading a pitch, offering at it, the swing's start
// and aim with their errors, the bunt, what the display may show, and the steals and squeeze.
#include <gtest/gtest.h>

#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/players/computer/AIBattingDecisions.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

TEST(AIBattingDecisions, SwingChanceByDistanceOutsideTheZoneAndCount)
{
    struct Case {
        float px, py;
        uint32_t balls, strikes;
        float reach, chance;
    };
    const Case cases[] = {
        // Inside 0.195 across and 0.1 up or down: 0.9 in any count.
        {0.195f, 0.1f, 0, 0, 0.9f, 0.9f},
        {-0.1f, -0.1f, 3, 0, 0.7f, 0.9f},
        {0.0f, 0.0f, 0, 2, 1.1f, 0.9f},
        // 0.9 outside with the even reach: never.
        {0.195f + 0.9f, 0.0f, 0, 0, 0.9f, 0.0f},
        {0.0f, -(0.1f + 0.9f), 1, 1, 0.9f, 0.0f},
        // 1.0 outside with more strikes than balls: s = 1 - 1 / 1.1.
        {0.195f + 1.0f, 0.0f, 0, 1, 1.1f, 0.9f * (3.0f - 2.0f / 11.0f) / 121.0f},
        // Half the reach outside: s = 0.5.
        {0.195f + 0.35f, 0.0f, 2, 0, 0.7f, 0.9f * 2.0f * 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(swingReach(c.balls, c.strikes), c.reach) << c.balls << "-" << c.strikes;
        EXPECT_NEAR(swingProbability(c.px, c.py, c.balls, c.strikes), c.chance, 1e-5f) << c.px << " " << c.py;
    }
}

TEST(AIBattingDecisions, RememberedPitchesMakeAPitchPredictable)
{
    PitchMemory memory;
    resetGlobalRandomState(5);
    fillPitchMemory(memory, getGlobalRandomState());
    // Each entry's location then its direction, from the unit disc.
    resetGlobalRandomState(5);
    for (const RememberedPitch& entry : memory) {
        const Vector2 location = randomInDisc(getGlobalRandomState(), 1.0f);
        const Vector2 direction = randomInDisc(getGlobalRandomState(), 1.0f);
        EXPECT_EQ(entry.mLocation.getX(), location.getX());
        EXPECT_EQ(entry.mDirection.getY(), direction.getY());
    }

    RememberedPitch pitch;
    pitch.mLocation = Vector2(0.1f, -0.2f);
    pitch.mDirection = Vector2(0.0f, 1.0f);
    memory.fill(pitch);
    resetGlobalRandomState(9);
    const PitchNovelty same = comparePitch(pitch, memory, getGlobalRandomState());
    EXPECT_EQ(getGlobalRandomState().mCounter, 11u);
    EXPECT_FLOAT_EQ(same.unpredictability(), 0.0f);

    // A pitch far from everything remembered and thrown the other way is wholly new.
    RememberedPitch wild;
    wild.mLocation = Vector2(5.0f, 5.0f);
    wild.mDirection = Vector2(0.0f, -1.0f);
    const PitchNovelty novel = comparePitch(wild, memory, getGlobalRandomState());
    EXPECT_FLOAT_EQ(novel.mLocation, 1.0f);
    EXPECT_FLOAT_EQ(novel.mType, 1.0f);
    EXPECT_FLOAT_EQ(novel.unpredictability(), 1.0f);
}

TEST(AIBattingDecisions, ReadDifficultyWeighsNoveltyStuffDistanceAimAndEgo)
{
    ReadInputs read;
    read.mPitcherVelocity = 0.5f;
    read.mPitcherJunk = 0.5f;
    read.mBatterContact = 0.5f;
    // Stuff 0.5 alone: 0.06 + 0.06.
    EXPECT_NEAR(readDifficulty(read), 0.12f, 1e-6f);
    read.mNovelty = {1.0f, 1.0f};
    read.mCrossing = Vector2(1.5f, 0.0f);
    EXPECT_NEAR(readDifficulty(read), 0.12f + 0.06f + 0.09f + 0.2f, 1e-6f);
    read.mAimAccuracy = 1.0f;
    EXPECT_NEAR(readDifficulty(read), 0.47f * 1.3f, 1e-6f);
    read.mHumanPitcherEgo = 0.0f;
    EXPECT_NEAR(readDifficulty(read), 0.47f * 1.3f * 1.4f, 1e-5f);
    read.mAimAccuracy = -1.0f;
    read.mHumanPitcherEgo = 1.0f;
    EXPECT_NEAR(readDifficulty(read), 0.47f * 0.8f, 1e-6f);
}

TEST(AIBattingDecisions, SwingStartErrorIsMirroredOutOfThePitchersWindow)
{
    // A pitcher of velocity 0 gives batters [0.28, 0.551] s; at full difficulty the error is
    // r x 0.25 - 0.15.
    for (const float perfect : {0.3f, 0.29f, 0.54f}) {
        for (uint32_t counter = 0; counter < 32; ++counter) {
            resetGlobalRandomState(counter);
            float error = 0.0f;
            const float delay = swingDelay(perfect, 0.6f, 0.0f, getGlobalRandomState(), error);
            const float drawn = counterFloat01(counter + 1) * 0.25f - 0.15f;
            const bool outside = perfect + drawn < 0.28f || perfect + drawn > 0.551f;
            EXPECT_NEAR(error, outside ? -drawn : drawn, 1e-6f) << perfect << " " << counter;
            EXPECT_NEAR(delay, perfect + error, 1e-6f);
        }
    }
    // An easy read barely errs.
    resetGlobalRandomState(0);
    float error = 0.0f;
    swingDelay(0.4f, 0.05f, 0.5f, getGlobalRandomState(), error);
    EXPECT_LE(std::fabs(error), 0.15f * std::pow(0.1f, 1.5f) + 1e-6f);
}

TEST(AIBattingDecisions, AimErrsByDifficultyAndStaysWithinReach)
{
    resetGlobalRandomState(30);
    const Vector2 aim = swingAim(Vector2(0.1f, 0.2f), 0.3f, getGlobalRandomState());
    EXPECT_NEAR(aim.getX(), 0.1f + (counterFloat01(31) * 5.0f - 2.5f) * 0.36f * 0.3f, 1e-5f);
    EXPECT_NEAR(aim.getY(), 0.2f + (counterFloat01(32) * 5.0f - 2.5f) * 0.36f * 0.3f, 1e-5f);
    for (uint32_t counter = 0; counter < 16; ++counter) {
        resetGlobalRandomState(counter);
        const Vector2 wide = swingAim(Vector2(0.69f, -0.69f), 1.0f, getGlobalRandomState());
        EXPECT_LE(std::fabs(wide.getX()), 0.7f);
        EXPECT_LE(std::fabs(wide.getY()), 0.7f);
    }
}

TEST(AIBattingDecisions, BuntOnASqueezeOrWhenTheSixDrawsScoreOverSeven)
{
    BuntSituation squeeze;
    squeeze.mSqueezeOn = true;
    squeeze.mOuts = 1;
    resetGlobalRandomState(0);
    EXPECT_TRUE(decideBunt(squeeze, getGlobalRandomState()));
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);

    // Two out: no squeeze bunt, and a slugger at two strikes with two out never bunts.
    squeeze.mOuts = 2;
    squeeze.mStrikes = 2;
    squeeze.mRunDifference = 5;
    squeeze.mBatterPower = 1.0f;
    EXPECT_FALSE(decideBunt(squeeze, getGlobalRandomState()));
    EXPECT_EQ(getGlobalRandomState().mCounter, 6u);

    // A fast, powerless batter at 0-0, no one out, tied, runner on first: the score is at least
    // 0.7 + 0.7 + 0.75 + 0.5 + 0.5 + 0.5 and at most 2.1 + 2.1 + 2.25 + 1.5 + 1.5 + 1.5.
    BuntSituation small;
    small.mRunnerOnFirst = true;
    small.mBatterSpeed = 1.0f;
    for (uint32_t counter = 0; counter < 32; ++counter) {
        resetGlobalRandomState(counter);
        float score = 0.0f;
        const float r[6] = {counterFloat01(counter + 1), counterFloat01(counter + 2), counterFloat01(counter + 3),
                            counterFloat01(counter + 4), counterFloat01(counter + 5), counterFloat01(counter + 6)};
        score = (r[0] * 0.7f + 0.35f) * 2.0f + (r[1] * 0.7f + 0.35f) * 2.0f + (r[2] * 0.5f + 0.25f) * 3.0f +
                (r[3] + 0.5f) + (r[4] + 0.5f) + (r[5] + 0.5f);
        EXPECT_EQ(decideBunt(small, getGlobalRandomState()), score > 7.0f) << counter;
    }
}

TEST(AIBattingDecisions, AnticipationShownForReadsAndFoolings)
{
    struct Case {
        const char* name;
        PitchNovelty novelty;
        AIDecision decision;
        float timingError, aimMiss;
        Vector2 crossing;
        int32_t shown;
    };
    const Case cases[] = {
        {"read type", {0.0f, 0.1f}, AIDecision::Swing, 0.02f, 0.0f, Vector2(0.0f, 0.0f), 3},
        {"read location", {0.3f, 0.1f}, AIDecision::Swing, -0.02f, 0.3f, Vector2(0.0f, 0.0f), 2},
        {"predictable but late", {0.0f, 0.0f}, AIDecision::Swing, 0.031f, 0.0f, Vector2(0.0f, 0.0f), -1},
        {"predictable take", {0.0f, 0.0f}, AIDecision::Take, 0.0f, 0.0f, Vector2(0.0f, 0.0f), -1},
        {"fooled aim", {1.0f, 1.0f}, AIDecision::Swing, 0.0f, 0.17f, Vector2(0.0f, 0.0f), 1},
        {"fooled timing", {1.0f, 1.0f}, AIDecision::Swing, -0.04f, 0.0f, Vector2(0.0f, 0.0f), 1},
        {"novel but right", {1.0f, 1.0f}, AIDecision::Swing, 0.01f, 0.1f, Vector2(0.0f, 0.0f), -1},
        {"froze on a strike", {1.0f, 1.0f}, AIDecision::Take, 0.0f, 0.0f, Vector2(0.58f, -0.39f), 1},
        {"took a ball", {1.0f, 1.0f}, AIDecision::Take, 0.0f, 0.0f, Vector2(0.6f, 0.0f), -1},
        {"middling", {0.5f, 0.5f}, AIDecision::Swing, 0.0f, 0.5f, Vector2(0.0f, 0.0f), -1},
    };
    for (const Case& c : cases) {
        AnticipationInputs inputs;
        inputs.mNovelty = c.novelty;
        inputs.mDecision = c.decision;
        inputs.mTimingError_s = c.timingError;
        inputs.mAimMiss = c.aimMiss;
        inputs.mCrossing = c.crossing;
        EXPECT_EQ(anticipationOf(inputs), c.shown) << c.name;
    }
}

OffenceSituation basesLoaded(float speed)
{
    OffenceSituation situation;
    situation.mOccupied = {true, true, true};
    situation.mRunnerSpeed = {speed, speed, speed};
    return situation;
}

TEST(AIBattingDecisions, FullCountWithTwoOutSendsTheForcedRunnersWithoutADraw)
{
    struct Case {
        std::array<bool, 3> occupied, sent;
    };
    const Case cases[] = {
        {{true, true, true}, {true, true, true}},
        {{true, false, true}, {true, false, false}},
        {{false, true, true}, {false, false, false}},
    };
    for (const Case& c : cases) {
        OffenceSituation situation = basesLoaded(0.0f);
        situation.mOccupied = c.occupied;
        situation.mBalls = 3;
        situation.mStrikes = 2;
        situation.mOuts = 2;
        resetGlobalRandomState(0);
        EXPECT_EQ(decideOffence(situation, getGlobalRandomState()), c.sent);
        EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
    }
}

TEST(AIBattingDecisions, StealsAndSqueezeByTheirWeightsAgainstOneDrawEach)
{
    // A runner alone on first at speed 1 with two out and a hitter's count: 0.21 x 1.5 x 1.5.
    OffenceSituation first;
    first.mOccupied = {true, false, false};
    first.mRunnerSpeed = {1.0f, 0.0f, 0.0f};
    first.mOuts = 2;
    first.mBalls = 2;
    first.mBatterPower = first.mBatterContact = 0.5f;
    // A runner alone on second at speed 1 with one out: 0.1.
    OffenceSituation second;
    second.mOccupied = {false, true, false};
    second.mRunnerSpeed = {0.0f, 1.0f, 0.0f};
    second.mOuts = 1;
    // Third, late and close: the squeeze at 0.12, with fast runners behind following.
    OffenceSituation squeeze = basesLoaded(1.0f);
    squeeze.mInning = 9;
    squeeze.mRunDifference = -1;
    uint32_t steals = 0;
    for (uint32_t counter = 0; counter < 48; ++counter) {
        resetGlobalRandomState(counter);
        const float r = counterFloat01(counter + 1);
        const auto a = decideOffence(first, getGlobalRandomState());
        EXPECT_EQ(a[0], 0.21f * 2.25f > r) << counter;
        EXPECT_FALSE(a[1] || a[2]);
        resetGlobalRandomState(counter);
        const auto b = decideOffence(second, getGlobalRandomState());
        EXPECT_EQ(b[1], 0.1f > r) << counter;
        resetGlobalRandomState(counter);
        const auto c = decideOffence(squeeze, getGlobalRandomState());
        const bool squeezed = r < 0.12f;
        EXPECT_EQ(c, (std::array<bool, 3>{squeezed, squeezed, squeezed})) << counter;
        steals += a[0] + b[1] + c[2];
    }
    EXPECT_GT(steals, 0u);

    // Too early in the game or a wide margin: no squeeze, and a loaded bag stops the steals.
    OffenceSituation early = basesLoaded(1.0f);
    early.mInning = 8;
    resetGlobalRandomState(0);
    EXPECT_EQ(decideOffence(early, getGlobalRandomState()), (std::array<bool, 3>{}));
    EXPECT_EQ(getGlobalRandomState().mCounter, 0u);
}

} // namespace
} // namespace Vornak::dov
