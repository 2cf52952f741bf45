#pragma once
// Tweakable parameters: small handles through which code that does not own a value writes it.
// A handle borrows its target (which must outlive every write) and never reads or frees it; a
// float handle clamps every write into its bounds. A handle made without a target writes into a
// placeholder of its class that nothing reads. All five are reflected (stored in clusters, where
// the target pointer is fixed up like any pointer member, and reached by scripts).
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "base/Primitives3.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak {

class BoolParam : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(BoolParam);

    BoolParam();
    explicit BoolParam(bool* target) : mValue(target) {}

    void set(bool value) const { *mValue = value; }

    // Reflection hooks: the registry's construction targets a placeholder of its own.
    static void reflectRegister();
    static BoolParam* reflectConstruct(void* place);

    bool* mValue;
};

class FloatParam : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(FloatParam);

    // Bounds -FLT_MAX and FLT_MAX: every finite value passes unchanged.
    FloatParam();
    explicit FloatParam(float* target);
    // The minimum is not checked against the maximum; when it exceeds it, the minimum wins.
    FloatParam(float* target, float minimum, float maximum)
        : mValue(target), mMinBounds(minimum), mMaxBounds(maximum)
    {
    }

    // Writes the value clamped: below the minimum gives the minimum, else above the maximum gives
    // the maximum. A NaN passes both tests.
    void set(float value) const;

    static void reflectRegister();
    static FloatParam* reflectConstruct(void* place);

    float* mValue;
    float mMinBounds;
    float mMaxBounds;
};

// Point and vector handles write x, y and z; the target's fourth float is left alone.
class Point3Param : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Point3Param);

    Point3Param();
    explicit Point3Param(Vectormath::Scalar::Aos::Point3* target) : mValue(target) {}

    void set(const Vectormath::Scalar::Aos::Point3& value) const;

    static Point3Param* reflectConstruct(void* place);

    Vectormath::Scalar::Aos::Point3* mValue;
};

class Vector3Param : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Vector3Param);

    Vector3Param();
    explicit Vector3Param(Vectormath::Scalar::Aos::Vector3* target) : mValue(target) {}

    void set(const Vectormath::Scalar::Aos::Vector3& value) const;

    static Vector3Param* reflectConstruct(void* place);

    Vectormath::Scalar::Aos::Vector3* mValue;
};

// Writes the origin's and the direction's x, y and z as given (the direction is not normalised
// again); both fourth floats are left alone.
class Ray3Param : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Ray3Param);

    Ray3Param();
    explicit Ray3Param(Ray3* target) : mValue(target) {}

    void set(const Ray3& value) const;

    static Ray3Param* reflectConstruct(void* place);

    Ray3* mValue;
};

} // namespace Vornak

