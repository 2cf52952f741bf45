/*
 * Draws a set of billboards as camera-facing quads whose vertices are written anew for a view. For
 * a draw, the instance's fillVertexData stores the camera's right, up and eye in object space in a
 * view block; updateSegment reads that block back and has fillStreams expand the billboards into
 * whichever vertex streams are mapped. The billboards are shared by these steps and are only read
 * there. Set the count first, then configureStreams, and place the billboards before
 * createRenderObjects, which takes the bounds from them.
 */
#include "game/graphics/BillboardDynamicMesh.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <new>
#include <utility>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Vornak::Graphics {

using Plinth::PE_OK;
using Plinth::PE_OUT_OF_MEMORY;
using Plinth::PGeometry::PDataBlock;
using Plinth::PGeometry::PDynamicInstanceData;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sBillboardClass, Plinth::PCompiledClassDescriptor<Billboard>("Billboard"));
PLINTH_CLASS_DESCRIPTOR(sBillboardDynamicMeshClass,
                        Plinth::PCompiledClassDescriptor<BillboardDynamicMesh, Plinth::PGeometry::PDynamicMesh>(
                            "BillboardDynamicMesh"));
// The instance base is a class of the engine's table.
PLINTH_CLASS_DESCRIPTOR(
    sBillboardDynamicMeshInstanceClass,
    Plinth::PClassDescriptorWithoutDefaultConstructor<BillboardDynamicMeshInstance>(
        &Plinth::PNamespace::GetGlobalNamespace(), "BillboardDynamicMeshInstance", sizeof(BillboardDynamicMeshInstance),
        alignof(BillboardDynamicMeshInstance), Plinth::PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance"),
        Plinth::parentOffsetOf<BillboardDynamicMeshInstance, Plinth::PRendering::PDynamicMeshInstance>()));

