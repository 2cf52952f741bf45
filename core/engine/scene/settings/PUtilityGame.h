#pragma once
// The game module's utility object: its start registers the game settings class.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PGame {

class PUtilityGame : public PUtility {
public:
    PUtilityGame();

    PResult initialize() override;
};

} // namespace Plinth::PGame
