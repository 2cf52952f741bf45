#pragma once
// What every button-like widget tells its owner: who pressed, and which entry.
#include <cstdint>

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

struct ButtonEvent {
    // The local user that pressed: the input event's, or for a pointer click the click user.
    Input::InputOwner* mUser;
    // 0 for a single button; the entry's position within a button array.
    uint32_t mIndex;
};

} // namespace Vornak::dov
