/*
 * Plays animation clips in numbered slots and blends them for the instances found on the same
 * entity. Each slot holds a clip, a weight, a speed and its own controller; the weighted blender
 * reads those controllers through pointers, and the target blender takes the weighted blender as
 * its data source. The slots, both blenders and the network instance must agree on one animation
 * set, so setting a set, resizing and rebuilding all wire them again. Play calls start the slot,
 * connect it to the blender, bind the targets and then switch the target blender on. That switch
 * is simply whether the target blender has a set.
 */
#include "engine/animation/PAnimatableComponent.h"

#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PComponentClassDescriptor.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/scene/PInstancesComponent.h"

namespace Plinth::PAnimation {

PLINTH_CLASS_DESCRIPTOR(s_animatableDescriptor,
                        PComponentClassDescriptor<PAnimatableComponent, PComponent>("PAnimatableComponent"));

PAnimatableComponent::PAnimatableComponent() { initialiseBase(s_animatableDescriptor); }

// Registers the base class and the classes used by the members first, then binds the members and
// methods under the names by which they are looked up.
void PAnimatableComponent::reflectRegister()
{
    using A = PAnimatableComponent;
    PClassDescriptor& descriptor = s_animatableDescriptor;
    getClassDescriptorFor<PComponent>().registerClass();
    getClassDescriptorFor<PAnimationSet>().registerClass();
    getClassDescriptorFor<PBlendableAnimationSource>().registerClass();
    getClassDescriptorFor<PAnimationWeightedBlenderController>().registerClass();
    getClassDescriptorFor<PAnimationTargetBlenderController>().registerClass();
    getClassDescriptorFor<PArray<PBlendableAnimationSource>>("PArray<PBlendableAnimationSource>");
    bindMember<"m_animationSet", &A::m_animationSet>(descriptor);
    bindMember<"m_animationClips", &A::m_animationClips>(descriptor);
    bindMember<"m_animationWeightedBlenderController", &A::m_animationWeightedBlenderController>(descriptor);
    bindMember<"m_animationTargetBlenderController", &A::m_animationTargetBlenderController>(descriptor);
    // The network instance's class has no code of its own here (the classes deriving from it are
    // described by the class table), so the member is typed by the table's descriptor.
    bindMember<"m_animationNetworkInstance", &A::m_animationNetworkInstance>(
        descriptor, 0, PEngineClassVocabulary::findTableDescriptor("PAnimationNetworkInstance"));
    bindMethod<"setSpeed", &A::setSpeed>(descriptor);
    bindMethod<"setAnimationSet", &A::setAnimationSet>(descriptor);
    bindMethod<"getAnimationSet", &A::getAnimationSet>(descriptor);
    bindMethod<"playOnce", &A::playOnce>(descriptor);
    bindMethod<"playLooping", &A::playLooping>(descriptor);
    bindMethod<"playOnceByName", &A::playOnceByName>(descriptor);
    bindMethod<"playLoopingByName", &A::playLoopingByName>(descriptor);
    bindMethod<"stop", &A::stop>(descriptor);
    bindMethod<"resetToStart", &A::resetToStart>(descriptor);
    bindMethod<"getAnimationTime", &A::getAnimationTime>(descriptor);
    bindMethod<"hasOneShotAnimationFinished", &A::hasOneShotAnimationFinished>(descriptor);
    bindMethod<"getSpeedForSlot", &A::getSpeedForSlot>(descriptor);
    bindMethod<"setSpeedForSlot", &A::setSpeedForSlot>(descriptor);
    bindMethod<"setMaximumClipCount", &A::setMaximumClipCount>(descriptor);
    bindMethod<"getMaximumClipCount", &A::getMaximumClipCount>(descriptor);
    bindMethod<"getWeightForSlot", &A::getWeightForSlot>(descriptor);
    bindMethod<"getAnimationClipForSlot", &A::getAnimationClipForSlot>(descriptor);
    bindMethod<"playOnceInSlot", &A::playOnceInSlot>(descriptor);
    bindMethod<"playLoopingInSlot", &A::playLoopingInSlot>(descriptor);
    bindMethod<"playOnceByNameInSlot", &A::playOnceByNameInSlot>(descriptor);
    bindMethod<"playLoopingByNameInSlot", &A::playLoopingByNameInSlot>(descriptor);
    bindMethod<"setWeightForSlot", &A::setWeightForSlot>(descriptor);
    bindMethod<"getAnimationTimeForSlot", &A::getAnimationTimeForSlot>(descriptor);
    bindMethod<"hasOneShotAnimationFinishedInSlot", &A::hasOneShotAnimationFinishedInSlot>(descriptor);
}

// Runs after instances are loaded: stamps their class descriptor, then binds and starts each live
// component. A component that cannot bind or play does not fail the whole list, since only the
// stamping result is returned.
PResult PAnimatableComponent::reflectFixupInstance(PInstanceList& instanceList)
{
    if (const PResult result = PInstanceList::stampClassDescriptor(instanceList))
        return result;
    instanceList.forEachLiveObject([](void* object) {
        // The list hands out untyped addresses of the PBase part, so the cast goes through PBase
        // before reaching the component.
        PAnimatableComponent& component = *static_cast<PAnimatableComponent*>(static_cast<PBase*>(object));
        if (component.m_animationSet)
            component.bindToInstances();
        // Only a component with exactly one slot starts by itself. The return leaves the lambda,
        // not the walk over the list.
        if (component.m_animationClips.getCount() != 1)
            return;
        PAnimationClip* clip = component.m_animationClips[0].m_animationClip;
        if (clip && component.prepareSingleClip(clip) == PE_OK)
            component.playInSlot(0, clip, true);
    });
    return PE_OK;
}

// Gives the slot's source the current set and points the blender's input at it. Needed for each
// slot after a change of set or a move of the slot array.
PResult PAnimatableComponent::wireSlot(uint32_t slot)
{
    m_animationClips[slot].setAnimationSet(m_animationSet);
    return attachSlot(slot);
}

// Points one blender input at the slot's controller. With a set present, the blender must already
// hold the same set and have an input for the slot; otherwise the error tells which condition
// failed. The slot index itself is not checked against the slot array, so callers pass only
// existing slots.
PResult PAnimatableComponent::attachSlot(uint32_t slot)
{
    PAnimationWeightedBlenderController& blender = m_animationWeightedBlenderController;
    // Without a set the blender is not evaluated, but its inputs still follow the slots, which a
    // resize may have moved.
    if (!m_animationSet) {
        if (slot < blender.m_sources.getCount())
            blender.m_sources[slot] = &m_animationClips[slot].m_animationController;
        return PE_OK;
    }
    if (!blender.m_animationSet)
        return PE_INSUFFICIENT_DATA;
    if (blender.m_animationSet != m_animationSet)
        return PE_NOT_FOUND;
    if (slot >= blender.m_sources.getCount())
        return PE_OUT_OF_RANGE;
    // This is an address inside the slot array, valid only until the array is resized.
    blender.m_sources[slot] = &m_animationClips[slot].m_animationController;
    return PE_OK;
}

// Changes the set for the slots, both blenders and the network. A set without clips is refused
// before anything is touched, so the previous set stays in use. Null is accepted and clears the
// set.
PResult PAnimatableComponent::setAnimationSet(PAnimationSet* set)
{
    if (set && set->getAnimationClipCount() == 0)
        return PE_INSUFFICIENT_INFORMATION;
    // The old binding is dropped before the set it was made for is replaced.
    m_animationNetworkInstance.unbind();
    m_animationSet = set;
    m_animationWeightedBlenderController.m_animationSet = set;
    // A non-null set here also switches playback on, since setPlaying uses this same pointer as
    // its switch.
    m_animationTargetBlenderController.m_animationSet = set;
    if (set)
        m_animationTargetBlenderController.m_animDataSource = &m_animationWeightedBlenderController;
    PArray<float>& weights = m_animationWeightedBlenderController.m_sourceWeights;
    for (uint32_t slot = 0; slot < m_animationClips.getCount(); ++slot) {
        // Stops at the first slot that cannot be wired; the new set is already in place by then.
        if (const PResult result = wireSlot(slot); result != PE_OK)
            return result;
        // An empty slot must not take part in the blend. Only the blender's weight is zeroed; the
        // slot keeps its own m_weight, which playInSlot copies back once a clip is played there.
        if (set && !m_animationClips[slot].m_animationClip && slot < weights.getCount())
            weights[slot] = 0.0f;
    }
    // Without a set there is nothing to bind, and bindToInstances would report an error for what
    // is a valid request to clear.
    return set ? bindToInstances() : PE_OK;
}

// Grows or shrinks the slots together with the blender's inputs. The blender is sized first, so
// the weights written below for the new slots have their places.
PResult PAnimatableComponent::setMaximumClipCount(uint32_t count)
{
    // Read before the resize, because it separates old slots from new ones.
    const uint32_t previous = m_animationClips.getCount();
    if (const PResult result = m_animationWeightedBlenderController.setSourceCount(count); result != PE_OK)
        return result;
    if (m_animationClips.resize(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Only added slots get the default weight: going from 2 to 4 touches slots 2 and 3. When
    // shrinking, the loop does not run.
    for (uint32_t slot = previous; slot < count; ++slot) {
        m_animationClips[slot].m_weight = 1.0f;
        m_animationWeightedBlenderController.m_sourceWeights[slot] = 1.0f;
    }
    // The slots moved: every one is wired again.
    for (uint32_t slot = 0; slot < count; ++slot)
        wireSlot(slot);
    if (m_animationSet && count != previous)
        bindToInstances();
    return PE_OK;
}

// Makes slot 0 the only one heard, as needed by the play calls without a slot number. It creates
// the slot if there is none and switches playback on, but does not start the clip; playInSlot does
// that next.
PResult PAnimatableComponent::prepareSingleClip(PAnimationClip* clip)
{
    if (!clip)
        return PE_NULL_POINTER;
    if (!m_animationSet)
        return PE_INSUFFICIENT_DATA;
    if (m_animationClips.getCount() == 0) {
        if (const PResult result = setMaximumClipCount(1); result != PE_OK)
            return result;
    }
    PArray<float>& weights = m_animationWeightedBlenderController.m_sourceWeights;
    // Three slots end up as 1, 0, 0. The slots' own m_weight values stay as they were, and
    // playInSlot then replaces entry 0 with slot 0's m_weight.
    for (uint32_t w = 0; w < weights.getCount(); ++w)
        weights[w] = w == 0 ? 1.0f : 0.0f;
    PAnimationWeightedBlenderController& blender = m_animationWeightedBlenderController;
    // The input is connected only when the blender and the slot's controller work on the same set.
    if (blender.m_animationSet == m_animationClips[0].m_animationController.m_animationSet &&
        blender.m_sources.getCount() > 0)
        blender.m_sources[0] = &m_animationClips[0].m_animationController;
    setPlaying(true);
    return PE_OK;
}

// The common path of all play calls. Weights of other slots are left alone, so calling it for
// several slots blends them.
PResult PAnimatableComponent::playInSlot(uint32_t slot, PAnimationClip* clip, bool looping)
{
    if (slot >= m_animationClips.getCount())
        return PE_OUT_OF_RANGE;
    if (!clip)
        return PE_NULL_POINTER;
    PBlendableAnimationSource& source = m_animationClips[slot];
    // Started first: if the source refuses the clip, the method returns before the blender or the
    // playing state has changed.
    if (const PResult result = looping ? source.playLooping(clip) : source.playOnce(clip); result != PE_OK)
        return result;
    m_animationWeightedBlenderController.setSource(slot, &source.m_animationController);
    // Takes the weight from the slot, which undoes a zero written while the slot was empty or
    // silenced.
    m_animationWeightedBlenderController.setSourceWeight(slot, source.m_weight);
    // The result is dropped: a clip may play before the entity or its instances exist, and a later
    // call can bind them.
    bindToInstances();
    setPlaying(true);
    return PE_OK;
}

// Replaces whatever was blended: the other slots are silenced, then slot 0 plays the clip through
// once.
PResult PAnimatableComponent::playOnce(PAnimationClip* clip)
{
    if (const PResult result = prepareSingleClip(clip); result != PE_OK)
        return result;
    return playInSlot(0, clip, false);
}

PResult PAnimatableComponent::playLooping(PAnimationClip* clip)
{
    if (const PResult result = prepareSingleClip(clip); result != PE_OK)
        return result;
    return playInSlot(0, clip, true);
}

// Looks a clip up by name in the current set. The result is written on every path and tells a
// missing set from an unknown name; the returned clip is non-null exactly when the result is
// PE_OK.
PAnimationClip* PAnimatableComponent::findClip(const char* name, PResult& result) const
{
    PAnimationClip* clip = m_animationSet ? m_animationSet->findAnimationClip(name) : nullptr;
    result = !m_animationSet ? PE_INSUFFICIENT_DATA : clip ? PE_OK : PE_NOT_FOUND;
    return clip;
}

PResult PAnimatableComponent::playOnceByName(const char* name)
{
    PResult result;
    PAnimationClip* clip = findClip(name, result);
    return result != PE_OK ? result : playOnce(clip);
}

PResult PAnimatableComponent::playLoopingByName(const char* name)
{
    PResult result;
    PAnimationClip* clip = findClip(name, result);
    return result != PE_OK ? result : playLooping(clip);
}

// Unlike playOnce, this does not silence the other slots or create a slot that is missing.
PResult PAnimatableComponent::playOnceInSlot(uint32_t slot, PAnimationClip* clip) { return playInSlot(slot, clip, false); }

PResult PAnimatableComponent::playLoopingInSlot(uint32_t slot, PAnimationClip* clip)
{
    return playInSlot(slot, clip, true);
}

// The name is resolved before the slot is checked, so an unknown name is reported even if the slot
// is also out of range.
PResult PAnimatableComponent::playOnceByNameInSlot(uint32_t slot, const char* name)
{
    PResult result;
    PAnimationClip* clip = findClip(name, result);
    return result != PE_OK ? result : playInSlot(slot, clip, false);
}

PResult PAnimatableComponent::playLoopingByNameInSlot(uint32_t slot, const char* name)
{
    PResult result;
    PAnimationClip* clip = findClip(name, result);
    return result != PE_OK ? result : playInSlot(slot, clip, true);
}

// The target blender's set pointer serves as the playing flag: null switches it off. Clips,
// weights and m_animationSet are kept, so playback can be switched on again. Without a set,
// switching on leaves it null.
void PAnimatableComponent::setPlaying(bool playing)
{
    m_animationTargetBlenderController.m_animationSet = playing ? m_animationSet : nullptr;
}

void PAnimatableComponent::resetToStart(float x)
{
    for (uint32_t slot = 0; slot < m_animationClips.getCount(); ++slot)
        m_animationClips[slot].resetToStart(x);
}

// Reaches only the slots that exist now; slots added later by setMaximumClipCount do not receive
// this speed.
void PAnimatableComponent::setSpeed(float speed)
{
    for (uint32_t slot = 0; slot < m_animationClips.getCount(); ++slot)
        m_animationClips[slot].setSpeed(speed);
}

PResult PAnimatableComponent::setSpeedForSlot(uint32_t slot, float speed)
{
    if (slot >= m_animationClips.getCount())
        return PE_OUT_OF_RANGE;
    m_animationClips[slot].setSpeed(speed);
    return PE_OK;
}

// Zero stands for a missing slot as well as for a slot whose speed is zero.
float PAnimatableComponent::getSpeedForSlot(uint32_t slot) const
{
    return slot < m_animationClips.getCount() ? m_animationClips[slot].m_speed : 0.0f;
}

PResult PAnimatableComponent::setWeightForSlot(uint32_t slot, float weight)
{
    if (slot >= m_animationClips.getCount())
        return PE_OUT_OF_RANGE;
    // Stored in the slot and in the blender: the blender's copy shapes the blend, while the slot's
    // copy is what playInSlot and rebuild restore from.
    m_animationClips[slot].m_weight = weight;
    m_animationWeightedBlenderController.setSourceWeight(slot, weight);
    return PE_OK;
}

// Returns the slot's own weight, which can differ from the blender's after prepareSingleClip has
// silenced the slot.
float PAnimatableComponent::getWeightForSlot(uint32_t slot) const
{
    return slot < m_animationClips.getCount() ? m_animationClips[slot].m_weight : 0.0f;
}

// Null means either an empty slot or an index past the end.
PAnimationClip* PAnimatableComponent::getAnimationClipForSlot(uint32_t slot) const
{
    return slot < m_animationClips.getCount() ? m_animationClips[slot].m_animationClip : nullptr;
}

// Uses the first slot that holds a clip and measures from that clip's start: with a range of 2 to
// 5 and a play time of 3.5, the answer is 1.5. Without any clip it is 0.
float PAnimatableComponent::getAnimationTime() const
{
    for (uint32_t slot = 0; slot < m_animationClips.getCount(); ++slot) {
        const PBlendableAnimationSource& source = m_animationClips[slot];
        if (!source.m_animationClip)
            continue;
        float start = 0.0f;
        float end = 0.0f;
        // After a failed query the start is put back to 0, so the plain play time is returned.
        if (source.m_animationClip->getTimeRange(start, end) != PE_OK)
            start = 0.0f;
        return source.getPlayTime() - start;
    }
    return 0.0f;
}

// Gives the play time as it is, without subtracting the clip's start as getAnimationTime does.
float PAnimatableComponent::getAnimationTimeForSlot(uint32_t slot) const
{
    return slot < m_animationClips.getCount() ? m_animationClips[slot].getPlayTime() : 0.0f;
}

// False for a missing slot too, so code waiting for the end must use a valid index.
bool PAnimatableComponent::hasOneShotAnimationFinishedInSlot(uint32_t slot) const
{
    return slot < m_animationClips.getCount() && m_animationClips[slot].hasFinished();
}

// Connects the target blender to the instances on the component's entity. Having no entity or no
// instances component yet counts as success, since there is nothing to bind; only a missing set is
// an error.
PResult PAnimatableComponent::bindToInstances()
{
    if (!m_animationSet)
        return PE_INSUFFICIENT_INFORMATION;
    if (!m_entity)
        return PE_OK;
    const PClassDescriptor& instancesClass = PInstancesComponent::getInstancesClass();
    const PInstancesComponent* instances = nullptr;
    for (PComponent* component = m_entity->m_firstComponent; component && !instances; component = component->m_next) {
        // Descriptors are compared by address, so only this exact class matches. The first match
        // ends the search.
        if (&component->getComponentType() == &instancesClass)
            instances = static_cast<const PInstancesComponent*>(component);
    }
    if (!instances)
        return PE_OK;
    PAnimationTargetBlenderController& target = m_animationTargetBlenderController;
    if (m_animationNetworkInstance.getBoundSet() == m_animationSet) {
        // Only the network changed: the targets stay resolved.
        PAnimationSet* const playing = target.m_animationSet;
        // The set is lent to the target for the length of the call and the earlier pointer is put
        // back after it. A component that was switched off thus stays off.
        target.m_animationSet = m_animationSet;
        m_animationNetworkInstance.bindTargetBlenderController(&target, nullptr, 0);
        target.m_animationSet = playing;
        return PE_OK;
    }
    // The span refers to the instances component's own array and does not copy it.
    return bindTargetsFromInstances(m_animationNetworkInstance, &target, *m_animationSet,
                                    std::span(instances->m_instances.getElements(), instances->m_instances.getCount()));
}

// Restores the wiring from what the slots store: clip, weight and speed. The blenders get the set
// and the input count before the loop, because attachSlot checks both.
PResult PAnimatableComponent::rebuild()
{
    m_animationNetworkInstance.unbind();
    m_animationWeightedBlenderController.m_animationSet = m_animationSet;
    m_animationTargetBlenderController.m_animationSet = m_animationSet;
    if (m_animationSet)
        m_animationTargetBlenderController.m_animDataSource = &m_animationWeightedBlenderController;
    if (const PResult result = m_animationWeightedBlenderController.setSourceCount(m_animationClips.getCount());
        result != PE_OK)
        return result;
    for (uint32_t slot = 0; slot < m_animationClips.getCount(); ++slot) {
        PBlendableAnimationSource& source = m_animationClips[slot];
        PAnimationClip* clip = source.m_animationClip;
        // Empty slots get the set too, so a clip can be played in them later; the rest of the loop
        // is for slots with a clip.
        source.setAnimationSet(m_animationSet);
        if (!clip)
            continue;
        m_animationWeightedBlenderController.m_sourceWeights[slot] = source.m_weight;
        // Passes the stored speed through the setter again, after the source has received its set.
        source.setSpeed(source.m_speed);
        // Clips restart looping, whether or not they were played once before. The result is not
        // checked here; attachSlot then reports a slot that cannot be connected.
        playInSlot(slot, clip, true);
        if (const PResult result = attachSlot(slot); result != PE_OK)
            return result;
    }
    // Needed even after the loop, because with only empty slots no playInSlot call has bound
    // anything.
    if (m_animationSet)
        bindToInstances();
    return PE_OK;
}

} // namespace Plinth::PAnimation
