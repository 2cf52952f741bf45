// The diamond's geometry: touch points, progress along the base paths and the rounded run.
#include <gtest/gtest.h>

#include <cmath>

#include "game/match/field/BasePathGeometry.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector2;

namespace {

TEST(BasePathGeometry, TouchPointsLieInsideTheCornersAlongBothLines)
{
    const struct {
        BaseId base;
        float x, y;
    } cases[] = {
        {BaseId::First, 27.082f, 0.35f},
        {BaseId::Second, 27.082f, 27.082f},
        {BaseId::Third, 0.35f, 27.082f},
        {BaseId::Home, 0.35f, 0.35f},
    };
    for (const auto& c : cases) {
        const Vector2 point = touchPoint(c.base);
        EXPECT_NEAR(point.getX(), c.x, 1e-4f) << int(c.base);
        EXPECT_NEAR(point.getY(), c.y, 1e-4f) << int(c.base);
    }
}

TEST(BasePathGeometry, ProgressReadsThePositionAndWrapsAtThePlateByThePreviousReading)
{
    const struct {
        float x, y, previous, progress;
    } cases[] = {
        {27.432f, 0.0f, 0.5f, 1.0f},
        {13.716f, 0.0f, 0.0f, 0.5f},
        {27.432f, 20.574f, 1.5f, 1.75f},
        {0.0f, 13.716f, 2.5f, 3.5f},
        // Just past the plate coming home: 4, not near 0.
        {0.2f, -0.3f, 3.9f, 4.0f},
        // Just short of the plate going away from it with a small previous reading: 0.
        {-0.3f, 0.2f, 0.2f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(progressFromPosition({c.x, c.y}, c.previous), c.progress, 0.02f) << c.x << " " << c.y;
}

TEST(BasePathGeometry, ARunBowsOutFromTheLinesTowardsTheCircleThroughTheBases)
{
    Vector2 position, direction;
    // At a base line and circle meet.
    basepathPoint(2.0f, 0.9f, position, direction);
    EXPECT_NEAR(position.getX(), 27.432f, 1e-3f);
    EXPECT_NEAR(position.getY(), 27.432f, 1e-3f);
    // Half way to second on the circle: outside the line x = 27.432 by R - 13.716.
    basepathPoint(1.5f, 1.0f, position, direction);
    EXPECT_NEAR(position.getX(), 13.716f + std::sqrt(2.0f) * 13.716f, 1e-3f);
    EXPECT_NEAR(position.getY(), 13.716f, 1e-3f);
    EXPECT_NEAR(direction.getX(), 0.0f, 1e-3f);
    EXPECT_NEAR(direction.getY(), 1.0f, 1e-3f);
    // Straight along the first-base line.
    basepathPoint(0.5f, 0.0f, position, direction);
    EXPECT_NEAR(position.getX(), 13.716f, 1e-3f);
    EXPECT_NEAR(direction.getX(), 1.0f, 1e-4f);
    const Vector2 mid = diamondPoint(2.5f);
    EXPECT_NEAR(mid.getX(), 13.716f, 1e-3f);
    EXPECT_NEAR(mid.getY(), 27.432f, 1e-3f);
}

} // namespace
