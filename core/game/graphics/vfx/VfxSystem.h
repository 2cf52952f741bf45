#pragma once
// The world's visual-effects system as the frame driver sees it: one call a frame, after the
// simulation steps, advancing every effect by the frame's simulated time (by nothing while the
// manager is paused).
#include "game/graphics/vfx/VfxManager.h"

namespace Vornak::Graphics {

class VfxSystem {
public:
    explicit VfxSystem(VfxManager& manager) : mManager(manager) {}

    void update(float timeStep_s) { mManager.update(timeStep_s); }
    VfxManager& getManager() const { return mManager; }

private:
    VfxManager& mManager;
};

} // namespace Vornak::Graphics
