#pragma once
// A drawable occurrence of a mesh: the mesh, its placement, its current skeleton pose, the
// materials its segments are drawn with, its visibility record and, per mesh segment, a context
// that caches draw state and binds extra vertex streams. Every pointer member refers to an object
// of the instance's cluster without owning it.
#include <cstdint>
#include <functional>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/instances/PMeshSegmentContext.h"

namespace Plinth {

class PCluster;
class PInstanceList;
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
class PRendererBase;
class PStructuredBuffer;

// The 16-bit hash of a stream's semantic name that stream bindings and shader stream definitions
// are matched by first: 1973, then times 33 plus the low five bits of each character; 0 for null.
uint16_t computeStreamNameHash(const char* name);
// A copy of the name (null stays null) and its hash; PE_OUT_OF_MEMORY, both unchanged, without
// memory for the copy.
PResult setStreamName(PString& name, uint16_t& hash, const char* text);

// An extra vertex stream of a segment: its element type, semantic name and index, and input set.
// Bindings are objects of their own; segment contexts only point at them.
class PMeshInstanceSegmentStreamBinding : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceSegmentStreamBinding);

    // Takes an owned copy of the name (null stays null) with its hash, then the type, index and
    // input set. PE_OUT_OF_MEMORY, nothing changed, when the name cannot be copied.
    PResult set(const char* name, const PGeometry::PRenderDataType* renderDataType, uint8_t index, uint8_t inputSet);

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
    // Bit 1: the level asks the game to draw the instance into the sun's shadow map.
    static constexpr uint32_t kCastsShadow = 0x2;

    // An instance of `mesh` (setMesh), not yet placed.
    explicit PMeshInstance(PGeometry::PMesh& mesh);
    // Releases the bone buffers.
    ~PMeshInstance();
    PMeshInstance(const PMeshInstance&) = delete;
    PMeshInstance& operator=(const PMeshInstance&) = delete;

    // Binds the instance to `mesh`: one fresh segment context per mesh segment when the count
    // changes, the mesh's default pose in an array of the instance's own, and the mesh's default
    // materials; the bone buffers go. PE_OUT_OF_MEMORY when an array cannot be had.
    PResult setMesh(PGeometry::PMesh& mesh);

    // Script methods.
    // Shows the instance (its bounds record names it) when x is above 0, else hides it; nothing
    // without a vector or a bounds record.
    void setVisibilityFromAnimation(const Vectormath::Scalar::Aos::Vector4* visibility);
    PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
    PMeshInstanceBounds* getBounds() const { return m_bounds; }
    void setBounds(PMeshInstanceBounds* bounds) { m_bounds = bounds; }
    PGeometry::PMesh& getMesh() const { return *m_mesh; }
    PGeometry::PMaterialSet& getMaterialSet() const { return *m_materialSet; }
    // Scripts pass any index: one at or past the pose count reads the identity.
    const PMatrix4& getPoseTransform(uint32_t index) const;
    // Nothing for an index at or past the pose count.
    void setPoseTransform(uint32_t index, const PMatrix4& transform);

    // The bone's matrix through its ancestors, in world space unless the instance has no world
    // matrix or keeps model-space bones; the identity for a bone past the joints.
    Vectormath::Scalar::Aos::Matrix4 getBoneModelMatrix(uint32_t bone) const;
    // Every joint's matrix through its ancestors into out[0 .. joints - 1]; out[-1] must exist and
    // receives the root: the world matrix, or the identity as for getBoneModelMatrix. The mesh
    // lists every joint after its parent.
    void computeBoneMatrices(Vectormath::Scalar::Aos::Matrix4* out) const;
    // The same under the given root matrix.
    void computeBoneMatrices(Vectormath::Scalar::Aos::Matrix4* out, const Vectormath::Scalar::Aos::Matrix4& root) const;

    // Animates from `other`'s pose from now on (the pose array is borrowed until setMesh): the
    // first joints of the other's mesh must be this mesh's joints with the same parents.
    // PE_INSUFFICIENT_DATA when the other has fewer joints, PE_NOT_INITIALISED when the parents differ.
    PResult shareSkinningMatrices(PMeshInstance& other);
    // The bounds record's box becomes the model-space box of every joint bounds entry placed by its
    // joint's matrix of the current pose; nothing without a record, skeleton matrices or joint bounds.
    PResult computeBoundsFromSkeleton();
    // Checks `set` (null: the instance's own) against the segments: PE_OUT_OF_RANGE for a segment
    // whose material index is past the set (every segment when there is no set), PE_INSUFFICIENT_INFORMATION for a vertex stream that a
    // shader of the material reads and neither the segment nor the dynamic instance holds
    // (per-instance streams count only with an instance segment); the last finding wins.
    PResult validateMaterialStreams(const PGeometry::PMaterialSet* set) const;

    // The segment's bone-transform buffer of this frame (null past the segments that have one).
    PStructuredBuffer* getBoneBuffer(uint32_t segment) const;
    PStructuredBuffer* getPreviousBoneBuffer(uint32_t segment) const;
    // Destroys both frames' bone buffers with their device objects and empties both arrays.
    void releaseBoneBuffers();
    // Refreshes the bone buffers from the palette (joint matrices from index 0, the root at -1;
    // null: computed here) when the frame differs from the last refresh's, which it then records.
    PResult updateSkinningForFrame(PRendererBase& renderer, uint32_t frameNumber,
                                   const Vectormath::Scalar::Aos::Matrix4* palette);
    // The first refresh makes both frames' buffers, one per skinned segment that the instance's
    // dynamic mesh does not compute (that mesh skins it itself); each refresh swaps
    // the two frames and writes, for every skin bone of a segment, the transposed product of its
    // joint's matrix and its skeleton matrix into the segment's buffer, whose upload the renderer
    // queues. The first failure ends it: PE_OUT_OF_MEMORY when a buffer cannot be had, else the
    // buffer's.
    PResult updateSkinningBuffers(PRendererBase& renderer, const Vectormath::Scalar::Aos::Matrix4* palette);

    // Removes the context's bindings; with a cluster they are also deleted from it.
    static void clearStreamBindings(PMeshInstanceSegmentContext& context, PCluster* cluster);
    // For each segment whose first word is `key`, replaces its bindings by copies, made in the
    // cluster, of the source instance's bindings of that segment. Stops at the first failure:
    // PE_OUT_OF_MEMORY when a binding cannot be made or appended, else set's failure.
    PResult copySegmentStreamBindings(uint32_t key, const PMeshInstance& source, PCluster& cluster);
    // Rebuilds the stream bindings of the segments that draw with material `slot`: copies of the
    // other instance's (copySegmentStreamBindings) when the other's mesh has for the slot the material
    // this instance draws with, else one binding made in the cluster per stream the material's
    // variant reads (none without a variant), each handed to `visitor`; the contexts then resolve
    // their variant again. Stops at the first failure, as the two makers do.
    PResult refreshMaterialSlot(uint32_t slot, const PMeshInstance& other, PCluster& cluster,
                                const std::function<void(PMeshInstanceSegmentStreamBinding&)>& visitor);
    // The distinct vertex streams (same name, render type and index) the variant's shaders read,
    // appended to `out` in pass, shader and stream order. PE_OUT_OF_MEMORY when one cannot be added.
    static PResult collectStreamDefinitions(const PEffectVariant& variant, PArray<PShaderStreamDefinition>& out);
    // One binding made in the cluster per definition, with its name, render type and index.
    // A failure destroys every binding made here and answers PE_OUT_OF_MEMORY, or set's failure.
    static PResult createStreamBindings(PArray<PMeshInstanceSegmentStreamBinding*>& out,
                                        const PArray<PShaderStreamDefinition>& definitions, PCluster& cluster);

    // The shaders' bone buffers of each skinned segment, this frame's and the previous one's;
    // the draw step fills them. Not reflected.
    PArray<PStructuredBuffer*> m_boneBuffers;
    PArray<PStructuredBuffer*> m_previousBoneBuffers;

    static void reflectRegister();
    // Built on the fallback mesh; null when there is none.
    static PMeshInstance* reflectConstruct(void* place);
    // Every instance is made for a mesh: a loaded one without is refused with PE_CORRUPT_DATA.
    static PResult reflectFixupInstance(PInstanceList& instanceList);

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
    // The frame of the last skinning refresh; -1 before the first. Not reflected.
    int32_t m_skinningFrame = -1;
};

// The index of the first definition equal to `definition` (hash, name, data type, render type and
// index; the slot aside); -1 when none is.
int32_t findStreamDefinition(const PShaderStreamDefinition& definition, const PArray<PShaderStreamDefinition>& definitions);

// A bone-transform buffer of `count` 4x4 matrices that the processor writes, cycling through 8
// platform copies; owned by the caller. Null when it cannot be allocated.
PStructuredBuffer* createBoneTransformBuffer(uint32_t count);

// Ties a world matrix to one joint matrix of a source instance.
class PMeshInstanceAttachPoint : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshInstanceAttachPoint);

    // Attached to the source's first matrix.
    PMeshInstanceAttachPoint(PWorldMatrix* destination, PMeshInstance* source);

    static void reflectRegister();
    // Built on the fallback world matrix and instance; null when either is missing.
    static PMeshInstanceAttachPoint* reflectConstruct(void* place);

    // The destination takes the source's joint matrix (getBoneModelMatrix).
    PResult update();

    PWorldMatrix* m_destination;
    PMeshInstance* m_source;
    uint32_t m_sourceMatrixIndex = 0;
};

} // namespace PRendering

} // namespace Plinth
