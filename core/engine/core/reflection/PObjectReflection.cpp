// The reflection unit of typed objects, strings and the component base: their descriptors, built in this
// order, and their registration hooks.
#include <lua.h>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PComponentClassDescriptor.h"
#include "engine/core/world/PEntity.h"

namespace Plinth {

namespace {

// A typed object reaches a script as the object it carries, typed by the class it carries, and
// comes back as the object of a script value with the class it was pushed as.
class PTypedObjectClassDescriptor
    : public PCompiledClassDescriptor<PTypedObject, PBase, PClassDescriptorWithoutDefaultConstructor> {
public:
    using PCompiledClassDescriptor::PCompiledClassDescriptor;

    // Every value is popped, so that the values below it stay where their readers expect them; a
    // value that is not an object reads as the null object.
    void getValueFromScriptContext(lua_State* state, void* value) const override
    {
        auto* typed = static_cast<PTypedObject*>(value);
        const PScripting::PPlinthObjectUserData* object = PScripting::getPlinthObjectUserData(state, -1);
        if (object && object->m_object)
            *typed = PTypedObject(static_cast<PBase*>(object->m_object),
                                  object->m_classDescriptor ? object->m_classDescriptor : &getClassDescriptorFor<PBase>());
        else
            *typed = PTypedObject();
        lua_pop(state, 1);
    }

    void putValueToScriptContext(lua_State* state, const void* value) const override
    {
        const auto* typed = static_cast<const PTypedObject*>(value);
        PScripting::pushPlinthObject(state, typed->m_object, typed->m_classDescriptor);
    }
};

// Scripts hand text over as script strings, numbers (in the script's own text form) or string
// objects.
class PStringClassDescriptor : public PCompiledClassDescriptor<PString> {
public:
    using PCompiledClassDescriptor::PCompiledClassDescriptor;

    void getValueFromScriptContext(lua_State* state, void* value) const override
    {
        auto* destination = static_cast<PString*>(value);
        const int type = lua_type(state, -1);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            destination->set(lua_tostring(state, -1));
            lua_pop(state, 1);
            return;
        }
        const PString& source = PScripting::PScriptAccessors::PObjectAccessor<PString&>::Get(state);
        if (&source != destination)
            destination->set(source.getText());
    }
};

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_typedObjectDescriptor, PTypedObjectClassDescriptor("PTypedObject"));
PLINTH_CLASS_DESCRIPTOR(s_stringDescriptor, PStringClassDescriptor("PString"));
PLINTH_CLASS_DESCRIPTOR(s_componentDescriptor, PComponentClassDescriptor<PComponent>("PComponent"));

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

} // namespace

PTypedObject::PTypedObject() : m_object(nullptr), m_classDescriptor(&getClassDescriptorFor<PBase>()) {}

PTypedObject* PTypedObject::reflectConstruct(void* place) { return new (place) PTypedObject(); }

void PTypedObject::reflectRegister()
{
    bindMember<"m_object", &PTypedObject::m_object>(s_typedObjectDescriptor, kReadOnly);
    bindMember<"m_classDescriptor", &PTypedObject::m_classDescriptor>(s_typedObjectDescriptor, kReadOnly);
}

void PString::reflectRegister()
{
    // Owned text is allocated with alignment 2, keeping bit 0 for the borrowed mark.
    static PClassDataMemberArrayDynamic<PString> buffer(&s_stringDescriptor, getTypeFor<char>(), "m_buffer",
                                                        memberOffsetOf(&PString::m_text), 2,
                                                        PClassDataMember::ReadOnlyForScripts,
                                                        &PString::getElementCount, &PString::setElementsFromReflection);
    buffer.setElementsGetter(&PString::getElementsFromReflection);
    bindMethod<"c_str", &PString::getText>(s_stringDescriptor);
}

void PComponent::reflectRegister()
{
    bindMember<"m_entity", &PComponent::m_entity>(s_componentDescriptor, kReadOnly);
    bindMember<"m_next", &PComponent::m_next, PComponent>(s_componentDescriptor, kReadOnly);
    bindMember<"m_componentType", &PComponent::m_componentType>(s_componentDescriptor, kReadOnly);
    bindMethod<"getEntity", &PComponent::getEntity>(s_componentDescriptor);
    bindMethod<"getComponentType", &PComponent::getComponentType>(s_componentDescriptor);
}

} // namespace Plinth
