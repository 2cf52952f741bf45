// A fielder's throw: which of the seven throws he picks, how its clip is timed, how hard the ball
// leaves his hand and where it goes.
#include <gtest/gtest.h>

#include <numbers>

#include "game/match/flight/PitchDelivery.h"
#include "game/players/defense/ThrowKind.h"

namespace Vornak::dov {
namespace {

using Vectormath::Scalar::Aos::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;

// Each row starts from a default situation and changes only what its rule looks at. Rows where two
// rules could apply pin their order: a quick throw that is also forced to TurnThrow must still
// come out as OverhandThrow.
TEST(ThrowKinds, TheFirstMatchingRulePicksTheThrow)
{
    struct Case {
        const char* what;
        ThrowSituation situation;
        ThrowKind expected;
    };
    // Only the distance is set. The other fields keep the defaults of ThrowSituation, so the
    // expected kinds rest on those too, and changing a default can move rows that never mention
    // it.
    auto at = [](float distance) {
        ThrowSituation s;
        s.distance = distance;
        return s;
    };
    // The situation is taken by value, so a row's change touches its own copy. The change is
    // `auto` because every lambda has its own type.
    auto with = [](ThrowSituation s, auto change) {
        change(s);
        return s;
    };
    // Neighbouring rows differ in one input to show where a rule stops: with one runner and a
    // margin of 1.2, 15 m gives LongThrow and 14 m gives OverhandThrow, so the limit lies between
    // them.
    const Case cases[] = {
        {"a catcher's quick throw from anywhere", with(at(5.0f), [](auto& s) { s.quickThrow = true; }),
         ThrowKind::OverhandThrow},
        {"a quick throw beats a forced kind",
         with(at(60.0f), [](auto& s) { s.quickThrow = s.forced = true, s.forcedKind = ThrowKind::TurnThrow; }),
         ThrowKind::OverhandThrow},
        {"only the plan turns a throw round",
         with(at(9.0f), [](auto& s) { s.forced = true, s.forcedKind = ThrowKind::TurnThrow; }), ThrowKind::TurnThrow},
        {"a lone runner who will not beat it", with(at(15.0f), [](auto& s) { s.runners = 1, s.margin = 1.2f; }),
         ThrowKind::LongThrow},
        {"the same runner from 14 m", with(at(14.0f), [](auto& s) { s.runners = 1, s.margin = 1.2f; }),
         ThrowKind::OverhandThrow},
        {"running at the target", with(at(17.0f), [](auto& s) { s.speedFraction = 0.5f, s.facingDot = 0.8f; }),
         ThrowKind::RunningToss},
        {"running across it", with(at(17.0f), [](auto& s) { s.speedFraction = 0.5f, s.facingDot = 0.5f; }),
         ThrowKind::OverhandThrow},
        {"9 m, standing and facing it: a toss before a snap throw", at(9.0f), ThrowKind::ShortToss},
        {"standing, target ahead within reach", at(13.0f), ThrowKind::SnapThrow},
        {"target behind him", with(at(13.0f), [](auto& s) { s.facingDot = -0.5f; }), ThrowKind::OverhandThrow},
        {"target out to his throwing-arm side", with(at(13.0f), [](auto& s) { s.side = 1.0f; }),
         ThrowKind::OverhandThrow},
        {"40 m, arm 0, nobody on", at(40.0f), ThrowKind::LongThrow},
        {"40 m, arm 0, two runners", with(at(40.0f), [](auto& s) { s.runners = 2; }), ThrowKind::StepThrow},
        {"40 m with a strong arm", with(at(40.0f), [](auto& s) { s.arm = 1.0f; }), ThrowKind::OverhandThrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseThrowKind(c.situation), c.expected) << c.what;
}

TEST(ThrowKinds, ClipRatesGrowForShortThrowsAndTimeTheReleaseAndEnd)
{
    struct Case {
        ThrowKind kind;
        float distance;
        bool quick;
        // Both times are the clip's times at rate 1 divided by the rate. RunningToss releases at
        // 0.3333328 s, so at rate 2.31 the ball leaves after about 0.144 s.
        float rate, release_s, end_s;
    };
    // A rate is the kind's base times a factor for short throws: RunningToss has 1.65 x 1.4 = 2.31
    // at 12 m but plain 1.65 at 30 m. A quick throw takes 1.5 instead, so the 10 m OverhandThrow
    // drops from 2.618 to 1.5. The last three kinds get no factor even at 5 m.
    const Case cases[] = {
        {ThrowKind::RunningToss, 12.0f, false, 1.65f * 1.4f, 0.3333328f / 2.31f, 0.833332f / 2.31f},
        {ThrowKind::RunningToss, 30.0f, false, 1.65f, 0.3333328f / 1.65f, 0.833332f / 1.65f},
        {ThrowKind::ShortToss, 7.0f, false, 1.65f * 1.1f, 0.466667f / 1.815f, 1.0f / 1.815f},
        {ThrowKind::SnapThrow, 27.0f, false, 1.43f * 1.15f, 0.533335f / 1.6445f, 1.16667f / 1.6445f},
        {ThrowKind::OverhandThrow, 10.0f, false, 1.87f * 1.4f, 0.8666646f / 2.618f, 1.83333f / 2.618f},
        {ThrowKind::OverhandThrow, 10.0f, true, 1.5f, 0.8666646f / 1.5f, 1.83333f / 1.5f},
        {ThrowKind::TurnThrow, 5.0f, false, 1.43f, 0.7666665f / 1.43f, 1.5f / 1.43f},
        {ThrowKind::LongThrow, 5.0f, false, 1.76f, 1.7500025f / 1.76f, 3.11667f / 1.76f},
        {ThrowKind::StepThrow, 5.0f, false, 1.1f, 0.666668f / 1.1f, 1.66667f / 1.1f},
    };
    for (const Case& c : cases) {
        // The computed rate, not the row's, feeds both timing checks, so a wrong rate shows up in
        // all three.
        const float rate = throwRate(c.kind, c.distance, c.quick);
        EXPECT_NEAR(rate, c.rate, 1e-5f) << int(c.kind);
        EXPECT_NEAR(releaseDelay(c.kind, rate), c.release_s, 1e-5f) << int(c.kind);
        EXPECT_NEAR(throwLength(c.kind, rate), c.end_s, 1e-5f) << int(c.kind);
    }
}

TEST(ThrowKinds, TheAimBlendCentresOnTheTargetAndTurnsRoundForARightHander)
{
    const Vector2 east(1.0f, 0.0f);
    const Vector2 north(0.0f, 1.0f);
    // With no angle between target and facing the blend is 0.5, whatever the range or the sign of
    // the last argument.
    EXPECT_FLOAT_EQ(aimBlendValue(east, east, kPi / 2.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(aimBlendValue(east, east, kPi / 4.0f, -1.0f), 0.5f);
    // The target a right angle to his left (counter-clockwise) with a right angle of range.
    EXPECT_FLOAT_EQ(aimBlendValue(north, east, kPi / 2.0f, -1.0f), 1.0f);
    // The opposite sign mirrors the blend about 0.5, so the same right angle goes to the other
    // end.
    EXPECT_FLOAT_EQ(aimBlendValue(north, east, kPi / 2.0f, 1.0f), 0.0f);
    // Across the wrap at pi: facing just below west, the target just above it is a small turn.
    const float blend = aimBlendValue(Vector2(-1.0f, 0.01f), Vector2(-1.0f, -0.01f), kPi, -1.0f);
    // The wrapped angle is about 0.02 rad of a range of pi, a shift of roughly 0.003. Without
    // wrapping, the difference would be nearly a full turn and push the blend far from the centre.
    EXPECT_NEAR(blend, 0.5f, 0.01f);
}

TEST(ThrowSpeeds, GrowWithDistanceAndPowerUpToTheArmsCap)
{
    struct Case {
        float distance, power, arm, speed;
    };
    // The arm's cap runs 0.7, 0.85 and 1 of 43 for arms 0, 0.5 and 1. The last two rows use arm 1
    // so that the cap stays out of the way: 22.5 m gives 0.1 + 0.6 x 0.5 = 0.4, or 17.2, and 10 m
    // gives about 0.347, or 14.9.
    const Case cases[] = {
        // Full power at 25 m or more: the whole top speed, capped by the arm.
        {25.0f, 1.0f, 0.0f, 0.7f * 43.0f},
        {60.0f, 1.0f, 0.5f, 0.85f * 43.0f},
        {25.0f, 1.0f, 1.0f, 43.0f},
        // No power: 0.1 + 0.6 of the way to 45 m.
        {22.5f, 0.0f, 1.0f, 0.4f * 43.0f},
        // Half power at 10 m: half of (0.1 + 0.6 x 10/45) and half of (0.1 + 0.9 x 10/25).
        {10.0f, 0.5f, 1.0f, (0.5f * (0.1f + 0.6f * 10.0f / 45.0f) + 0.5f * (0.1f + 0.36f)) * 43.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PitchDelivery::throwSpeed(c.distance, c.power, c.arm), c.speed, 1e-4f) << c.distance;
}

} // namespace
} // namespace Vornak::dov
