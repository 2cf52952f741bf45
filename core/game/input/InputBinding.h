#pragma once
// Binding an owner's handler to input through its entity's input component. The component keeps
// the connection, so the binding lasts until the component releases its bindings; the handle
// slot gets a reference of its own. Every form answers the router's result: a binding that fails
// leaves the slot empty and keeps nothing.
#include <utility>

#include "base/Connection.h"
#include "base/IntrusivePtr.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/input/DeviceEvent.h"
#include "game/input/Input2dAggregateInputAction.h"
#include "game/input/InputActionRouter.h"
#include "game/input/InputComponent.h"

namespace Vornak::Game::InputBinding {

// `user` null: the action's events for any user.
template <typename Owner, typename Result, typename Declarer>
Plinth::PResult connect(InputComponent& component, Event::ConnectionHandle& slot, const char* actionName,
                        uint32_t kind, Input::InputOwner* user, Result (Declarer::*handler)(const Input::DeviceEvent*),
                        Owner* owner)
{
    slot.reset();
    Input::InputActionRouter* router = component.getRouter();
    if (!router)
        return Plinth::PE_NOT_INITIALISED;
    Event::ConnectionHandle connection;
    if (const Plinth::PResult result = router->connect(user, actionName, kind, handler, owner, connection);
        result != Plinth::PE_OK)
        return result;
    if (const Plinth::PResult result = component.keepBinding(connection); result != Plinth::PE_OK)
        return result;
    slot = std::move(connection);
    return Plinth::PE_OK;
}

// For the component's own input owner.
template <typename Owner, typename Result, typename Declarer>
Plinth::PResult connectWithOwner(InputComponent& component, Event::ConnectionHandle& slot, const char* actionName,
                                 uint32_t kind, Result (Declarer::*handler)(const Input::DeviceEvent*), Owner* owner)
{
    return connect(component, slot, actionName, kind, component.getInputOwner(), handler, owner);
}

// The two actions' values merged per user and frame; `kind` is the event that makes a frame's
// pair worth raising.
template <typename Owner, typename Result, typename Declarer>
Plinth::PResult connect2d(InputComponent& component, Event::ConnectionHandle& slot, const char* xActionName,
                          const char* yActionName, uint32_t kind, Input::InputOwner* user,
                          Result (Declarer::*handler)(const Input::DeviceEvent2d*), Owner* owner)
{
    slot.reset();
    Input::InputActionRouter* router = component.getRouter();
    if (!router)
        return Plinth::PE_NOT_INITIALISED;
    const IntrusivePtr<Input::Input2dAggregateInputAction> aggregate(
        new Input::Input2dAggregateInputAction(xActionName, yActionName, kind, user));
    if (!aggregate)
        return Plinth::PE_OUT_OF_MEMORY;
    Event::ConnectionHandle connection = aggregate->getSource().connect(handler, owner);
    if (!connection)
        return Plinth::PE_OUT_OF_MEMORY;
    // A failed attach leaves the aggregate to go with the last reference here.
    if (const Plinth::PResult result = router->attachAggregate(*aggregate); result != Plinth::PE_OK)
        return result;
    if (const Plinth::PResult result = component.keepBinding(connection); result != Plinth::PE_OK)
        return result;
    if (const Plinth::PResult result = component.keepAggregate(*aggregate); result != Plinth::PE_OK)
        return result;
    slot = std::move(connection);
    return Plinth::PE_OK;
}

// The router's once-per-frame notification, raised after every dispatch.
template <typename Owner, typename Result, typename Declarer>
Plinth::PResult connectRouterNotification(InputComponent& component, Result (Declarer::*handler)(void*), Owner* owner)
{
    Input::InputActionRouter* router = component.getRouter();
    if (!router)
        return Plinth::PE_NOT_INITIALISED;
    const Event::ConnectionHandle connection = router->getUpdatedSource().connect(handler, owner);
    return connection ? component.keepBinding(connection) : Plinth::PE_OUT_OF_MEMORY;
}

} // namespace Vornak::Game::InputBinding
