/*
 * Keeps the process-wide list of enumerations and resolves enumerator names for C++ and Lua. The
 * list runs through the descriptors themselves, so listing one allocates nothing and its
 * destructor has to take it out. A script table made by pushToScript stays empty: each read goes
 * through indexEnumerator to getValue, and so sees the current entries.
 */
#include "engine/core/reflection/PEnumDescriptor.h"

#include <cstring>

#include <lauxlib.h>
#include <lua.h>

namespace Plinth {

namespace {

// Constant-initialised: modules may register enumerations during static construction.
PEnumDescriptor* s_firstEnumeration = nullptr;

// The enumeration table's __index; its upvalue is the enumeration.
int indexEnumerator(lua_State* state)
{
    const auto* enumeration = static_cast<const PEnumDescriptor*>(lua_touserdata(state, lua_upvalueindex(1)));
    // The type is tested first because lua_tostring also accepts numbers and converts them in
    // place; a non-string key becomes null, which getValue refuses.
    const char* name = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : nullptr;
    int32_t value = 0;
    if (!enumeration->getValue(name, &value))
        return 0;
    lua_pushinteger(state, value);
    return 1;
}

} // namespace

PEnumDescriptor::~PEnumDescriptor()
{
    // Walking the links instead of the nodes removes the head like any other element; an unlisted
    // enumeration matches nothing.
    for (PEnumDescriptor** link = &s_firstEnumeration; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    m_next = nullptr;
}

void PEnumDescriptor::registerEnumeration(const Entry* entries, uint32_t count)
{
    // Entries are set before the name check, so registering again replaces the table without
    // linking the enumeration twice.
    setEntries(entries, count);
    if (!m_name || find(m_name))
        return;
    m_next = s_firstEnumeration;
    s_firstEnumeration = this;
}

PEnumDescriptor* PEnumDescriptor::find(const char* name)
{
    if (!name)
        return nullptr;
    for (PEnumDescriptor* enumeration = s_firstEnumeration; enumeration; enumeration = enumeration->m_next) {
        if (enumeration->m_name && strcmp(enumeration->m_name, name) == 0)
            return enumeration;
    }
    return nullptr;
}

PEnumDescriptor* PEnumDescriptor::getFirst() { return s_firstEnumeration; }

bool PEnumDescriptor::getValue(const char* name, int32_t* value) const
{
    if (!name)
        return false;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_entries[i].m_name && strcmp(m_entries[i].m_name, name) == 0) {
            *value = m_entries[i].m_value;
            return true;
        }
    }
    return false;
}

void PEnumDescriptor::pushToScript(lua_State* state) const
{
    luaL_checkstack(state, 3, nullptr);
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    // Lua holds just the address, so the enumeration must outlive the table.
    lua_pushlightuserdata(state, const_cast<PEnumDescriptor*>(this));
    lua_pushcclosure(state, indexEnumerator, 1);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PEnumDescriptor>()
{
    static PNamedSemanticDescriptorForType<PEnumDescriptor> descriptor("PEnumDescriptor");
    return descriptor;
}

} // namespace Plinth
