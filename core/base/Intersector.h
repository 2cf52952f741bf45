#pragma once
// Base of the intersection queries: static tests of the primitives as they are, and moving
// tests up to a time. Every query answers false unless a concrete query overrides it. A is the
// vector type and B the way it is passed; instances exist for Vector2 and Vector3.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak {

enum class IntersectionType : int32_t {
    None = 0,
    Point = 1,
};

template <typename A, typename B>
class Intersector {
public:
    virtual ~Intersector() = default;

    virtual bool testMoving(float tmax, B velocity0, B velocity1);
    virtual bool test();
    virtual bool findMoving(float tmax, B velocity0, B velocity1);
    virtual bool find();

    IntersectionType getIntersectionType() const { return mIntersectionType; }
    float getContactTime() const { return mContactTime; }

protected:
    Intersector() = default;

    IntersectionType mIntersectionType = IntersectionType::None;
    float mContactTime = 0.0f;
};

using Intersector3 = Intersector<Vectormath::Scalar::Aos::Vector3, const Vectormath::Scalar::Aos::Vector3&>;

extern template class Intersector<Vectormath::Scalar::Aos::Vector2, const Vectormath::Scalar::Aos::Vector2&>;
extern template class Intersector<Vectormath::Scalar::Aos::Vector3, const Vectormath::Scalar::Aos::Vector3&>;

} // namespace Vornak
