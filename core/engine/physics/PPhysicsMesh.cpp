/*
 * Gives one piece of geometry two Bullet forms: a reduced convex hull, and a triangle mesh for
 * bodies that are not dynamic. Each is built on first demand, kept in the object and reused by
 * later calls until releaseShape drops it. The triangle mesh reads its vertices and indices in
 * place, so their storage has to outlive it. Contacts on it can pass through onContactAdded, which
 * corrects normals at edges shared by triangles.
 */
#include "engine/physics/PPhysicsMesh.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/geometry/PShape.h"
#include "engine/physics/PBulletConversions_local.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"

namespace Plinth::PPhysics {

namespace {

// True when every one of the first `count` indices names a vertex and the index bytes hold them all.
template <class Index>
bool indicesFit(const PGeometry::PShape& shape, const Index* indices, uint32_t count)
{
    // m_indices counts bytes: nine 16-bit indices need 18. The 64-bit product cannot wrap, even
    // for the largest count.
    if (uint64_t(count) * sizeof(Index) > shape.m_indices.getCount())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (indices[i] >= shape.m_vertexCount)
            return false;
    }
    return true;
}

} // namespace

PPhysicsMeshBullet::~PPhysicsMeshBullet() { PPhysicsMeshBullet::releaseShape(); }

PResult PPhysicsMeshBullet::createShape()
{
    PArray<float> scratch;
    const float* positions = m_shape ? m_shape->getVertexPositions(&scratch) : nullptr;
    if (!positions)
        return PE_UNKNOWN_ERROR;
    if (!m_bulletConvexHull) {
        btConvexHullShape* full =
            newBulletObject<btConvexHullShape>(positions, int(m_shape->m_vertexCount), int(3 * sizeof(float)));
        if (!full)
            return PE_RESOURCE_UNAVAILABLE;
        // The full hull keeps every vertex; the reducer samples it in a small set of directions,
        // which bounds the points that later collision tests visit.
        btShapeHull reducer(full);
        reducer.buildHull(0.0f);
        btConvexHullShape* hull = newBulletObject<btConvexHullShape>(
            reinterpret_cast<const btScalar*>(reducer.getVertexPointer()), reducer.numVertices(), int(sizeof(btVector3)));
        deleteBulletObject(full);
        if (!hull)
            return PE_RESOURCE_UNAVAILABLE;
        hull->setMargin(0.0f);
        m_bulletConvexHull.set(hull);
    }
    m_bulletShape = m_bulletConvexHull.get();
    return PE_OK;
}

PResult PPhysicsMeshBullet::addToRigidBody(PPhysicsRigidBody& body)
{
    // Bullet's triangle mesh shape is meant for geometry that the simulation does not move, so a
    // dynamic body takes the convex path.
    if (body.m_rigidBodyType == PE_RIGIDBODYTYPE_DYNAMIC)
        return addConvexChild(body);
    return addTriangleMesh(body);
}

