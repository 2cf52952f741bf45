#pragma once
// A stadium prop's sound: the match bank's event of that index into the prop's own handle, placed
// at the entity and started. The handle's earlier sound plays to its end on its own. Silent
// without the match's audio or such an event.
#include <cstdint>

namespace Plinth {
class PEntity;
namespace PAudio {
class PAudioEvent;
}
} // namespace Plinth

namespace Vornak::dov {

void playStadiumSound(Plinth::PAudio::PAudioEvent& handle, int32_t sound, const Plinth::PEntity* entity);

} // namespace Vornak::dov
