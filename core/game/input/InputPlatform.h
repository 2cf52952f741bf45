#pragma once
// What the framework reads and sets of the platform's input layer: the 18 pad slots with the
// response of their analog inputs and their light, and the game window's cursor. The application
// implements it over its devices; tests fill it as the platform would.
#include <cstdint>

namespace Vornak::Input {

struct PadColour {
    float mRed;
    float mGreen;
    float mBlue;
};

// The six analog inputs of a pad whose response the framework sets.
enum class PadInput : uint32_t {
    LeftStickX,
    LeftStickY,
    RightStickX,
    RightStickY,
    LeftTrigger,
    RightTrigger,
};

class InputPlatform {
public:
    static constexpr uint32_t kPadSlotCount = 18;

    // False when the slot has no pad device at all (connected or not).
    virtual bool hasPadDevice(uint32_t slot) const = 0;
    virtual bool isPadConnected(uint32_t slot) const = 0;
    // Readings below the dead zone count as rest; the others are mapped by offset and scale.
    virtual void setPadInputResponse(uint32_t slot, PadInput input, float deadZone, float offset, float scale) = 0;
    virtual void setPadLightColour(uint32_t slot, const PadColour& colour) = 0;

    // Clipping the cursor to the window and capturing the mouse go together.
    virtual void setCursorCaptured(bool captured) = 0;
    // False when the window's rectangle cannot be read; the cursor then stays where it is.
    virtual bool centreCursor() = 0;
    // The GUI's own cursor, when a GUI is attached.
    virtual void setGuiCursorVisible(bool visible) = 0;

protected:
    ~InputPlatform() = default;
};

} // namespace Vornak::Input
