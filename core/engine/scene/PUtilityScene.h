#pragma once
// The scene module's utility object: its start registers the classes whose code lives in this module
// (cameras, the instances and name components, nodes).
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PScene {

class PUtilityScene : public PUtility {
public:
    PUtilityScene();

    PResult initialize() override;

    static PUtilityScene& instance();
};

} // namespace Plinth::PScene
