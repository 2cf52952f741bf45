/*
 * Creates Lua states and fills them with the engine's bindings. createScriptState opens the
 * libraries, then binds the namespace and registers the global functions; the last two steps also
 * work on a state made elsewhere. Scripts reach engine classes and enumerations through one global
 * object whose metatable calls PlinthIndexHandler, which looks names up on access, while classes
 * with statics in a non-global namespace also become globals of their own. Default memory and
 * panic functions and a stack dump for diagnosis complete it.
 */
#include "engine/scripting/PScriptState.h"

#include <cstring>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PEnumDescriptor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/scripting/PScriptGlobals.h"
#include "engine/scripting/PScriptRunning.h"
#include "engine/scripting/PScriptVectormath.h"

namespace Plinth::PScripting {

namespace {

constexpr int32_t kGetTypeOfNotAnObjectLine = 527;

constexpr luaL_Reg OpenedLibraries[] = {
    {"_G", luaopen_base},           {LUA_TABLIBNAME, luaopen_table}, {LUA_LOADLIBNAME, luaopen_package},
    {LUA_COLIBNAME, luaopen_coroutine}, {LUA_IOLIBNAME, luaopen_io},     {LUA_OSLIBNAME, luaopen_os},
    {LUA_STRLIBNAME, luaopen_string}, {LUA_DBLIBNAME, luaopen_debug},
};

constexpr luaL_Reg PreloadedLibraries[] = {
    {LUA_BITLIBNAME, luaopen_bit32},
    {LUA_MATHLIBNAME, luaopen_math},
    {LUA_STRLIBNAME, luaopen_string},
};

// The classes a namespace offers as globals of their own names: those with statics to reach.
bool isBoundAsGlobal(const PClassDescriptor& descriptor)
{
    return descriptor.getStaticFunctions().isLinked() || descriptor.getStaticData().isLinked();
}

template <class Visit>
void forEachClass(const PNamespace& scope, Visit visit)
{
    for (const PClassDescriptor* descriptor : PSimpleDoubleListRange<PClassDescriptor>(scope.getClasses()))
        visit(*descriptor);
}

} // namespace

lua_State* createScriptState(PScriptAllocator allocator)
{
    lua_State* state = lua_newstate(allocator, nullptr);
    if (!state)
        return nullptr;
    boundScriptRuns(state);
    openScriptLibraries(state);
    bindNamespace(state, PNamespace::GetGlobalNamespace(), kPlinthGlobal);
    // Has to come after the libraries, because luaopen_package and luaopen_base set their own
    // "require" and "print", which this replaces.
    registerGlobalFunctions(state);
    return state;
}

void closeScriptState(lua_State* state) { lua_close(state); }

PResult collectScriptGarbage(lua_State* state) { return lua_gc(state, LUA_GCCOLLECT, 0) != 0 ? PE_UNKNOWN_ERROR : PE_OK; }

void openScriptLibraries(lua_State* state)
{
    for (const luaL_Reg& library : OpenedLibraries) {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    // Libraries in the preload table are registered without being run, so "math" and "bit32" do
    // not become globals here.
    luaL_getsubtable(state, LUA_REGISTRYINDEX, "_PRELOAD");
    for (const luaL_Reg& library : PreloadedLibraries) {
        lua_pushcfunction(state, library.func);
        lua_setfield(state, -2, library.name);
    }
    lua_pop(state, 1);
}

PResult bindNamespace(lua_State* state, const PNamespace& scope, const char* globalName)
{
    // The metatable is kept in the registry under kPlinthGlobal, whatever globalName is. A second
    // call on the same state therefore finds it, skips this block and creates no further global,
    // even under another name. Both outcomes leave the metatable on the stack for the pop below.
    if (luaL_newmetatable(state, kPlinthGlobal)) {
        lua_pushcfunction(state, PlinthIndexHandler);
        lua_setfield(state, -2, "__index");
        lua_pushcfunction(state, PlinthNewIndexHandler);
        lua_setfield(state, -2, "__newindex");
        // An empty userdata has no fields of its own, so reads and writes on it go to the two
        // handlers.
        lua_newuserdata(state, 0);
        lua_pushvalue(state, -2);
        lua_setmetatable(state, -2);
        lua_setglobal(state, globalName);
    }
    lua_pop(state, 1);
    // Classes of the global namespace get no globals of their own; scripts reach them through the
    // index handler.
    if (!scope.isGlobal())
        forEachClass(scope, [state](const PClassDescriptor& descriptor) {
            if (isBoundAsGlobal(descriptor))
                bindClassAsGlobal(state, descriptor.getName(), &descriptor);
        });
    createPlinthObjectMetatable(state);
    bindVectorMath(state);
    return PE_OK;
}

void unbindNamespace(lua_State* state, const PNamespace& scope)
{
    if (!scope.isGlobal())
        forEachClass(scope, [state](const PClassDescriptor& descriptor) {
            if (isBoundAsGlobal(descriptor)) {
                lua_pushnil(state);
                lua_setglobal(state, descriptor.getName());
            }
        });
    clearVectorGlobals(state);
    // Runs last, so that the objects the cleared globals held can be collected. The namespace
    // object and its metatable stay in place.
    lua_gc(state, LUA_GCCOLLECT, 0);
}

void clearVectorGlobals(lua_State* state)
{
    for (const char* name : {"Vector", "Matrix"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
}

void registerGlobalFunctions(lua_State* state)
{
    constexpr luaL_Reg Globals[] = {
        {"require", requireModule}, {"unrequire", unrequireModule}, {"rawptr", rawPointer},
        {"profile", profileHandler}, {"print", printHandler},
    };
    for (const luaL_Reg& global : Globals) {
        lua_pushcfunction(state, global.func);
        lua_setglobal(state, global.name);
    }
}

void pushClassDescriptor(lua_State* state, const PClassDescriptor* descriptor)
{
    luaL_checkstack(state, 1, nullptr);
    PScriptAccessors::pushObject(state, descriptor, getClassDescriptorFor<PClassDescriptor>());
}

PResult bindClassAsGlobal(lua_State* state, const char* name, const PClassDescriptor* descriptor)
{
    const int top = lua_gettop(state);
    pushClassDescriptor(state, descriptor);
    // An unchanged top means that nothing was pushed; lua_setglobal would then pop a value that
    // belongs to the caller.
    if (lua_gettop(state) == top)
        return PE_UNKNOWN_ERROR;
    lua_setglobal(state, name);
    return PE_OK;
}

int PlinthIndexHandler(lua_State* state)
{
    // Checked before lua_tostring, which would accept a number and convert it in place. Other keys
    // read as nil.
    if (lua_type(state, 2) != LUA_TSTRING)
        return 0;
    const char* name = lua_tostring(state, 2);
    if (!name)
        return 0;
    // The order decides between equal names: a class wins over an enumeration, and both win over
    // "GetTypeOf". A type that is not a class falls through to the enumerations, and an unknown
    // name reads as nil. Nothing is cached, so the lookup repeats on each access.
    if (const PType* type = PType::findType(name))
        if (const PClassDescriptor* descriptor = type->asClassDescriptor()) {
            pushClassDescriptor(state, descriptor);
            return 1;
        }
    if (const PEnumDescriptor* enumeration = PEnumDescriptor::find(name)) {
        enumeration->pushToScript(state);
        return 1;
    }
    if (strcmp(name, "GetTypeOf") == 0) {
        lua_pushcfunction(state, PlinthGetTypeOf);
        return 1;
    }
    return 0;
}

// Assigning to a field of the namespace object has no effect and raises no error.
int PlinthNewIndexHandler(lua_State*) { return 0; }

int PlinthGetTypeOf(lua_State* state)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, 1);
    if (!object)
        raiseScriptErrorAt(state, kBindingErrorSource, kGetTypeOfNotAnObjectLine, "Plinth::PScripting::PlinthGetTypeOf",
                           "Trying to get type of non user data object");
    pushClassDescriptor(state, object->m_classDescriptor);
    return 1;
}

// A resize always moves: growing from 40 to 64 bytes and shrinking from 64 to 40 both copy 40. The
// old block is released only once the new one exists, because Lua goes on using it when null comes
// back. The old size is read only with a block, since for a new object it is a type tag.
void* defaultScriptAllocator(void*, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0) {
        deallocate(block);
        return nullptr;
    }
    void* resized = allocateAligned(newSize, 16);
    if (!resized)
        return nullptr;
    if (block) {
        memcpy(resized, block, oldSize < newSize ? oldSize : newSize);
        deallocate(block);
    }
    return resized;
}

// Lua aborts the program when this returns, so the report is the last trace of the error.
int panicHandler(lua_State* state)
{
    PError::report(PChannel::Detail, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(state, -1));
    return 0;
}

void dumpScriptStack(lua_State* state)
{
    const int top = lua_gettop(state);
    if (top < 0)
        PError::report(PChannel::Warning, "Unexpected stack top.\n");
    PError::report(PChannel::Information, "<Depth=%i>\n", top);
    for (int index = 1; index <= top; ++index) {
        switch (lua_type(state, index)) {
        case LUA_TBOOLEAN:
            PError::report(PChannel::Information, "%s\n", lua_toboolean(state, index) ? "true " : "false ");
            break;
        case LUA_TNUMBER:
            PError::report(PChannel::Information, "%g\n", double(lua_tonumberx(state, index, nullptr)));
            break;
        case LUA_TSTRING:
            PError::report(PChannel::Information, "%s\n", lua_tostring(state, index));
            break;
        case LUA_TTABLE:
            PError::report(PChannel::Information, "%s (0x%p):\n", luaL_typename(state, index), lua_topointer(state, index));
            lua_pushnil(state);
            // The index is absolute, so the values pushed in the loop do not shift it. Nested
            // tables are named with their address but not entered.
            while (lua_next(state, index)) {
                // Converting the key itself would confuse the traversal.
                lua_pushvalue(state, -2);
                // The stack now ends with key, value, key copy. The text is null for a key that is
                // neither string nor number, and its type name is printed instead.
                const char* key = lua_tostring(state, -1);
                PError::report(PChannel::Information, "\t%s - %s (0x%p)\n", key ? key : luaL_typename(state, -1),
                               luaL_typename(state, -2), lua_topointer(state, -2));
                // Drops the copy and the value but leaves the key, from which lua_next continues.
                lua_pop(state, 2);
            }
            break;
        default:
            PError::report(PChannel::Detail, "%s\n", luaL_typename(state, index));
            break;
        }
    }
}

} // namespace Plinth::PScripting
