/*
 * Searches a time interval for the first contact or the closest approach of two moving primitives,
 * using only the distance functions that derived classes supply. Slopes come from finite
 * differences of those functions. One shared routine, minimise, serves both plain and squared
 * distance: it checks the interval's ends, takes Newton steps towards a contact, and bisects for
 * the minimum when there is none.
 */
#include "base/Distance.h"

#include <cfloat>
#include <cmath>

namespace Vornak {

namespace {
constexpr float kDefaultDifferenceStep = 0.001f;
}

template <typename A, typename B>
Distance<A, B>::Distance()
    : m_maximumIterations(8),
      m_zeroThreshold(1e-6f),
      m_contactTime(FLT_MAX),
      m_differenceStep(kDefaultDifferenceStep),
      m_inverseTwoDifferenceStep(0.5f / kDefaultDifferenceStep)
{
}

template <typename A, typename B>
void Distance<A, B>::setDifferenceStep(float step)
{
    // The comparison is also false for NaN, which therefore selects the default. The cached
    // inverse must change with the step: 0.001 gives 500.
    m_differenceStep = step > 0.0f ? step : kDefaultDifferenceStep;
    m_inverseTwoDifferenceStep = 0.5f / m_differenceStep;
}

template <typename A, typename B>
float Distance<A, B>::squareRoot(float value)
{
    return float(std::sqrt(double(value)));
}

template <typename A, typename B>
float Distance<A, B>::lineQuadratic(float s0, float s1, float a01, float b0, float b1, float c)
{
    return s0 * (s0 + a01 * s1 + 2.0f * b0) + s1 * (a01 * s0 + s1 + 2.0f * b1) + c;
}

template <typename A, typename B>
float Distance<A, B>::getMinimumDistance(float tmin, float tmax, B velocity0, B velocity1)
{
    // Calls through these member pointers are still virtual, so a derived class's overrides are
    // the ones that run.
    return minimise(tmin, tmax, velocity0, velocity1, &Distance::getDistanceAt, &Distance::getDistanceDerivative);
}

template <typename A, typename B>
float Distance<A, B>::getMinimumSquaredDistance(float tmin, float tmax, B velocity0, B velocity1)
{
    return minimise(tmin, tmax, velocity0, velocity1, &Distance::getSquaredDistanceAt,
                    &Distance::getSquaredDistanceDerivative);
}

template <typename A, typename B>
float Distance<A, B>::getDistanceDerivative(float t, B velocity0, B velocity1)
{
    // Samples on both sides of t, so a slope taken at an end of the interval also evaluates the
    // distance one step outside it.
    const float ahead = getDistanceAt(t + m_differenceStep, velocity0, velocity1);
    const float behind = getDistanceAt(t - m_differenceStep, velocity0, velocity1);
    return (ahead - behind) * m_inverseTwoDifferenceStep;
}

template <typename A, typename B>
float Distance<A, B>::getSquaredDistanceDerivative(float t, B velocity0, B velocity1)
{
    const float distance = getDistanceAt(t, velocity0, velocity1);
    // Chain rule: the derivative of d * d is 2 * d * d'. One call costs three distance
    // evaluations.
    return 2.0f * distance * getDistanceDerivative(t, velocity0, velocity1);
}

template <typename A, typename B>
float Distance<A, B>::minimise(float tmin, float tmax, B velocity0, B velocity1, TimeFunction value,
                               TimeFunction derivative)
{
    const auto f = [&](float t) { return (this->*value)(t, velocity0, velocity1); };
    const auto fPrime = [&](float t) { return (this->*derivative)(t, velocity0, velocity1); };

    float f0 = f(tmin);
    if (f0 <= m_zeroThreshold) {
        m_contactTime = tmin;
        return 0.0f;
    }
    float d0 = fPrime(tmin);
    // A convex distance that is not falling at tmin cannot get smaller later, so the start is the
    // minimum.
    if (d0 >= 0.0f) {
        m_contactTime = tmin;
        return f0;
    }
    const float f1 = f(tmax);
    if (f1 <= m_zeroThreshold) {
        m_contactTime = tmax;
        return 0.0f;
    }
    const float d1 = fPrime(tmax);
    if (d1 <= 0.0f) {
        m_contactTime = tmax;
        return f1;
    }

    // Newton steps towards a root (a contact) while the distance keeps falling.
    float t0 = tmin;
    int32_t iteration = 0;
    for (; iteration < m_maximumIterations; ++iteration) {
        // d0 is negative here, so t moves forward: distance 10 with slope -2 steps 5 ahead. On a
        // convex curve the tangent stays below the distance, so the step does not jump past the
        // first contact.
        const float t = t0 - f0 / d0;
        if (t >= tmax)
            break;
        const float ft = f(t);
        if (ft <= m_zeroThreshold) {
            m_contactTime = t;
            return 0.0f;
        }
        const float dt = fPrime(t);
        if (dt >= 0.0f)
            break;
        t0 = t;
        f0 = ft;
        d0 = dt;
    }
    // Only a loop that ran out of steps gets here with the full count; the last point reached is
    // then the answer. Either break leaves a smaller count and goes on to the bisection.
    if (iteration == m_maximumIterations) {
        m_contactTime = t0;
        return f0;
    }

    // No contact: bisect on the sign of the derivative for the time of the minimum.
    float t1 = tmax;
    float tm = t0;
    for (iteration = 0; iteration < m_maximumIterations; ++iteration) {
        tm = (t0 + t1) * 0.5f;
        const float dm = fPrime(tm);
        // d0 stays negative throughout, so a negative product means the distance is rising at tm
        // and the minimum lies earlier; a positive one means it is still falling.
        const float product = dm * d0;
        if (product < -m_zeroThreshold) {
            t1 = tm;
        } else if (product > m_zeroThreshold) {
            t0 = tm;
            d0 = dm;
        } else {
            break;
        }
    }
    m_contactTime = tm;
    return f(tm);
}

// The member definitions are visible only in this source, so each vector type in use needs an
// explicit instantiation here, paired with the header's extern declaration.
template class Distance<Vectormath::Scalar::Aos::Vector2, const Vectormath::Scalar::Aos::Vector2&>;
template class Distance<Vectormath::Scalar::Aos::Vector3, const Vectormath::Scalar::Aos::Vector3&>;

} // namespace Vornak
