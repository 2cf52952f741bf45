#pragma once
// Several dynamic meshes drawn through one mesh instance, which has room for a single dynamic
// instance. The compound's one segment holds every sub-mesh's streams one after the other; per
// recorded draw each sub-instance gets a ring block of its own for its data, and when the draw runs
// each sub-mesh fills its own slice of the mapped streams from its block. Sub-meshes and
// sub-instances are not owned: they outlive the compound and are all added before `initialize`.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"

namespace Plinth {
class PCluster;
class PPreprocessRingBufferBlock;
namespace PGeometry {
class PMesh;
}
} // namespace Plinth

namespace Vornak::Graphics {

// One sub-instance's part of a draw: where its streams start among the compound's, the data size
// it asked for (0: none) and the ring block holding its instance data (null without data, or when
// the ring could not give one).
struct CompoundDrawEntry {
    uint32_t mStreamBase;
    uint32_t mSize;
    Plinth::PPreprocessRingBufferBlock* mBlock;
};
static_assert(sizeof(CompoundDrawEntry) == 16);

class CompoundDynamicMeshInstance;

class CompoundDynamicMesh : public Plinth::PGeometry::PDynamicMesh {
public:
    PLINTH_REFLECTED_CLASS(CompoundDynamicMesh);
    static void reflectRegister();

    CompoundDynamicMesh() = default;
    // Waits until no queued draw uses it.
    ~CompoundDynamicMesh() override;

    // PE_OUT_OF_MEMORY, the list unchanged, when it cannot grow.
    Plinth::PResult addDynamicMesh(Plinth::PGeometry::PDynamicMesh* mesh);
    // The compound's streams (every sub-mesh's, in order; one that cannot be appended is left
    // out), its segment (the largest element and index counts of the sub-meshes' segments) and a
    // mesh of one segment made in the cluster. PE_OUT_OF_MEMORY when the mesh cannot be made; what
    // was built before stays.
    Plinth::PResult initialize(Plinth::PCluster* cluster);

    Plinth::PRendering::PDynamicMeshInstance* createInstance() override;
    // The instance made in the cluster, with no sub-instances; null when the cluster has no room.
    CompoundDynamicMeshInstance* createInstance(Plinth::PCluster& cluster);
    // Each sub-mesh fills its slice of the streams from its own block, which is then released.
    Plinth::PThreadPoolJob* updateSegment(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                                          std::span<Plinth::PGeometry::PDataBlock* const> streams,
                                          Plinth::PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, Plinth::PGeometry::PDynamicInstanceData* instanceData,
                std::span<Plinth::PGeometry::PDataBlock* const> streams, Plinth::PGeometry::PIndexDataBlock* indices,
                const Plinth::PGeometry::PDynamicUpdateCompletion& completion) override;
    void completeUpdate(Plinth::PThreadPoolJob*) override {}

    Plinth::PSharray<Plinth::PGeometry::PDynamicMesh*> mDynamicMeshes;

private:
    // Runs `fill` (sub-mesh, its instance data or null, its slice of the streams) for every
    // sub-mesh, then releases the sub-blocks and the compound's own data.
    template <class Fill>
    void forEachSubMesh(Plinth::PGeometry::PDynamicInstanceData* instanceData,
                        std::span<Plinth::PGeometry::PDataBlock* const> streams, const Fill& fill);

    Plinth::PGeometry::PDynamicSegmentDesc mSegment;
};

class CompoundDynamicMeshInstance : public Plinth::PRendering::PDynamicMeshInstance {
public:
    PLINTH_REFLECTED_CLASS(CompoundDynamicMeshInstance);
    static void reflectRegister();
    // Loaded instances are bound to the compound class's fallback object, with no sub-instances;
    // null, nothing built, when that class or the mesh class has no fallback object.
    static CompoundDynamicMeshInstance* reflectConstruct(void* place);

    explicit CompoundDynamicMeshInstance(CompoundDynamicMesh* mesh) : PDynamicMeshInstance(mesh) {}
    ~CompoundDynamicMeshInstance() override;

    // Entry i must be an instance of sub-mesh i. PE_OUT_OF_MEMORY, unchanged, when it cannot grow.
    Plinth::PResult addInstance(Plinth::PRendering::PDynamicMeshInstance* instance);

    // One entry per sub-instance; one entry's room without any.
    uint32_t getVertexDataSize(const Plinth::PRendering::PDrawContext& draw) const override;
    // Each sub-instance's data in a ring block of its own.
    uint32_t fillVertexData(void* destination, const Plinth::PRendering::PDrawContext& draw) const override;

    Plinth::PSharray<Plinth::PRendering::PDynamicMeshInstance*> mInstances;
};

} // namespace Vornak::Graphics
