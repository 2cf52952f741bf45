/*
 * Checks the handles that write a value through a pointer to a target held elsewhere. Float
 * handles clamp each write between two bounds, while point, vector and ray handles write the
 * coordinates and leave the fourth float alone. A handle made without a target points at a
 * placeholder shared by its class, and copies of a handle share its target. The handles do not own
 * what they point at, so the tests read the results from the target itself.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/TweakableParam.h"

using namespace Vornak;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// One write and its outcome. With the inverted bounds 1..0, 0.5 is below the minimum and becomes
// 1, while 1.0 is not below it but exceeds the maximum and becomes 0.
struct ClampCase {
    float minimum;
    float maximum;
    float value;
    float stored;
};

// The minimum is tested first and wins when the bounds are inverted.
const ClampCase kClampCases[] = {
    {0.0f, 1.0f, -0.5f, 0.0f},
    {0.0f, 1.0f, 2.0f, 1.0f},
    {0.0f, 1.0f, 0.25f, 0.25f},
    {0.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.5f, 1.0f},
    {1.0f, 0.0f, -3.0f, 1.0f},
    {1.0f, 0.0f, 1.0f, 0.0f},
    {1.0f, 0.0f, 5.0f, 0.0f},
    {-FLT_MAX, FLT_MAX, 1e30f, 1e30f},
    {-FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX},
    {-FLT_MAX, FLT_MAX, kInf, FLT_MAX},
    {-FLT_MAX, FLT_MAX, -kInf, -FLT_MAX},
};

} // namespace

TEST(FloatParam, ClampsEveryWriteMinimumFirst)
{
    for (const ClampCase& c : kClampCases) {
        // Matches no expected result, so a write that never happened would fail the case.
        float target = 123.0f;
        FloatParam(&target, c.minimum, c.maximum).set(c.value);
        EXPECT_EQ(target, c.stored) << "bounds " << c.minimum << ".." << c.maximum << ", value " << c.value;
    }
}

TEST(FloatParam, DefaultBoundsPassFiniteValuesAndNaNPassesAnyBounds)
{
    float target = 0.0f;
    // Writing through a const handle is allowed: only the pointer and bounds are const, not the
    // target.
    const FloatParam unbounded(&target);
    EXPECT_EQ(unbounded.mMinBounds, -FLT_MAX);
    EXPECT_EQ(unbounded.mMaxBounds, FLT_MAX);
    unbounded.set(-12345.5f);
    EXPECT_EQ(target, -12345.5f);

    // NaN compares false with both bounds, so neither clamp applies and it reaches the target.
    FloatParam(&target, 0.0f, 1.0f).set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(target));
}

TEST(TweakableParams, HandlesMadeWithoutTargetShareTheirClassPlaceholder)
{
    const BoolParam firstBool;
    const BoolParam secondBool;
    firstBool.set(true);
    EXPECT_EQ(firstBool.mValue, secondBool.mValue);
    EXPECT_TRUE(*secondBool.mValue);

    const FloatParam firstFloat;
    const FloatParam secondFloat;
    EXPECT_EQ(firstFloat.mValue, secondFloat.mValue);
    EXPECT_EQ(firstFloat.mMinBounds, -FLT_MAX);
    EXPECT_EQ(firstFloat.mMaxBounds, FLT_MAX);
    firstFloat.set(3.5f);
    EXPECT_EQ(*secondFloat.mValue, 3.5f);

    EXPECT_EQ(Point3Param().mValue, Point3Param().mValue);
    EXPECT_EQ(Vector3Param().mValue, Vector3Param().mValue);
    EXPECT_EQ(Ray3Param().mValue, Ray3Param().mValue);
    // Each handle here is a temporary, yet the next one reads the value back, because the
    // placeholder outlives them.
    Ray3Param().set(Ray3(Point3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 2.0f)));
    EXPECT_EQ(Ray3Param().mValue->mOrigin.getY(), 2.0f);

    // The registry's construction writes elsewhere.
    alignas(BoolParam) unsigned char storage[sizeof(BoolParam)];
    // Constructs the handle inside the given storage, so it lives only as long as this local
    // buffer.
    const BoolParam* fromRegistry = BoolParam::reflectConstruct(storage);
    EXPECT_NE(fromRegistry->mValue, firstBool.mValue);
}

TEST(TweakableParams, PointVectorAndRayWritesKeepTheFourthFloats)
{
    Point3 point;
    // Marks the padding float; copying all four floats would overwrite it.
    point.m_elements[3] = 7.0f;
    Point3Param(&point).set(Point3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(point.getX(), 1.0f);
    EXPECT_EQ(point.getY(), 2.0f);
    EXPECT_EQ(point.getZ(), 3.0f);
    EXPECT_EQ(point.m_elements[3], 7.0f);

    Vector3 vector;
    vector.m_elements[3] = 8.0f;
    Vector3Param(&vector).set(Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(vector.getZ(), 6.0f);
    EXPECT_EQ(vector.m_elements[3], 8.0f);

    Ray3 ray;
    ray.mOrigin.m_elements[3] = 9.0f;
    // Both halves of the ray carry their own mark, as each has a fourth float.
    ray.mDirection.m_elements[3] = 10.0f;
    Ray3 value(Point3(1.0f, 1.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
    // Written as given: the handle does not normalise the direction again.
    value.mDirection.setX(3.0f);
    Ray3Param(&ray).set(value);
    EXPECT_EQ(ray.mOrigin.getX(), 1.0f);
    EXPECT_EQ(ray.mDirection.getX(), 3.0f);
    EXPECT_EQ(ray.mOrigin.m_elements[3], 9.0f);
    EXPECT_EQ(ray.mDirection.m_elements[3], 10.0f);
}

TEST(TweakableParams, CopiesShareTheTargetAndTheLaterWriteWins)
{
    float target = 0.0f;
    const FloatParam original(&target, 0.0f, 10.0f);
    FloatParam copy;
    // Assignment takes over target and bounds, replacing the placeholder and the unlimited default
    // range.
    copy = original;
    EXPECT_EQ(copy.mValue, &target);
    EXPECT_EQ(copy.mMaxBounds, 10.0f);
    original.set(4.0f);
    // The copied maximum cuts 20 to 10, and this later write replaces the 4.
    copy.set(20.0f);
    EXPECT_EQ(target, 10.0f);

    bool flag = false;
    const BoolParam first(&flag);
    const BoolParam second(first);
    first.set(true);
    second.set(false);
    EXPECT_FALSE(flag);
}
