#include "engine/core/scripting/PScripting.h"

#include <cstdarg>
#include <cstdio>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PClassStaticData.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/containers/PString.h"

namespace Plinth::PScripting {

PScriptErrorLocation errorLocation = {nullptr, 0, nullptr};

namespace {

// Pushes the "PlinthObject" metatable, making it the first time a context needs it.
void pushPlinthObjectMetatable(lua_State* state)
{
    if (luaL_newmetatable(state, kPlinthObjectMetatable)) {
        lua_pushcfunction(state, IndexHandler);
        lua_setfield(state, -2, "__index");
        lua_pushcfunction(state, NewIndexHandler);
        lua_setfield(state, -2, "__newindex");
    }
}

void pushBinding(lua_State* state, const PClassMethod& record)
{
    lua_pushlightuserdata(state, const_cast<PClassMethod*>(&record));
    lua_pushcclosure(state, methodCallHandler, 1);
}

// Two or more values pushed by a class's custom index go back to the script as one table.
int packResults(lua_State* state, int32_t count)
{
    if (count < 2)
        return count;
    lua_createtable(state, count, 0);
    lua_insert(state, -(count + 1));
    const int table = lua_absindex(state, -(count + 1));
    for (int32_t i = count; i >= 1; --i)
        lua_rawseti(state, table, i);
    return 1;
}

void putStaticData(lua_State* state, const PClassStaticData& datum)
{
    if (datum.m_flags & PClassStaticData::IsPointer)
        datum.m_type->putPointerToScriptContext(state, static_cast<void* const*>(datum.m_address));
    else
        datum.m_type->putValueToScriptContext(state, datum.m_address);
}

void getStaticData(lua_State* state, const PClassStaticData& datum)
{
    if (datum.m_flags & PClassStaticData::IsPointer)
        datum.m_type->getPointerFromScriptContext(state, static_cast<void**>(datum.m_address));
    else
        datum.m_type->getValueFromScriptContext(state, datum.m_address);
}

const PClassDataMember* findScriptMember(lua_State* state, const PClassDescriptor& descriptor, const char* name)
{
    const PClassDataMember* member = descriptor.findDataMember(name);
    if (member && (member->m_flags & PClassDataMember::HiddenFromScripts))
        raiseScriptError(state, "Member '%s' from '%s' is hidden", name, descriptor.getName());
    return member;
}

} // namespace

void pushPlinthObject(lua_State* state, void* base, const PClassDescriptor* descriptor)
{
    luaL_checkstack(state, 2, nullptr);
    if (!base) {
        lua_pushnil(state);
        return;
    }
    auto* object = static_cast<PPlinthObjectUserData*>(lua_newuserdata(state, sizeof(PPlinthObjectUserData)));
    object->m_classDescriptor = descriptor;
    object->m_object = base;
    pushPlinthObjectMetatable(state);
    lua_setmetatable(state, -2);
}

void pushPlinthObjectOfOwnClass(lua_State* state, const PComponent* component)
{
    if (!component) {
        pushPlinthObject(state, nullptr, nullptr);
        return;
    }
    pushPlinthObject(state, static_cast<PBase*>(const_cast<PComponent*>(component)), component->m_componentType);
}

PPlinthObjectUserData* getPlinthObjectUserData(lua_State* state, int index)
{
    return static_cast<PPlinthObjectUserData*>(luaL_testudata(state, index, kPlinthObjectMetatable));
}

const char* getStringFromScript(lua_State* state)
{
    if (const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1)) {
        const PType* stringType = PType::findType("PString");
        const PClassDescriptor* stringClass = stringType ? stringType->asClassDescriptor() : nullptr;
        if (stringClass && object->m_classDescriptor && object->m_object && object->m_classDescriptor->isTypeOf(*stringClass)) {
            const auto* string = reinterpret_cast<const PString*>(static_cast<unsigned char*>(object->m_object) -
                                                                  stringClass->getOffsetToBase());
            lua_pop(state, 1);
            return string->getText();
        }
    }
    const char* text = lua_tolstring(state, -1, nullptr);
    lua_pop(state, 1);
    return text;
}

void getArrayFromScript(lua_State* state, uint32_t count, void* elements, const PType* elementType)
{
    if (!lua_istable(state, -1))
        return;
    const int table = lua_absindex(state, -1);
    auto* element = static_cast<unsigned char*>(elements);
    for (uint32_t i = 1; i <= count; ++i, element += elementType->getSize()) {
        lua_rawgeti(state, table, int(i));
        // A type that cannot read the value leaves it: the table must stay on top.
        elementType->getValueFromScriptContext(state, element);
        lua_settop(state, table);
    }
}

