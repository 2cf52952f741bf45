#pragma once
// The descriptor of a component class: scripts see a component as its own, most derived class (the
// one its component base records), whichever class the value was declared with.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PComponent.h"

namespace Plinth {

template <class T, class Parent = PBase, template <class> class Kind = PClassDescriptorConcrete,
          uint32_t Alignment = alignof(T)>
class PComponentClassDescriptor : public PCompiledClassDescriptor<T, Parent, Kind, Alignment> {
public:
    using PCompiledClassDescriptor<T, Parent, Kind, Alignment>::PCompiledClassDescriptor;

    void putValueToScriptContext(lua_State* state, const void* value) const override
    {
        PScripting::pushPlinthObjectOfOwnClass(state, static_cast<const T*>(value));
    }
    // A null component is pushed as nil.
    void putPointerToScriptContext(lua_State* state, void* const* pointer) const override
    {
        PScripting::pushPlinthObjectOfOwnClass(state, static_cast<const T*>(*pointer));
    }
};

} // namespace Plinth
