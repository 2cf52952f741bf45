/*
 * Rebuilds the frame's trails from the emission history, reading the ring backwards from its
 * newest point. Each point's age is the instance's mNow less its stamp, and that age decides its
 * fraction, its alpha, its drift and whether the loop goes on. The history keeps its recorded
 * positions, since drift is added to a local copy. The one change made to it is the reset once the
 * newest point has outlived the lifetime.
 */
#include "game/graphics/vfx/VfxRibbonTrailUpdateSemantic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/maths/PRandomPoint.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"

namespace Vornak::Graphics {

using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sUpdateSemanticClass,
                        Plinth::PCompiledClassDescriptor<VfxRibbonTrailUpdateSemantic, Plinth::PBase,
                                                         Plinth::PClassDescriptorAbstract>(
                            "VfxRibbonTrailUpdateSemantic"));
PLINTH_CLASS_DESCRIPTOR(sFadeClass,
                        Plinth::PCompiledClassDescriptor<VfxRibbonTrailUpdateSemanticFade, VfxRibbonTrailUpdateSemantic>(
                            "VfxRibbonTrailUpdateSemanticFade"));

namespace {

// The turbulence seed of a position: a weighted sum in single precision, in this order, truncated
// towards zero; its low 32 bits. A sum no integer holds seeds 0.
uint32_t turbulenceSeed(const Vector3& p)
{
    const float sum = (6156.0f * p.getY() + 1061.0f * p.getX()) + 1257.0f * p.getZ();
    // The bound lies just under 2^63, so the cast to int64_t stays in range; the negated test also
    // catches NaN. Position (1, 2, 3) sums to 17144, and (-1, 0, 0) to -1061, which wraps to
    // 4294966235.
    if (!(std::fabs(sum) < 9.0e18f))
        return 0;
    return uint32_t(uint64_t(int64_t(sum)));
}

} // namespace

void VfxRibbonTrailUpdateSemanticFade::reflectRegister()
{
    Plinth::bindMember<"mWidth", &VfxRibbonTrailUpdateSemanticFade::mWidth>(sFadeClass);
    Plinth::bindMember<"mLifetime", &VfxRibbonTrailUpdateSemanticFade::mLifetime>(sFadeClass);
    Plinth::bindMember<"mTurbulence", &VfxRibbonTrailUpdateSemanticFade::mTurbulence>(sFadeClass);
}

void VfxRibbonTrailUpdateSemanticFade::update(VfxRibbonTrailFrameData& frame, const Plinth::PRendering::PDrawContext&,
                                              const VfxRibbonTrailDynamicMeshInstance& meshInstance) const
{
    VfxRibbonTrailEmissionSemantic* emission = meshInstance.mEmissionSemantic;
    if (!emission)
        return;
    const uint32_t count = emission->getPointCount(0);
    // There are two trails to fill, so further edges are left out rather than indexed past the
    // array.
    const uint32_t edges = std::min(emission->getEdgeCount(), 2u);
    VfxRibbonTrail* trails[2] = {&frame.mTrailA, &frame.mTrailB};
    // The newest point first; the ring counts from the oldest.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t k = count - 1 - i;
        float fraction = 0.0f;
        for (uint32_t edge = 0; edge < edges; ++edge) {
            Vector3 position;
            float stamp;
            emission->getPoint(edge, k, position, stamp);
            const float age = meshInstance.mNow - stamp;
            fraction = age / mLifetime;
            // A tip laid by the latest emit has age 0, so with a positive lifetime this is reached
            // after emission has stopped.
            if (fraction > 1.0f && i == 0) {
                // Even the newest point has faded: the history goes and nothing is drawn.
                emission->reset();
                frame.mTrailA.clear();
                frame.mTrailB.clear();
                return;
            }
            // An older point past its lifetime is still appended, held at 1 and so with alpha 0,
            // which lets the ribbon fade out fully before it ends. The oldest point in the ring
            // gets alpha 0 even when young, so a short history has no hard end.
            fraction = std::clamp(fraction, 0.0f, 1.0f);
            const float attributes[VfxRibbonTrail::kAttributeCount] = {
                fraction, mWidth * 0.5f, 1.0f, 1.0f, 1.0f, i == count - 1 ? 0.0f : 1.0f - fraction};
            if (mTurbulence != 0.0f) {
                // Seeded from the recorded position, so a point drifts the same way each frame. At
                // age 0.5 and turbulence 4 the factor is 0.25 * 4 = 1.
                uint32_t seed = turbulenceSeed(position);
                Vector3 drift;
                Plinth::PRandom::randomPointInRange(drift, seed, -1.0f, 1.0f);
                position += drift * age * age * mTurbulence;
            }
            trails[edge]->appendPoint(position, attributes, VfxRibbonTrail::kAttributeCount);
        }
        // Checked after both edges have their point, so the two trails stay equally long and Slash
        // can evaluate them at the same parameter.
        if (fraction >= 1.0f)
            return;
    }
}

} // namespace Vornak::Graphics
