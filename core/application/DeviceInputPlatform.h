#pragma once
// The input service's platform over the engine's devices: the engine's pads by slot, and the
// application window's cursor. The pads have no light, and the GUI's cursor comes with the GUI.
#include "game/input/InputPlatform.h"

namespace Vornak::Application {

class DeviceInputPlatform final : public Input::InputPlatform {
public:
    bool hasPadDevice(uint32_t slot) const override;
    bool isPadConnected(uint32_t slot) const override;
    void setPadInputResponse(uint32_t slot, Input::PadInput input, float deadZone, float offset, float scale) override;
    void setPadLightColour(uint32_t, const Input::PadColour&) override {}
    // The mouse confines the cursor to the window at its next update while this is set.
    void setCursorCaptured(bool captured) override;
    bool centreCursor() override;
    void setGuiCursorVisible(bool) override {}
};

} // namespace Vornak::Application
