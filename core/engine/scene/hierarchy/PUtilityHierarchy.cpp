/*
 * Runs the start and stop of the octree module and builds the sphere it draws for debugging.
 * initialize registers the classes, fills the shared sphere through buildSphere and makes the pool
 * that octree splits take their child blocks from; terminate undoes the last two. The sphere
 * starts as an octahedron, and each refinement replaces a triangle by four, with the new corners
 * pushed out to radius 1. Pool and sphere are file-wide state, reached through the static getters.
 */
#include "engine/scene/hierarchy/PUtilityHierarchy.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeWorld.h"

namespace Plinth::PHierarchy {

using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Registered in this order, parents first; the bounds that octree records hold come first.
constexpr PClassRegistration CodeClasses[] = {
    registration<PRendering::PMeshInstanceBounds>,
    registration<POctreeData>,
    registration<POctree>,
    registration<POctreeWorld>,
    registration<POctreeChildren>,
};

PFreelist* s_octreeChildren = nullptr;
PDebugSphereMesh s_debugSphere;

// Built at the module's place in the engine's utility list.
PUtilityHierarchy s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Hierarchy))]];

constexpr float kOctahedronSide = 0.70710677f;
constexpr float OctahedronVertices[6][3] = {
    {0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, -1.0f},
    {-kOctahedronSide, -kOctahedronSide, 0.0f},
    {kOctahedronSide, -kOctahedronSide, 0.0f},
    {kOctahedronSide, kOctahedronSide, 0.0f},
    {-kOctahedronSide, kOctahedronSide, 0.0f},
};
// Corners run counter-clockwise seen from outside, an order buildSphere keeps in the triangles it
// splits off.
constexpr uint32_t OctahedronTriangles[8][3] = {
    {0, 3, 4}, {0, 4, 5}, {0, 5, 2}, {0, 2, 3}, {1, 4, 3}, {1, 5, 4}, {1, 2, 5}, {1, 3, 2},
};

template <class T>
PResult sizeTo(PArray<T>& array, uint32_t count)
{
    return array.getCount() == count ? PE_OK : array.resize(count);
}

Vector4 midpoint(const Vector4& a, const Vector4& b)
{
    // Normalising drops the length, so the sum need not be halved. w is left out and set to 1
    // again.
    const Vector3 sum = Vector3(a.getX() + b.getX(), a.getY() + b.getY(), a.getZ() + b.getZ());
    const Vector3 unit = normalize(sum);
    return Vector4(unit.getX(), unit.getY(), unit.getZ(), 1.0f);
}

} // namespace

PUtilityHierarchy::PUtilityHierarchy() : PUtility("Hierarchy", kEnginePriority) {}

PFreelist* PUtilityHierarchy::getOctreeChildrenPool() { return s_octreeChildren; }

const PDebugSphereMesh& PUtilityHierarchy::getDebugSphere() { return s_debugSphere; }

PResult PUtilityHierarchy::buildSphere(PDebugSphereMesh& mesh, uint32_t refinements)
{
    // A split adds three triangles and three vertices, so vertices stay two below triangles: 2
    // refinements give 8 << 4 = 128 triangles, 126 vertices and 384 indices.
    const uint32_t triangleCount = 8u << (2 * refinements);
    if (const PResult result = sizeTo(mesh.m_vertices, triangleCount - 2))
        return result;
    if (const PResult result = sizeTo(mesh.m_indices, 3 * triangleCount))
        return result;
    Vector4* vertices = mesh.m_vertices.getElements();
    uint32_t* indices = mesh.m_indices.getElements();
    for (uint32_t i = 0; i < 6; ++i) {
        const float* v = OctahedronVertices[i];
        vertices[i] = Vector4(v[0], v[1], v[2], 1.0f);
    }
    for (uint32_t i = 0; i < 8 * 3; ++i)
        indices[i] = OctahedronTriangles[i / 3][i % 3];

    uint32_t vertexCount = 6;
    uint32_t triangles = 8;
    for (uint32_t pass = 0; pass < refinements; ++pass) {
        // Fixed before the loop, since the triangles appended in this pass must wait for the next.
        const uint32_t passTriangles = triangles;
        for (uint32_t t = 0; t < passTriangles; ++t) {
            uint32_t* corner = indices + 3 * t;
            const uint32_t a = corner[0], b = corner[1], c = corner[2];
            const uint32_t m0 = vertexCount, m1 = vertexCount + 1, m2 = vertexCount + 2;
            vertices[m0] = midpoint(vertices[a], vertices[b]);
            vertices[m1] = midpoint(vertices[c], vertices[a]);
            vertices[m2] = midpoint(vertices[c], vertices[b]);
            vertexCount += 3;
            const uint32_t added[3][3] = {{a, m0, m1}, {m0, b, m2}, {m1, m2, c}};
            for (const auto& triangle : added) {
                uint32_t* out = indices + 3 * triangles++;
                out[0] = triangle[0];
                out[1] = triangle[1];
                out[2] = triangle[2];
            }
            // The middle triangle takes the parent's slot, after its corners were read. The first
            // split turns {0, 3, 4} into {6, 8, 7} and appends {0, 6, 7}, {6, 3, 8} and {7, 8, 4}.
            corner[0] = m0;
            corner[1] = m2;
            corner[2] = m1;
        }
    }
    return PE_OK;
}

PResult PUtilityHierarchy::initialize()
{
    registerClasses(CodeClasses);
    buildSphere(s_debugSphere, kSphereRefinements); // drawing tolerates a sphere it could not finish
    if (!s_octreeChildren)
        s_octreeChildren =
            new PFreelist(sizeof(POctreeChildren), kChildBlocksPerPoolBlock, alignof(POctreeChildren), "POctreeChildren");
    return PE_OK;
}

PResult PUtilityHierarchy::terminate()
{
    // Octrees must have given their child blocks back by now.
    delete s_octreeChildren; // its destructor releases every block
    s_octreeChildren = nullptr;
    s_debugSphere.m_vertices.destroy();
    s_debugSphere.m_indices.destroy();
    return PE_OK;
}

} // namespace Plinth::PHierarchy