void getPointerArrayFromScript(lua_State* state, uint32_t count, void** elements, const PType* elementType)
{
    if (!lua_istable(state, -1))
        return;
    const int table = lua_absindex(state, -1);
    for (uint32_t i = 1; i <= count; ++i) {
        lua_rawgeti(state, table, int(i));
        elementType->getPointerFromScriptContext(state, &elements[i - 1]);
        lua_settop(state, table);
    }
}

void pushArrayToScript(lua_State* state, uint32_t count, const void* elements, const PType* elementType)
{
    lua_createtable(state, int(count), 0);
    const int table = lua_gettop(state);
    const auto* element = static_cast<const unsigned char*>(elements);
    for (uint32_t i = 1; i <= count; ++i, element += elementType->getSize()) {
        elementType->putValueToScriptContext(state, element);
        // A type that pushes nothing leaves a hole.
        if (lua_gettop(state) > table)
            lua_rawseti(state, table, int(i));
    }
}

void pushPointerArrayToScript(lua_State* state, uint32_t count, void* const* elements, const PType* elementType)
{
    lua_createtable(state, int(count), 0);
    const int table = lua_gettop(state);
    for (uint32_t i = 1; i <= count; ++i) {
        elementType->putPointerToScriptContext(state, &elements[i - 1]);
        if (lua_gettop(state) > table)
            lua_rawseti(state, table, int(i));
    }
}

void raiseScriptError(lua_State* state, const char* format, ...)
{
    luaL_where(state, 1);
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    luaL_Buffer message;
    char* text = luaL_buffinitsize(state, &message, size_t(length > 0 ? length : 0) + 1);
    vsnprintf(text, size_t(length > 0 ? length : 0) + 1, format, arguments);
    va_end(arguments);
    luaL_pushresultsize(&message, size_t(length > 0 ? length : 0));
    lua_concat(state, 2);
    lua_error(state);
    __builtin_unreachable();
}

int methodCallHandler(lua_State* state)
{
    const auto* record = static_cast<const PClassMethod*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (!record || !record->m_caller)
        return 0;
    int declared = 0;
    for (const PTypeWord* word = record->m_caller->getArgumentTypes(); *word; ++word)
        ++declared;
    // Missing arguments read as nil, so a caller never pops below its own values.
    if (lua_gettop(state) < declared || !(record->m_flags & PClassMethod::PassesAllScriptArguments))
        lua_settop(state, declared);
    return record->m_caller->callFromScript(state);
}

int IndexHandler(lua_State* state)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, 1);
    if (!object || !object->m_classDescriptor || lua_type(state, 2) != LUA_TSTRING)
        return 0;
    const PClassDescriptor& descriptor = *object->m_classDescriptor;
    void* base = object->m_object;
    const char* name = lua_tostring(state, 2);
    const int top = lua_gettop(state);
    if (const PClassDataMember* member = findScriptMember(state, descriptor, name)) {
        if (base)
            member->putToScriptContext(state, base);
        return lua_gettop(state) - top;
    }
    if (const PClassMethod* method = descriptor.findMethodInHierarchy(name)) {
        pushBinding(state, *method);
        return 1;
    }
    if (const PClassMethod* function = descriptor.findFunctionInHierarchy(name)) {
        pushBinding(state, *function);
        return 1;
    }
    if (base) {
        const int32_t count = descriptor.scriptIndex(base, state, name);
        if (count >= 0)
            return packResults(state, count);
    }
    if (const PClassStaticData* datum = descriptor.findStaticData(name)) {
        putStaticData(state, *datum);
        return lua_gettop(state) - top;
    }
    return 0;
}

int NewIndexHandler(lua_State* state)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, 1);
    if (!object || !object->m_classDescriptor || lua_type(state, 2) != LUA_TSTRING)
        return 0;
    const PClassDescriptor& descriptor = *object->m_classDescriptor;
    void* base = object->m_object;
    const char* name = lua_tostring(state, 2);
    lua_settop(state, 3);
    if (const PClassDataMember* member = findScriptMember(state, descriptor, name)) {
        if (member->m_flags & PClassDataMember::ReadOnlyForScripts)
            raiseScriptError(state, "Class member '%s' from '%s' is read only", name, descriptor.getName());
        if (base)
            member->getFromScriptContext(state, base);
        return 0;
    }
    if (const PClassStaticData* datum = descriptor.findStaticData(name)) {
        getStaticData(state, *datum);
        return 0;
    }
    raiseScriptError(state, "Cannot access member '%s' from '%s' or static data from '%s'", name, descriptor.getName(),
                     descriptor.getName());
}

} // namespace Plinth::PScripting
