/*
 * Answers the input service by looking the pad up in the engine on each call and by acting on the
 * engine's window state, so no pad pointer is held here that could go stale.
 */
#include "application/DeviceInputPlatform.h"

#include "application/ApplicationSystem.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PInputDevicePad.h"
#include "engine/framework/PWindowWin32Base.h"

namespace Vornak::Application {

bool DeviceInputPlatform::hasPadDevice(uint32_t slot) const
{
    return Plinth::PFramework::PInput::GetPad(slot) != nullptr;
}

bool DeviceInputPlatform::isPadConnected(uint32_t slot) const
{
    const Plinth::PFramework::PInputDevicePad* pad = Plinth::PFramework::PInput::GetPad(slot);
    // Stricter than hasPadDevice: the pad must exist and also report itself connected; a slot
    // without a pad reads false.
    return pad && pad->isConnected();
}

void DeviceInputPlatform::setPadInputResponse(uint32_t slot, Input::PadInput input, float deadZone, float offset,
                                              float scale)
{
    Plinth::PFramework::PInputDevicePad* pad = Plinth::PFramework::PInput::GetPad(slot);
    // A slot without a pad drops the setting; nothing is kept here for a pad that appears later.
    if (!pad)
        return;
    // The pad's mapper records are in the order of the inputs: the sticks' axes, then the triggers.
    Plinth::PFramework::PInputElement& element = pad->m_mapperElements[uint32_t(input)];
    element.setDeadZone(deadZone);
    element.setOffset(offset);
    element.setScale(scale);
}

void DeviceInputPlatform::setCursorCaptured(bool captured)
{
    Plinth::PFramework::getWindowState().m_cursorClipped = captured ? 1 : 0;
}

bool DeviceInputPlatform::centreCursor()
{
    return System::centreCursor(Plinth::PFramework::getWindowState().m_window);
}

} // namespace Vornak::Application
