#include <gtest/gtest.h>

#include <cmath>

#include "game/match/flight/BallLaunch.h"
#include "game/match/flight/PitchDelivery.h"
#include "game/match/tests/FlightPathFixture.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// The plate's plane: upright, facing the mound along the field's diagonal, through the zone's centre.
const Vector3 kZoneCentre(0.7f, 0.7f, 1.0f);
const Vector3 kTowardsMound(0.70710678f, 0.70710678f, 0.0f);
// Across the plate, in the plate's plane.
const Vector3 kAcross(0.70710678f, -0.70710678f, 0.0f);
const Vector3 kRelease(12.0f, 12.0f, 2.2f);

class PitchAimTest : public Vornak::dov::Testing::FlightPathTest {
protected:
    // Pitches the ball at `aim` and answers where its flight passes the plate's plane.
    Vector3 crossPlate(const Vector3& aim, const PitchRecord& pitch, bool mirrored)
    {
        launchTowards(mBall, pitch.mReleasePoint, aim, pitch.mSpeed, pitch.mSpinA,
                      mirrored ? -pitch.mSpinB : pitch.mSpinB);
        Vector3 last;
        EXPECT_EQ(mPath.simulateUntil(25.0f, last), Plinth::PE_OK);
        const auto samples = mPath.getSamples();
        for (size_t i = 1; i < samples.size(); ++i) {
            const float before = Vectormath::Scalar::Aos::dot(samples[i - 1] - kZoneCentre, kTowardsMound);
            const float after = Vectormath::Scalar::Aos::dot(samples[i] - kZoneCentre, kTowardsMound);
            if (before > 0.0f && after <= 0.0f)
                return samples[i - 1] + (samples[i] - samples[i - 1]) * (before / (before - after));
        }
        ADD_FAILURE() << "the pitch never reached the plate";
        return Vector3(0.0f, 0.0f, 0.0f);
    }
};

TEST_F(PitchAimTest, APitchAimedBySolveAimCrossesThePlateWithinTwoCentimetresOfItsTarget)
{
    const struct {
        const char* what;
        float speed;
        float spinA;
        float spinB;
        bool mirrored;
    } pitches[] = {
        {"fastball", 45.5f, 170.0f, 0.0f, false},
        {"change-up", 33.0f, 60.0f, 0.0f, false},
        {"curve", 36.0f, -150.0f, 120.0f, false},
        {"slider, thrown left", 38.0f, 40.0f, 200.0f, true},
    };
    // The zone's centre and its corners, across and up.
    const float targets[][2] = {{0.0f, 0.0f}, {-0.25f, 0.3f}, {0.25f, 0.3f}, {-0.25f, -0.45f}, {0.25f, -0.45f}};
    for (const auto& p : pitches) {
        for (const auto& t : targets) {
            SCOPED_TRACE(testing::Message() << p.what << " at " << t[0] << ", " << t[1]);
            PitchRecord pitch;
            pitch.mTarget = kZoneCentre + kAcross * t[0] + Vector3(0.0f, 0.0f, t[1]);
            pitch.mReleasePoint = kRelease;
            pitch.mSpeed = p.speed;
            pitch.mSpinA = p.spinA;
            pitch.mSpinB = p.spinB;
            // Aimed straight at the target, the pitch drops and breaks well away from it.
            EXPECT_GT(Vectormath::Scalar::Aos::length(crossPlate(pitch.mTarget, pitch, p.mirrored) - pitch.mTarget),
                      0.1f);
            const Vector3 aim = PitchDelivery::solveAim(mPath, pitch, PitchDelivery::kPitchArc, p.mirrored);
            EXPECT_LT(Vectormath::Scalar::Aos::length(crossPlate(aim, pitch, p.mirrored) - pitch.mTarget), 0.02f);
        }
    }
}

TEST_F(PitchAimTest, ABattedBallLeavesFromWhereTheBallIs)
{
    // The private ball stands somewhere after a flight of its own.
    launchTowards(mPath, Vector3(5.0f, 3.0f, 1.0f), Vector3(5.0f, 10.0f, 1.0f), 10.0f, 0.0f, 0.0f);
    Vector3 last;
    ASSERT_EQ(mPath.simulateUntil(2.0f, last), Plinth::PE_OK);
    launchBattedBall(mPath, 30.0f, 0.0f, 0.0f, -5.0f, 0.0f, false);
    const auto& body = mPath.getBody();
    EXPECT_NEAR(Vectormath::Scalar::Aos::length(body.m_initialPosition - last), 0.0f, 1e-5f);
    // Level towards centre field.
    EXPECT_NEAR(Vectormath::Scalar::Aos::length(body.m_initialLinearVelocity - kTowardsMound * 30.0f), 0.0f, 1e-4f);
}

} // namespace
