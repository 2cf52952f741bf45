#pragma once
// The application's animation updater is the blend-tree layer's state-machine scheduler: the world
// registers animatable components with it, and the frame drives its two passes.
#include "game/animation/StateMachineScheduler.h"

namespace Vornak::Animation {

using AnimationUpdater = StateMachineScheduler;

} // namespace Vornak::Animation
