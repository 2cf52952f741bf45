#pragma once
// What input handlers receive: one source's value for a user, two actions' values merged for a
// user, and a pad coming or going.
#include <cstdint>

namespace Vornak::Input {

class InputOwner;

// The event kinds an owner binds to. Held is raised every frame while the value is non-zero and
// once more, with 0, just before released; value is raised every frame.
enum InputEventKind : uint32_t {
    kInputPressed = 0,
    kInputReleased = 1,
    kInputHeld = 2,
    kInputValue = 3,
};
inline constexpr uint32_t kInputEventKindCount = 4;

struct DeviceEvent {
    // The source's value, clamped to -1..1.
    float mValue;
    InputOwner* mUser;
};

struct DeviceEvent2d {
    float mX;
    float mY;
    InputOwner* mUser;
};

struct PadConnectionEvent {
    bool mConnected;
    uint32_t mPadIndex;
};

} // namespace Vornak::Input
