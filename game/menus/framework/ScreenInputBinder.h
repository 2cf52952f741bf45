#pragma once
// A screen's hold on the input of a target entity until the screen is dismissed: while open, the
// target's input component is awake and the binder's connections (the screen's own handlers) run.
// The dismiss event is a window event; the first one no other handler has marked handled clicks
// (interface sound kDismissSound) and dismisses. A dismissed binder hears nothing until it opens
// again.
#include <cstdint>

#include <CEGUI/String.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"

namespace CEGUI {
class EventArgs;
}
namespace Vornak::Game {
class InputComponent;
}
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class ScreenInputBinder {
public:
    static constexpr int32_t kDismissSound = 72;

    // The target's input wakes, the connections resume, and the window's event (a click, a key)
    // becomes the dismiss event. A null input or window leaves that part out.
    void open(Game::InputComponent* targetInput, const Gui::Window* dismissWindow, const CEGUI::String& dismissEvent);
    void onDismissEvent(const CEGUI::EventArgs* args);
    // The dismiss event is let go, the target's input deactivated and the connections suspended.
    void dismiss();

    bool isOpen() const { return mOpen; }
    Event::ConnectionManager& getConnections() { return mConnections; }

private:
    Game::InputComponent* mTarget = nullptr;
    Event::ConnectionHandle mDismissConnection;
    Event::ConnectionManager mConnections;
    bool mOpen = false;
};

} // namespace Vornak::dov
