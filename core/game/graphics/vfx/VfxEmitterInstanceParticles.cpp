/*
 * Runs one particle emitter on behalf of an effect's timeline by changing its emission rate, its
 * particle count and the mesh link in its bounds. initialize acquires the particle emitter
 * instance and joins it to the owner's budget block; start and stop then only switch emission, and
 * update offers the mesh for drawing while particles exist. After a stop, the alive flag falls
 * once the last particle is gone. When nothing could be acquired, mEmitterInstance stays null and
 * the operations reduce to clearing that flag or doing nothing.
 */
#include "game/graphics/vfx/VfxEmitterInstanceParticles.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"

using Plinth::PParticle::PEmitterInstance;

namespace Vornak::Graphics {

PLINTH_CLASS_DESCRIPTOR(sEmitterInstanceParticlesClass,
                        Plinth::PCompiledClassDescriptor<VfxEmitterInstanceParticles, VfxEmitterInstance>(
                            "VfxEmitterInstanceParticles"));

void VfxEmitterInstanceParticles::reflectRegister()
{
    Plinth::bindMember<"mEmitter", &VfxEmitterInstanceParticles::mEmitter>(sEmitterInstanceParticlesClass);
    Plinth::bindMember<"mEmitterInstance", &VfxEmitterInstanceParticles::mEmitterInstance>(
        sEmitterInstanceParticlesClass);
}

VfxEmitterInstanceParticles::~VfxEmitterInstanceParticles()
{
    if (!mEmitterInstance || !mOwner || !mOwner->getCluster())
        return;
    Plinth::PCluster& cluster = *mOwner->getCluster();
    // The pointer is saved first, because both references to the bounds are cut before the bounds
    // are destroyed. The emitter instance goes last, since the bounds are reached through it.
    Plinth::PRendering::PMeshInstanceBounds* bounds = mEmitterInstance->m_meshInstanceBounds;
    mEmitterInstance->m_meshInstanceBounds = nullptr;
    mEmitterInstance->m_meshInstance.setBounds(nullptr);
    destroyClusterObject(cluster, bounds);
    destroyClusterObject(cluster, mEmitterInstance);
}

void VfxEmitterInstanceParticles::initialize(VfxManager& manager, VfxInstance& owner, const VfxEmitterParticles& emitter)
{
    // The transform is set before the early returns, so an instance that owns nothing still has a
    // valid parent and world matrix.
    initializeTransform(emitter.mLocalOffset, owner.getWorldMatrix().getMatrix());
    mOwner = &manager;
    if (!emitter.mMaterial || !emitter.mEmitter)
        return;
    Plinth::PCluster& cluster = *manager.getCluster();
    PEmitterInstance* particles = emitter.mEmitter->createInstance(&cluster, nullptr);
    if (!particles)
        return;
    mEmitterInstance = particles;
    mEmitter = emitter.mEmitter;
    // The mesh instance is given the address of mWorldMatrix, which ties it to this object's place
    // in memory.
    if (particles->attachMeshInstance(&cluster, emitter.mMaterial, &mWorldMatrix, nullptr) != Plinth::PE_OK) {
        // What was made stays in the cluster, with nothing pointing at it but this instance.
        mEmitterInstance = nullptr;
        return;
    }
    particles->setWorldSpace(emitter.mWorldEmission);
    owner.addEmitterInstance(*particles);
    particles->m_emissionRate = 0;
    show(false);
    // This follows the join above because the portion to be emptied is looked up through the
    // budget block.
    clearParticles();
}

// Needs a particle emitter instance; stop and update test for one before they call this.
bool VfxEmitterInstanceParticles::isEmpty() const { return mEmitterInstance->m_particleCount == 0; }

void VfxEmitterInstanceParticles::show(bool shown)
{
    // Hiding unlinks the mesh instance from its bounds and leaves the mesh itself intact, so
    // showing it again is just a matter of restoring the pointer.
    if (mEmitterInstance->m_meshInstanceBounds)
        mEmitterInstance->m_meshInstanceBounds->m_meshInstance = shown ? &mEmitterInstance->m_meshInstance : nullptr;
}

void VfxEmitterInstanceParticles::clearParticles()
{
    mEmitterInstance->m_particleCount = 0;
    if (Plinth::PParticle::PParticleBudgetBlock* block = mEmitterInstance->m_budgetBlock) {
        const int32_t portion = block->findPortion(*mEmitterInstance);
        // A negative index means the block has no portion for this emitter. It must be ruled out
        // before the cast, which would turn -1 into 4294967295.
        if (portion >= 0)
            block->m_emitterInstancePortions[uint32_t(portion)].m_portionPopulation = 0;
    }
}

void VfxEmitterInstanceParticles::start()
{
    if (!mEmitterInstance)
        return;
    // The rate is read from the shared emitter at every start, since stop, kill and reset leave
    // the instance's own rate at 0.
    mEmitterInstance->m_emissionRate = mEmitter->m_emissionRate;
    show(true);
}

void VfxEmitterInstanceParticles::stop()
{
    if (!mEmitterInstance) {
        mAlive = false;
        return;
    }
    mEmitterInstance->m_emissionRate = 0;
    // With particles left, the instance stays alive and shown, and update finishes it later. With
    // none, it finishes here without waiting for another frame.
    if (isEmpty()) {
        mAlive = false;
        show(false);
    }
}

void VfxEmitterInstanceParticles::kill()
{
    if (!mEmitterInstance)
        return;
    // The held and alive flags are not touched here; VfxInstance::kill clears them before this
    // call.
    show(false);
    mEmitterInstance->m_emissionRate = 0;
    clearParticles();
}

void VfxEmitterInstanceParticles::reset()
{
    if (!mEmitterInstance)
        return;
    clearParticles();
    mEmitterInstance->m_emissionRate = 0;
}

void VfxEmitterInstanceParticles::update(VfxManager& manager, float /*timeStep_s*/)
{
    if (!mEmitterInstance) {
        mAlive = false;
        return;
    }
    if (!isEmpty()) {
        manager.addVisibleMesh(mEmitterInstance->m_meshInstance);
    } else if (!mHeld) {
        // Being held matters in the very first update, which the timeline runs right after start,
        // when there may be no particle yet; without that test the emitter would count as finished
        // at once.
        mAlive = false;
        show(false);
    }
}

} // namespace Vornak::Graphics
