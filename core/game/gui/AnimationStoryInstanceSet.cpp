/*
 * Keeps names and instances in two parallel arrays and finds an instance by a linear scan over the
 * names. Adding runs the same scan first, so a name is never added twice, and it grows both arrays
 * or neither. The bulk calls pass one request on to each instance in index order and step over
 * null entries. The lookup at the end resolves a whole set by its asset name.
 */
#include "game/gui/AnimationStoryInstanceSet.h"

#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PAssetReference.h"
#include "game/gui/AnimationStoryInstance.h"

namespace Vornak::Gui {

int32_t AnimationStoryInstanceSet::indexOf(const char* name) const
{
    // Loaded sets may hold fewer instances than names.
    const uint32_t count = std::min(mNames.getCount(), mInstances.getCount());
    // A null name ends the loop at once and matches nothing.
    for (uint32_t i = 0; name && i < count; ++i) {
        const char* text = mNames[i].getText();
        // A stored name without text compares as "", so it is found by the empty name.
        if (strcmp(text ? text : "", name) == 0)
            return int32_t(i);
    }
    return -1;
}

Plinth::PResult AnimationStoryInstanceSet::addAnimationStoryInstance(AnimationStoryInstance* instance, const char* name)
{
    // Null and "" are the same name here, so only one instance can be added under either.
    if (!name)
        name = "";
    if (indexOf(name) >= 0)
        return Plinth::PE_DUPLICATE_NAME;
    if (!instance)
        return Plinth::PE_NULL_POINTER;
    // The copy is made before the arrays change, so a failure to copy leaves nothing to undo.
    Plinth::PString copy;
    if (const Plinth::PResult result = copy.set(name))
        return result;
    if (const Plinth::PResult result = mInstances.append(instance))
        return result;
    if (const Plinth::PResult result = mNames.append(copy)) {
        // Takes the instance off again to keep the arrays parallel: with three pairs present, a
        // failed fourth name brings the instances back from 4 to 3.
        mInstances.resize(mInstances.getCount() - 1);
        return result;
    }
    return Plinth::PE_OK;
}

AnimationStoryInstance* AnimationStoryInstanceSet::findInstance(const char* name) const
{
    const int32_t index = indexOf(name);
    return index < 0 ? nullptr : mInstances[uint32_t(index)];
}

void AnimationStoryInstanceSet::bindInstances(Event::PendingDispatchQueue& queue, Game::WorldAudio* soundTarget)
{
    for (uint32_t i = 0; i < mInstances.getCount(); ++i)
        if (mInstances[i])
            mInstances[i]->bind(queue, soundTarget);
}

void AnimationStoryInstanceSet::stopAll()
{
    for (uint32_t i = 0; i < mInstances.getCount(); ++i)
        if (mInstances[i])
            mInstances[i]->stop();
}

void AnimationStoryInstanceSet::setPaused(bool paused)
{
    for (uint32_t i = 0; i < mInstances.getCount(); ++i)
        if (mInstances[i])
            mInstances[i]->setPaused(paused);
}

void AnimationStoryInstanceSet::releaseAll()
{
    for (uint32_t i = 0; i < mInstances.getCount(); ++i)
        if (mInstances[i])
            mInstances[i]->release();
}

AnimationStoryInstanceSet* findAnimationStoryInstanceSet(const char* name)
{
    const Plinth::PAssetReference* reference = name ? Plinth::PAssetReference::find(name) : nullptr;
    // The type check is what permits the static_cast below; an asset of another class counts as
    // not found.
    if (!reference || !reference->m_assetType ||
        !reference->m_assetType->isTypeOf(Plinth::getClassDescriptorFor<AnimationStoryInstanceSet>())) {
        Plinth::PError::report(3, "AnimationStoryInstanceSet %s not found.\n", name ? name : "");
        return nullptr;
    }
    return static_cast<AnimationStoryInstanceSet*>(reference->getAsset().m_object);
}

} // namespace Vornak::Gui