namespace {

// Stream order: render data type and element type code (three, two, three and four floats).
struct StreamKind {
    const char* mType;
    // One less than the number of floats in an element: 2 for the three floats of a position, 1
    // for the two of a texture coordinate.
    uint8_t mCode;
};
constexpr StreamKind kStreamKinds[BillboardDynamicMesh::kStreamCount] = {
    {"Vertex", 2}, {"ST", 1}, {"Normal", 2}, {"Color", 3}};
// Indexes the targets in updateSegment and follows the order of kStreamKinds and of the mask bits
// in fillStreams; a change to one needs the same change in the others.
enum Stream : uint32_t { kPositions, kTexCoords, kNormals, kColors };

// The corners of the six vertices of a billboard, two triangles.
constexpr uint32_t kCornerOrder[BillboardDynamicMesh::kVerticesPerBillboard] = {0, 1, 3, 0, 3, 2};

void store3(float* out, const Vector3& v)
{
    out[0] = v.getX();
    out[1] = v.getY();
    out[2] = v.getZ();
}

// One loop per set of mapped streams, so that the per-vertex work has no tests. Facing is tested
// only when normals are written: a billboard whose centre-to-eye line does not point along
// right x up lies behind the eye.
template <bool Positions, bool TexCoords, bool Normals, bool Colors>
uint32_t fillBillboards(const Billboard* billboards, uint32_t count, const BillboardView& view, float* positions,
                        float* texCoords, float* normals, float* colors)
{
    const float rx = view.mRight[0], ry = view.mRight[1], rz = view.mRight[2];
    const float ux = view.mUp[0], uy = view.mUp[1], uz = view.mUp[2];
    // This is right x up, which points from the scene back towards the viewer. With right (1,0,0)
    // and up (0,1,0) it is (0,0,1), the opposite of a view along -z.
    const float fx = ry * uz - rz * uy, fy = rz * ux - rx * uz, fz = rx * uy - ry * ux;
    // Counts the billboards written, not those visited, so that a skipped one leaves no gap in the
    // streams.
    uint32_t emitted = 0;
    for (uint32_t b = 0; b < count; ++b) {
        const Billboard& billboard = billboards[b];
        const float px = billboard.mPosition.getX(), py = billboard.mPosition.getY(), pz = billboard.mPosition.getZ();
        float nx = view.mEye[0] - px, ny = view.mEye[1] - py, nz = view.mEye[2] - pz;
        const float lengthSqr = nx * nx + ny * ny + nz * nz;
        // A centre at the eye has no direction to it: no normal and no depth offset.
        const float inverse = lengthSqr > 0.0f ? 1.0f / std::sqrt(lengthSqr) : 0.0f;
        nx *= inverse;
        ny *= inverse;
        nz *= inverse;
        if constexpr (Normals) {
            // With the eye at the origin looking along -z, a centre at z = -5 gives a product of 1
            // and stays, and one at z = 5 gives -1 and is skipped. The negated test also drops a
            // product of 0, such as that of a centre at the eye, and NaN.
            if (!(nx * fx + ny * fy + nz * fz > 0.0f))
                continue;
        }
        // All streams share this vertex index, scaled by their own element width: the third
        // billboard written starts at vertex 12, which is float 36 of the positions and float 24
        // of the texture coordinates.
        const uint32_t first = emitted * BillboardDynamicMesh::kVerticesPerBillboard;
        if constexpr (Positions) {
            // mSize is the full edge length, hence the half. A positive depth offset pushes the
            // quad away from the eye: with the eye at the origin, a centre at (0,0,-10) and an
            // offset of 2, the quad is centred on (0,0,-12).
            const float h = 0.5f * billboard.mSize, d = billboard.mDepthOffset;
            const float cx = px - nx * d, cy = py - ny * d, cz = pz - nz * d;
            const float upX = ux * h, upY = uy * h, upZ = uz * h;
            const float rightX = rx * h, rightY = ry * h, rightZ = rz * h;
            // Corner 0 is up and right, 1 up and left, 2 down and right, 3 down and left.
            // kCornerOrder and the order of mUVs both rely on this numbering.
            const float corners[4][3] = {
                {cx + upX + rightX, cy + upY + rightY, cz + upZ + rightZ},
                {cx + upX - rightX, cy + upY - rightY, cz + upZ - rightZ},
                {cx - upX + rightX, cy - upY + rightY, cz - upZ + rightZ},
                {cx - upX - rightX, cy - upY - rightY, cz - upZ - rightZ},
            };
            float* out = positions + size_t(first) * 3;
            for (uint32_t corner : kCornerOrder) {
                out[0] = corners[corner][0];
                out[1] = corners[corner][1];
                out[2] = corners[corner][2];
                out += 3;
            }
        }
        if constexpr (TexCoords) {
            float* out = texCoords + size_t(first) * 2;
            // mUVs holds one entry per corner, not per vertex, so it is read through the same
            // corner order as the positions; otherwise the texture would be torn between the two
            // triangles.
            for (uint32_t corner : kCornerOrder) {
                out[0] = billboard.mUVs[corner].getX();
                out[1] = billboard.mUVs[corner].getY();
                out += 2;
            }
        }
        if constexpr (Normals) {
            float* out = normals + size_t(first) * 3;
            // The six vertices share one normal, the unit vector from the billboard's centre to
            // the eye, taken before the depth offset is applied.
            for (uint32_t v = 0; v < BillboardDynamicMesh::kVerticesPerBillboard; ++v, out += 3) {
                out[0] = nx;
                out[1] = ny;
                out[2] = nz;
            }
        }
        if constexpr (Colors) {
            float* out = colors + size_t(first) * 4;
            for (uint32_t v = 0; v < BillboardDynamicMesh::kVerticesPerBillboard; ++v, out += 4) {
                out[0] = billboard.mColor.getX();
                out[1] = billboard.mColor.getY();
                out[2] = billboard.mColor.getZ();
                out[3] = billboard.mColor.getW();
            }
        }
        ++emitted;
    }
    // A count of vertices: ten billboards of which four were skipped give 36.
    return emitted * BillboardDynamicMesh::kVerticesPerBillboard;
}

using FillFunction = uint32_t (*)(const Billboard*, uint32_t, const BillboardView&, float*, float*, float*, float*);

// Indexed by the mapped streams: bit 0 positions, bit 1 texture coordinates, bit 2 normals, bit 3
// colours. Without normals and colours a billboard needs both positions and texture coordinates.
template <uint32_t Mask>
constexpr FillFunction fillFor()
{
    // Mask 3 gives the loop for positions and texture coordinates, while masks 0, 1 and 2 give
    // null. The constexpr branch keeps those three loops from being instantiated at all.
    constexpr bool p = Mask & 1, t = Mask & 2, n = Mask & 4, c = Mask & 8;
    if constexpr (!n && !c && !(p && t))
        return nullptr;
    else
        return &fillBillboards<p, t, n, c>;
}
template <uint32_t... Masks>
constexpr auto makeFillTable(std::integer_sequence<uint32_t, Masks...>)
{
    return std::array<FillFunction, sizeof...(Masks)>{fillFor<Masks>()...};
}
// One entry for each of the 16 combinations of four streams, so fillStreams can index it by mask
// without a range check, but must test the entry for null.
constexpr auto kFillTable = makeFillTable(std::make_integer_sequence<uint32_t, 16>());

} // namespace

