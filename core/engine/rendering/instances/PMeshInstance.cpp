/*
 * Ties a mesh to its place in the scene through a pose, a material set, stream bindings for each
 * segment and bone buffers. setMesh sizes the pose and the segment contexts to the mesh, and the
 * bone and binding methods build on those sizes. Pose matrices are relative to the parent joint
 * and are multiplied down the parent chain, for one bone or for the whole skeleton. Stream
 * bindings come from a material's shader stream definitions or from another instance, and live in
 * cluster lists while the segment contexts point at them.
 */
#include "engine/rendering/instances/PMeshInstance.h"

#include <algorithm>
#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;

PLINTH_CLASS_DESCRIPTOR(s_streamBindingDescriptor,
                        PCompiledClassDescriptor<PMeshInstanceSegmentStreamBinding>("PMeshInstanceSegmentStreamBinding"));
PLINTH_CLASS_DESCRIPTOR(
    s_segmentContextDescriptor,
    PCompiledClassDescriptor<PMeshInstanceSegmentContext, PMeshSegmentContext>("PMeshInstanceSegmentContext"));
// Neither the mesh instance nor the attach point can be made from nothing: each needs other
// objects to refer to, which its reflectConstruct supplies.
PLINTH_CLASS_DESCRIPTOR(s_meshInstanceDescriptor,
                        PCompiledClassDescriptor<PMeshInstance, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PMeshInstance"));
PLINTH_CLASS_DESCRIPTOR(s_attachPointDescriptor,
                        PCompiledClassDescriptor<PMeshInstanceAttachPoint, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PMeshInstanceAttachPoint"));

namespace {

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

// The classes that the engine's class table still describes.
const PClassDescriptor* tableClass(const char* name) { return PEngineClassVocabulary::findTableDescriptor(name); }

template <class T>
T* fallbackOf(const PClassDescriptor& descriptor)
{
    // Going by way of PBase lets the compiler adjust the address if T's PBase part does not sit at
    // its start. A null fallback stays null through both casts, and the reflectConstruct methods
    // test for that.
    return static_cast<T*>(static_cast<PBase*>(descriptor.getFallbackObject()));
}

} // namespace

// Keeps the low five bits of each character, so upper and lower case letters hash alike, and wraps
// at 16 bits. "A" gives 1973 * 33 + 1 = 65110; "AB" gives 65110 * 33 + 2 = 2148632, which wraps to
// 51480. Null gives 0. Different names can share a hash, so a match still needs a text comparison.
uint16_t computeStreamNameHash(const char* name)
{
    if (!name)
        return 0;
    uint16_t hash = 1973;
    for (const char* c = name; *c; ++c)
        hash = uint16_t(hash * 33 + (*c & 31));
    return hash;
}

// The hash changes only after the copy has succeeded, so name and hash stay in step on failure.
// The text is read again after the copy and must still be valid then.
PResult setStreamName(PString& name, uint16_t& hash, const char* text)
{
    if (const PResult result = name.set(text); result != PE_OK)
        return result;
    hash = computeStreamNameHash(text);
    return PE_OK;
}

PResult PMeshInstanceSegmentStreamBinding::set(const char* name, const PGeometry::PRenderDataType* renderDataType,
                                               uint8_t index, uint8_t inputSet)
{
    // The name goes first because it is the one step that can fail; the type, index and input set
    // then keep their old values.
    if (const PResult result = setStreamName(m_name, m_nameHash, name); result != PE_OK)
        return result;
    m_renderDataType = renderDataType;
    m_index = index;
    m_inputSet = inputSet;
    return PE_OK;
}

void PMeshInstanceSegmentStreamBinding::reflectRegister()
{
    PClassDescriptor& d = s_streamBindingDescriptor;
    bindMember<"m_renderDataType", &PMeshInstanceSegmentStreamBinding::m_renderDataType>(d, kHidden);
    bindMember<"m_name", &PMeshInstanceSegmentStreamBinding::m_name>(d, kHidden);
    bindMember<"m_nameHash", &PMeshInstanceSegmentStreamBinding::m_nameHash>(d, kHidden);
    bindMember<"m_index", &PMeshInstanceSegmentStreamBinding::m_index>(d, kHidden);
    bindMember<"m_inputSet", &PMeshInstanceSegmentStreamBinding::m_inputSet>(d, kHidden);
}

void PMeshInstanceSegmentContext::reflectRegister()
{
    PClassDescriptor& d = s_segmentContextDescriptor;
    getClassDescriptorFor<PSharray<const PMeshInstanceSegmentStreamBinding*>>(
        "PSharray<PMeshInstanceSegmentStreamBinding *>");
    bindMember<"m_streamBindings", &PMeshInstanceSegmentContext::m_streamBindings>(d);
}

// The mesh and the material set are in place before setMesh runs, because a constructor has no way
// to return an out-of-memory result.
PMeshInstance::PMeshInstance(PGeometry::PMesh& mesh) : m_mesh(&mesh), m_materialSet(&mesh.m_defaultMaterials)
{
    setMesh(mesh);
}

// Both allocations come before the pointers change, so on failure the instance still names its old
// mesh and material set and keeps its bone buffers.
PResult PMeshInstance::setMesh(PGeometry::PMesh& mesh)
{
    const uint32_t segments = mesh.m_meshSegments.getCount();
    // With an equal segment count the contexts are left alone, including their bindings and cached
    // variants.
    if (m_segmentContext.getCount() != segments && m_segmentContext.resizeDiscardingContents(segments) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // A pose shared with another instance becomes the instance's own again.
    const uint32_t joints = mesh.getJointCount();
    if (m_currentPose.resize(joints) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // The instance gets a copy, so posing it does not alter the mesh. This relies on the default
    // pose holding one matrix for each joint.
    for (uint32_t joint = 0; joint < joints; ++joint)
        m_currentPose[joint] = mesh.m_defaultPose[joint];
    m_mesh = &mesh;
    m_materialSet = &mesh.m_defaultMaterials;
    // Bone buffers are looked up by segment number, so those made for the old mesh cannot serve
    // the new one.
    releaseBoneBuffers();
    return PE_OK;
}

PMeshInstance::~PMeshInstance() { releaseBoneBuffers(); }

// Visibility is switched through the back pointer in the bounds: x above 0, such as 0.01, points
// it at this instance, while 0 or a negative value clears it. Without a vector or bounds nothing
// changes.
void PMeshInstance::setVisibilityFromAnimation(const Vectormath::Scalar::Aos::Vector4* visibility)
{
    if (visibility && m_bounds)
        m_bounds->m_meshInstance = visibility->getX() > 0.0f ? this : nullptr;
}

const PMatrix4& PMeshInstance::getPoseTransform(uint32_t index) const
{
    // Static because the method returns a reference, which must outlive the call; out-of-range
    // indices share this one matrix.
    static const PMatrix4 identity(Matrix4::identity());
    return index < m_currentPose.getCount() ? m_currentPose[index] : identity;
}

void PMeshInstance::setPoseTransform(uint32_t index, const PMatrix4& transform)
{
    // An index past the pose is ignored, matching the identity that getPoseTransform answers for
    // it.
    if (index < m_currentPose.getCount())
        m_currentPose[index] = transform;
}

namespace {

// The instance's world matrix, unless it has none or keeps model-space bones.
Matrix4 rootMatrixOf(const PMeshInstance& instance)
{
    if (instance.m_localToWorldMatrix && !(instance.m_flags & PMeshInstance::kModelSpaceBones))
        return instance.m_localToWorldMatrix->getMatrix4();
    return Matrix4::identity();
}

} // namespace

// Multiplies each ancestor's pose in from the left. For bone 2 under 1 under 0 the result is root
// * pose[0] * pose[1] * pose[2]. It is in world space when the instance has a world matrix and
// lacks kModelSpaceBones, otherwise in model space. A bone out of range gives plain identity,
// without the root.
Matrix4 PMeshInstance::getBoneModelMatrix(uint32_t bone) const
{
    if (bone >= m_mesh->getJointCount())
        return Matrix4::identity();
    const PArray<int32_t>& parents = m_mesh->m_matrixParents;
    Matrix4 matrix = m_currentPose[bone].toMatrix4();
    // A loaded mesh's parents were checked to name earlier joints, so the walk ends.
    for (int32_t parent = parents[bone]; parent >= 0; parent = parents[uint32_t(parent)])
        matrix = m_currentPose[uint32_t(parent)].toMatrix4() * matrix;
    return rootMatrixOf(*this) * matrix;
}

void PMeshInstance::computeBoneMatrices(Matrix4* out) const { computeBoneMatrices(out, rootMatrixOf(*this)); }

// Fills one matrix per joint in a single pass. The root goes in the slot before `out`, so the
// caller must provide joint count + 1 matrices and pass the address of the second. A parent of -1
// then reads the root without a branch; no other negative value may occur. Parents must precede
// their children, so that a parent's matrix is finished when it is read. With parents {-1, 0, 0},
// out[0] is root * pose[0], and out[1] and out[2] both build on out[0].
void PMeshInstance::computeBoneMatrices(Matrix4* out, const Matrix4& root) const
{
    out[-1] = root;
    const PArray<int32_t>& parents = m_mesh->m_matrixParents;
    for (uint32_t joint = 0; joint < m_mesh->getJointCount(); ++joint)
        out[joint] = out[parents[joint]] * m_currentPose[joint].toMatrix4();
}

// Makes this pose use the other instance's matrices in place. The other mesh may have more joints,
// but its first ones must have the same parents: a 20-joint mesh can share with a 30-joint one
// whose first 20 parents match. Afterwards a pose written through either instance shows in both,
// and the other's pose array must stay where it is for as long as it is shared.
PResult PMeshInstance::shareSkinningMatrices(PMeshInstance& other)
{
    const uint32_t joints = m_mesh->getJointCount();
    if (other.m_mesh->getJointCount() < joints)
        return PE_INSUFFICIENT_DATA;
    // Without joints the comparison is skipped, since memcmp needs valid pointers even for a
    // length of 0.
    if (joints && memcmp(m_mesh->m_matrixParents.getElements(), other.m_mesh->m_matrixParents.getElements(),
                         joints * sizeof(int32_t)) != 0)
        return PE_NOT_INITIALISED;
    // The instance's own array goes.
    return m_currentPose.setBorrowedStorage(other.m_currentPose.getElements(), int32_t(joints));
}

PStructuredBuffer* PMeshInstance::getBoneBuffer(uint32_t segment) const
{
    return segment < m_boneBuffers.getCount() ? m_boneBuffers[segment] : nullptr;
}

PStructuredBuffer* PMeshInstance::getPreviousBoneBuffer(uint32_t segment) const
{
    return segment < m_previousBoneBuffers.getCount() ? m_previousBoneBuffers[segment] : nullptr;
}

void PMeshInstance::releaseBoneBuffers()
{
    for (PArray<PStructuredBuffer*>* buffers : {&m_boneBuffers, &m_previousBoneBuffers}) {
        for (uint32_t i = 0; i < buffers->getCount(); ++i) {
            // The slot is cleared before the delete, so the array holds no pointer to a buffer
            // whose destructor is still running.
            PStructuredBuffer* buffer = (*buffers)[i];
            (*buffers)[i] = nullptr;
            // Its destructor waits for the render thread and releases its device objects.
            delete buffer;
        }
        buffers->destroy();
    }
}

// With a cluster, each binding goes back to the list it came from. With null the context only
// forgets its bindings, and the objects stay where they were allocated.
void PMeshInstance::clearStreamBindings(PMeshInstanceSegmentContext& context, PCluster* cluster)
{
    if (cluster) {
        for (uint32_t i = 0; i < context.m_streamBindings.getCount(); ++i)
            cluster->deleteObjectFromInstanceList(const_cast<PMeshInstanceSegmentStreamBinding*>(context.m_streamBindings[i]));
    }
    context.m_streamBindings.destroy();
}

namespace {

// Bindings come from pooled lists, so that clearing a context can give each one back.
constexpr uint32_t kBindingPoolGrowth = 16;

// The storage belongs to a cluster list, so a binding must go back through
// deleteObjectFromInstanceList and never through delete. Null means that the allocation failed.
PMeshInstanceSegmentStreamBinding* createBinding(PCluster& cluster)
{
    return static_cast<PMeshInstanceSegmentStreamBinding*>(
        static_cast<PBase*>(cluster.allocateObject(s_streamBindingDescriptor, kBindingPoolGrowth)));
}

PResult appendBinding(PSharray<const PMeshInstanceSegmentStreamBinding*>& bindings,
                      const PMeshInstanceSegmentStreamBinding* binding)
{
    const uint32_t count = bindings.getCount();
    if (bindings.resize(count + 1) != PE_OK)
        return PE_OUT_OF_MEMORY;
    bindings[count] = binding;
    return PE_OK;
}

} // namespace

// Segments are paired by position, and only this mesh's material index is compared with the key.
// The bindings are new objects with their own copy of the name, so either instance can clear its
// own later. The source must be a different instance, because the target context is cleared before
// the source is read. After a failure the bindings copied so far stay listed.
PResult PMeshInstance::copySegmentStreamBindings(uint32_t key, const PMeshInstance& source, PCluster& cluster)
{
    // The smallest of the three counts keeps j inside each of the arrays indexed below.
    const uint32_t segments = std::min({m_mesh->m_meshSegments.getCount(), m_segmentContext.getCount(),
                                        source.m_segmentContext.getCount()});
    for (uint32_t j = 0; j < segments; ++j) {
        // The segment's first word is its material index.
        if (m_mesh->m_meshSegments[j].m_materialIndex != key)
            continue;
        PMeshInstanceSegmentContext& context = m_segmentContext[j];
        clearStreamBindings(context, &cluster);
        const auto& sourceBindings = source.m_segmentContext[j].m_streamBindings;
        for (uint32_t i = 0; i < sourceBindings.getCount(); ++i) {
            const PMeshInstanceSegmentStreamBinding& from = *sourceBindings[i];
            PMeshInstanceSegmentStreamBinding* binding = createBinding(cluster);
            if (!binding)
                return PE_OUT_OF_MEMORY;
            if (const PResult result = binding->set(from.m_name.getText(), from.m_renderDataType, from.m_index,
                                                    from.m_inputSet);
                result != PE_OK)
                return result;
            if (appendBinding(context.m_streamBindings, binding) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }
    return PE_OK;
}

namespace {

// Two nulls are equal, and a null never equals a text; strcmp is reached only with two real
// strings.
bool sameText(const char* a, const char* b) { return a == b || (a && b && strcmp(a, b) == 0); }

} // namespace

// Gathers the streams of all shaders in all passes, keeping the first of each combination of name,
// render type and index. Two passes that both read "POSITION" 0 of one type yield a single entry,
// even if their data types differ. Entries already in `out` take part in the comparison, so a
// caller wanting just this variant's streams must pass an empty array.
PResult PMeshInstance::collectStreamDefinitions(const PEffectVariant& variant, PArray<PShaderStreamDefinition>& out)
{
    for (uint32_t p = 0; p < variant.m_sceneRenderPasses.getCount(); ++p) {
        const PArray<PShader>& shaders = variant.m_sceneRenderPasses[p].m_shaders;
        for (uint32_t s = 0; s < shaders.getCount(); ++s) {
            const PArray<PShaderStreamDefinition>& streams = shaders[s].m_streamDefinitionsForPasses;
            for (uint32_t i = 0; i < streams.getCount(); ++i) {
                const PShaderStreamDefinition& stream = streams[i];
                bool known = false;
                for (uint32_t k = 0; k < out.getCount() && !known; ++k)
                    known = sameText(out[k].m_name.getText(), stream.m_name.getText()) &&
                            out[k].m_renderType == stream.m_renderType && out[k].m_index == stream.m_index;
                if (!known && out.append(stream) != PE_OK)
                    return PE_OUT_OF_MEMORY;
            }
        }
    }
    return PE_OK;
}

// Compares this instance's material in the slot with the default material of the other's mesh, not
// with the other's current set. If they are the same, the other's bindings are copied and the
// visitor is not called. Otherwise new bindings are made from the material's effect variant, and
// the visitor receives each one to complete. Without a material or variant the definitions are
// empty, so the slot's segments end up with no bindings.
PResult PMeshInstance::refreshMaterialSlot(uint32_t slot, const PMeshInstance& other, PCluster& cluster,
                                           const std::function<void(PMeshInstanceSegmentStreamBinding&)>& visitor)
{
    const PMaterial* material = m_materialSet->getMaterial(slot);
    if (other.m_mesh->m_defaultMaterials.getMaterial(slot) == material)
        return copySegmentStreamBindings(slot, other, cluster);
    PArray<PShaderStreamDefinition> definitions;
    if (material && material->m_effectVariant) {
        if (const PResult result = collectStreamDefinitions(*material->m_effectVariant, definitions); result != PE_OK)
            return result;
    }
    const uint32_t segments = std::min(m_mesh->m_meshSegments.getCount(), m_segmentContext.getCount());
    for (uint32_t j = 0; j < segments; ++j) {
        if (m_mesh->m_meshSegments[j].m_materialIndex != slot)
            continue;
        PMeshInstanceSegmentContext& context = m_segmentContext[j];
        clearStreamBindings(context, &cluster);
        // The cached variant may belong to the previous material, so it goes together with that
        // material's bindings.
        context.m_cachedEffectVariant = nullptr;
        // Made anew for each segment: clearing a context gives its bindings back, so two contexts
        // must not list the same object.
        PArray<PMeshInstanceSegmentStreamBinding*> made;
        if (const PResult result = createStreamBindings(made, definitions, cluster); result != PE_OK)
            return result;
        for (uint32_t i = 0; i < made.getCount(); ++i) {
            if (appendBinding(context.m_streamBindings, made[i]) != PE_OK)
                return PE_OUT_OF_MEMORY;
            // Called after the append, so the binding is already in the context when the visitor
            // changes it.
            visitor(*made[i]);
        }
    }
    return PE_OK;
}

// Makes all the bindings or none. On failure everything in `out` is given back to the cluster, so
// the array must be empty on entry and its entries must not be used afterwards.
PResult PMeshInstance::createStreamBindings(PArray<PMeshInstanceSegmentStreamBinding*>& out,
                                            const PArray<PShaderStreamDefinition>& definitions, PCluster& cluster)
{
    const auto discardMade = [&out, &cluster] {
        for (uint32_t i = 0; i < out.getCount(); ++i)
            cluster.deleteObjectFromInstanceList(out[i]);
    };
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderStreamDefinition& definition = definitions[i];
        PMeshInstanceSegmentStreamBinding* binding = createBinding(cluster);
        if (!binding) {
            discardMade();
            return PE_OUT_OF_MEMORY;
        }
        PResult result = binding->set(definition.m_name.getText(), definition.m_renderType, definition.m_index, 0);
        if (result == PE_OK)
            result = out.append(binding);
        if (result != PE_OK) {
            // This binding has not reached `out`, so discardMade would miss it.
            cluster.deleteObjectFromInstanceList(binding);
            discardMade();
            return result;
        }
    }
    return PE_OK;
}

// Stricter than the comparison in collectStreamDefinitions, since the data type must match too.
// The hash is tested first, to reject most other names without reading their text. Answers the
// first match, or -1.
int32_t findStreamDefinition(const PShaderStreamDefinition& definition, const PArray<PShaderStreamDefinition>& definitions)
{
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderStreamDefinition& other = definitions[i];
        if (other.m_nameHash == definition.m_nameHash && sameText(other.m_name.getText(), definition.m_name.getText()) &&
            other.m_dataType == definition.m_dataType && other.m_renderType == definition.m_renderType &&
            other.m_index == definition.m_index)
            return int32_t(i);
    }
    return -1;
}

// The size, count and flags are set before ensureCreated, which needs them to make the device
// buffer. The result comes from new, so whoever stores it must delete it, as releaseBoneBuffers
// does.
PStructuredBuffer* createBoneTransformBuffer(uint32_t count)
{
    auto* buffer = new PStructuredBuffer();
    if (!buffer)
        return nullptr;
    buffer->m_elementCount = count;
    buffer->m_elementSize = sizeof(PMatrix4);
    buffer->m_flags = PStructuredBuffer::kCpuWritable;
    if (buffer->setBufferCount(8) == PE_OK)
        buffer->m_bufferIndex = 0;
    // Without a device the buffer is made at its first use.
    if (!buffer->isCreated())
        buffer->ensureCreated();
    return buffer;
}

// The constructor needs a mesh to refer to, so the mesh class's fallback object serves; without
// one nothing is built. The place must be large enough and aligned for a PMeshInstance.
PMeshInstance* PMeshInstance::reflectConstruct(void* place)
{
    auto* mesh = fallbackOf<PGeometry::PMesh>(getClassDescriptorFor<PGeometry::PMesh>());
    return mesh ? new (place) PMeshInstance(*mesh) : nullptr;
}

// The bone methods follow m_mesh without a null test, so an instance without a mesh is reported as
// corrupt data here.
PResult PMeshInstance::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) {
        return static_cast<PMeshInstance*>(static_cast<PBase*>(object))->m_mesh ? PE_OK : PE_CORRUPT_DATA;
    });
}

void PMeshInstance::reflectRegister()
{
    PClassDescriptor& d = s_meshInstanceDescriptor;
    getClassDescriptorFor<PArray<PMatrix4>>("PArray<PMatrix4>");
    getClassDescriptorFor<PArray<PMeshInstanceSegmentContext>>("PArray<PMeshInstanceSegmentContext>");
    bindMember<"m_mesh", &PMeshInstance::m_mesh>(d, kHidden);
    bindMember<"m_localToWorldMatrix", &PMeshInstance::m_localToWorldMatrix>(d, kHidden);
    bindMember<"m_currentPose", &PMeshInstance::m_currentPose>(d);
    bindMember<"m_materialSet", &PMeshInstance::m_materialSet>(d, kHidden);
    bindMember<"m_instanceSegment", &PMeshInstance::m_instanceSegment>(d, kHidden);
    // PDynamicMeshInstance declares no reflected class of its own, so its descriptor is looked up
    // by name.
    bindMember<"m_dynamicMeshInstance", &PMeshInstance::m_dynamicMeshInstance>(d, kHidden,
                                                                               tableClass("PDynamicMeshInstance"));
    bindMember<"m_bounds", &PMeshInstance::m_bounds>(d, kHidden);
    // The level's class lives in the scene library, above this one: the member names its base.
    bindMember<"m_lodLevel", &PMeshInstance::m_lodLevel>(d, kHidden, &getClassDescriptorFor<PBase>());
    bindMember<"m_segmentContext", &PMeshInstance::m_segmentContext>(d);
    bindMember<"m_flags", &PMeshInstance::m_flags>(d, kHidden);
    bindMethod<"setVisibilityFromAnimation", &PMeshInstance::setVisibilityFromAnimation>(d);
    bindMethod<"getLocalToWorldMatrix", &PMeshInstance::getLocalToWorldMatrix>(d);
    bindMethod<"getBounds", &PMeshInstance::getBounds>(d);
    bindMethod<"setBounds", &PMeshInstance::setBounds>(d);
    bindMethod<"getMesh", &PMeshInstance::getMesh>(d);
    bindMethod<"getMaterialSet", &PMeshInstance::getMaterialSet>(d);
    bindMethod<"getPoseTransform", &PMeshInstance::getPoseTransform>(d);
    bindMethod<"setPoseTransform", &PMeshInstance::setPoseTransform>(d);
}

PMeshInstanceAttachPoint::PMeshInstanceAttachPoint(PWorldMatrix* destination, PMeshInstance* source)
    : m_destination(destination), m_source(source)
{
}

PMeshInstanceAttachPoint* PMeshInstanceAttachPoint::reflectConstruct(void* place)
{
    auto* destination = fallbackOf<PWorldMatrix>(getClassDescriptorFor<PWorldMatrix>());
    auto* source = fallbackOf<PMeshInstance>(s_meshInstanceDescriptor);
    // update follows both pointers without a test, so an attach point is not built unless both
    // fallbacks exist.
    return destination && source ? new (place) PMeshInstanceAttachPoint(destination, source) : nullptr;
}

// Copies the bone's matrix as it is now, so it must run again after the source's pose or world
// matrix changes. An index beyond the skeleton sets the destination to identity.
PResult PMeshInstanceAttachPoint::update()
{
    m_destination->setMatrix(m_source->getBoneModelMatrix(m_sourceMatrixIndex));
    return PE_OK;
}

void PMeshInstanceAttachPoint::reflectRegister()
{
    PClassDescriptor& d = s_attachPointDescriptor;
    bindMember<"m_destination", &PMeshInstanceAttachPoint::m_destination>(d);
    bindMember<"m_source", &PMeshInstanceAttachPoint::m_source>(d);
    bindMember<"m_sourceMatrixIndex", &PMeshInstanceAttachPoint::m_sourceMatrixIndex>(d);
}

} // namespace Plinth::PRendering
