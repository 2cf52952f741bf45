#pragma once
// How a ribbon's emission history becomes the frame's trails, once per drawn frame. Fade lays the
// newest point first, each with its age fraction, half width and a white colour whose alpha falls
// to 0 at the oldest point used, drifts old points by a turbulence that depends only on their
// position, and stops at the first point older than its lifetime. When even the newest point has
// expired it empties the history.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRendering {
struct PDrawContext;
}

namespace Vornak::Graphics {

class VfxRibbonTrailDynamicMeshInstance;
struct VfxRibbonTrailFrameData;

class VfxRibbonTrailUpdateSemantic : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailUpdateSemantic);

    virtual ~VfxRibbonTrailUpdateSemantic() = default;
    // Appends anchors to the frame's (empty) trails from the instance's emission semantic; an
    // instance without one leaves them empty.
    virtual void update(VfxRibbonTrailFrameData& frame, const Plinth::PRendering::PDrawContext& context,
                        const VfxRibbonTrailDynamicMeshInstance& meshInstance) const = 0;
};

class VfxRibbonTrailUpdateSemanticFade : public VfxRibbonTrailUpdateSemantic {
public:
    PLINTH_REFLECTED_CLASS(VfxRibbonTrailUpdateSemanticFade);
    static void reflectRegister();

    // The draw context is not read.
    void update(VfxRibbonTrailFrameData& frame, const Plinth::PRendering::PDrawContext& context,
                const VfxRibbonTrailDynamicMeshInstance& meshInstance) const override;

    // Full width of a centre-line ribbon.
    float mWidth = 0.5f;
    // Strength of the drift of old points: the offset grows with the square of their age.
    float mTurbulence = 0.0f;
    // Age, in seconds, at which a point has faded out.
    float mLifetime = 1.0f;
};

} // namespace Vornak::Graphics
