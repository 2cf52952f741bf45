#pragma once
// One occluder shape placed in the world by a world matrix (none: the shape's own space). Each
// frame it turns the camera's view of the shape into an occlusion volume: the planes through the
// camera and each silhouette edge, which face inwards, and three cap planes behind the shape. A box
// hidden by the volume lies inside every silhouette plane and behind at least one cap plane.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PWorldMatrix;
}

namespace Plinth::PRendering {
struct PPlaneSet;
struct PViewRecord;
} // namespace Plinth::PRendering

namespace Plinth::POccluderGeometry {

class POccluderGeometryObject;

class POccluderGeometryInstance : public PBase {
public:
    PLINTH_REFLECTED_CLASS(POccluderGeometryInstance);

    // A volume holds the planes of at most this many silhouette edges: three blocks of four.
    static constexpr uint32_t kMaxSilhouettePlanes = 12;

    explicit POccluderGeometryInstance(POccluderGeometryObject* occluder) : m_occluder(occluder) {}

    PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }

    // Writes the volume as seen from the view's camera position: one to three silhouette blocks
    // from `silhouette` on (zero planes pad the last) and the cap block, and answers the end of the
    // silhouette blocks written. Nothing is written, and `silhouette` comes back, when no edge is on
    // the silhouette (seen edge-on or from inside) or more edges are than a volume holds: planes of
    // only some of them would bound more than the shape hides.
    PRendering::PPlaneSet* computeOcclusionPlanes(const PRendering::PViewRecord& view, PRendering::PPlaneSet* silhouette,
                                                  PRendering::PPlaneSet* cap) const;

    // The fallback shape and no world matrix; null when the shape class has no fallback object.
    static POccluderGeometryInstance* reflectConstruct(void* place);
    static void reflectRegister();

    POccluderGeometryObject* m_occluder;
    PWorldMatrix* m_localToWorldMatrix = nullptr;
};

} // namespace Plinth::POccluderGeometry
