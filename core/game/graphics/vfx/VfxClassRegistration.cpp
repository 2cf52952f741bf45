/*
 * Collects the reflection records of the effect class family in one constant table and hands that
 * table out as a view.
 */
#include "game/graphics/vfx/VfxClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxEmitterInstanceParticles.h"
#include "game/graphics/vfx/VfxEmitterInstanceRibbonTrail.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxPool.h"
#include "game/graphics/vfx/VfxTemplate.h"

namespace Vornak::Graphics {

std::span<const Plinth::PClassRegistration> getVfxClasses()
{
    using Plinth::registration;
    // Static storage lets the returned span outlive the call. A new class goes in after its base,
    // as VfxEmitterParticles does after VfxEmitter.
    static constexpr Plinth::PClassRegistration kClasses[] = {
        registration<VfxEmitter>,
        registration<VfxEmitterParticles>,
        registration<VfxEmitterRibbonTrail>,
        registration<VfxEmitterInstance>,
        registration<VfxEmitterInstanceParticles>,
        registration<VfxEmitterInstanceRibbonTrail>,
        registration<VfxInstance>,
        registration<VfxPool>,
        registration<VfxTemplate>,
    };
    return kClasses;
}

} // namespace Vornak::Graphics
