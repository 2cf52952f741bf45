#pragma once
// The game's push button: CEGUI's, with the two hover events the menus listen to and a selected
// state. "HoveringStarted" and "EventHoveringEnded" fire whenever the hover look changes, whether
// the pointer moved it or setHovering did, so that a menu's navigation and its pointer keep one
// hovered entry between them. "Selected" is written without any event.
#include <CEGUI/widgets/PushButton.h>

namespace Vornak::Gui {

class GameButton : public CEGUI::PushButton {
public:
    static const CEGUI::String WidgetTypeName;
    static const CEGUI::String EventHoveringStarted;
    static const CEGUI::String EventHoveringEnded;

    GameButton(const CEGUI::String& type, const CEGUI::String& name);

    // The hover look as the pointer would set it; an event only when it changes.
    void setHovering(bool hovering);
    void setSelected(bool selected);
    bool isSelected() const { return mSelected; }

protected:
    void onMouseMove(CEGUI::MouseEventArgs& e) override;
    void onMouseButtonDown(CEGUI::MouseEventArgs& e) override;
    void onMouseButtonUp(CEGUI::MouseEventArgs& e) override;
    void onCaptureLost(CEGUI::WindowEventArgs& e) override;
    void onMouseLeaves(CEGUI::MouseEventArgs& e) override;

private:
    // Fires the event that the change from `wasHovering` calls for.
    void announceHovering(bool wasHovering);

    bool mSelected = false;
};

// The layer's own window types join CEGUI's factories; once per CEGUI start.
void registerGameWindowTypes();

} // namespace Vornak::Gui
