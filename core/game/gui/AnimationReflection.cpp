// The reflection unit of the UI animation classes: their descriptors, members and script
// methods. Clusters create and fill libraries, stories, entries and instance sets by member name;
// scripts build stories and drive animations through the methods.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationLibrary.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/Layout.h"

namespace Vornak::Gui {

using Plinth::bindMember;
using Plinth::bindMethod;
using Plinth::getClassDescriptorFor;
using Plinth::PArray;
using Plinth::PBase;
using Plinth::PClassDescriptorWithoutDefaultConstructor;
using Plinth::PCompiledClassDescriptor;
using Plinth::PString;

// The descriptor for classes that reflection does not default-construct. Their objects are made in
// code that has what they need: an Animation takes its CEGUI instance and window, an
// AnimationStoryInstance takes its story (AnimationStory::createInstance).
template <class T>
using Made = PCompiledClassDescriptor<T, PBase, PClassDescriptorWithoutDefaultConstructor>;

// The descriptors stand at namespace scope because the reflectRegister functions below bind into
// them by name.
PLINTH_CLASS_DESCRIPTOR(sAnimationClass, Made<Animation>("Animation"));
PLINTH_CLASS_DESCRIPTOR(sAnimationLibraryClass, PCompiledClassDescriptor<AnimationLibrary>("AnimationLibrary"));
PLINTH_CLASS_DESCRIPTOR(sAnimationStoryClass, PCompiledClassDescriptor<AnimationStory>("AnimationStory"));
PLINTH_CLASS_DESCRIPTOR(sAnimationStoryEntryClass, PCompiledClassDescriptor<AnimationStoryEntry>("AnimationStoryEntry"));
PLINTH_CLASS_DESCRIPTOR(sAnimationStoryInstanceClass, Made<AnimationStoryInstance>("AnimationStoryInstance"));
PLINTH_CLASS_DESCRIPTOR(sAnimationStoryInstanceSetClass,
                        PCompiledClassDescriptor<AnimationStoryInstanceSet>("AnimationStoryInstanceSet"));

namespace {

// Gives the array types their registry names before members that use them are bound. Both
// AnimationLibrary and AnimationStoryInstanceSet call it, so neither depends on the other having
// registered first.
void nameArrays()
{
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    getClassDescriptorFor<PArray<AnimationStoryInstance*, 4>>("PArray<AnimationStoryInstance *, 4>");
}

} // namespace

// Scripts get the name, position, speed and duration; starting, stopping and pausing are not bound
// and stay with C++ callers such as AnimationStoryEntry.
void Animation::reflectRegister()
{
    auto& owner = sAnimationClass;
    // A function-local static is initialised once, so the methods are bound on the first call and
    // skipped on later ones. The comma expression runs the bindings from left to right, and its
    // final true is only there to give the static a value. The other classes with methods use the
    // same pattern.
    [[maybe_unused]] static const bool bound =
        (bindMethod<"name", &Animation::name>(owner), bindMethod<"setPosition", &Animation::setPosition>(owner),
         bindMethod<"getPosition", &Animation::getPosition>(owner), bindMethod<"setSpeed", &Animation::setSpeed>(owner),
         bindMethod<"setDuration", &Animation::setDuration>(owner), bindMethod<"getSpeed", &Animation::getSpeed>(owner),
         true);
}

void AnimationLibrary::reflectRegister()
{
    nameArrays();
    // Member bindings stand outside the static guard, here and in the classes below, so they run
    // on every call of reflectRegister.
    bindMember<"mAnimationDefinitions", &AnimationLibrary::mAnimationDefinitions>(sAnimationLibraryClass);
    [[maybe_unused]] static const bool bound =
        (bindMethod<"addAnimationDefinition", &AnimationLibrary::addAnimationDefinition>(sAnimationLibraryClass), true);
}

void AnimationStory::reflectRegister()
{
    auto& owner = sAnimationStoryClass;
    // Only the head of the list is a member of the story; the remaining entries are reached
    // through each entry's own m_next, which is bound with the entry.
    bindMember<"mStoryEntries", &AnimationStory::mStoryEntries>(owner);
    [[maybe_unused]] static const bool bound = (bindMethod<"addEntry", &AnimationStory::addEntry>(owner),
                                                bindMethod<"removeEntry", &AnimationStory::removeEntry>(owner),
                                                bindMethod<"createInstance", &AnimationStory::createInstance>(owner), true);
}

// Cluster data set the fields directly by member name, while scripts go through the setters. The
// two ways differ for sounds: setSoundEventToPlay also turns mPlaySoundEvent on, whereas data must
// set both fields.
void AnimationStoryEntry::reflectRegister()
{
    auto& owner = sAnimationStoryEntryClass;
    using E = AnimationStoryEntry;
    // Links the entries of one story. Data that fill this link bypass AnimationStory::addEntry, so
    // they must already hold the entries in order of start time.
    bindMember<"m_next", &E::m_next>(owner);
    bindMember<"mWindowName", &E::mWindowName>(owner);
    bindMember<"mAnimationName", &E::mAnimationName>(owner);
    bindMember<"mStartTimeS", &E::mStartTimeS>(owner);
    bindMember<"mDurationTimeS", &E::mDurationTimeS>(owner);
    bindMember<"mLoopingTerminationTimeS", &E::mLoopingTerminationTimeS>(owner);
    bindMember<"mSoundEventToPlay", &E::mSoundEventToPlay>(owner);
    bindMember<"mPlaySoundEvent", &E::mPlaySoundEvent>(owner);
    bindMember<"mPlaySoundForHiddenWindows", &E::mPlaySoundForHiddenWindows>(owner);
    // Data find the field by this exact string, so changing its spelling would cut off data that
    // use it. Filled data also carry the flag's value as it is, since only addEntry recomputes it.
    bindMember<"mApplyInitalKeyframe", &E::mApplyInitalKeyframe>(owner);
    [[maybe_unused]] static const bool bound =
        (bindMethod<"setTargetWindow", &E::setTargetWindow>(owner), bindMethod<"targetWindow", &E::targetWindow>(owner),
         bindMethod<"setTargetAnimation", &E::setTargetAnimation>(owner),
         bindMethod<"targetAnimation", &E::targetAnimation>(owner), bindMethod<"setStartTimeS", &E::setStartTimeS>(owner),
         bindMethod<"startTimeS", &E::startTimeS>(owner), bindMethod<"setDurationTimeS", &E::setDurationTimeS>(owner),
         bindMethod<"durationTimeS", &E::durationTimeS>(owner),
         bindMethod<"setSoundEventToPlay", &E::setSoundEventToPlay>(owner),
         bindMethod<"soundEventToPlay", &E::soundEventToPlay>(owner),
         bindMethod<"setPlaySoundForHiddenWindow", &E::setPlaySoundForHiddenWindow>(owner),
         bindMethod<"playSoundForHiddenWindow", &E::playSoundForHiddenWindow>(owner),
         bindMethod<"setLoopingTerminationTimeS", &E::setLoopingTerminationTimeS>(owner),
         bindMethod<"loopingTerminationTimeS", &E::loopingTerminationTimeS>(owner), true);
}

// No script methods are bound here. The completion source and the sound target are not members for
// data either: both are handed over at run time by AnimationStoryInstance::bind.
void AnimationStoryInstance::reflectRegister()
{
    auto& owner = sAnimationStoryInstanceClass;
    using I = AnimationStoryInstance;
    // This link belongs to the list of active instances, not to a story; it is set by play and
    // cleared when the instance leaves that list.
    bindMember<"m_next", &I::m_next>(owner);
    bindMember<"mAnimationStory", &I::mAnimationStory>(owner);
    bindMember<"mAccumulatedTimeS", &I::mAccumulatedTimeS>(owner);
    bindMember<"mCachedEffectiveTotalTimeS", &I::mCachedEffectiveTotalTimeS>(owner);
    bindMember<"mLayout", &I::mLayout>(owner);
    bindMember<"mCurrentEntry", &I::mCurrentEntry>(owner);
    bindMember<"mIsActive", &I::mIsActive>(owner);
}

// Data can fill the names and instances directly, and scripts add through the one bound method.
void AnimationStoryInstanceSet::reflectRegister()
{
    auto& owner = sAnimationStoryInstanceSetClass;
    nameArrays();
    bindMember<"mNames", &AnimationStoryInstanceSet::mNames>(owner);
    bindMember<"mInstances", &AnimationStoryInstanceSet::mInstances>(owner);
    [[maybe_unused]] static const bool bound =
        (bindMethod<"addAnimationStoryInstance", &AnimationStoryInstanceSet::addAnimationStoryInstance>(owner), true);
}

} // namespace Vornak::Gui
