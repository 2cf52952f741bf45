/*
 * Checks two steps that fit together: a point is turned into a six-bit region code for a box, and
 * a code picks the box corners that outline it from there. The first test fixes the bit layout,
 * which the second relies on when it walks all 64 codes.
 */
#include <cfloat>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/maths/PBoxRegion.h"

using namespace Plinth;
using Vectormath::Scalar::Aos::Vector3;

TEST(PBoxRegion, RegionCodesTakeTwoBitsAnAxis)
{
    const Vector3 low(-1, -1, -1);
    const Vector3 high(1, 1, 1);
    struct Case {
        Vector3 point;
        uint32_t code;
    } const cases[] = {
        {Vector3(0, 0, 0), 0u},     {Vector3(1, -1, 1), 0u}, // on a face counts as inside
        {Vector3(-2, 0, 0), 1u},    {Vector3(2, 0, 0), 2u},   {Vector3(0, -2, 0), 4u},
        {Vector3(0, 2, 0), 8u},     {Vector3(0, 0, -2), 16u}, {Vector3(0, 0, 2), 32u},
        {Vector3(2, 2, 2), 42u},    {Vector3(-2, 2, -2), 25u},
    };
    // The bits of the axes add up: (-2, 2, -2) is below on x (1), above on y (8) and below on z
    // (16), so 25.
    for (const Case& c : cases)
        EXPECT_EQ(getBoxRegionCode(low, high, c.point), c.code) << c.point[0] << " " << c.point[1] << " " << c.point[2];
    // An empty box (minimum above maximum) puts every point on both sides of every axis.
    const Vector3 none(FLT_MAX, FLT_MAX, FLT_MAX);
    EXPECT_EQ(getBoxRegionCode(none, -none, Vector3(3, 4, 0)), 63u);
}

TEST(PBoxRegion, SilhouettesOutlineTheTwentySixOutsideRegions)
{
    int outlined = 0;
    // An axis has three possible states, so 3 * 3 * 3 = 27 codes can occur, and code 0, inside,
    // has no outline; that leaves 26.
    for (uint32_t code = 0; code < 64; ++code) {
        const PBoxSilhouette& entry = getBoxSilhouette(code);
        outlined += entry.m_count != 0;
        // A point cannot be below and above the box on one axis.
        if ((code & 3) == 3 || (code & 12) == 12 || (code & 48) == 48) {
            EXPECT_EQ(entry.m_count, 0u) << code;
        }
        for (uint32_t slot = entry.m_count; slot < 6; ++slot)
            EXPECT_EQ(entry.m_corners[slot], 0u) << code;
    }
    EXPECT_EQ(outlined, 26);
    EXPECT_EQ(getBoxSilhouette(1).m_count, 4u);
    EXPECT_EQ((std::vector<int>(getBoxSilhouette(1).m_corners, getBoxSilhouette(1).m_corners + 4)),
              (std::vector<int>{0, 4, 6, 2}));
    EXPECT_EQ((std::vector<int>(getBoxSilhouette(42).m_corners, getBoxSilhouette(42).m_corners + 6)),
              (std::vector<int>{1, 3, 2, 6, 4, 5}));
}
