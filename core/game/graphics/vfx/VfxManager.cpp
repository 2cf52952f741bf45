/*
 * Plays pooled visual effects and steps particle budget blocks once per frame. A spawn takes an
 * instance from its template's pool, places it and appends it to the active list. The next update
 * advances that list, sends instances no longer in use back to their pools and gathers the meshes
 * that render draws, then runs the listed factories' animation networks and steps the manager's
 * and the factories' blocks. Spawning depends on initialize, the one place where pools are made. A
 * cleared mInUse is what tells the update to take an instance out of the active list.
 */
#include "game/graphics/vfx/VfxManager.h"

#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/scene/PNode.h"
#include "game/AssetLookup.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxPool.h"
#include "game/graphics/vfx/VfxTemplate.h"

using Plinth::PParticle::PEmitterInstance;
using Plinth::PParticle::PParticleBudgetBlock;
using Plinth::PParticle::PParticleFxFactory;
using Plinth::PResult;
using Event = Vornak::Graphics::VfxEffectListener::Event;

namespace Vornak::Graphics {

namespace {

// The downcast is unchecked, so the reference must come from a search filtered by VfxTemplate's
// class descriptor, as in initialize.
VfxTemplate* templateOf(const Plinth::PAssetReference& reference)
{
    return static_cast<VfxTemplate*>(static_cast<Plinth::PBase*>(reference.getAsset().m_object));
}

} // namespace

// Passing the stored context makes terminate's context test succeed; a manager that was never
// initialised falls out at its mCluster test.
VfxManager::~VfxManager() { terminate(mContext); }

PResult VfxManager::initialize(const void* context, Plinth::PCluster& cluster, Plinth::PCluster* particleContext)
{
    // Initialising again starts over.
    terminate(mContext);
    mContext = context;
    mParticleContext = particleContext;
    mPoolCluster = &cluster;
    // Must exist before the loop below, because growing a pool creates its instances in this
    // cluster through getCluster.
    mCluster = new Plinth::PCluster;
    Plinth::PSharray<Plinth::PAssetReference*> references;
    // A failed search still leaves the manager initialised, only without pools, so spawns return
    // null.
    if (Plinth::PAssetReference::findAll(references, nullptr, nullptr, &Plinth::getClassDescriptorFor<VfxTemplate>()) !=
        Plinth::PE_OK)
        return Plinth::PE_OK;
    for (uint32_t i = 0; i < references.getCount(); ++i) {
        VfxTemplate* effectTemplate = templateOf(*references[i]);
        auto* pool = createPooledObject<VfxPool>(cluster, references.getCount());
        if (!pool)
            continue;
        // A pool that cannot grow now tries again at its first spawn.
        (void)pool->setTemplateAndGrow(*this, effectTemplate, effectTemplate->mBatchSize);
        if (mPools.add(pool) != Plinth::PE_OK)
            destroyClusterObject(cluster, pool);
    }
    return Plinth::PE_OK;
}

PResult VfxManager::terminate(const void* context)
{
    if (!mCluster || context != mContext)
        return Plinth::PE_OK;
    // Brings the active instances back into their pools' free lists first, since
    // destroyFreeInstances reaches nothing else. The instances then go before their pools, and the
    // manager's cluster goes last because destroying an instance needs it.
    killAll();
    for (uint32_t i = 0; i < mPools.getCount(); ++i) {
        mPools[i]->destroyFreeInstances(*this);
        destroyClusterObject(*mPoolCluster, mPools[i]);
    }
    mPools.clear();
    // These pointers lead to meshes of instances just destroyed, so a later render must find the
    // list empty.
    mVisibleMeshes.setCount(0);
    delete mCluster;
    mCluster = nullptr;
    mContext = nullptr;
    return Plinth::PE_OK;
}

VfxTemplate* VfxManager::findTemplate(const char* name) { return Game::findAssetOfClass<VfxTemplate>(name); }

VfxPool* VfxManager::findPool(const VfxTemplate* effectTemplate) const
{
    for (uint32_t i = 0; i < mPools.getCount(); ++i) {
        // The null test keeps a null template from matching a pool whose own template is null.
        if (effectTemplate && mPools[i]->getTemplate() == effectTemplate)
            return mPools[i];
    }
    return nullptr;
}

int32_t VfxManager::findActive(const VfxInstance* instance) const
{
    for (uint32_t i = 0; i < mActiveInstances.getCount(); ++i) {
        if (mActiveInstances[i] == instance)
            return int32_t(i);
    }
    return -1;
}

void VfxManager::removeActive(uint32_t index)
{
    // With A, B, C and index 0 this leaves C, B. A loop that removes while iterating must
    // therefore look at the same index again. For the last index the assignment is a harmless
    // self-copy.
    mActiveInstances[index] = mActiveInstances[mActiveInstances.getCount() - 1];
    mActiveInstances.removeLast();
}

VfxInstance* VfxManager::acquireFor(const VfxTemplate* effectTemplate)
{
    // The instance returned here is in neither the free list nor the active list, so the caller
    // has to place it and hand it to activate.
    VfxPool* pool = mSpawnsEnabled ? findPool(effectTemplate) : nullptr;
    return pool ? pool->acquire(*this) : nullptr;
}

VfxInstance* VfxManager::activate(VfxInstance* instance)
{
    if (mActiveInstances.add(instance) != Plinth::PE_OK) {
        // Not playable without a place among the active: back where it came from.
        instance->mInUse = instance->mPlaying = false;
        instance->returnToPool();
        return nullptr;
    }
    // Sent after the caller has set the parent, node or transform, so the listener sees the
    // instance already placed and listed as active.
    notify(Event::Spawned, *instance);
    return instance;
}

VfxInstance* VfxManager::spawn(const VfxTemplate* effectTemplate, const Plinth::PMatrix4x3* parentMatrix)
{
    VfxInstance* instance = acquireFor(effectTemplate);
    if (!instance)
        return nullptr;
    instance->mParentMatrix = parentMatrix;
    return activate(instance);
}

VfxInstance* VfxManager::spawnAttached(const VfxTemplate* effectTemplate, Plinth::PScene::PNode& node)
{
    VfxInstance* instance = acquireFor(effectTemplate);
    if (!instance)
        return nullptr;
    // Reset has detached it; a node may refuse a child only when it is the instance's own.
    (void)node.addChild(instance->mNode);
    return activate(instance);
}

VfxInstance* VfxManager::spawnAt(const VfxTemplate* effectTemplate, const Vectormath::Scalar::Aos::Vector3& position,
                                 const Vectormath::Scalar::Aos::Vector3& direction)
{
    VfxInstance* instance = acquireFor(effectTemplate);
    if (!instance)
        return nullptr;
    instance->setTransform(position, direction);
    return activate(instance);
}

void VfxManager::release(VfxInstance* instance)
{
    // An instance whose mInUse is already false has finished and just waits for the next update to
    // collect it, so there is nothing left to stop. A stopped one stays in the active list until
    // then.
    if (!instance || !instance->mInUse || findActive(instance) < 0)
        return;
    instance->stop(*this);
}

void VfxManager::kill(VfxInstance* instance)
{
    // Null is never in the active list, so it ends here as well.
    const int32_t index = findActive(instance);
    if (index < 0)
        return;
    instance->kill(*this);
    instance->mInUse = instance->mPlaying = false;
    instance->returnToPool();
    // The instance is still listed while the listener runs, so isActive answers true for it. The
    // index found above is used again after this call, so a listener must not take anything out of
    // the active list.
    notify(Event::ReturnedToPool, *instance);
    removeActive(uint32_t(index));
}

void VfxManager::killAll()
{
    for (uint32_t i = 0; i < mActiveInstances.getCount(); ++i) {
        VfxInstance& instance = *mActiveInstances[i];
        // An instance that finished but was not collected yet skips the kill, yet still goes back
        // to its pool below.
        if (instance.mInUse)
            instance.kill(*this);
        instance.mInUse = instance.mPlaying = false;
        instance.returnToPool();
        notify(Event::ReturnedToPool, instance);
    }
    // The list is emptied in one go after the loop; removing inside it would move unvisited
    // instances into slots already passed.
    mActiveInstances.setCount(0);
}

void VfxManager::advanceInstances(float step)
{
    // Emptied before the instances update, because their emitters add this frame's meshes through
    // addVisibleMesh. This also happens with a step of 0, so the list is rebuilt while paused.
    mVisibleMeshes.setCount(0);
    PParticleBudgetBlock* slots[kBudgetQueueSlots];
    Plinth::PParticle::PParticleBudgetBlockQueue queue(slots, kBudgetQueueSlots);
    for (uint32_t i = 0; i < mActiveInstances.getCount();) {
        VfxInstance& instance = *mActiveInstances[i];
        // The flag is tested before the instance updates, so one that finishes during its update
        // is returned on the next call, and meshes it listed this frame stay valid for render.
        if (instance.mInUse) {
            instance.update(*this, step, queue);
            ++i;
            continue;
        }
        instance.returnToPool();
        notify(Event::ReturnedToPool, instance);
        // The index stays put, because the last instance has moved into this slot and has not been
        // looked at yet.
        removeActive(i);
    }
    // Has to come before the return, as the queue works on the slot array in this stack frame.
    queue.finish();
}

PResult VfxManager::render(Plinth::PRendering::PRenderer& renderer,
                           const Plinth::PRendering::PMaterialSelectorBase* selector)
{
    const uint32_t count = mVisibleMeshes.getCount();
    if (count == 0)
        return Plinth::PE_OK;
    // The list is rebuilt by the next update while the render thread may still read this frame's.
    Plinth::PPreprocessRingBufferBlock* block = nullptr;
    if (const PResult result =
            Plinth::PPreprocessRingBuffer::instance().allocate(uint64_t(count) * sizeof(Plinth::PRendering::PMeshInstance*),
                                                               block))
        return result;
    auto* meshes = static_cast<Plinth::PRendering::PMeshInstance**>(block->getData());
    for (uint32_t i = 0; i < count; ++i)
        meshes[i] = mVisibleMeshes[i];
    const PResult result = renderer.renderMeshInstances(meshes, meshes + count, nullptr, 0, selector);
    // Reached whether or not the draw succeeded, so a failure does not keep the block held.
    block->release();
    return result;
}

void VfxManager::addEmitter(Plinth::PBase& emitter)
{
    // The switch gates joining only. Members adopted earlier can still leave through removeEmitter
    // after it is turned off.
    if (mAdoptsLevelEmitters)
        addToBudgetBlock(static_cast<PEmitterInstance&>(emitter), kLevelBudgetBlock);
}

void VfxManager::removeEmitter(Plinth::PBase& emitter) { removeFromBudgetBlock(static_cast<PEmitterInstance&>(emitter)); }

void VfxManager::addEffectFactory(Plinth::PBase& factory)
{
    auto* listed = static_cast<PParticleFxFactory*>(&factory);
    // A factory listed twice would have its networks and its block queued twice in one frame.
    for (uint32_t i = 0; i < mFactories.getCount(); ++i) {
        if (mFactories[i] == listed)
            return;
    }
    // A block never laid out is never stepped.
    if (!(listed->m_budgetBlock.m_state & PParticleBudgetBlock::kLayoutBuilt))
        listed->m_budgetBlock.initialize(mParticleContext);
    (void)mFactories.add(listed);
}

void VfxManager::removeEffectFactory(Plinth::PBase& factory)
{
    for (uint32_t i = 0; i < mFactories.getCount(); ++i) {
        if (mFactories[i] == static_cast<PParticleFxFactory*>(&factory)) {
            mFactories[i] = mFactories[mFactories.getCount() - 1];
            mFactories.removeLast();
            // Stopping at the first match is enough, since addEffectFactory refuses duplicates.
            return;
        }
    }
}

PResult VfxManager::prepareBudgetBlocks()
{
    for (PParticleBudgetBlock& block : mBudgetBlocks)
        block.initialize(nullptr);
    return Plinth::PE_OK;
}

// The index is not checked and must be below kBudgetBlockCount. The dirty bit is set whatever
// addEmitterInstance does with the instance: index 1 sets the bit of value 2.
void VfxManager::addToBudgetBlock(PEmitterInstance& emitterInstance, uint32_t index)
{
    if (index == 0)
        ++mBlockZeroAdditions;
    mBudgetBlocks[index].addEmitterInstance(emitterInstance);
    mDirtyMask |= 1u << index;
}

void VfxManager::prepareDirtyBudgetBlocks()
{
    // A block that cannot be laid out now keeps its pending work: the next update tries again.
    for (uint32_t i = 0; i < kBudgetBlockCount && mDirtyMask != 0; ++i) {
        // With a mask of 2, block 0 is passed over, block 1 is prepared and the mask drops to 0,
        // which also ends the loop.
        if (mDirtyMask & (1u << i)) {
            mBudgetBlocks[i].prepare(mParticleContext);
            mDirtyMask &= ~(1u << i);
        }
    }
}

void VfxManager::removeFromBudgetBlock(PEmitterInstance& particleEmitterInstance)
{
    for (PParticleBudgetBlock& block : mBudgetBlocks) {
        // Compares the block the instance itself points to, so no member list is searched here.
        // Leaving sets no dirty bit, so a removal alone requests no new layout.
        if (particleEmitterInstance.m_budgetBlock == &block)
            block.removeEmitterInstance(particleEmitterInstance);
    }
}

PResult VfxManager::destroyBudgetBlocks()
{
    for (PParticleBudgetBlock& block : mBudgetBlocks)
        block.release();
    return Plinth::PE_OK;
}

void VfxManager::update(float timeStep_s)
{
    // Pausing passes a step of zero rather than skipping the work, so finished instances are still
    // collected and the lists to draw stay current.
    const float step = mPaused ? 0.0f : timeStep_s;
    advanceInstances(step);
    // The networks' events write the emission accumulators the blocks' jobs read, so they are
    // finished first. A network the queue refuses skips the frame.
    Plinth::PAnimation::PAnimationNetworkInstance* networks[kNetworkQueueSlots];
    Plinth::PAnimation::PAnimationNetworkInstanceQueue networkQueue(networks, kNetworkQueueSlots);
    for (uint32_t i = 0; i < mFactories.getCount(); ++i) {
        // Done before queueing, so that no network is run for an effect that is about to go.
        mFactories[i]->releaseFinishedEffects();
        (void)mFactories[i]->queueAnimationNetworks(networkQueue);
    }
    networkQueue.finish();

    // A block whose update fails after the queue's retries stands finished with its last
    // particles; the next frame tries again.
    PParticleBudgetBlock* slots[kBudgetQueueSlots];
    Plinth::PParticle::PParticleBudgetBlockQueue queue(slots, kBudgetQueueSlots);
    // A block without members has nothing to step, and its queue nothing to wait for.
    for (PParticleBudgetBlock& block : mBudgetBlocks) {
        if (block.m_emitterInstancePortions.getCount() != 0)
            queue.add(mParticleContext, block, step);
    }
    for (uint32_t i = 0; i < mFactories.getCount(); ++i)
        queue.add(mParticleContext, mFactories[i]->m_budgetBlock, step);
    // Rendering reads particle counts and meshes after this, and the slots live in this stack
    // frame, so the jobs must be done before returning.
    queue.finish();
}

void VfxManager::listDrawnMembers(const PParticleBudgetBlock& block, uint32_t& count)
{
    // The count runs on across calls: if the level block lists 3 meshes, the first factory's block
    // starts at index 3. Old slots are overwritten before the array grows, so it never shrinks,
    // and entries from count on may be left from earlier frames and must not be drawn. If growing
    // fails, the rest of the block is left out and the entries before count stay valid.
    for (uint32_t i = 0; i < block.m_emitterInstancePortions.getCount(); ++i) {
        PEmitterInstance* instance = block.m_emitterInstancePortions[i].m_emitterInstance;
        if (!instance || instance->m_particleCount == 0)
            continue;
        if (count < mLevelMeshes.getCount())
            mLevelMeshes[count] = &instance->m_meshInstance;
        else if (mLevelMeshes.append(&instance->m_meshInstance) != Plinth::PE_OK)
            return;
        ++count;
    }
}

PResult VfxManager::renderLevelEmitters(Plinth::PRendering::PRenderer& renderer)
{
    uint32_t count = 0;
    listDrawnMembers(mBudgetBlocks[kLevelBudgetBlock], count);
    for (uint32_t i = 0; i < mFactories.getCount(); ++i)
        listDrawnMembers(mFactories[i]->m_budgetBlock, count);
    if (count == 0)
        return Plinth::PE_OK;
    // Fetched only after all blocks are listed, because appending can move the array's storage.
    Plinth::PRendering::PMeshInstance* const* first = mLevelMeshes.getElements();
    return renderer.renderMeshInstances(first, first + count, nullptr, 0, nullptr);
}

} // namespace Vornak::Graphics
