#pragma once
// A mesh asset: its segments, its skeleton (default pose, joint names and parents, the skinning
// matrices that bones refer to and their bounds) and its default materials. A mesh loaded from a
// cluster borrows its arrays from it; a mesh built in code owns them and is emptied by its maker.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMeshSegment.h"

namespace Plinth {
class PInstanceList;
}

namespace Plinth::PGeometry {

class PSkeletonJointBounds : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSkeletonJointBounds);
    static void reflectRegister();

    float m_min[3] = {};
    // The joint whose matrix places the bounds.
    uint32_t m_hierarchyMatrixIndex = 0;
    float m_size[3] = {};
    uint32_t m_pad = 0;
};

class PMesh : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMesh);
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    // The index of the first joint named exactly `name`, or -1 (also for a null name).
    int32_t findBoneByName(const char* name) const;
    // The same search under its script name.
    int32_t findMatrix(const char* name) const { return findBoneByName(name); }
    // Frees what the mesh owns and leaves every array empty; borrowed storage is only forgotten.
    void releaseArrays();
    uint32_t getJointCount() const { return m_defaultPose.getCount(); }
    // PE_CORRUPT_DATA when a joint or skeleton-matrix index, or a data block's layout, points
    // outside the mesh's own arrays.
    PResult checkLayout() const;

    PArray<PMeshSegment> m_meshSegments;
    PArray<PMatrix4> m_skeletonMatrices;
    PArray<PSkeletonJointBounds> m_skeletonBounds;
    PArray<PMatrix4> m_defaultPose;
    PArray<PString> m_matrixNames;
    PArray<int32_t> m_matrixParents;
    PMaterialSet m_defaultMaterials;
};

} // namespace Plinth::PGeometry
