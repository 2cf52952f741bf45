/*
 * Registers four mesh-instance classes with the reflection system and binds instances to their
 * meshes. Each reflectRegister takes its static descriptor, registers the type, binds the members
 * and adds the class to the namespace last. PMeshInstance and PMeshInstanceAttachPoint have no
 * default constructor, so their reflectConstruct functions build them on fallback objects taken
 * from class descriptors. Outside reflection, setMesh does the work: it sizes the per-segment
 * contexts and the pose to the mesh, then points the instance at the mesh and its default
 * materials.
 */
#include "engine/rendering/PMeshInstance.h"

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PMeshInstanceBounds.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_streamBindingDescriptor,
                        PCompiledClassDescriptor<PMeshInstanceSegmentStreamBinding>("PMeshInstanceSegmentStreamBinding"));
PLINTH_CLASS_DESCRIPTOR(
    s_segmentContextDescriptor,
    PCompiledClassDescriptor<PMeshInstanceSegmentContext, PMeshSegmentContext>("PMeshInstanceSegmentContext"));
// The only constructor needs a mesh, so the descriptor is told that there is no default one;
// reflectConstruct supplies the argument.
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

// The downcast from PBase is not checked at run time, so T must be the class that the descriptor
// describes. A null fallback stays null through both casts, and the callers test for it.
template <class T>
T* fallbackOf(const PClassDescriptor& descriptor)
{
    return static_cast<T*>(static_cast<PBase*>(descriptor.getFallbackObject()));
}

} // namespace

void PMeshInstanceSegmentStreamBinding::reflectRegister()
{
    PClassDescriptor& d = s_streamBindingDescriptor;
    PType::registerType(&d);
    bindMember<"m_renderDataType", &PMeshInstanceSegmentStreamBinding::m_renderDataType>(d, kHidden);
    bindMember<"m_name", &PMeshInstanceSegmentStreamBinding::m_name>(d, kHidden);
    bindMember<"m_nameHash", &PMeshInstanceSegmentStreamBinding::m_nameHash>(d, kHidden);
    bindMember<"m_index", &PMeshInstanceSegmentStreamBinding::m_index>(d, kHidden);
    bindMember<"m_inputSet", &PMeshInstanceSegmentStreamBinding::m_inputSet>(d, kHidden);
    d.addToNamespace();
}

void PMeshInstanceSegmentContext::reflectRegister()
{
    PClassDescriptor& d = s_segmentContextDescriptor;
    PType::registerType(&d);
    // An array type keeps the first name it is given, so it is named before the member that uses
    // it is bound. The name leaves out the const of the C++ element type.
    getClassDescriptorFor<PSharray<const PMeshInstanceSegmentStreamBinding*>>(
        "PSharray<PMeshInstanceSegmentStreamBinding *>");
    // The two cache members, m_cachedContextVariantIndex and m_cachedEffectVariant, are not bound,
    // so reflection sees only the stream bindings here.
    bindMember<"m_streamBindings", &PMeshInstanceSegmentContext::m_streamBindings>(d);
    d.addToNamespace();
}

// setMesh assigns m_mesh and m_materialSet only at its end; setting them in the initialiser list
// gives both a value even when it returns early.
PMeshInstance::PMeshInstance(PGeometry::PMesh& mesh) : m_mesh(&mesh), m_materialSet(&mesh.m_defaultMaterials)
{
    setMesh(mesh);
}

