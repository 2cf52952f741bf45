#pragma once
// One drawable ribbon trail: its own emission history, a mesh instance over the ribbon mesh with a
// one-material set, and a fixed world-space bounds box (-200 to 200 on every axis): the trail's
// vertices are world positions. Showing the trail is pointing the bounds at the mesh instance.
// For each draw it hands the renderer a VfxRibbonTrailFrameData: the camera and the two trails the
// update semantic builds from the history, handles computed.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth {
class PCluster;
class PWorldMatrix;
} // namespace Plinth

namespace Plinth::PGeometry {
class PMesh;
}

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstanceBounds;
} // namespace Plinth::PRendering

namespace Vornak::Graphics {

class VfxRibbonTrailDynamicMesh;
class VfxRibbonTrailEmissionSemantic;

class VfxRibbonTrailDynamicMeshInstance : public Plinth::PRendering::PDynamicMeshInstance {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailDynamicMeshInstance);
    static void reflectRegister();

    // Half the side of the bounds box.
    static constexpr float kBoundsHalfExtent = 200.0f;

    // An instance of an initialised mesh (its render mesh exists), not yet set up.
    explicit VfxRibbonTrailDynamicMeshInstance(VfxRibbonTrailDynamicMesh& mesh);
    // An instance of `mesh` drawing `renderMesh`.
    VfxRibbonTrailDynamicMeshInstance(VfxRibbonTrailDynamicMesh& mesh, Plinth::PGeometry::PMesh& renderMesh);
    // Built by its descriptor for a prototype mesh of its own.
    static VfxRibbonTrailDynamicMeshInstance* reflectConstruct(void* place);
    // Waits until no queued draw uses the instance.
    ~VfxRibbonTrailDynamicMeshInstance() override;

    // Draws with `material` alone, placed by `matrix`, emitting into `emissionSemantic` (null: the
    // trail never holds points), with world-space bounds that show it. PE_OUT_OF_MEMORY when the
    // bounds cannot be made.
    Plinth::PResult setup(Plinth::PCluster& cluster, Plinth::PRendering::PMaterial* material,
                          VfxRibbonTrailEmissionSemantic* emissionSemantic, Plinth::PWorldMatrix* matrix);
    // The mesh instance takes `mesh` and `matrix`, with new bounds in the cluster over that matrix
    // that name it.
    // PE_OUT_OF_MEMORY when the mesh cannot be taken or the bounds made.
    Plinth::PResult attachMeshInstance(Plinth::PCluster& cluster, Plinth::PGeometry::PMesh& mesh,
                                       Plinth::PWorldMatrix* matrix);
    // The bounds become a fixed world-space box, as setup leaves them. Always PE_OK.
    Plinth::PResult useWorldSpaceBounds(uint32_t unused);

    // The frame data, VfxRibbonTrailFrameData.
    uint32_t getVertexDataSize(const Plinth::PRendering::PDrawContext& draw) const override;
    // While recording: the camera's position and view direction, then the update semantic's trails
    // (empty without one) with their handles. Answers 0. The update semantic may empty the history.
    uint32_t fillVertexData(void* destination, const Plinth::PRendering::PDrawContext& draw) const override;

    VfxRibbonTrailDynamicMesh& getRibbonMesh() const;
    // Shown: the bounds name the mesh instance, so the visibility pass draws it.
    void setShown(bool shown);
    bool isShown() const;
    // No emission semantic, or no point on any of its edges.
    bool isEmpty() const;

    VfxRibbonTrailEmissionSemantic* mEmissionSemantic = nullptr;
    // The emission clock at the last emit.
    float mNow = 0.0f;
    Plinth::PRendering::PMeshInstanceBounds* mMeshInstanceBounds = nullptr;
    Plinth::PRendering::PMeshInstance mMeshInstance;
    Plinth::PGeometry::PMaterialSet mMaterialSet;
};

} // namespace Vornak::Graphics
