#pragma once
// Menus and widgets hear CEGUI window events through the studio's own connections: one
// subscription to one named event of one window becomes one connection, which owns a wrapper
// subscribed to CEGUI. Dropping the connection's last reference ends the CEGUI subscription, so a
// window event never reaches an owner that has released its connections. Main thread only.
#include <CEGUI/Event.h>
#include <CEGUI/EventArgs.h>
#include <CEGUI/String.h>

#include "base/Connection.h"
#include "base/EventDispatcher.h"
#include "base/ImmediateSource.h"
#include "game/gui/Window.h"

namespace Vornak::Gui {

// The source that CEGUI's event fires: every delivery goes to its connections at once.
class CEGUIEventWrapper : public Plinth::PMemoryBase {
public:
    using Source = Event::ImmediateSource<const CEGUI::EventArgs*>;

    // Subscribes to the named event of the window's event set.
    CEGUIEventWrapper(CEGUI::Window& window, const CEGUI::String& eventName);
    // Ends the CEGUI subscription, then orphans the source's connections.
    ~CEGUIEventWrapper();
    CEGUIEventWrapper(const CEGUIEventWrapper&) = delete;
    CEGUIEventWrapper& operator=(const CEGUIEventWrapper&) = delete;

    // CEGUI's subscriber: the arguments' address goes to every connection; the event always counts
    // as handled, whatever the owners do with it.
    bool handle(const CEGUI::EventArgs& args);

    Source& getSource() { return mSource; }
    bool isDelivering() const { return mDeliveries > 0; }

    // A wrapper whose connection goes while CEGUI fires its event cannot leave CEGUI's subscribers
    // then: it is kept, delivering to nobody, until releaseRetired runs outside any event.
    void retire();
    // Once per GUI step and at the GUI's shutdown.
    static void releaseRetired();

private:
    Source mSource;
    CEGUI::Event::Connection mSubscription;
    int32_t mDeliveries = 0;
    CEGUIEventWrapper* mNextRetired = nullptr;
};

// The connection of one subscription: it owns the wrapper that is its source.
class CEGUIEventWrapperConnection : public Event::Connection {
public:
    CEGUIEventWrapperConnection(Event::EventDispatcherBase* dispatcher, CEGUIEventWrapper* wrapper);
    // A wrapper still delivering is retired instead: CEGUI is walking its subscribers then.
    ~CEGUIEventWrapperConnection() override;

private:
    CEGUIEventWrapper* mWrapper;
};

// Connects the dispatcher (taken over) to the named event of the window. An empty handle when the
// window is null, when the dispatcher, wrapper or connection could not be allocated, or when CEGUI
// refuses; nothing stays subscribed then.
Event::ConnectionHandle connectWindowEvent(CEGUI::Window* window, const CEGUI::String& eventName,
                                           Event::EventDispatcherBase* dispatcher);

// The owner's handler hears the wrapper's window event; the owner keeps the handle in its
// connection manager.
template <typename Owner, typename Result, typename Declarer>
Event::ConnectionHandle subscribeEvent(const Window& window, const CEGUI::String& eventName,
                                       Result (Declarer::*handler)(const CEGUI::EventArgs*), Owner* owner)
{
    return connectWindowEvent(window.getWindow(), eventName,
                              new Event::EventDispatcher<const CEGUI::EventArgs*, Owner, Result>(handler, owner));
}

// True when nothing is bound to the handle.
inline bool isEmptyHandle(const Event::ConnectionHandle& handle) { return !handle; }

} // namespace Vornak::Gui
