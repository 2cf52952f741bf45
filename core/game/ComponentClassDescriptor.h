#pragma once
// The descriptor of a framework component class: scripts see a component as its own, most derived
// class (the one its component base records), whichever class the value was declared with.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/scripting/PScripting.h"

namespace Vornak::Game {

template <class T, class Parent, template <class> class Kind = Plinth::PClassDescriptorConcrete,
          uint32_t Alignment = alignof(T)>
class ComponentClassDescriptor : public Plinth::PCompiledClassDescriptor<T, Parent, Kind, Alignment> {
public:
    using Plinth::PCompiledClassDescriptor<T, Parent, Kind, Alignment>::PCompiledClassDescriptor;

    void putValueToScriptContext(lua_State* state, const void* value) const override
    {
        Plinth::PScripting::pushPlinthObjectOfOwnClass(state, static_cast<const T*>(value));
    }
    // A null component is pushed as nil.
    void putPointerToScriptContext(lua_State* state, void* const* pointer) const override
    {
        Plinth::PScripting::pushPlinthObjectOfOwnClass(state, static_cast<const T*>(*pointer));
    }
};

} // namespace Vornak::Game
