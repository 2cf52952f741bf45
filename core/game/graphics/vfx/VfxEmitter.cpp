/*
 * Gives the authored emitters their reflected fields and turns each into its runtime counterpart.
 * An effect instance calls createInstance through the base class; the override takes a slot in the
 * manager's cluster, then lets the new object set itself up from the authored data. The manager
 * must have its cluster by then, because it is dereferenced unchecked.
 */
#include "game/graphics/vfx/VfxEmitter.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitterInstanceParticles.h"
#include "game/graphics/vfx/VfxEmitterInstanceRibbonTrail.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"

namespace Vornak::Graphics {

// createInstance is pure virtual, so no object of exactly this class can exist and the descriptor
// is the abstract kind.
PLINTH_CLASS_DESCRIPTOR(sEmitterClass,
                        Plinth::PCompiledClassDescriptor<VfxEmitter, Plinth::PBase, Plinth::PClassDescriptorAbstract, 16>(
                            "VfxEmitter"));
PLINTH_CLASS_DESCRIPTOR(sEmitterParticlesClass,
                        Plinth::PCompiledClassDescriptor<VfxEmitterParticles, VfxEmitter>("VfxEmitterParticles"));
PLINTH_CLASS_DESCRIPTOR(sEmitterRibbonTrailClass,
                        Plinth::PCompiledClassDescriptor<VfxEmitterRibbonTrail, VfxEmitter>("VfxEmitterRibbonTrail"));

namespace {

// Emitter instances are made a pool's batch at a time, in lists of this many.
constexpr uint32_t kEmitterInstanceListSize = 32;

} // namespace

void VfxEmitter::reflectRegister()
{
    // The quoted name is separate from the member pointer: renaming the C++ member alone leaves
    // the name it is bound under unchanged.
    Plinth::bindMember<"mStartTime", &VfxEmitter::mStartTime>(sEmitterClass);
    Plinth::bindMember<"mEndTime", &VfxEmitter::mEndTime>(sEmitterClass);
    Plinth::bindMember<"mLocalOffset", &VfxEmitter::mLocalOffset>(sEmitterClass);
}

void VfxEmitterParticles::reflectRegister()
{
    using E = VfxEmitterParticles;
    Plinth::bindMember<"mEmitter", &E::mEmitter>(sEmitterParticlesClass);
    Plinth::bindMember<"mMaterial", &E::mMaterial>(sEmitterParticlesClass);
    Plinth::bindMember<"mParticleLayer", &E::mParticleLayer>(sEmitterParticlesClass);
    Plinth::bindMember<"mWorldEmission", &E::mWorldEmission>(sEmitterParticlesClass);
}

void VfxEmitterRibbonTrail::reflectRegister()
{
    Plinth::bindMember<"mMaterial", &VfxEmitterRibbonTrail::mMaterial>(sEmitterRibbonTrailClass);
    Plinth::bindMember<"mMesh", &VfxEmitterRibbonTrail::mMesh>(sEmitterRibbonTrailClass);
}

VfxEmitterInstance* VfxEmitterParticles::createInstance(VfxManager& manager, VfxInstance& owner) const
{
    auto* instance = createPooledObject<VfxEmitterInstanceParticles>(*manager.getCluster(), kEmitterInstanceListSize);
    // initialize reports no failure. An emitter without a material, for example, still yields an
    // instance here, one that owns nothing and finishes by itself; null means only that no slot
    // was found.
    if (instance)
        instance->initialize(manager, owner, *this);
    return instance;
}

VfxEmitterInstance* VfxEmitterRibbonTrail::createInstance(VfxManager& manager, VfxInstance& owner) const
{
    auto* instance = createPooledObject<VfxEmitterInstanceRibbonTrail>(*manager.getCluster(), kEmitterInstanceListSize);
    if (instance)
        instance->initialize(manager, owner, *this);
    return instance;
}

} // namespace Vornak::Graphics
