#include "game/gui/CEGUIEventWrapper.h"

#include <CEGUI/Window.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/CeguiGuard.h"

namespace Vornak::Gui {

namespace {

CEGUIEventWrapper* sRetired = nullptr;

} // namespace

CEGUIEventWrapper::CEGUIEventWrapper(CEGUI::Window& window, const CEGUI::String& eventName)
    : mSubscription(window.subscribeEvent(eventName, CEGUI::Event::Subscriber(&CEGUIEventWrapper::handle, this)))
{
}

CEGUIEventWrapper::~CEGUIEventWrapper()
{
    // A window destroyed first has already let go of the slot; disconnecting is then a no-op.
    guardCegui([this] { mSubscription->disconnect(); });
}

bool CEGUIEventWrapper::handle(const CEGUI::EventArgs& args)
{
    ++mDeliveries;
    mSource.raise(&args);
    --mDeliveries;
    return true;
}

void CEGUIEventWrapper::retire()
{
    mNextRetired = sRetired;
    sRetired = this;
}

void CEGUIEventWrapper::releaseRetired()
{
    CEGUIEventWrapper** link = &sRetired;
    while (CEGUIEventWrapper* wrapper = *link) {
        if (wrapper->isDelivering()) {
            link = &wrapper->mNextRetired;
            continue;
        }
        *link = wrapper->mNextRetired;
        delete wrapper;
    }
}

CEGUIEventWrapperConnection::CEGUIEventWrapperConnection(Event::EventDispatcherBase* dispatcher,
                                                         CEGUIEventWrapper* wrapper)
    : Connection(&wrapper->getSource(), dispatcher), mWrapper(wrapper)
{
}

CEGUIEventWrapperConnection::~CEGUIEventWrapperConnection()
{
    // A retired wrapper's source lives on: the base's destruction takes the connection off it, and
    // it delivers to nobody. A deleted wrapper's source has already let the connection go.
    if (mWrapper->isDelivering())
        mWrapper->retire();
    else
        delete mWrapper;
}

Event::ConnectionHandle connectWindowEvent(CEGUI::Window* window, const CEGUI::String& eventName,
                                           Event::EventDispatcherBase* dispatcher)
{
    if (!window) {
        delete dispatcher;
        return {};
    }
    CEGUIEventWrapper* wrapper = nullptr;
    if (dispatcher)
        guardCegui([&] { wrapper = new CEGUIEventWrapper(*window, eventName); });
    CEGUIEventWrapperConnection* connection =
        wrapper ? new CEGUIEventWrapperConnection(dispatcher, wrapper) : nullptr;
    if (!connection) {
        // Never a subscription without its connection and dispatcher.
        delete wrapper;
        delete dispatcher;
        Plinth::PError::report(Plinth::PChannel::Error, "Subscription to CEGUI event %s of window %s failed\n",
                               eventName.c_str(), window->getName().c_str());
        return {};
    }
    return wrapper->getSource().addConnection(connection);
}

} // namespace Vornak::Gui
