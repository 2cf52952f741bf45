#pragma once
// Camera-facing square quads rebuilt at every draw. While the draw is recorded the instance writes
// the camera's right and up axes and its eye into the draw's view block, in the mesh instance's
// local space; when the draw runs, the mesh writes six vertices per billboard into up to four
// separate streams: "Vertex" (x, y, z), "ST" (s, t), "Normal" (towards the eye) and "Color".
// The billboard list is read at that moment without a lock: it is resized only while the owner sets
// the mesh up, never while a draw is in flight.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PVertexStream.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

class Billboard : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(Billboard);
    static void reflectRegister();

    // The quad's centre in the mesh's local space.
    Vectormath::Scalar::Aos::Point3 mPosition = Vectormath::Scalar::Aos::Point3(0.0f, 0.0f, 0.0f);
    Vectormath::Scalar::Aos::Vector4 mColor = Vectormath::Scalar::Aos::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    // The square's edge length.
    float mSize = 1.0f;
    // How far every corner is moved away from the eye along the centre-to-eye line.
    float mDepthOffset = 0.0f;
    // Corners 0 to 3: +up+right, +up-right, -up+right, -up-right.
    Vectormath::Scalar::Aos::Vector2 mUVs[4] = {};
};

// The per-draw view block: unit right and up axes and the eye, each in the first three floats.
struct BillboardView {
    float mRight[4];
    float mUp[4];
    float mEye[4];
};
static_assert(sizeof(BillboardView) == 48);

class BillboardDynamicMeshInstance;

class BillboardDynamicMesh : public Plinth::PGeometry::PDynamicMesh {
public:
    PLINTH_REFLECTED_CLASS(BillboardDynamicMesh);
    static void reflectRegister();

    static constexpr uint32_t kStreamCount = 4;
    static constexpr uint32_t kVerticesPerBillboard = 6;

    BillboardDynamicMesh() = default;
    // Waits until no queued draw uses it.
    ~BillboardDynamicMesh() override;

    // The one segment over the four streams, sized for the current billboards: call it after every
    // change of the count.
    Plinth::PResult configureStreams();
    // Keeps the first billboards and adds default ones; a borrowed list is always copied into
    // storage of the mesh's own. PE_OUT_OF_MEMORY, the list unchanged, when storage runs out.
    Plinth::PResult setBillboardCount(uint32_t count);
    // A mesh of one triangle-list segment drawn with `material`, a mesh instance over it bounded by
    // every billboard's box of its full size around its centre, and the dynamic instance attached,
    // all made in the cluster. PE_OUT_OF_MEMORY when an object cannot be made, else the instance's
    // segment set-up; what was made stays in the cluster.
    Plinth::PResult createRenderObjects(Plinth::PCluster& cluster, Plinth::PRendering::PMaterial* material,
                                        BillboardDynamicMeshInstance*& outInstance,
                                        Plinth::PRendering::PMeshInstance*& outMeshInstance);

    Plinth::PRendering::PDynamicMeshInstance* createInstance() override;
    // The instance made in the cluster; null when the cluster has no room.
    BillboardDynamicMeshInstance* createInstance(Plinth::PCluster& cluster);
    // Fills the mapped streams from the billboards and the view block, then releases the block.
    Plinth::PThreadPoolJob* updateSegment(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* viewBlock,
                                          std::span<Plinth::PGeometry::PDataBlock* const> streams,
                                          Plinth::PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* viewBlock,
                std::span<Plinth::PGeometry::PDataBlock* const> streams, Plinth::PGeometry::PIndexDataBlock* indices,
                const Plinth::PGeometry::PDynamicUpdateCompletion& completion) override;
    void completeUpdate(Plinth::PThreadPoolJob*) override {}

    // The vertices of the billboards seen from `view` into the four streams (null: not mapped), in
    // list order; the number of vertices written.
    uint32_t fillStreams(const BillboardView& view, float* positions, float* texCoords, float* normals,
                         float* colors) const;

    Plinth::PArray<Billboard> mBillboards;
    Plinth::PGeometry::PDynamicSegmentDesc m_segment;
    Plinth::PGeometry::PVertexStream m_dynamicStreamDescriptors[kStreamCount];
};

// The billboard mesh's draws: each recorded draw gets the camera as the mesh instance sees it.
class BillboardDynamicMeshInstance : public Plinth::PRendering::PDynamicMeshInstance {
public:
    PLINTH_REFLECTED_CLASS(BillboardDynamicMeshInstance);
    static void reflectRegister();
    // Loaded instances are bound to the billboard mesh class's fallback object.
    using ReflectConstructorArguments = Plinth::PConstructorArguments<BillboardDynamicMesh>;

    explicit BillboardDynamicMeshInstance(BillboardDynamicMesh* mesh) : PDynamicMeshInstance(mesh) {}
    ~BillboardDynamicMeshInstance() override;

    uint32_t getVertexDataSize(const Plinth::PRendering::PDrawContext& draw) const override;
    uint32_t fillVertexData(void* destination, const Plinth::PRendering::PDrawContext& draw) const override;
};

// The view block for a camera world matrix and the inverse of the mesh instance's world matrix.
// The right axis is horizontal, up x world z; a camera looking straight up or down has no
// horizontal forward part, and its own first column serves as the right axis instead.
BillboardView computeBillboardView(const Vectormath::Scalar::Aos::Matrix4& cameraWorld,
                                   const Vectormath::Scalar::Aos::Matrix4& worldToObject);

} // namespace Vornak::Graphics
