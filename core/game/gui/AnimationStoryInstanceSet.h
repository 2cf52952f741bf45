#pragma once
// The named story instances of one screen or dialog, an asset found by its name. The owning GUI
// component binds, stops, pauses and releases them all at once.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Vornak::Event {
class PendingDispatchQueue;
}
namespace Vornak::Game {
class WorldAudio;
}

namespace Vornak::Gui {

class AnimationStoryInstance;

class AnimationStoryInstanceSet : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AnimationStoryInstanceSet);

    // PE_DUPLICATE_NAME when the name is taken (checked first), PE_NULL_POINTER for a null
    // instance; the set is unchanged then.
    Plinth::PResult addAnimationStoryInstance(AnimationStoryInstance* instance, const char* name);
    // The instance of the first equal name (case-sensitive); null when none.
    AnimationStoryInstance* findInstance(const char* name) const;

    // Every instance's completions go to `queue` and its sounds to `soundTarget`.
    void bindInstances(Event::PendingDispatchQueue& queue, Game::WorldAudio* soundTarget);
    void stopAll();
    void setPaused(bool paused);
    // Every instance stopped, off its queue and without sound target.
    void releaseAll();

    static void reflectRegister();

    // Parallel: name i belongs to instance i.
    Plinth::PArray<Plinth::PString> mNames;
    Plinth::PArray<AnimationStoryInstance*, 4> mInstances;

private:
    // The first index of the name; -1 when none.
    int32_t indexOf(const char* name) const;
};

// The set published under `name`; "AnimationStoryInstanceSet %s not found.\n" and null when none.
AnimationStoryInstanceSet* findAnimationStoryInstanceSet(const char* name);

} // namespace Vornak::Gui
