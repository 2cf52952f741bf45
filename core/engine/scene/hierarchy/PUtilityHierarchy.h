#pragma once
// The hierarchy module's utility object: its start registers the octree classes, builds the debug
// sphere that shows object spheres, and makes the process-wide pool of octree child blocks; its
// stop frees both.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/memory/PFreelist.h"
#include "engine/core/PUtility.h"

namespace Plinth::PHierarchy {

// A unit sphere refined from the octahedron: positions (w = 1), optional per-vertex colours and
// three vertex indices per triangle.
struct PDebugSphereMesh {
    PArray<Vectormath::Scalar::Aos::Vector4> m_vertices;
    PArray<Vectormath::Scalar::Aos::Vector4> m_colours;
    PArray<uint32_t> m_indices;
};

class PUtilityHierarchy : public PUtility {
public:
    static constexpr int32_t kChildBlocksPerPoolBlock = 10;
    static constexpr uint32_t kSphereRefinements = 2;

    PUtilityHierarchy();

    // The pool's absence is not a failure: splits then find no block.
    PResult initialize() override;
    PResult terminate() override;

    // Null before the module starts and after it stops.
    static PFreelist* getOctreeChildrenPool();
    // Empty before the module starts and after it stops.
    static const PDebugSphereMesh& getDebugSphere();

    // Each pass splits every triangle into four, with midpoints of its own (none shared), so that
    // `refinements` passes give 8 * 4^refinements triangles. PE_OUT_OF_MEMORY leaves the mesh
    // partly sized.
    static PResult buildSphere(PDebugSphereMesh& mesh, uint32_t refinements);
};

} // namespace Plinth::PHierarchy
