/*
 * Finds joints by name, empties a mesh, and tests after loading that the indices a mesh stores
 * stay inside its own arrays. reflectFixupInstance runs checkLayout on the live meshes of a loaded
 * list. The length of m_defaultPose serves as the joint count, so the parents, names, bounds and
 * segments are all measured against the pose. Data block layouts are left to the segments, which
 * checkLayout calls in turn.
 */
#include "engine/geometry/PMesh.h"

#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/geometry/PLoadedLayout_local.h"

namespace Plinth::PGeometry {

PLINTH_CLASS_DESCRIPTOR(s_skeletonJointBoundsDescriptor,
                        PCompiledClassDescriptor<PSkeletonJointBounds>("PSkeletonJointBounds"));
PLINTH_CLASS_DESCRIPTOR(s_meshDescriptor, PCompiledClassDescriptor<PMesh>("PMesh"));

namespace {

constexpr uint32_t kHidden = PClassDataMember::HiddenFromScripts;

// A joint index, or -1 where the world matrix may stand instead.
bool isJointOrWorld(int32_t index, uint32_t joints) { return index >= -1 && index < int64_t(joints); }

} // namespace

int32_t PMesh::findBoneByName(const char* name) const
{
    if (!name)
        return -1;
    // The loop is bounded by the name count, not the joint count, because checkLayout lets a mesh
    // have fewer names than joints. A name without text is passed over, since strcmp needs two
    // real strings.
    for (uint32_t i = 0; i < m_matrixNames.getCount(); ++i) {
        const char* text = m_matrixNames[i].getText();
        if (text && strcmp(text, name) == 0)
            return int32_t(i);
    }
    return -1;
}

// With the pose emptied getJointCount gives 0, and the emptied mesh still passes checkLayout. The
// material set is a member object, so only its array is destroyed and the set itself stays.
void PMesh::releaseArrays()
{
    m_meshSegments.destroy();
    m_skeletonMatrices.destroy();
    m_skeletonBounds.destroy();
    m_defaultPose.destroy();
    m_matrixNames.destroy();
    m_matrixParents.destroy();
    m_defaultMaterials.m_materials.destroy();
}

PResult PMesh::checkLayout() const
{
    const uint32_t joints = getJointCount();
    // Parents must match the pose one for one, while names may run short: with 3 joints, 3 parents
    // and 2 names pass, but 2 parents or 4 names fail.
    if (m_matrixParents.getCount() != joints || m_matrixNames.getCount() > joints)
        return PE_CORRUPT_DATA;
    for (uint32_t i = 0; i < joints; ++i) {
        // With 3 joints, -1 to 2 pass and -2 or 3 fail.
        if (!isJointOrWorld(m_matrixParents[i], joints))
            return PE_CORRUPT_DATA;
    }
    for (uint32_t i = 0; i < m_skeletonBounds.getCount(); ++i) {
        // Bounds need a real joint. The index is unsigned, so a stored -1 reads as 4294967295 and
        // is refused.
        if (m_skeletonBounds[i].m_hierarchyMatrixIndex >= joints)
            return PE_CORRUPT_DATA;
    }
    for (uint32_t s = 0; s < m_meshSegments.getCount(); ++s) {
        const PMeshSegment& segment = m_meshSegments[s];
        if (!isJointOrWorld(segment.m_matrixIndex, joints))
            return PE_CORRUPT_DATA;
        for (uint32_t b = 0; b < segment.m_skinBones.getCount(); ++b) {
            const PSkinBoneRemap& bone = segment.m_skinBones[b];
            // A bone pairs indices into two arrays whose lengths may differ, so each index is
            // tested against its own array.
            if (bone.m_hierarchyMatrixIndex >= joints || bone.m_skeletonMatrixIndex >= m_skeletonMatrices.getCount())
                return PE_CORRUPT_DATA;
        }
        if (const PResult result = segment.checkLayout())
            return result;
    }
    return PE_OK;
}

PResult PMesh::reflectFixupInstance(PInstanceList& instanceList) { return checkLoadedLayouts<PMesh>(instanceList); }

void PSkeletonJointBounds::reflectRegister()
{
    PClassDescriptor& descriptor = s_skeletonJointBoundsDescriptor;
    bindMember<"m_min", &PSkeletonJointBounds::m_min>(descriptor, kHidden);
    bindMember<"m_size", &PSkeletonJointBounds::m_size>(descriptor, kHidden);
    bindMember<"m_hierarchyMatrixIndex", &PSkeletonJointBounds::m_hierarchyMatrixIndex>(descriptor, kHidden);
    bindMember<"m_pad", &PSkeletonJointBounds::m_pad>(descriptor, kHidden);
}

void PMesh::reflectRegister()
{
    PClassDescriptor& descriptor = s_meshDescriptor;
    // The int32_t array is registered under the name PArray<PInt32>, not under its C++ element
    // type.
    getClassDescriptorFor<PArray<PMeshSegment>>("PArray<PMeshSegment>");
    getClassDescriptorFor<PArray<PMatrix4>>("PArray<PMatrix4>");
    getClassDescriptorFor<PArray<PSkeletonJointBounds>>("PArray<PSkeletonJointBounds>");
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    getClassDescriptorFor<PArray<int32_t>>("PArray<PInt32>");
    bindMember<"m_meshSegments", &PMesh::m_meshSegments>(descriptor, kHidden);
    bindMember<"m_skeletonMatrices", &PMesh::m_skeletonMatrices>(descriptor, kHidden);
    bindMember<"m_skeletonBounds", &PMesh::m_skeletonBounds>(descriptor, kHidden);
    bindMember<"m_defaultPose", &PMesh::m_defaultPose>(descriptor, kHidden);
    bindMember<"m_matrixNames", &PMesh::m_matrixNames>(descriptor, kHidden);
    bindMember<"m_matrixParents", &PMesh::m_matrixParents>(descriptor, kHidden);
    bindMember<"m_defaultMaterials", &PMesh::m_defaultMaterials>(descriptor, kHidden);
    // The arrays are hidden from scripts, so the name search is bound as a method, under its
    // script name.
    bindMethod<"findMatrix", &PMesh::findMatrix>(descriptor);
}

} // namespace Plinth::PGeometry
