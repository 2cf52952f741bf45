#pragma once
// One playing of a story over a layout. An active instance is listed process-wide and advanced
// once per simulation step by the GUI context (updateActiveInstances); it starts each entry's
// animation when the story time reaches the entry's scaled start, and completes when it reaches
// the effective total time, posting itself on its completion source for the next dispatch of the
// queue it is bound to. Main thread only.
#include <type_traits>

#include "base/BatchSource.h"
#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PInstanceList;
}
namespace Vornak::Game {
class WorldAudio;
}

namespace Vornak::Gui {

class AnimationStory;
class AnimationStoryEntry;
class Layout;

class AnimationStoryInstance : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AnimationStoryInstance);
    // The class registry builds an instance over the story class's fallback object.
    using ReflectConstructorArguments = Plinth::PConstructorArguments<AnimationStory>;

    explicit AnimationStoryInstance(AnimationStory* story);
    // Leaves the active list first, so the list never holds a freed instance.
    ~AnimationStoryInstance();
    AnimationStoryInstance(const AnimationStoryInstance&) = delete;
    AnimationStoryInstance& operator=(const AnimationStoryInstance&) = delete;

    // The GUI context's binding: completions go to `queue`, entry sounds to `soundTarget` (none
    // while null).
    void bind(Event::PendingDispatchQueue& queue, Game::WorldAudio* soundTarget);

    // Nothing while active or blocked. Without a layout, reported; without a story, nothing. Otherwise the
    // story time restarts at 0, the windows optionally go back to their base placement, the first
    // keyframes optionally apply, and the entries starting at 0 start (an empty story completes).
    void play(bool applyInitialKeyframes, bool resetWindowsToBase);
    // Connects the handler to the completion source, then plays.
    template <class Owner, class Result, class Declarer>
    Event::ConnectionHandle playAndConnect(Result (Declarer::*handler)(AnimationStoryInstance*), Owner* owner,
                                           bool applyInitialKeyframes, bool resetWindowsToBase)
    {
        Event::ConnectionHandle connection = mCompletedSource.connect(handler, owner);
        play(applyInitialKeyframes, resetWindowsToBase);
        return connection;
    }
    // The same for a handler that also gets `bound` with the completion.
    template <class Owner, class Result, class Declarer, class Bound>
    Event::ConnectionHandle playAndConnect(Result (Declarer::*handler)(AnimationStoryInstance*, Bound), Owner* owner,
                                           std::type_identity_t<Bound> bound, bool applyInitialKeyframes,
                                           bool resetWindowsToBase)
    {
        Event::ConnectionHandle connection = mCompletedSource.connect(handler, owner, bound);
        play(applyInitialKeyframes, resetWindowsToBase);
        return connection;
    }
    Layout* setLayout(Layout* layout) { return mLayout = layout; }
    Layout* getLayout() const { return mLayout; }
    // Advances the story time (nothing while paused), starts the entries it reached and completes
    // the instance at its effective total time.
    void update(float dt);
    // Starts the entries whose scaled start the current story time has reached.
    void startPendingEntries();
    // Stops the started entries' animations and completes an active instance.
    void stop();
    // The story time freezes; the CEGUI animations already started run on.
    void pause() { mIsPaused = true; }
    void resume() { mIsPaused = false; }
    void setPaused(bool paused) { mIsPaused = paused; }
    bool isPaused() const { return mIsPaused; }
    // A blocked instance does not start (one drawn where nobody sees it); a playing one runs on.
    void setBlocked(bool blocked) { mIsBlocked = blocked; }
    bool isBlocked() const { return mIsBlocked; }
    bool isActive() const { return mIsActive; }
    // The total time times the time scale, computed once and kept.
    float getEffectiveTotalTime(bool includeLooping);
    // The story plays stretched or compressed to last `seconds`; nothing when its natural total
    // time is not above the tolerance.
    void setEffectiveTotalTime(float seconds);
    float getTimeScale() const { return mTimeScale; }
    float getStoryTime() const { return mAccumulatedTimeS; }
    // The story's state at `position` of its natural total time (1.0: its end state) set on the
    // layout at once, without playing it; PE_OK.
    Plinth::PResult applyAt(Layout& layout, float position);
    // Each entry's window back to its base area and rotation, and to `alpha` when it is 0 or more.
    void resetWindows(Layout& layout, float alpha = -1.0f);
    // Stops, leaves the dispatch queue and forgets the sound target.
    void release();

    Event::BatchSource<AnimationStoryInstance*>& getCompletedSource() { return mCompletedSource; }
    Game::WorldAudio* getSoundTarget() const { return mSoundTarget; }

    // Every active, unpaused instance once, newest first; completing ones leave the list.
    static void updateActiveInstances(float dt);
    static AnimationStoryInstance* getFirstActive();

    static void reflectRegister();
    // Loaded instances share their class's image bytes, the completion source's identity among
    // them: each gets a source of its own, on the main thread (deferred there from the loading
    // thread), before anything connects to it.
    static Plinth::PResult reflectFixupInstance(Plinth::PInstanceList& instanceList);

    AnimationStoryInstance* m_next = nullptr;
    AnimationStory* mAnimationStory;
    float mAccumulatedTimeS = 0.0f;
    // Not above -1: not computed yet.
    float mCachedEffectiveTotalTimeS = -1.0f;
    Layout* mLayout = nullptr;
    AnimationStoryEntry* mCurrentEntry = nullptr;
    bool mIsActive = false;
    bool mIsPaused = false;
    bool mIsBlocked = false;
    // Set when it becomes active; stop stops the entries' animations only while set.
    bool mAnimationsStarted = false;
    Event::BatchSource<AnimationStoryInstance*> mCompletedSource{nullptr};
    float mTimeScale = 1.0f;
    Game::WorldAudio* mSoundTarget = nullptr;

private:
    void complete();
    void unlinkFromActive();
};

} // namespace Vornak::Gui
