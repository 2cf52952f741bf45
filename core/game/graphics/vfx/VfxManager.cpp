#include "game/graphics/vfx/VfxManager.h"

#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"
#include "engine/rendering/renderer/PRenderer.h"

using Plinth::PParticle::PEmitterInstance;
using Plinth::PParticle::PParticleBudgetBlock;
using Plinth::PParticle::PParticleFxFactory;
using Plinth::PResult;

namespace Vornak::Graphics {

void VfxManager::addEmitter(Plinth::PBase& emitter)
{
    if (mAdoptsLevelEmitters)
        addToBudgetBlock(static_cast<PEmitterInstance&>(emitter), kLevelBudgetBlock);
}

void VfxManager::removeEmitter(Plinth::PBase& emitter) { removeFromBudgetBlock(static_cast<PEmitterInstance&>(emitter)); }

void VfxManager::addEffectFactory(Plinth::PBase& factory)
{
    auto* listed = static_cast<PParticleFxFactory*>(&factory);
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
        if (mDirtyMask & (1u << i)) {
            mBudgetBlocks[i].prepare(mParticleContext);
            mDirtyMask &= ~(1u << i);
        }
    }
}

void VfxManager::removeFromBudgetBlock(PEmitterInstance& particleEmitterInstance)
{
    for (PParticleBudgetBlock& block : mBudgetBlocks) {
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
    const float step = mPaused ? 0.0f : timeStep_s;
    // The networks' events write the emission accumulators the blocks' jobs read, so they are
    // finished first. A network the queue refuses skips the frame.
    Plinth::PAnimation::PAnimationNetworkInstance* networks[kNetworkQueueSlots];
    Plinth::PAnimation::PAnimationNetworkInstanceQueue networkQueue(networks, kNetworkQueueSlots);
    for (uint32_t i = 0; i < mFactories.getCount(); ++i) {
        mFactories[i]->releaseFinishedEffects();
        (void)mFactories[i]->queueAnimationNetworks(networkQueue);
    }
    networkQueue.finish();

    // A block whose update fails after the queue's retries stands finished with its last
    // particles; the next frame tries again.
    PParticleBudgetBlock* slots[kBudgetQueueSlots];
    Plinth::PParticle::PParticleBudgetBlockQueue queue(slots, kBudgetQueueSlots);
    for (PParticleBudgetBlock& block : mBudgetBlocks)
        queue.add(mParticleContext, block, step);
    for (uint32_t i = 0; i < mFactories.getCount(); ++i)
        queue.add(mParticleContext, mFactories[i]->m_budgetBlock, step);
    queue.finish();
}

void VfxManager::listDrawnMembers(const PParticleBudgetBlock& block, uint32_t& count)
{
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
    Plinth::PRendering::PMeshInstance* const* first = mLevelMeshes.getElements();
    return renderer.renderMeshInstances(first, first + count, nullptr, 0, nullptr);
}

} // namespace Vornak::Graphics