void Billboard::reflectRegister()
{
    Plinth::bindMember<"mPosition", &Billboard::mPosition>(sBillboardClass);
    Plinth::bindMember<"mColor", &Billboard::mColor>(sBillboardClass);
    Plinth::bindMember<"mSize", &Billboard::mSize>(sBillboardClass);
    Plinth::bindMember<"mDepthOffset", &Billboard::mDepthOffset>(sBillboardClass);
    Plinth::bindMember<"mUVs", &Billboard::mUVs>(sBillboardClass);
}

void BillboardDynamicMesh::reflectRegister()
{
    using M = BillboardDynamicMesh;
    Plinth::getClassDescriptorFor<Plinth::PArray<Billboard>>("PArray<Billboard>");
    Plinth::bindMember<"mBillboards", &M::mBillboards>(sBillboardDynamicMeshClass);
    Plinth::bindMember<"m_segment", &M::m_segment>(sBillboardDynamicMeshClass);
    Plinth::bindMember<"m_dynamicStreamDescriptors", &M::m_dynamicStreamDescriptors>(sBillboardDynamicMeshClass);
}

void BillboardDynamicMeshInstance::reflectRegister() {}

// Waits here because mBillboards is destroyed before the base class destructor runs, and an update
// still in progress would be reading it.
BillboardDynamicMesh::~BillboardDynamicMesh() { waitUntilIdle(); }

// The segment and stream arrays borrow members of this object as their storage, so they must not
// be used after it is gone.
Plinth::PResult BillboardDynamicMesh::configureStreams()
{
    m_segments.setBorrowedStorage(&m_segment, 1);
    m_dynamicStreams.setBorrowedStorage(m_dynamicStreamDescriptors, kStreamCount);
    m_segment.m_startStreamIndex = 0;
    m_segment.m_streamCount = kStreamCount;
    // Taken from the count at this moment, ten billboards giving 60 vertices. setBillboardCount
    // does not refresh it, so a later resize needs this method again.
    m_segment.m_elementCount = mBillboards.getCount() * kVerticesPerBillboard;
    // No indices: the two corners shared by both triangles are written out twice instead.
    m_segment.m_indexCount = 0;
    for (uint32_t i = 0; i < kStreamCount; ++i) {
        m_dynamicStreamDescriptors[i].m_offset = 0;
        m_dynamicStreamDescriptors[i].m_renderDataType =
            Plinth::PGeometry::PRenderDataType::findStaticType(kStreamKinds[i].mType);
        m_dynamicStreamDescriptors[i].m_type = kStreamKinds[i].mCode;
    }
    return PE_OK;
}

Plinth::PResult BillboardDynamicMesh::setBillboardCount(uint32_t count) { return mBillboards.resize(count); }

