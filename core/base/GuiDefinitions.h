#pragma once
// The GUI layer's static objects: the renderer's identification and the properties the layer gives
// its windows. The render pass in which windows are drawn is the GUI layer's (GuiWindowPass.h),
// above the renderer.
#include <cstdint>

#include <CEGUI/String.h>
// The property templates act on windows: the window class comes first.
#include <CEGUI/Window.h>
#include <CEGUI/falagard/PropertyDefinition.h>

namespace Vornak::Gui {

// "Ostrel UI Renderer".
extern const CEGUI::String RendererName;

// Window properties held as window user strings; writing one neither redraws nor lays out.
enum class WindowProperty : uint8_t {
    OffScreenBottom,
    OffScreenLeft,
    OffScreenRight,
    OffScreenTop,
    RenderEffect,
    ZOrder,
};
CEGUI::PropertyDefinition<CEGUI::String>& getWindowProperty(WindowProperty property);

} // namespace Vornak::Gui
