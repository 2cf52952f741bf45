#pragma once
// The world's animation updater: it keeps the state machines and animatable components, gathers
// them again whenever its dirty flag says the set changed, and steps them every simulation step.
// The animation module that fills it in comes later; until then it keeps only its dirty flag.
#include <cstdint>

#include "game/world/WorldServices.h"

namespace Vornak::Animation {

class AnimationUpdater : public Game::WorldAnimationRegistry {
public:
    // Entries of the updater's table, made at initScene.
    static constexpr uint32_t kTableSize = 2048;

    void prepare(uint32_t /*tableSize*/) {}

    // The set of instances changed: the next step gathers them again.
    void markDirty() { mDirty = true; }
    bool isDirty() const { return mDirty; }

private:
    bool mDirty = false;
};

} // namespace Vornak::Animation
