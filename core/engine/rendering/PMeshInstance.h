#pragma once
// A drawable occurrence of a mesh: the mesh, its placement, its current skeleton pose, the
// materials its segments are drawn with, its visibility record and, per mesh segment, a context
// that caches draw state and binds extra vertex streams. Every pointer member refers to an object
// of the instance's cluster without owning it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/PMeshSegmentContext.h"

namespace Plinth {

class PWorldMatrix;

namespace PGeometry {
class PMaterialSet;
class PMesh;
class PMeshSegment;
class PRenderDataType;
} // namespace PGeometry

namespace PLOD {
class PLODLevel;
}

namespace PRendering {

class PDynamicMeshInstance;
class PEffectVariant;
class PMeshInstanceBounds;

// An extra vertex stream of a segment: its element type, semantic name and index, and input set.
// Bindings are objects of their own; segment contexts only point at them.
class PMeshInstanceSegmentStreamBinding : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceSegmentStreamBinding);

    static void reflectRegister();

    const PGeometry::PRenderDataType* m_renderDataType = nullptr;
    PString m_name;
    uint16_t m_nameHash = 0;
    uint8_t m_index = 0;
    uint8_t m_inputSet = 0;
};

// A segment's draw context with the draw-recording step's cache: the context-variant index that
// the last key search gave, valid only while the cached effect variant is the one drawn.
class PMeshInstanceSegmentContext : public PMeshSegmentContext {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceSegmentContext);

    static void reflectRegister();

    int32_t m_cachedContextVariantIndex = -1;
    const PEffectVariant* m_cachedEffectVariant = nullptr;
    PSharray<const PMeshInstanceSegmentStreamBinding*> m_streamBindings;
};

class PMeshInstance : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstance);

    // Bit 0 of m_flags: bone matrices stay in model space, without the world matrix.
    static constexpr uint32_t kModelSpaceBones = 0x1;

    // An instance of `mesh` (setMesh), not yet placed.
    explicit PMeshInstance(PGeometry::PMesh& mesh);

    // Binds the instance to `mesh`: one fresh segment context per mesh segment when the count
    // changes, the mesh's default pose in an array of the instance's own, and the mesh's default
    // materials. PE_OUT_OF_MEMORY when an array cannot be had.
    PResult setMesh(PGeometry::PMesh& mesh);

    static void reflectRegister();
    // Built on the fallback mesh; null when there is none.
    static PMeshInstance* reflectConstruct(void* place);

    PGeometry::PMesh* m_mesh;
    PWorldMatrix* m_localToWorldMatrix = nullptr;
    PArray<PMatrix4> m_currentPose; // one matrix per joint, in the mesh's joint order
    PGeometry::PMaterialSet* m_materialSet = nullptr;
    PGeometry::PMeshSegment* m_instanceSegment = nullptr;
    PDynamicMeshInstance* m_dynamicMeshInstance = nullptr;
    PMeshInstanceBounds* m_bounds = nullptr;
    PLOD::PLODLevel* m_lodLevel = nullptr;
    PArray<PMeshInstanceSegmentContext> m_segmentContext; // one per mesh segment, in segment order
    uint32_t m_flags = 0;
};

// Ties a world matrix to one joint matrix of a source instance.
class PMeshInstanceAttachPoint : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceAttachPoint);

    // Attached to the source's first matrix.
    PMeshInstanceAttachPoint(PWorldMatrix* destination, PMeshInstance* source);

    static void reflectRegister();
    // Built on the fallback world matrix and instance; null when either is missing.
    static PMeshInstanceAttachPoint* reflectConstruct(void* place);

    PWorldMatrix* m_destination;
    PMeshInstance* m_source;
    uint32_t m_sourceMatrixIndex = 0;
};

} // namespace PRendering

} // namespace Plinth
