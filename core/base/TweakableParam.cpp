/*
 * Implements the writes of the handle classes and the two ways they get a placeholder target.
 * Constructors without arguments and reflectConstruct pick different placeholders, so a handle has
 * an address to write to before it is given a real one. A set call goes straight through the
 * stored pointer without a null test.
 */
#include "base/TweakableParam.h"

#include <cfloat>
#include <new>

namespace Vornak {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// Each handle class has two placeholder targets: one for its constructor without arguments and
// one for the registry's construction. Writes land there and nothing reads them.
template <class Handle, class Target>
struct Placeholders {
    // One pair exists per handle class, shared by all its handles that have no target of their
    // own.
    static inline Target sForConstructor{};
    static inline Target sForRegistry{};
};

// Copies three floats rather than the whole object, which is what spares the fourth.
void copyXyz(float* target, const float* value)
{
    target[0] = value[0];
    target[1] = value[1];
    target[2] = value[2];
}

} // namespace

BoolParam::BoolParam() : mValue(&Placeholders<BoolParam, bool>::sForConstructor) {}

BoolParam* BoolParam::reflectConstruct(void* place)
{
    return new (place) BoolParam(&Placeholders<BoolParam, bool>::sForRegistry);
}

FloatParam::FloatParam() : FloatParam(&Placeholders<FloatParam, float>::sForConstructor) {}

// Infinities do not pass these bounds: positive infinity is stored as FLT_MAX.
FloatParam::FloatParam(float* target) : FloatParam(target, -FLT_MAX, FLT_MAX) {}

void FloatParam::set(float value) const
{
    // Clamping happens in a local and the target is stored once, so it never briefly holds an
    // out-of-range value. With bounds 0 and 1, 1.5 is stored as 1.
    float result = value;
    if (mMinBounds > value)
        result = mMinBounds;
    else if (value > mMaxBounds)
        result = mMaxBounds;
    *mValue = result;
}

FloatParam* FloatParam::reflectConstruct(void* place)
{
    return new (place) FloatParam(&Placeholders<FloatParam, float>::sForRegistry);
}

Point3Param::Point3Param() : mValue(&Placeholders<Point3Param, Point3>::sForConstructor) {}

void Point3Param::set(const Point3& value) const { copyXyz(mValue->m_elements, value.m_elements); }

Point3Param* Point3Param::reflectConstruct(void* place)
{
    return new (place) Point3Param(&Placeholders<Point3Param, Point3>::sForRegistry);
}

Vector3Param::Vector3Param() : mValue(&Placeholders<Vector3Param, Vector3>::sForConstructor) {}

void Vector3Param::set(const Vector3& value) const { copyXyz(mValue->m_elements, value.m_elements); }

Vector3Param* Vector3Param::reflectConstruct(void* place)
{
    return new (place) Vector3Param(&Placeholders<Vector3Param, Vector3>::sForRegistry);
}

Ray3Param::Ray3Param() : mValue(&Placeholders<Ray3Param, Ray3>::sForConstructor) {}

void Ray3Param::set(const Ray3& value) const
{
    copyXyz(mValue->mOrigin.m_elements, value.mOrigin.m_elements);
    copyXyz(mValue->mDirection.m_elements, value.mDirection.m_elements);
}

Ray3Param* Ray3Param::reflectConstruct(void* place)
{
    return new (place) Ray3Param(&Placeholders<Ray3Param, Ray3>::sForRegistry);
}

} // namespace Vornak
