#pragma once
// The customise-team screen's opener, which the title and the my-team screen call.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class StateMachineMenu;

// The customise-team screen for the owner from the calling menu (none: nothing closes and the
// transition starts at once); its Back returns to `returnEntity`, or to the title without one.
Plinth::PResult openCustomizeTeam(StateMachineMenu* caller, Input::InputOwner* owner, Plinth::PEntity* returnEntity);

} // namespace Vornak::dov
