/*
 * Keeps one template's idle effect instances in a list used as a stack: grow creates instances in
 * the manager's cluster and pushes them, acquire pops one and resets it, and returnInstance pushes
 * it back. The template must be set before either grow or acquire can give anything.
 */
#include "game/graphics/vfx/VfxPool.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxTemplate.h"

namespace Vornak::Graphics {

PLINTH_CLASS_DESCRIPTOR(sPoolClass, Plinth::PCompiledClassDescriptor<VfxPool>("VfxPool"));

void VfxPool::reflectRegister() {}

Plinth::PResult VfxPool::grow(VfxManager& manager, uint32_t n)
{
    if (!mTemplate)
        return Plinth::PE_RESOURCE_UNAVAILABLE;
    for (uint32_t i = 0; i < n; ++i) {
        VfxInstance* instance = createPooledObject<VfxInstance>(*manager.getCluster(), kInstanceListSize);
        if (!instance)
            return Plinth::PE_RESOURCE_UNAVAILABLE;
        // The instance joins the free list only if it initialised, and a failure of either step
        // destroys just this one. If the third of four fails, two stay free and the call still
        // reports an error.
        if (!instance->initialize(manager, *mTemplate, *this) || mFreeInstances.add(instance) != Plinth::PE_OK) {
            destroyClusterObject(*manager.getCluster(), instance);
            return Plinth::PE_RESOURCE_UNAVAILABLE;
        }
    }
    return Plinth::PE_OK;
}

Plinth::PResult VfxPool::setTemplateAndGrow(VfxManager& manager, VfxTemplate* effectTemplate, uint32_t n)
{
    // Set before growing, so that after a failed growth acquire can still try again.
    mTemplate = effectTemplate;
    return grow(manager, n);
}

VfxInstance* VfxPool::acquire(VfxManager& manager)
{
    if (!mTemplate)
        return nullptr;
    // A partly failed growth is good enough here, as long as it left at least one free instance.
    if (mFreeInstances.getCount() == 0 && grow(manager, mTemplate->mBatchSize) != Plinth::PE_OK &&
        mFreeInstances.getCount() == 0)
        return nullptr;
    VfxInstance* instance = mFreeInstances[mFreeInstances.getCount() - 1];
    mFreeInstances.removeLast();
    // Resetting happens on the way out, not on return, so a free instance may still carry state
    // from its last use.
    instance->reset(manager);
    instance->mInUse = instance->mPlaying = true;
    return instance;
}

// Duplicates are not checked for, so an instance must come back once per acquire; listed twice, it
// could be handed to two spawns.
void VfxPool::returnInstance(VfxInstance& instance)
{
    // Never allocates: the list once held every instance the pool made.
    (void)mFreeInstances.add(&instance);
}

void VfxPool::destroyFreeInstances(VfxManager& manager)
{
    for (uint32_t i = 0; i < mFreeInstances.getCount(); ++i)
        destroyClusterObject(*manager.getCluster(), mFreeInstances[i]);
    mFreeInstances.clear();
}

} // namespace Vornak::Graphics