PResult PPhysicsMeshBullet::addTriangleMesh(PPhysicsRigidBody& body)
{
    PArray<float> scratch;
    const float* positions = m_shape ? m_shape->getVertexPositions(&scratch) : nullptr;
    if (!positions)
        return PE_UNKNOWN_ERROR;
    if (!m_bulletTriangleMesh || !m_bulletTriangleArray) {
        // Integer division drops an incomplete last triangle: 11 indices give 3 triangles, and
        // only the first 9 are checked and used.
        const uint32_t triangleCount = m_shape->m_indexCount / 3;
        const uint32_t indexCount = 3 * triangleCount;
        const uint16_t* indices16 = m_shape->getIndices16();
        const uint32_t* indices32 = indices16 ? nullptr : m_shape->getIndices32(nullptr);
        const bool fits = indices16 ? indicesFit(*m_shape, indices16, indexCount)
                                    : indices32 && indicesFit(*m_shape, indices32, indexCount);
        // Bullet's tree over the triangles cannot be built over none.
        if (!fits || triangleCount == 0)
            return PE_UNKNOWN_ERROR;
        // The triangle array reads the positions for as long as the mesh exists: converted ones
        // move into the mesh's own array.
        if (positions == scratch.getElements()) {
            m_triangleMeshPositions.destroy();
            m_triangleMeshPositions.setStorage(scratch.getElements(), scratch.getCount());
            // Clearing the fields leaves scratch without the buffer it handed over, so its
            // destructor cannot free what positions still points to.
            scratch.m_els = nullptr;
            scratch.m_count = 0;
        }
        btTriangleIndexVertexArray* array = newBulletObject<btTriangleIndexVertexArray>();
        if (!array)
            return PE_RESOURCE_UNAVAILABLE;
        btIndexedMesh mesh;
        mesh.m_numTriangles = int(triangleCount);
        mesh.m_triangleIndexBase = indices16 ? reinterpret_cast<const unsigned char*>(indices16)
                                             : reinterpret_cast<const unsigned char*>(indices32);
        mesh.m_triangleIndexStride = indices16 ? 3 * int(sizeof(uint16_t)) : 3 * int(sizeof(uint32_t));
        mesh.m_numVertices = int(m_shape->m_vertexCount);
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(positions);
        mesh.m_vertexStride = 3 * int(sizeof(float));
        mesh.m_indexType = indices16 ? PHY_SHORT : PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        // addIndexedMesh overwrites the mesh's index type with its second argument, which defaults
        // to 32-bit, so 16-bit indices need it passed.
        array->addIndexedMesh(mesh, mesh.m_indexType);
        m_bulletTriangleArray.set(array);
        btBvhTriangleMeshShape* triangleMesh = newBulletObject<btBvhTriangleMeshShape>(array, true, true);
        if (!triangleMesh) {
            deleteOwned(m_bulletTriangleArray);
            return PE_RESOURCE_UNAVAILABLE;
        }
        triangleMesh->setMargin(0.0f);
        m_bulletTriangleMesh.set(triangleMesh);
        gContactAddedCallback = &PPhysicsWorldBullet::onContactAdded;
        btTriangleInfoMap* infoMap = newBulletObject<btTriangleInfoMap>();
        if (!infoMap)
            return PE_RESOURCE_UNAVAILABLE;
        // The thresholds are set before btGenerateInternalEdgeInfo, which reads them while
        // classifying edges and also stores the map's pointer in the mesh.
        infoMap->m_convexEpsilon = 0.0f;
        infoMap->m_planarEpsilon = 0.01f;
        infoMap->m_equalVertexThreshold = 0.0001f;
        infoMap->m_edgeDistanceThreshold = 0.1f;
        infoMap->m_zeroAreaThreshold = 0.0001f;
        m_bulletTriangleInfoMap.set(infoMap);
        btGenerateInternalEdgeInfo(triangleMesh, infoMap);
    }
    btCompoundShape* compound = body.getCompoundShape();
    if (!compound)
        return PE_UNKNOWN_ERROR;
    // Scaled before it is added, because addChildShape merges the child's bounds into the
    // compound's at that moment. The scale sits on the one mesh shared by the bodies this object
    // is added to.
    m_bulletTriangleMesh->setLocalScaling(toBullet(m_scale));
    compound->addChildShape(rigidTransformOf(m_transform.toMatrix4()), m_bulletTriangleMesh.get());
    return PE_OK;
}

void PPhysicsMeshBullet::releaseShape()
{
    // The mesh holds a bare pointer to the map, so that is cleared before the map is deleted; the
    // mesh in turn goes before the array it reads.
    if (m_bulletTriangleMesh)
        m_bulletTriangleMesh->setTriangleInfoMap(nullptr);
    deleteOwned(m_bulletTriangleInfoMap);
    deleteOwned(m_bulletConvexHull);
    deleteOwned(m_bulletTriangleMesh);
    deleteOwned(m_bulletTriangleArray);
    m_triangleMeshPositions.destroy();
    m_bulletShape = nullptr;
}

bool PPhysicsWorldBullet::onContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int, int,
                                         const btCollisionObjectWrapper* object1, int part1, int index1)
{
    // Bullet's helper wants the mesh side first, and here that is object1, so the pair is passed
    // swapped, with part1 and index1 naming the triangle hit.
    btAdjustInternalEdgeContacts(point, object1, object0, part1, index1, 0);
    return true;
}

} // namespace Plinth::PPhysics
