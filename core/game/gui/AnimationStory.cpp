/*
 * Resolves story entries to live window animations and keeps a story's entries in order of start
 * time. An entry stores only names, so each call looks up its window and animation in the layout
 * it is given, and does nothing when they are not found. AnimationStoryInstance walks the list to
 * start, stop or preview the entries, and relies on the order addEntry keeps.
 */
#include "game/gui/AnimationStory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <CEGUI/Window.h>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "game/gui/Animation.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/world/WorldServices.h"

namespace Vornak::Gui {

namespace {

// Both differences are tested, so the order of the arguments does not matter; hasReached tests one
// side only.
bool sameTime(float t, float s)
{
    return s - t <= kStoryTimeTolerance && t - s <= kStoryTimeTolerance;
}

// Compares exactly, case included. Both texts must be non-null, which callers ensure through
// hasWindowName.
bool sameName(const Plinth::PString& a, const Plinth::PString& b)
{
    return strcmp(a.getText(), b.getText()) == 0;
}

} // namespace

bool AnimationStoryEntry::hasWindowName() const
{
    const char* name = mWindowName.getText();
    return name && *name;
}

Window* AnimationStoryEntry::findWindow(Layout& layout) const
{
    return hasWindowName() ? layout.findWindow(mWindowName.getText()) : nullptr;
}

// When null is returned, visible is left untouched, so the caller must initialise it.
Animation* AnimationStoryEntry::getAnimation(Layout& layout, bool* visible) const
{
    Window* window = findWindow(layout);
    if (!window || !window->getWindow())
        return nullptr;
    if (visible)
        *visible = window->getWindow()->isEffectiveVisible();
    return window->getAnimation(mAnimationName.getText());
}

float AnimationStoryEntry::getEndTime(Layout& layout, bool includeLooping) const
{
    const Animation* animation = getAnimation(layout);
    if (!animation || (!includeLooping && animation->isLooping()))
        return 0.0f;
    // Without a duration of its own the entry plays the definition's length.
    return mStartTimeS + (mDurationTimeS > 0.0f ? mDurationTimeS : animation->getDefinitionDuration());
}

void AnimationStoryEntry::applyInitialKeyframe(Layout& layout) const
{
    if (Animation* animation = getAnimation(layout))
        animation->applyInitialKeyframe();
}

void AnimationStoryEntry::applyAt(Layout& layout, float storyTime) const
{
    Animation* animation = getAnimation(layout);
    if (!animation || !hasReached(storyTime, mStartTimeS))
        return;
    const float length = animation->getDefinitionDuration();
    const float duration = mDurationTimeS > 0.0f ? mDurationTimeS : length;
    const float elapsed = std::min(storyTime - mStartTimeS, duration);
    // Maps the time within the entry onto the definition's own length. With a start of 1, a
    // duration of 2 and a definition of 0.5 s, story time 2 gives 1 / 2 * 0.5 = 0.25 s. The test
    // also avoids dividing by zero.
    animation->applyAt(duration > 0.0f ? elapsed / duration * length : length);
}

void AnimationStoryEntry::start(Layout& layout, float timeScale, Game::WorldAudio* soundTarget) const
{
    bool visible = false;
    Animation* animation = getAnimation(layout, &visible);
    if (!animation)
        return;
    // A duration of 2 at a time scale of 1.5 makes one pass last 3 seconds.
    if (mDurationTimeS > 0.0f)
        animation->setDuration(mDurationTimeS * timeScale);
    animation->start();
    if (mPlaySoundEvent && soundTarget && (mPlaySoundForHiddenWindows || visible))
        soundTarget->playSoundEvent(mSoundEventToPlay);
}

void AnimationStoryEntry::stop(Layout& layout) const
{
    if (Animation* animation = getAnimation(layout))
        animation->stop();
}

void AnimationStory::addEntry(AnimationStoryEntry* entry)
{
    if (!entry)
        return;
    AnimationStoryEntry** link = &mStoryEntries;
    // Stops at the first entry that starts no earlier, so among equal start times the newest comes
    // first. Adding 1 to 0, 1, 2 puts it before the existing 1.
    while (*link && !hasReached((*link)->mStartTimeS, entry->mStartTimeS))
        link = &(*link)->m_next;
    entry->m_next = *link;
    *link = entry;
    updateInitialKeyframeFlags();
}

void AnimationStory::removeEntry(AnimationStoryEntry* entry)
{
    for (AnimationStoryEntry** link = &mStoryEntries; entry && *link; link = &(*link)->m_next) {
        // The entry is only unlinked, not destroyed; one that is not in the list changes nothing.
        if (*link == entry) {
            *link = entry->m_next;
            entry->m_next = nullptr;
            return;
        }
    }
}

void AnimationStory::updateInitialKeyframeFlags()
{
    // Each window's first start time is settled by its first entry in the list; an entry whose
    // window was seen before applies its keyframe only when it starts at that same time.
    for (AnimationStoryEntry* entry = mStoryEntries; entry; entry = entry->m_next) {
        if (!entry->hasWindowName())
            continue;
        const AnimationStoryEntry* first = mStoryEntries;
        while (first != entry && !(first->hasWindowName() && sameName(first->mWindowName, entry->mWindowName)))
            first = first->m_next;
        // For one window with starts 0, 0 and 2, the first two entries get true and the third
        // false, so its first keyframe does not override theirs when the story starts.
        entry->mApplyInitalKeyframe = first == entry || sameTime(entry->mStartTimeS, first->mStartTimeS);
    }
}

Plinth::PTypedObject AnimationStory::createInstance(Plinth::PCluster& cluster, const char* /*name*/)
{
    const Plinth::PClassDescriptor& instanceClass = Plinth::getClassDescriptorFor<AnimationStoryInstance>();
    Plinth::PInstanceList* list = cluster.allocateInstanceList(1, instanceClass, 0);
    if (!list)
        return {};
    // Built in place in the cluster's memory, so the instance must not be released with delete.
    return {new (list->m_firstObject) AnimationStoryInstance(this), &instanceClass};
}

float AnimationStory::getTotalTime(Layout* layout, bool includeLooping) const
{
    float total = 0.0f;
    if (!layout)
        return total;
    // Every entry is checked because the last to start need not be the last to end: 0 to 5
    // outlasts 3 to 4.
    for (const AnimationStoryEntry* entry = mStoryEntries; entry; entry = entry->m_next)
        total = std::max(total, entry->getEndTime(*layout, includeLooping));
    return total;
}

} // namespace Vornak::Gui
