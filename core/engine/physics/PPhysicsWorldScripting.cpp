// The world's query methods as scripts call them: typed objects for hits, vectors written only on a
// hit, -1 for a cast that could not be queued.
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

using namespace Vectormath::Scalar::Aos;

namespace {

// The hit's typed object, and its point and normal into the outputs that are given.
PTypedObject reportHit(bool hit, const PRaycastResult& result, Vector4* point, Vector4* normal)
{
    // A cast that reports a hit but names no collision object is treated as a miss, so the caller
    // gets an empty typed object and both outputs keep the values they had.
    if (!hit || !result.m_collisionObject)
        return PTypedObject();
    // The fourth component tells a position from a direction: with w = 1 a 4x4 transform moves the
    // point, with w = 0 its translation leaves the normal alone.
    if (point)
        *point = Vector4(result.m_contactPoint.getXYZ(), 1.0f);
    if (normal)
        *normal = Vector4(result.m_contactNormal.getXYZ(), 0.0f);
    // The object goes out with the class descriptor recorded in the result, so a script sees it as
    // that class and not as a bare pointer.
    return PTypedObject(result.m_collisionObject, result.m_collisionObjectClassDescriptor);
}

// Only the radius is set; everything else about the sphere stays as its constructor leaves it.
PPhysicsSphere probeSphere(float radius)
{
    PPhysicsSphere sphere;
    sphere.m_radius = radius;
    return sphere;
}

} // namespace

PTypedObject PPhysicsWorld::castRayFromScriptWithCollisionGroup(const Vector3& from, const Vector3& to, Vector4* point,
                                                                Vector4* normal, uint32_t group)
{
    PRaycastResult result;
    // reportHit takes the result by reference and reads it in its body, after all its arguments
    // are evaluated, so it sees what the cast wrote whatever order the compiler evaluates them in.
    return reportHit(castRay(from, to, result, int32_t(group)), result, point, normal);
}

PTypedObject PPhysicsWorld::castRayFromScript(const Vector3& from, const Vector3& to, Vector4* point, Vector4* normal)
{
    return castRayFromScriptWithCollisionGroup(from, to, point, normal, kCollisionGroupAll);
}

PTypedObject PPhysicsWorld::castSphereFromScriptWithCollisionGroup(float radius, const Vector3& from, const Vector3& to,
                                                                   Vector4* point, Vector4* normal, uint32_t group)
{
    PPhysicsSphere sphere = probeSphere(radius);
    PRaycastResult result;
    return reportHit(sweepSphere(sphere, from, to, result, int32_t(group)), result, point, normal);
}

PTypedObject PPhysicsWorld::castSphereFromScript(float radius, const Vector3& from, const Vector3& to, Vector4* point,
                                                 Vector4* normal)
{
    return castSphereFromScriptWithCollisionGroup(radius, from, to, point, normal, kCollisionGroupAll);
}

int32_t PPhysicsWorld::addAsyncRaycastFromScriptWithCollisionGroup(const Vector3& from, const Vector3& to, uint32_t group)
{
    uint32_t index = 0;
    // Index 0 is a valid answer, so scripts must test for a negative value and not for zero. Every
    // failure code becomes the same -1, and the reason is lost to the script.
    return addAsyncRaycast(from, to, index, int32_t(group)) == PE_OK ? int32_t(index) : -1;
}

int32_t PPhysicsWorld::addSphereShapecastFromScriptWithCollisionGroup(float radius, const Vector3& from, const Vector3& to,
                                                                      uint32_t group)
{
    const PPhysicsSphere sphere = probeSphere(radius);
    uint32_t index = 0;
    return addAsyncShapecast(sphere, from, to, index, int32_t(group)) == PE_OK ? int32_t(index) : -1;
}

PTypedObject PPhysicsWorld::getAsyncRaycastResultFromScript(uint32_t index, Vector4& point, Vector4& normal)
{
    PRaycastResult result;
    // Whatever makes the query answer false reaches the script as an empty object, the same as a
    // ray that hit nothing. The point and normal then keep their earlier contents.
    return reportHit(getAsyncRaycastResult(result, index), result, &point, &normal);
}

PTypedObject PPhysicsWorld::getAsyncSphereShapecastResultFromScript(uint32_t index, Vector4& point, Vector4& normal)
{
    PRaycastResult result;
    return reportHit(getAsyncShapecastResult(result, index), result, &point, &normal);
}

} // namespace Plinth::PPhysics
