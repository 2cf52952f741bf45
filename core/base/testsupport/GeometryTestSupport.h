#pragma once
// Shared expectations and independent reference distances for the geometric query tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::Testing {

constexpr float kTolerance = 1e-5f;

inline void expectNear(const Vectormath::Scalar::Aos::Vector3& actual,
                       const Vectormath::Scalar::Aos::Vector3& expected, float tolerance = kTolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

inline void expectNear(const Vectormath::Scalar::Aos::Point3& actual, const Vectormath::Scalar::Aos::Point3& expected,
                       float tolerance = kTolerance)
{
    expectNear(Vectormath::Scalar::Aos::Vector3(actual), Vectormath::Scalar::Aos::Vector3(expected), tolerance);
}

// Distance from p to the segment a-b (or to the ray from a along b - a when `ray` is set),
// in double precision.
inline double referencePointSegment(const Vectormath::Scalar::Aos::Point3& p, const Vectormath::Scalar::Aos::Point3& a,
                                    const Vectormath::Scalar::Aos::Point3& b, bool ray = false)
{
    double ab[3], ap[3], abab = 0, abap = 0;
    for (int k = 0; k < 3; ++k) {
        ab[k] = double(b[k]) - a[k];
        ap[k] = double(p[k]) - a[k];
        abab += ab[k] * ab[k];
        abap += ab[k] * ap[k];
    }
    double t = abab > 0 ? abap / abab : 0;
    t = ray ? std::max(t, 0.0) : std::clamp(t, 0.0, 1.0);
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (ap[k] - t * ab[k]) * (ap[k] - t * ab[k]);
    return std::sqrt(sum);
}

// Reproducible coordinates in [-range, range).
class CoordinateSource {
public:
    float next(float range = 3.0f)
    {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        return (float(mState >> 40) / float(1u << 24) * 2.0f - 1.0f) * range;
    }
    Vectormath::Scalar::Aos::Point3 point(float range = 3.0f)
    {
        const float x = next(range), y = next(range), z = next(range);
        return {x, y, z};
    }

private:
    uint64_t mState = 12345;
};

} // namespace Vornak::Testing
