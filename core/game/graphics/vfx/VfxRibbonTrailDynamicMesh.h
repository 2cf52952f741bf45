#pragma once
// The ribbon-trail asset: one dynamic segment of five separate streams ("Vertex", "Normal", "ST",
// "Tangent", "Color") sized once for the largest ribbon (2050 vertices, 6144 indices, 1024 quads),
// and the three semantics that build it. The emission semantic is cloned into every instance (each
// keeps its own history); the update and tesselation semantics are shared. While a frame is
// recorded an instance fills the draw's frame data; when the commands run the segment update
// tessellates that data into the streams and releases it.
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PVertexStream.h"

namespace Plinth {
class PCluster;
class PInstanceList;
class PWorldMatrix;
struct PClassRegistration;
} // namespace Plinth

namespace Plinth::PRendering {
class PMaterial;
}

namespace Vornak::Graphics {

class VfxRibbonTrailDynamicMeshInstance;
class VfxRibbonTrailEmissionSemantic;
class VfxRibbonTrailTesselationSemantic;
class VfxRibbonTrailUpdateSemantic;

class VfxRibbonTrailDynamicMesh : public Plinth::PGeometry::PDynamicMesh {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailDynamicMesh);
    static void reflectRegister();

    static constexpr uint32_t kStreamCount = 5;
    static constexpr uint32_t kMaxQuads = 1024;
    static constexpr uint32_t kMaxVertices = 2 * kMaxQuads + 2;
    static constexpr uint32_t kMaxIndices = 6 * kMaxQuads;

    VfxRibbonTrailDynamicMesh();
    // Waits until no queued draw uses the mesh.
    ~VfxRibbonTrailDynamicMesh() override;

    // Builds the render mesh in the cluster (one segment of triangles) and lays out the segment and
    // its five streams. PE_OUT_OF_MEMORY when the mesh or its segment cannot be had.
    Plinth::PResult initialize(Plinth::PCluster& cluster);
    // Loaded meshes remember their cluster: the render mesh is not stored data, and a loaded mesh
    // builds it there the first time an instance is asked for.
    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);

    // `instance` when given; otherwise a new instance of this mesh in the cluster, or null when the
    // mesh is not initialised (nor loaded) or the cluster cannot make one.
    VfxRibbonTrailDynamicMeshInstance* createInstance(Plinth::PCluster& cluster,
                                                      VfxRibbonTrailDynamicMeshInstance* instance);
    // The engine's form, for draws that make their own instance: one from the heap.
    Plinth::PRendering::PDynamicMeshInstance* createInstance() override;
    // A new instance set up with the material and a clone of the emission semantic, placed by
    // `matrix`. PE_OUT_OF_MEMORY when the instance cannot be made (`instance` null) or, with the
    // instance set up and returned, when the clone cannot: such an instance has no semantic and
    // never holds points.
    Plinth::PResult createInstanceWithMaterial(Plinth::PCluster& cluster, Plinth::PRendering::PMaterial* material,
                                               Plinth::PWorldMatrix* matrix,
                                               VfxRibbonTrailDynamicMeshInstance*& instance);

    // On the render thread: tessellates the frame data (at most 1024 quads), writes the quads'
    // indices (32-bit for an index block of code 8, else 16-bit) and the counts (6q indices, 2q + 2
    // vertices per stream), then releases the frame data. Without a tesselation semantic nothing is
    // written and the data is still released.
    Plinth::PThreadPoolJob* updateSegment(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                                          std::span<Plinth::PGeometry::PDataBlock* const> blocks,
                                          Plinth::PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                std::span<Plinth::PGeometry::PDataBlock* const> blocks, Plinth::PGeometry::PIndexDataBlock* indices,
                const Plinth::PGeometry::PDynamicUpdateCompletion& completion) override;
    void completeUpdate(Plinth::PThreadPoolJob*) override {}

    Plinth::PGeometry::PDynamicSegmentDesc m_segment;
    Plinth::PGeometry::PVertexStream m_dynamicStreamDescriptors[kStreamCount];
    VfxRibbonTrailEmissionSemantic* mEmissionSemantic = nullptr;
    VfxRibbonTrailUpdateSemantic* mUpdateSemantic = nullptr;
    VfxRibbonTrailTesselationSemantic* mTesselationSemantic = nullptr;

private:
    // Initialises a loaded mesh in its own cluster; true once the render mesh is there.
    bool hasRenderMesh();

    Plinth::PCluster* mLoadedCluster = nullptr;
};

// The ribbon family's classes in registration order, parents first.
std::span<const Plinth::PClassRegistration> getRibbonTrailClasses();

} // namespace Vornak::Graphics
