#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/testsupport/CapturingSink.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/flight/FlightPathQueries.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/tests/FlightPathFixture.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr int32_t kGroundGroup = 3;
constexpr int32_t kZoneGroup = 4;

float horizontalLength(const Vector3& v) { return std::sqrt(v.getX() * v.getX() + v.getY() * v.getY()); }

TEST(HitKind, FollowsTheLaunchSpeedsAndTheFirstContactsDistance)
{
    const struct {
        float launchSpeedH;
        float launchSpeedV;
        float contactDistance;
        int32_t hitType;
    } cases[] = {
        {12.0f, 0.5f, 5.0f, 1},   {11.9f, 0.5f, 5.0f, 0},   {30.0f, -3.0f, 40.0f, 1},  {5.0f, 6.0f, 12.0f, 3},
        {7.0f, 6.0f, 12.0f, 2},   {7.0f, 6.0f, 9.9f, 0},    {3.0f, 4.0f, 12.0f, 2},    {20.0f, 10.0f, 34.9f, 3},
        {20.0f, 10.0f, 35.0f, 4}, {20.0f, 10.0f, 72.0f, 5}, {20.0f, 10.0f, 134.9f, 5}, {20.0f, 10.0f, 135.0f, 6},
    };
    for (const auto& c : cases) {
        HitPrediction prediction;
        prediction.launchSpeedH = c.launchSpeedH;
        prediction.launchSpeedV = c.launchSpeedV;
        prediction.contactDistance = c.contactDistance;
        EXPECT_EQ(classifyHit(prediction), c.hitType)
            << c.launchSpeedH << " " << c.launchSpeedV << " " << c.contactDistance;
    }
}

TEST(FoulForecast, NamesTheSectorsOutsideTheLinesButNeverAPopUp)
{
    for (int32_t sector = 0; sector < 8; ++sector) {
        const bool outside = sector == 0 || sector == 1 || sector == 7;
        EXPECT_EQ(predictsFoul(2, sector), outside) << sector;
        EXPECT_FALSE(predictsFoul(3, sector)) << sector;
    }
}

