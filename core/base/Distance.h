#pragma once
// Base of the distance queries: a static query between primitives as they are, and dynamic
// queries with both primitives moving at constant velocities. A is the vector type and B the
// way it is passed; instances exist for Vector2 and Vector3.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak {

template <typename A, typename B>
class Distance {
public:
    virtual ~Distance() = default;

    // The smallest distance over [tmin, tmax], treating the distance as convex in time; the
    // contact time becomes the first touching time, or the time of the minimum.
    virtual float getMinimumDistance(float tmin, float tmax, B velocity0, B velocity1);
    virtual float getDistanceAt(float t, B velocity0, B velocity1) = 0;
    virtual float getDistance() = 0;
    virtual float getMinimumSquaredDistance(float tmin, float tmax, B velocity0, B velocity1);
    virtual float getSquaredDistanceAt(float t, B velocity0, B velocity1) = 0;
    virtual float getSquaredDistance() = 0;
    // Central difference over the step (see setDifferenceStep).
    virtual float getDistanceDerivative(float t, B velocity0, B velocity1);
    virtual float getSquaredDistanceDerivative(float t, B velocity0, B velocity1);

    // A step that is not positive becomes 0.001.
    void setDifferenceStep(float step);
    float getDifferenceStep() const { return m_differenceStep; }
    float getContactTime() const { return m_contactTime; }
    const A& getClosestPoint0() const { return m_closestPoint0; }
    const A& getClosestPoint1() const { return m_closestPoint1; }

protected:
    Distance();

    // Square roots are taken in double precision and rounded back to float.
    static float squareRoot(float value);
    // The squared distance between two points moving along unit directions, at parameters s0
    // and s1: s0^2 + s1^2 + 2 a01 s0 s1 + 2 b0 s0 + 2 b1 s1 + c.
    static float lineQuadratic(float s0, float s1, float a01, float b0, float b1, float c);

    int32_t m_maximumIterations;
    float m_zeroThreshold;
    float m_contactTime;
    A m_closestPoint0;
    A m_closestPoint1;
    float m_differenceStep;
    float m_inverseTwoDifferenceStep;

private:
    using TimeFunction = float (Distance::*)(float, B, B);
    float minimise(float tmin, float tmax, B velocity0, B velocity1, TimeFunction value, TimeFunction derivative);
};

using Distance3 = Distance<Vectormath::Scalar::Aos::Vector3, const Vectormath::Scalar::Aos::Vector3&>;

extern template class Distance<Vectormath::Scalar::Aos::Vector2, const Vectormath::Scalar::Aos::Vector2&>;
extern template class Distance<Vectormath::Scalar::Aos::Vector3, const Vectormath::Scalar::Aos::Vector3&>;

} // namespace Vornak
