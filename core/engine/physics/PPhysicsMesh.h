#pragma once
// The shape kind built from a geometry triangle shape: a reduced convex hull when its body is
// dynamic, an exact triangle mesh with a bounding-volume tree and a triangle info map (so that
// contacts on inner edges get smooth normals) when its body is static or kinematic.
#include "engine/core/containers/PArray.h"
#include "engine/physics/PPhysicsShape.h"

class btConvexHullShape;
class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace Plinth::PGeometry {
class PShape;
}

namespace Plinth::PPhysics {

class PPhysicsMeshBase : public PPhysicsShape {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsMeshBase);
    static void reflectRegister();
    PPhysicsMeshBase() { m_type = PE_PHYSICSSHAPE_MESH; }

    // Not owned; must outlive the Bullet objects built from it.
    PGeometry::PShape* m_shape = nullptr;
};

class PPhysicsMeshBullet : public PPhysicsMeshBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsMeshBullet);
    ~PPhysicsMeshBullet() override;

    // The convex hull: PE_OK, PE_UNKNOWN_ERROR without positions, PE_RESOURCE_UNAVAILABLE.
    PResult createShape() override;
    PResult addToRigidBody(PPhysicsRigidBody& body) override;
    void releaseShape() override;

    PBulletPointer<btConvexHullShape> m_bulletConvexHull;
    PBulletPointer<btBvhTriangleMeshShape> m_bulletTriangleMesh;
    PBulletPointer<btTriangleIndexVertexArray> m_bulletTriangleArray;
    PBulletPointer<btTriangleInfoMap> m_bulletTriangleInfoMap;
    // Converted positions that the triangle array points at, kept as long as the triangle mesh.
    PArray<float> m_triangleMeshPositions;

private:
    PResult addTriangleMesh(PPhysicsRigidBody& body);
};

class PPhysicsMesh : public PPhysicsMeshBullet {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsMesh);
};

} // namespace Plinth::PPhysics