PResult PMeshInstance::setMesh(PGeometry::PMesh& mesh)
{
    const uint32_t segments = mesh.m_meshSegments.getCount();
    // An equal count skips the resize and keeps the contexts as they are: going from 3 segments to
    // 3 leaves them alone, while going from 3 to 5 discards them and makes five.
    if (m_segmentContext.getCount() != segments && m_segmentContext.resizeDiscardingContents(segments) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // A pose shared with another instance becomes the instance's own again.
    const uint32_t joints = mesh.getJointCount();
    if (m_currentPose.resize(joints) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Copies the default matrices one by one, so posing this instance later leaves the mesh's
    // default pose untouched. A mesh without joints copies nothing.
    for (uint32_t joint = 0; joint < joints; ++joint)
        m_currentPose[joint] = mesh.m_defaultPose[joint];
    // Both pointers change only after the arrays have been sized, so a failed call still names the
    // former mesh and materials. On success, a material set chosen earlier is replaced by the
    // mesh's own.
    m_mesh = &mesh;
    m_materialSet = &mesh.m_defaultMaterials;
    return PE_OK;
}

// Constructs in storage that the caller provides, which must be large enough and aligned for a
// PMeshInstance. With no fallback mesh, nothing is constructed there.
PMeshInstance* PMeshInstance::reflectConstruct(void* place)
{
    auto* mesh = fallbackOf<PGeometry::PMesh>(getClassDescriptorFor<PGeometry::PMesh>());
    return mesh ? new (place) PMeshInstance(*mesh) : nullptr;
}

void PMeshInstance::reflectRegister()
{
    PClassDescriptor& d = s_meshInstanceDescriptor;
    PType::registerType(&d);
    getClassDescriptorFor<PArray<PMatrix4>>("PArray<PMatrix4>");
    getClassDescriptorFor<PArray<PMeshInstanceSegmentContext>>("PArray<PMeshInstanceSegmentContext>");
    bindMember<"m_mesh", &PMeshInstance::m_mesh>(d, kHidden);
    bindMember<"m_localToWorldMatrix", &PMeshInstance::m_localToWorldMatrix>(d, kHidden);
    bindMember<"m_currentPose", &PMeshInstance::m_currentPose>(d);
    bindMember<"m_materialSet", &PMeshInstance::m_materialSet>(d, kHidden);
    bindMember<"m_instanceSegment", &PMeshInstance::m_instanceSegment>(d, kHidden);
    // The class of the pointed-to object is looked up by name in the engine's class table;
    // m_lodLevel below is bound the same way.
    bindMember<"m_dynamicMeshInstance", &PMeshInstance::m_dynamicMeshInstance>(d, kHidden,
                                                                               tableClass("PDynamicMeshInstance"));
    bindMember<"m_bounds", &PMeshInstance::m_bounds>(d, kHidden);
    bindMember<"m_lodLevel", &PMeshInstance::m_lodLevel>(d, kHidden, tableClass("PLODLevel"));
    bindMember<"m_segmentContext", &PMeshInstance::m_segmentContext>(d);
    bindMember<"m_flags", &PMeshInstance::m_flags>(d, kHidden);
    d.addToNamespace();
}

PMeshInstanceAttachPoint::PMeshInstanceAttachPoint(PWorldMatrix* destination, PMeshInstance* source)
    : m_destination(destination), m_source(source)
{
}

PMeshInstanceAttachPoint* PMeshInstanceAttachPoint::reflectConstruct(void* place)
{
    auto* destination = fallbackOf<PWorldMatrix>(getClassDescriptorFor<PWorldMatrix>());
    auto* source = fallbackOf<PMeshInstance>(s_meshInstanceDescriptor);
    // Both fallbacks are checked before the placement new, so the storage is left untouched when
    // either is null.
    return destination && source ? new (place) PMeshInstanceAttachPoint(destination, source) : nullptr;
}

void PMeshInstanceAttachPoint::reflectRegister()
{
    PClassDescriptor& d = s_attachPointDescriptor;
    PType::registerType(&d);
    bindMember<"m_destination", &PMeshInstanceAttachPoint::m_destination>(d);
    bindMember<"m_source", &PMeshInstanceAttachPoint::m_source>(d);
    bindMember<"m_sourceMatrixIndex", &PMeshInstanceAttachPoint::m_sourceMatrixIndex>(d);
    d.addToNamespace();
}

} // namespace Plinth::PRendering