TEST(ClosingRating, DividesTheTimeByTheSpeedAtWhichTheBallClosesIn)
{
    const struct {
        Vector3 ballPosition;
        Vector3 ballVelocity;
        Vector2 fielderVelocity;
        float rating;
        float closing;
    } cases[] = {
        // Rolling straight at a fielder who stands still, and at one who runs in.
        {{0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 2.0f / 10.001f, 10.0f},
        {{0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 0.0f}, {-5.0f, 0.0f}, 2.0f / 15.001f, 15.0f},
        // Dropping from high up: its fall and a fixed 3 m/s count too.
        {{0.0f, 0.0f, 12.0f}, {6.0f, 0.0f, -10.0f}, {0.0f, 0.0f}, 2.0f / (std::sqrt(205.0f) + 0.001f),
         std::sqrt(205.0f)},
        // Still climbing at 3 m, or flying away fast: out of reach, the closing speed untouched.
        {{0.0f, 0.0f, 3.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 999.9f, -1.0f},
        {{0.0f, 0.0f, 1.0f}, {-15.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 999.9f, -1.0f},
    };
    for (const auto& c : cases) {
        float closing = -1.0f;
        EXPECT_NEAR(closingRating(c.ballPosition, c.ballVelocity, Vector2(20.0f, 0.0f), c.fielderVelocity, 2.0f,
                                  closing),
                    c.rating, 1e-4f);
        EXPECT_NEAR(closing, c.closing, 1e-4f);
    }
}

class HitPredictionTest : public Vornak::dov::Testing::FlightPathTest {
protected:
    // A batted ball from the tee's point, its collision-free flight, and the tick at which that
    // flight first comes down to the ground (the ball's centre within its radius of it).
    uint32_t fly(float speed, float elevation, float azimuth)
    {
        mBall.setLaunchState(speed, 0.0f, 0.0f, elevation, azimuth, true);
        Vector3 last;
        EXPECT_EQ(mPath.simulateUntil(300.0f, last), Plinth::PE_OK);
        const auto samples = mPath.getSamples();
        for (uint32_t tick = 0; tick < samples.size(); ++tick) {
            if (samples[tick].getZ() <= BallPhysics::kRadius)
                return tick;
        }
        ADD_FAILURE() << "the ball never came down";
        return 0;
    }
};

TEST_F(HitPredictionTest, KindSectorAndForecastsOfLaunchesAlongBothLinesAndToCentreField)
{
    const struct {
        const char* what;
        float speed;
        float elevation;
        float azimuth;
        int32_t hitType;
        int32_t sector;
        bool foul;
        // Still far out in foul ground 3 s after the launch.
        bool qualityCut;
    } cases[] = {
        {"fly to centre field", 40.0f, 20.0f, 0.0f, 5, 4, false, false},
        {"deep fly to centre field", 65.0f, 25.0f, 0.0f, 6, 4, false, false},
        {"liner down the first-base line", 40.0f, 0.0f, -45.0f, 2, 6, false, false},
        {"grounder down the third-base line", 40.0f, -15.0f, 45.0f, 1, 2, false, false},
        {"fly foul past first base", 40.0f, 20.0f, -60.0f, 5, 7, true, true},
        {"fly foul past third base", 40.0f, 20.0f, 60.0f, 5, 1, true, true},
        {"looper foul past third base", 11.0f, 45.0f, 60.0f, 3, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t tick = fly(c.speed, c.elevation, c.azimuth);
        mPath.recordContact(tick, kGroundGroup, 11);
        HitPrediction prediction;
        computeHitPrediction(prediction, mPath, 3.0f);

        EXPECT_TRUE(prediction.valid);
        EXPECT_FLOAT_EQ(prediction.contactTime, float(tick) / 240.0f);
        EXPECT_FLOAT_EQ(prediction.contactClock, 3.0f + prediction.contactTime);
        const Vector3 contact = mPath.getSamples()[tick];
        EXPECT_NEAR(Vectormath::Scalar::Aos::length(prediction.contactPoint - contact), 0.0f, 1e-3f);
        EXPECT_NEAR(prediction.contactDistance, Vectormath::Scalar::Aos::length(contact), 1e-3f);
        const float launchAngle = (c.elevation + 5.0f) * 3.14159265f / 180.0f;
        EXPECT_NEAR(prediction.launchSpeedH, c.speed * std::cos(launchAngle), 1e-3f);
        EXPECT_NEAR(prediction.launchSpeedV, c.speed * std::sin(launchAngle), 1e-3f);
        EXPECT_EQ(prediction.hitType, c.hitType) << prediction.contactDistance;
        EXPECT_EQ(prediction.direction, c.sector);
        // Without spin the ball keeps to the vertical plane of its launch.
        EXPECT_NEAR(prediction.directionAngle, c.azimuth + 45.0f, 0.01f);
        EXPECT_EQ(prediction.foulForecast, c.foul);
        EXPECT_FALSE(prediction.homeRunForecast);
        // Coming down to the ground, the ball lands just past where its centre comes within its
        // radius of it.
        EXPECT_GE(prediction.landingDistance, horizontalLength(contact));
        EXPECT_LT(prediction.landingDistance, horizontalLength(contact) + 1.5f);
        // Hard and high is good (a drive at 65 m/s is as good as any), a ball still in foul ground
        // after 3 s worse.
        const float quality = std::min(
            std::max(prediction.launchSpeedV, 0.0f) * 0.00807f + prediction.launchSpeedH * 0.01345f, 1.0f);
        if (c.qualityCut)
            EXPECT_LT(prediction.quality, quality - 0.03f);
        else
            EXPECT_NEAR(prediction.quality, quality, 1e-5f);
    }
}

TEST_F(HitPredictionTest, HomeRunForecastByTheZoneAboveTheWallOrTheGroundBeyondIt)
{
    const struct {
        int32_t group;
        int32_t surface;
        bool homeRun;
    } contacts[] = {
        {kZoneGroup, 31, true},
        {kGroundGroup, 8, true},
        {kZoneGroup, 32, false},
        {kGroundGroup, 11, false},
    };
    for (const auto& c : contacts) {
        SCOPED_TRACE(c.surface);
        fly(50.0f, 25.0f, 0.0f);
        mPath.recordContact(500, c.group, c.surface);
        EXPECT_EQ(predictsHomeRun(mPath), c.homeRun);
    }
}

TEST_F(HitPredictionTest, AFirstContactInTheAirProjectsTheLandingBeyondIt)
{
    const uint32_t ground = fly(40.0f, 20.0f, 0.0f);
    // Only a contact-only zone high in the flight: the landing is projected from there along the
    // flight's last tenth of a second, well beyond the zone but short of the ground's contact.
    mPath.recordContact(ground / 2, kZoneGroup, 35);
    HitPrediction prediction;
    computeHitPrediction(prediction, mPath, 0.0f);
    EXPECT_FLOAT_EQ(prediction.contactTime, float(ground / 2) / 240.0f);
    EXPECT_GT(prediction.contactPoint.getZ(), 10.0f);
    EXPECT_GT(prediction.landingDistance, horizontalLength(prediction.contactPoint) + 20.0f);
    EXPECT_LT(prediction.landingDistance, horizontalLength(mPath.getSamples()[ground]));

    // A first contact within a tenth of a second lands where it is.
    fly(40.0f, -15.0f, 0.0f);
    mPath.recordContact(12, kGroundGroup, 11);
    computeHitPrediction(prediction, mPath, 0.0f);
    EXPECT_FLOAT_EQ(prediction.landingDistance, horizontalLength(prediction.contactPoint));
}

TEST_F(HitPredictionTest, WithoutAnyFirstContactTheEndOfThePredictionStandsForIt)
{
    fly(40.0f, 20.0f, 0.0f);
    const auto samples = mPath.getSamples();
    Plinth::Testing::CapturingSink sink;
    HitPrediction prediction;
    computeHitPrediction(prediction, mPath, 1.0f);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "HitPrediction: No first contact detected for hit\n");
    EXPECT_TRUE(prediction.valid);
    EXPECT_FLOAT_EQ(prediction.contactTime, float(samples.size()) / 240.0f);
    EXPECT_NEAR(Vectormath::Scalar::Aos::length(prediction.contactPoint - samples.back()), 0.0f, 1e-4f);
}

class ThrowTest : public Vornak::dov::Testing::FlightPathTest {};

TEST_F(ThrowTest, TheSolvedAimLandsTheThrowAtItsTarget)
{
    const struct {
        const char* what;
        Vector3 start;
        Vector3 target;
        float speed;
        float backspin;
        float sidespin;
        float arc;
    } cases[] = {
        {"second base to first", {27.4f, 27.4f, 1.8f}, {27.4f, 0.3f, 1.2f}, 30.0f, 75.0f, 0.0f, 0.15f},
        {"short toss from the plate", {1.0f, 1.0f, 1.5f}, {4.0f, 14.0f, 1.0f}, 20.0f, 0.0f, 0.0f, 0.3f},
        {"centre field to home", {60.0f, 60.0f, 1.8f}, {0.5f, 0.5f, 1.0f}, 40.0f, 100.0f, 0.0f, 0.3f},
        // Its first trial, half the arc up, arrives too high.
        {"third base to first on a high arc", {0.5f, 27.0f, 1.8f}, {27.0f, 0.5f, 1.2f}, 40.0f, 50.0f, 0.0f, 0.3f},
        // The fielders' overhand spins: the sidespin curves a trial a metre off the line, either way.
        {"shortstop to first, curving", {26.5f, 27.0f, 1.5f}, {27.06f, 1.35f, 1.35f}, 34.5f, 120.0f, 45.0f, 0.15f},
        {"right field to second, curving", {64.0f, 16.8f, 1.5f}, {28.05f, 26.82f, 1.35f}, 34.7f, 120.0f, -45.0f, 0.15f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 aim = solveThrow(mPath, c.target, c.start, c.speed, c.backspin, c.sidespin, c.arc, false);
        launchTowards(mBall, c.start, aim, c.speed, c.backspin, c.sidespin);
        Vector3 last;
        ASSERT_EQ(mPath.simulateUntil(300.0f, last), Plinth::PE_OK);
        // Where the throw passes the target's horizontal distance from the start.
        const float distance = horizontalLength(c.target - c.start);
        const auto samples = mPath.getSamples();
        uint32_t i = 1;
        while (i < samples.size() && horizontalLength(samples[i] - c.start) < distance)
            ++i;
        ASSERT_LT(i, samples.size());
        const float before = horizontalLength(samples[i - 1] - c.start);
        const float f = (distance - before) / (horizontalLength(samples[i] - c.start) - before);
        const Vector3 arrival = samples[i - 1] * (1.0f - f) + samples[i] * f;
        EXPECT_LT(Vectormath::Scalar::Aos::length(arrival - c.target), 0.15f)
            << arrival.getX() << " " << arrival.getY() << " " << arrival.getZ();
    }
}

} // namespace
