#pragma once
// Between the engine's vector maths and Bullet's, for the module's portable sources only.
#include <btBulletDynamicsCommon.h>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/physics/PBulletPointer.h"

namespace Plinth::PPhysics {

inline btVector3 toBullet(const Vectormath::Scalar::Aos::Vector3& v) { return {v.getX(), v.getY(), v.getZ()}; }
inline btQuaternion toBullet(const Vectormath::Scalar::Aos::Quat& q) { return {q.getX(), q.getY(), q.getZ(), q.getW()}; }
inline Vectormath::Scalar::Aos::Vector3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Vectormath::Scalar::Aos::Vector4 fromBullet(const btVector3& v, float w) { return {v.x(), v.y(), v.z(), w}; }

// The rotation of a 3x3 part, through a unit quaternion, so that scale and shear fall away. The axes
// are brought to unit length first: the quaternion of a scaled basis would turn by a wrong angle.
inline btMatrix3x3 rotationOf(const Vectormath::Scalar::Aos::Matrix3& m)
{
    using Vectormath::Scalar::Aos::Vector3;
    if (lengthSqr(m.getCol(0)) == 0.0f || lengthSqr(m.getCol(1)) == 0.0f || lengthSqr(m.getCol(2)) == 0.0f)
        return btMatrix3x3::getIdentity();
    const Vector3 x = normalize(m.getCol(0)), y = normalize(m.getCol(1)), z = normalize(m.getCol(2));
    const btMatrix3x3 basis(x.getX(), y.getX(), z.getX(), x.getY(), y.getY(), z.getY(), x.getZ(), y.getZ(), z.getZ());
    btQuaternion q;
    basis.getRotation(q);
    q.normalize();
    return btMatrix3x3(q);
}

// Rotation (as above) and translation of an affine matrix.
inline btTransform rigidTransformOf(const Vectormath::Scalar::Aos::Matrix4& m)
{
    return btTransform(rotationOf(m.getUpper3x3()), toBullet(m.getTranslation()));
}

inline Vectormath::Scalar::Aos::Matrix4 fromBullet(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    using namespace Vectormath::Scalar::Aos;
    return Matrix4(Matrix3(Vector3(b[0][0], b[1][0], b[2][0]), Vector3(b[0][1], b[1][1], b[2][1]),
                           Vector3(b[0][2], b[1][2], b[2][2])),
                   fromBullet(t.getOrigin()));
}

// Bullet objects made in storage from Bullet's aligned allocator: null, without running the
// constructor, when the storage cannot be had (Bullet's own operator new would construct at null).
template <class T, class... Arguments>
T* newBulletObject(Arguments&&... arguments)
{
    void* storage = btAlignedAlloc(sizeof(T), 16);
    return storage ? new (storage) T(static_cast<Arguments&&>(arguments)...) : nullptr;
}

// The pair of newBulletObject: not every Bullet class routes its own delete to that allocator.
template <class T>
void deleteBulletObject(T* object)
{
    if (object) {
        object->~T();
        btAlignedFree(object);
    }
}

template <class T>
void deleteOwned(PBulletPointer<T>& pointer)
{
    deleteBulletObject(pointer.take());
}

} // namespace Plinth::PPhysics