// Builds the mesh, its instance, the bounds and the dynamic instance in the cluster and links
// them. Go by the result and not by the pointers: outMeshInstance is already set when the last
// allocation can still fail.
Plinth::PResult BillboardDynamicMesh::createRenderObjects(Plinth::PCluster& cluster,
                                                          Plinth::PRendering::PMaterial* material,
                                                          BillboardDynamicMeshInstance*& outInstance,
                                                          Plinth::PRendering::PMeshInstance*& outMeshInstance)
{
    using Plinth::PGeometry::PMesh;
    using Plinth::PRendering::PMeshInstance;
    using Plinth::PRendering::PMeshInstanceBounds;
    auto* mesh = static_cast<PMesh*>(static_cast<Plinth::PBase*>(
        cluster.create(1, Plinth::getClassDescriptorFor<PMesh>())));
    if (!mesh || mesh->m_meshSegments.resizeDiscardingContents(1) != PE_OK ||
        mesh->m_defaultMaterials.m_materials.resize(1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Must stay a plain triangle list, since fillBillboards writes three separate vertices for
    // each triangle.
    mesh->m_meshSegments[0].m_primitiveType = Plinth::PGeometry::PE_PRIMITIVE_TRIANGLELIST;
    mesh->m_defaultMaterials.setMaterial(0, material);
    m_mesh = mesh;

    // PMeshInstance is constructed with its mesh, so its storage is allocated first and the object
    // is then built in place, unlike the bounds, which need only their class.
    Plinth::PInstanceList* list = cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<PMeshInstance>(), 0);
    PMeshInstance* meshInstance = list ? new (list->m_firstObject) PMeshInstance(*mesh) : nullptr;
    auto* bounds = static_cast<PMeshInstanceBounds*>(static_cast<Plinth::PBase*>(
        cluster.create(1, Plinth::getClassDescriptorFor<PMeshInstanceBounds>())));
    if (!meshInstance || !bounds)
        return PE_OUT_OF_MEMORY;
    // With no billboards the box stays inverted.
    float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    // Padding by the whole mSize covers a quad turned any way about its centre, as its corners lie
    // about 0.71 times mSize from there: 1.41 for a size of 2. The box is computed once here and
    // does not follow billboards moved later.
    for (uint32_t i = 0; i < mBillboards.getCount(); ++i) {
        const Billboard& billboard = mBillboards[i];
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], billboard.mPosition[axis] - billboard.mSize);
            maximum[axis] = std::max(maximum[axis], billboard.mPosition[axis] + billboard.mSize);
        }
    }
    bounds->setFromMinMax(Vector3(minimum[0], minimum[1], minimum[2]), Vector3(maximum[0], maximum[1], maximum[2]));
    bounds->m_meshInstance = meshInstance;
    meshInstance->m_bounds = bounds;
    outMeshInstance = meshInstance;

    BillboardDynamicMeshInstance* instance = createInstance(cluster);
    if (!instance)
        return PE_OUT_OF_MEMORY;
    meshInstance->m_dynamicMeshInstance = instance;
    outInstance = instance;
    // The segment contexts and materials for the finished mesh.
    return meshInstance->setMesh(*mesh);
}

// Allocates on the heap; the overload below places the same object in a cluster instead.
Plinth::PRendering::PDynamicMeshInstance* BillboardDynamicMesh::createInstance()
{
    return new BillboardDynamicMeshInstance(this);
}

BillboardDynamicMeshInstance* BillboardDynamicMesh::createInstance(Plinth::PCluster& cluster)
{
    Plinth::PInstanceList* list =
        cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<BillboardDynamicMeshInstance>(), 0);
    if (!list)
        return nullptr;
    return new (list->m_firstObject) BillboardDynamicMeshInstance(this);
}

// A null pointer means that the stream is not mapped. Each other buffer needs room for six
// vertices per billboard, which is not checked here. Positions alone make mask 1, which has no
// loop, so nothing is written and the result is 0.
uint32_t BillboardDynamicMesh::fillStreams(const BillboardView& view, float* positions, float* texCoords,
                                           float* normals, float* colors) const
{
    const uint32_t mask = (positions ? 1u : 0u) | (texCoords ? 2u : 0u) | (normals ? 4u : 0u) | (colors ? 8u : 0u);
    const FillFunction fill = kFillTable[mask];
    return fill ? fill(mBillboards.getElements(), mBillboards.getCount(), view, positions, texCoords, normals, colors)
                : 0;
}

