/*
 * Runs one ribbon trail on behalf of an effect's timeline. The mesh instance carries the geometry
 * and its emission semantic produces the points, so most operations act on the semantic and then
 * adjust visibility. ownsTrail guards them, because either object may be absent. A stopped trail
 * stays alive until its mesh instance is empty, and update is what notices this.
 */
#include "game/graphics/vfx/VfxEmitterInstanceRibbonTrail.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"

namespace Vornak::Graphics {

PLINTH_CLASS_DESCRIPTOR(sEmitterInstanceRibbonTrailClass,
                        Plinth::PCompiledClassDescriptor<VfxEmitterInstanceRibbonTrail, VfxEmitterInstance>(
                            "VfxEmitterInstanceRibbonTrail"));

void VfxEmitterInstanceRibbonTrail::reflectRegister()
{
    Plinth::bindMember<"mMeshInstance", &VfxEmitterInstanceRibbonTrail::mMeshInstance>(
        sEmitterInstanceRibbonTrailClass);
}

VfxEmitterInstanceRibbonTrail::~VfxEmitterInstanceRibbonTrail()
{
    if (!mMeshInstance || !mOwner || !mOwner->getCluster())
        return;
    Plinth::PCluster& cluster = *mOwner->getCluster();
    // The bounds and the semantic are reached through the mesh instance, so it has to be destroyed
    // last.
    destroyClusterObject(cluster, mMeshInstance->mMeshInstanceBounds);
    mMeshInstance->mMeshInstance.setBounds(nullptr);
    destroyClusterObject(cluster, mMeshInstance->mEmissionSemantic);
    destroyClusterObject(cluster, mMeshInstance);
}

void VfxEmitterInstanceRibbonTrail::initialize(VfxManager& manager, VfxInstance& owner,
                                               const VfxEmitterRibbonTrail& emitter)
{
    initializeTransform(emitter.mLocalOffset, owner.getWorldMatrix().getMatrix());
    mOwner = &manager;
    if (!emitter.mMesh)
        return;
    // A failed copy of the semantic still gives the instance, which then owns no trail.
    (void)emitter.mMesh->createInstanceWithMaterial(*manager.getCluster(), emitter.mMaterial, &mWorldMatrix,
                                                    mMeshInstance);
    // Success is judged by the pointer and not by the returned status, so that an instance without
    // a semantic is kept and the destructor can free it.
    if (!mMeshInstance)
        return;
    // Hiding needs only the mesh instance, so it is done even when there is no semantic to stop.
    mMeshInstance->setShown(false);
    if (ownsTrail())
        mMeshInstance->mEmissionSemantic->stop();
}

bool VfxEmitterInstanceRibbonTrail::ownsTrail() const { return mMeshInstance && mMeshInstance->mEmissionSemantic; }

void VfxEmitterInstanceRibbonTrail::start()
{
    if (!ownsTrail())
        return;
    mMeshInstance->mEmissionSemantic->start();
    mMeshInstance->setShown(true);
}

void VfxEmitterInstanceRibbonTrail::stop()
{
    if (!ownsTrail()) {
        mAlive = false;
        return;
    }
    mMeshInstance->mEmissionSemantic->stop();
    // A trail that still has points remains visible and alive after emission stops; one that never
    // got any ends here.
    if (mMeshInstance->isEmpty()) {
        mMeshInstance->setShown(false);
        mAlive = false;
    }
}

void VfxEmitterInstanceRibbonTrail::kill()
{
    if (!ownsTrail())
        return;
    mMeshInstance->setShown(false);
    // Dropping the points is left to the semantic. As with particles, the timeline flags are the
    // caller's business.
    mMeshInstance->mEmissionSemantic->reset();
}

void VfxEmitterInstanceRibbonTrail::reset()
{
    // Visibility is left as it is: start shows the trail again, while kill and the end of the
    // trail hide it.
    if (ownsTrail())
        mMeshInstance->mEmissionSemantic->reset();
}

void VfxEmitterInstanceRibbonTrail::update(VfxManager& manager, float timeStep_s)
{
    if (!ownsTrail()) {
        mAlive = false;
        return;
    }
    // The test comes before emit, so a finished trail is neither advanced nor drawn again. While
    // held, an empty trail passes on to emit, which is how a fresh one gets going.
    if (!mHeld && mMeshInstance->isEmpty()) {
        mMeshInstance->setShown(false);
        mAlive = false;
        return;
    }
    // This also runs after stop for as long as points remain, with the semantic in its stopped
    // state.
    mMeshInstance->mEmissionSemantic->emit(*mMeshInstance, timeStep_s);
    // Unlike a particle emitter, a held trail is handed over even while it has no points.
    if (mAlive)
        manager.addVisibleMesh(mMeshInstance->mMeshInstance);
}

} // namespace Vornak::Graphics
