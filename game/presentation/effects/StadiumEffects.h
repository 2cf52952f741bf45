#pragma once
// What the stadium's launchers and periodic emitters share: their own random state, which never
// touches the game's shared counter (so a game plays the same with effects or without them), and
// the lookup of a template named by a level, which warns about a name that nothing publishes.
#include <cstdint>

#include "base/GlobalRandomState.h"

namespace Plinth {
class PString;
}
namespace Vornak::Graphics {
class VfxTemplate;
}

namespace Vornak::dov {

// Starts at 0.
RandomState& getStadiumEffectsRandomState();
// For tests: back at 0.
void resetStadiumEffectsRandomState();

// Null for an empty name, silently; for a name without a template, after a warning naming the
// logic class that asked.
const Graphics::VfxTemplate* findStadiumEffect(const char* logicClass, const Plinth::PString& name);

} // namespace Vornak::dov