// Does the whole fill on the calling thread and returns null, as there is no job left to wait for.
// Segment index and index block are ignored because the mesh has one segment without indices.
Plinth::PThreadPoolJob* BillboardDynamicMesh::updateSegment(uint32_t, PDynamicInstanceData* viewBlock,
                                                            std::span<PDataBlock* const> streams,
                                                            Plinth::PGeometry::PIndexDataBlock*)
{
    // Starts as all null, so a stream that is absent, or has no CPU memory, reaches fillStreams as
    // unmapped.
    float* targets[kStreamCount] = {};
    for (uint32_t i = 0; i < kStreamCount && i < streams.size(); ++i)
        if (streams[i] && streams[i]->m_cpuData)
            targets[i] = static_cast<float*>(const_cast<void*>(streams[i]->m_cpuData));
    // A draw that got no view block (its ring block could not be had) draws nothing.
    uint32_t vertices = 0;
    if (viewBlock) {
        const auto& view = *static_cast<const BillboardView*>(viewBlock->getVertexData());
        vertices = fillStreams(view, targets[kPositions], targets[kTexCoords], targets[kNormals], targets[kColors]);
    }
    // Written even when the count is 0, so that a stream does not keep the element count of an
    // earlier fill.
    for (uint32_t i = 0; i < kStreamCount; ++i)
        if (targets[i])
            streams[i]->m_elementCount = vertices;
    // Comes after the fill, which reads the view straight out of this block.
    if (viewBlock)
        viewBlock->clearPending();
    return nullptr;
}

void BillboardDynamicMesh::update(uint32_t segmentIndex, PDynamicInstanceData* viewBlock,
                                  std::span<PDataBlock* const> streams, Plinth::PGeometry::PIndexDataBlock* indices,
                                  const Plinth::PGeometry::PDynamicUpdateCompletion& completion)
{
    // The fill is complete when this returns, so the completion value is stored only once vertices
    // and element counts are in place.
    updateSegment(segmentIndex, viewBlock, streams, indices);
    *completion.m_word = completion.m_value;
}

// Waits while the object is still whole: once this destructor has ended, virtual calls reach the
// base class's versions.
BillboardDynamicMeshInstance::~BillboardDynamicMeshInstance() { waitUntilIdle(); }

// Must match what fillVertexData writes and what updateSegment casts the block back to.
uint32_t BillboardDynamicMeshInstance::getVertexDataSize(const Plinth::PRendering::PDrawContext&) const
{
    return sizeof(BillboardView);
}

uint32_t BillboardDynamicMeshInstance::fillVertexData(void* destination,
                                                      const Plinth::PRendering::PDrawContext& draw) const
{
    // Without a camera the identity stands in: an eye at the world origin looking along -z.
    const Matrix4 camera = draw.m_camera ? draw.m_camera->m_worldMatrix.toMatrix4() : Matrix4::identity();
    *static_cast<BillboardView*>(destination) = computeBillboardView(camera, draw.getWorldToObject());
    return 0;
}

// Derives the quad axes from the view direction. Right is kept in the world's xy plane, so rolling
// the camera about its view direction does not turn the billboards. A view along (0,1,0) gives
// right (-1,0,0) and up (0,0,-1).
BillboardView computeBillboardView(const Matrix4& cameraWorld, const Matrix4& worldToObject)
{
    const Vector3 forward = normalize(-cameraWorld.getCol(2).getXYZ());
    const Vector3 horizontal(-forward.getY(), forward.getX(), 0.0f);
    // Below this the horizontal part is noise of a camera looking straight up or down.
    constexpr float kLeastHorizontal = 1e-12f;
    const Vector3 right =
        lengthSqr(horizontal) > kLeastHorizontal ? normalize(horizontal) : normalize(cameraWorld.getCol(0).getXYZ());
    // Right and forward are perpendicular unit vectors, so the product already has length one.
    const Vector3 up = cross(right, forward);
    // The eye is rotated into the instance's frame, not moved: the translation is not applied.
    const Vector3 eye = worldToObject * cameraWorld.getCol(3).getXYZ();
    BillboardView view = {};
    // Normalised again because worldToObject may scale: for an object enlarged by 2 the axes come
    // out half as long, which would shrink the quads a second time.
    store3(view.mRight, normalize(worldToObject * right));
    store3(view.mUp, normalize(worldToObject * up));
    store3(view.mEye, eye);
    return view;
}

} // namespace Vornak::Graphics
