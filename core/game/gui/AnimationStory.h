#pragma once
// An authored timeline of window animations: entries ordered by start time, each naming a window
// of a layout, a CEGUI animation definition, an optional duration and an optional sound. The
// stories are assets; their instances play them (AnimationStoryInstance).
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
class PCluster;
}
namespace Vornak::Game {
class WorldAudio;
}

namespace Vornak::Gui {

class Animation;
class AnimationStoryInstance;
class Layout;
class Window;

// Story times compare with this tolerance, in seconds.
constexpr float kStoryTimeTolerance = 0.0001f;
// t has reached s.
inline bool hasReached(float t, float s)
{
    return t - s >= -kStoryTimeTolerance;
}

class AnimationStoryEntry : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AnimationStoryEntry);

    // The entry's animation and whether its window shows (ancestors included); null when the
    // window name is empty, the layout has no such window or CEGUI no such definition.
    Animation* getAnimation(Layout& layout, bool* visible = nullptr) const;
    // The start plus the duration (the definition's length when none is set) when the animation is
    // found and it either plays once or looping entries count; else 0.
    float getEndTime(Layout& layout, bool includeLooping) const;
    void applyInitialKeyframe(Layout& layout) const;
    // The animation's values at `storyTime` seconds of the unscaled story, held at the entry's
    // end once it is past; nothing before the entry starts.
    void applyAt(Layout& layout, float storyTime) const;
    // Stretches the animation to the scaled duration when one is set, starts it from 0 and plays
    // the entry's sound on the target (a hidden window's only when allowed).
    void start(Layout& layout, float timeScale, Game::WorldAudio* soundTarget) const;
    void stop(Layout& layout) const;
    bool hasWindowName() const;

    // Script methods.
    void setTargetWindow(const char* name) { mWindowName.set(name); }
    const char* targetWindow() const { return mWindowName.getText(); }
    void setTargetAnimation(const char* name) { mAnimationName.set(name); }
    const char* targetAnimation() const { return mAnimationName.getText(); }
    void setStartTimeS(float seconds) { mStartTimeS = seconds; }
    float startTimeS() const { return mStartTimeS; }
    void setDurationTimeS(float seconds) { mDurationTimeS = seconds; }
    float durationTimeS() const { return mDurationTimeS; }
    void setSoundEventToPlay(int32_t event)
    {
        mSoundEventToPlay = event;
        mPlaySoundEvent = true;
    }
    int32_t soundEventToPlay() const { return mSoundEventToPlay; }
    void setPlaySoundForHiddenWindow(bool play) { mPlaySoundForHiddenWindows = play; }
    bool playSoundForHiddenWindow() const { return mPlaySoundForHiddenWindows; }
    void setLoopingTerminationTimeS(float seconds) { mLoopingTerminationTimeS = seconds; }
    float loopingTerminationTimeS() const { return mLoopingTerminationTimeS; }

    static void reflectRegister();

    AnimationStoryEntry* m_next = nullptr;
    Plinth::PString mWindowName;
    Plinth::PString mAnimationName;
    float mStartTimeS = 0.0f;
    // 0 or less keeps the definition's own length.
    float mDurationTimeS = -1.0f;
    // Kept for scripts; the timing does not read it.
    float mLoopingTerminationTimeS = -1.0f;
    int32_t mSoundEventToPlay = 0;
    bool mPlaySoundEvent = false;
    bool mPlaySoundForHiddenWindows = true;
    // Only the earliest entries of each window apply their first keyframe at a start.
    bool mApplyInitalKeyframe = true;

private:
    Window* findWindow(Layout& layout) const;
};

class AnimationStory : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AnimationStory);

    // Before the first entry that starts at the same time or later, then the keyframe flags of the
    // whole list are recomputed.
    void addEntry(AnimationStoryEntry* entry);
    // The others' keyframe flags stay.
    void removeEntry(AnimationStoryEntry* entry);
    // A new instance of this story in the cluster, typed as an AnimationStoryInstance for scripts;
    // the null object when it cannot be had. The name is not kept.
    Plinth::PTypedObject createInstance(Plinth::PCluster& cluster, const char* name);
    // The latest end of the entries (AnimationStoryEntry::getEndTime); 0 without entries or layout.
    float getTotalTime(Layout* layout, bool includeLooping) const;

    static void reflectRegister();

    AnimationStoryEntry* mStoryEntries = nullptr;

private:
    void updateInitialKeyframeFlags();
};

} // namespace Vornak::Gui
