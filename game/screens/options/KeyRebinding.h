#pragma once
// The controls page's rebinding: while its capture shows, each frame looks for the first key held
// (codes 28 to 123, lowest first; 64 ends the capture and binds nothing), else the first, second
// and third mouse button (bound as buttons 11, 13 and 12), and makes it the action's binding in the
// chosen slot (0 the key pair's first key, 1 its second).
#include <cstdint>
#include <span>

#include "engine/input/PInputMap.h"

namespace Vornak::dov {

class KeyRebinding {
public:
    static constexpr int32_t kFirstKey = 28;
    static constexpr int32_t kLastKey = 123;
    // Ends a capture and binds nothing.
    static constexpr int32_t kCancelKey = 64;
    static constexpr int32_t kMouseLeft = 11;
    static constexpr int32_t kMouseMiddle = 12;
    static constexpr int32_t kMouseRight = 13;
    static constexpr int32_t kErrorSound = 4;

    // The state of the keys and mouse buttons the capture reads.
    class InputProbe {
    public:
        virtual bool isKeyHeld(int32_t keyCode) = 0;
        // 0, 1 and 2: the first, second and third mouse button.
        virtual bool isMouseButtonDown(uint32_t button) = 0;

    protected:
        ~InputProbe() = default;
    };

    // One frame of the capture; true when it ends (something was pressed).
    static bool captureInput(const char* actionName, int32_t slot, Plinth::PInputs::PInputMap& map, InputProbe& probe,
                             std::span<const char* const> conflictingActions);
    // The key leaves every conflicting action; the action's keyboard sources are made again, the
    // key in the slot beside each key the old sources held in the other slot (one source with the
    // key alone when they held none).
    static void rebindKey(const char* actionName, int32_t slot, int32_t keyCode, Plinth::PInputs::PInputMap& map,
                          std::span<const char* const> conflictingActions);
    // Adds a source of the button to an action that has sources; otherwise the error sound.
    static void rebindMouseButton(const char* actionName, int32_t buttonCode, Plinth::PInputs::PInputMap& map);
};

} // namespace Vornak::dov
