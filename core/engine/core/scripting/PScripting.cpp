/*
 * Binds reflected engine objects to Lua: a userdata carries a class descriptor and an address, and
 * the shared metatable turns field access into searches of that descriptor. A read pushes a value
 * or a closure over a method record; calling the closure lands in methodCallHandler, which settles
 * the argument count before the record's caller runs. Writes and array reads hand the type's own
 * conversion a value on top of the stack. Errors meet in raiseFormatted and leave through
 * lua_error, so the handlers use their looked-up pointers after a raise without further checks.
 */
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
#include "engine/core/diagnostics/PError.h"

namespace Plinth::PScripting {

namespace {

// The closure's single upvalue is the record's address, read back by methodCallHandler. Light
// userdata is a bare pointer that Lua neither copies nor collects, so the record has to outlive
// the closures made from it.
void pushBinding(lua_State* state, const PClassMethod& record)
{
    lua_pushlightuserdata(state, const_cast<PClassMethod*>(&record));
    lua_pushcclosure(state, methodCallHandler, 1);
}

// Two or more values pushed by a class's custom index go back to the script as one table.
int packResults(lua_State* state, int32_t count)
{
    // Zero or one value already is a valid handler result; zero reads as nil in the script.
    if (count < 2)
        return count;
    lua_createtable(state, count, 0);
    // Slides the table under the values. With count 3 the stack goes from a, b, c, table to table,
    // a, b, c, and index -4 is then the table.
    lua_insert(state, -(count + 1));
    const int table = lua_absindex(state, -(count + 1));
    // Counts down because lua_rawseti pops the top, which is the last value: c goes to slot 3, b
    // to 2, a to 1, and the table alone remains.
    for (int32_t i = count; i >= 1; --i)
        lua_rawseti(state, table, i);
    return 1;
}

// For a pointer datum, m_address is where the pointer variable lies, not the object, hence the
// extra level in the cast.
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

} // namespace

void createPlinthObjectMetatable(lua_State* state)
{
    // luaL_newmetatable pushes the table whether it is new or already registered, so the one pop
    // at the end balances both cases.
    if (luaL_newmetatable(state, kPlinthObjectMetatable)) {
        lua_pushcfunction(state, IndexHandler);
        lua_setfield(state, -2, "__index");
        lua_pushcfunction(state, NewIndexHandler);
        lua_setfield(state, -2, "__newindex");
        lua_pushcfunction(state, EqualHandler);
        lua_setfield(state, -2, "__eq");
    }
    lua_pop(state, 1);
}

// The address must already be the PBase one: getDescribedClass and getStringFromScript subtract
// class offsets from it.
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
    luaL_getmetatable(state, kPlinthObjectMetatable);
    // The nil has to go before the metatable is made, so that the userdata lies right below the
    // metatable when lua_setmetatable addresses it as -2.
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        createPlinthObjectMetatable(state);
        luaL_getmetatable(state, kPlinthObjectMetatable);
    }
    lua_setmetatable(state, -2);
}

void pushPlinthObjectOfOwnClass(lua_State* state, const PComponent* component)
{
    if (!component) {
        pushPlinthObject(state, nullptr, nullptr);
        return;
    }
    // The cast to PBase comes before the address becomes a void pointer, after which the compiler
    // could no longer adjust it for a base at a non-zero offset.
    pushPlinthObject(state, static_cast<PBase*>(const_cast<PComponent*>(component)), component->m_componentType);
}

PPlinthObjectUserData* getPlinthObjectUserData(lua_State* state, int index)
{
    return static_cast<PPlinthObjectUserData*>(luaL_testudata(state, index, kPlinthObjectMetatable));
}

const char* getStringFromScript(lua_State* state)
{
    if (const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1)) {
        // While no class is registered as PString, or the object is of another class, control
        // falls through to lua_tolstring, which answers null for a userdata.
        const PType* stringType = PType::findType("PString");
        const PClassDescriptor* stringClass = stringType ? stringType->asClassDescriptor() : nullptr;
        if (stringClass && object->m_classDescriptor && object->m_object && object->m_classDescriptor->isTypeOf(*stringClass)) {
            // The stored address is that of the PBase part. If that part lay 8 bytes into a
            // PString, the string would start 8 bytes earlier.
            const auto* string = reinterpret_cast<const PString*>(static_cast<unsigned char*>(object->m_object) -
                                                                  stringClass->getOffsetToBase());
            lua_pop(state, 1);
            return string->getText();
        }
    }
    // lua_tolstring converts a number in its stack slot, so 12 reads as the text 12.
    const char* text = lua_tolstring(state, -1, nullptr);
    lua_pop(state, 1);
    return text;
}

void getArrayFromScript(lua_State* state, uint32_t count, void* elements, const PType* elementType)
{
    if (!lua_istable(state, -1))
        return;
    // An absolute index keeps naming the table once an element is pushed above it, and doubles as
    // the stack height to return to.
    const int table = lua_absindex(state, -1);
    auto* element = static_cast<unsigned char*>(elements);
    // Script index 1 is stored at offset 0; with a 12-byte type, index 3 lands at byte 24. An
    // index absent from the table reaches the type as nil.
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
        // Passes the address of the slot itself, so the type can replace the pointer held there.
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
        // With nothing pushed, the table itself would be on top and lua_rawseti would pop it as
        // the value.
        if (lua_gettop(state) > table)
            lua_rawseti(state, table, int(i));
    }
}

namespace {

// Formats twice, first to measure and then into a Lua buffer of the right size, so a long message
// is not cut. A failed measurement gives an empty message after the script position.
[[noreturn]] void raiseFormatted(lua_State* state, const char* format, va_list arguments)
{
    luaL_where(state, 1);
    va_list measuring;
    // Measuring uses up an argument list, so it works on a copy and leaves the original for the
    // real formatting.
    va_copy(measuring, arguments);
    const int measured = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    const size_t length = size_t(measured > 0 ? measured : 0);
    luaL_Buffer message;
    // The extra byte holds the terminator vsnprintf writes: a 20-character message asks for 21
    // bytes, and 20 become the Lua string.
    char* text = luaL_buffinitsize(state, &message, length + 1);
    vsnprintf(text, length + 1, format, arguments);
    luaL_pushresultsize(&message, length);
    lua_concat(state, 2);
    lua_error(state);
    __builtin_unreachable();
}

constexpr const char* kIndexHandlerName = "Plinth::PScripting::IndexHandler";
constexpr const char* kNewIndexHandlerName = "Plinth::PScripting::NewIndexHandler";

// Lines of the error-location record, one per handler failure.
constexpr int32_t kIndexNotAnObjectLine = 391;
constexpr int32_t kIndexHiddenLine = 410;
constexpr int32_t kIndexUnknownLine = 435;
constexpr int32_t kIndexUnboundLine = 437;
constexpr int32_t kIndexUnknownStaticLine = 458;
constexpr int32_t kNewIndexNotAnObjectLine = 492;
constexpr int32_t kNewIndexUnknownLine = 498;
constexpr int32_t kNewIndexUnknownStaticLine = 504;
constexpr int32_t kNewIndexHiddenLine = 509;
constexpr int32_t kNewIndexReadOnlyLine = 511;

// Chooses between the two failure messages of IndexHandler. Static data is not consulted, so a
// class with nothing else linked gets the hint about binding.
bool bindsAnything(const PClassDescriptor& descriptor)
{
    return descriptor.getDataMembers().isLinked() || descriptor.getMethods().isLinked() ||
           descriptor.getStaticFunctions().isLinked();
}

// The key text of a handler; a key of another kind reads as empty in messages.
const char* keyText(lua_State* state)
{
    // Kinds other than string and number are kept from lua_tostring; a number key is converted in
    // place at index 2.
    const char* text = lua_type(state, 2) == LUA_TSTRING || lua_type(state, 2) == LUA_TNUMBER ? lua_tostring(state, 2)
                                                                                               : nullptr;
    return text ? text : "";
}

} // namespace

void raiseScriptError(lua_State* state, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    raiseFormatted(state, format, arguments);
}

void raiseScriptErrorAt(lua_State* state, const char* source, int32_t line, const char* function, const char* format,
                        ...)
{
    PError::setErrorLocation(source, line, function);
    va_list arguments;
    va_start(arguments, format);
    raiseFormatted(state, format, arguments);
}

int methodCallHandler(lua_State* state)
{
    // The record is the upvalue set by pushBinding. Without a record or caller the call yields no
    // results.
    const auto* record = static_cast<const PClassMethod*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (!record || !record->m_caller)
        return 0;
    // The argument types form a list ended by a zero word. With two declared, a call with one
    // argument is padded to two and a call with three is cut to two, unless the flag lets the
    // third through.
    int declared = 0;
    if (const PTypeWord* word = record->m_caller->getArgumentTypes())
        for (; *word; ++word)
            ++declared;
    // Missing arguments read as nil, so a caller never pops below its own values.
    if (lua_gettop(state) < declared || !(record->m_flags & PClassMethod::PassesAllScriptArguments))
        lua_settop(state, declared);
    return record->m_caller->callFromScript(state);
}

const PClassDescriptor* getDescribedClass(const PPlinthObjectUserData& object)
{
    // A class object is one whose own class is, or derives from, the class of PClassDescriptor.
    // The offset is taken off its PBase address to reach the descriptor itself.
    const PClassDescriptor& classClass = getClassDescriptorFor<PClassDescriptor>();
    if (!object.m_classDescriptor || !object.m_object || !object.m_classDescriptor->isTypeOf(classClass))
        return nullptr;
    return reinterpret_cast<const PClassDescriptor*>(static_cast<unsigned char*>(object.m_object) -
                                                     classClass.getOffsetToBase());
}

int IndexHandler(lua_State* state)
{
    // Tested by type, since lua_tostring would also accept a number; a non-string key reads as
    // nil.
    if (lua_type(state, 2) != LUA_TSTRING)
        return 0;
    const char* name = lua_tostring(state, 2);
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, 1);
    if (!object)
        raiseScriptErrorAt(state, kBindingErrorSource, kIndexNotAnObjectLine, kIndexHandlerName,
                           "Trying to get member '%s' on non user data object", name);
    if (!object->m_classDescriptor)
        return 0;
    const PClassDescriptor& descriptor = *object->m_classDescriptor;
    void* base = object->m_object;
    // Remembered so that the results of a member or static datum can be counted as the rise in
    // stack height, whatever number of values its type pushes.
    const int top = lua_gettop(state);
    // Methods come first, so a method hides a data member of the same name.
    if (const PClassMethod* method = descriptor.findMethodInHierarchy(name)) {
        pushBinding(state, *method);
        return 1;
    }
    if (const PClassDataMember* member = descriptor.findDataMember(name)) {
        if (member->m_flags & PClassDataMember::HiddenFromScripts)
            raiseScriptErrorAt(state, kBindingErrorSource, kIndexHiddenLine, kIndexHandlerName,
                               "Member '%s' from '%s' is hidden", name, descriptor.getName());
        // An object without an address still finds its member, but nothing is pushed and the
        // script sees nil.
        if (base)
            member->putToScriptContext(state, base);
        return lua_gettop(state) - top;
    }
    if (const PClassMethod* function = descriptor.findFunctionInHierarchy(name)) {
        pushBinding(state, *function);
        return 1;
    }
    if (base) {
        // A negative count means the class's custom index did not take the name, and the search
        // goes on. Zero counts as an answer and ends it with nil.
        const int32_t count = descriptor.scriptIndex(base, state, name);
        if (count >= 0)
            return packResults(state, count);
    }
    const PClassDescriptor* described = getDescribedClass(*object);
    if (!described) {
        if (bindsAnything(descriptor))
            raiseScriptErrorAt(state, kBindingErrorSource, kIndexUnknownLine, kIndexHandlerName,
                               "Cannot access member or method '%s' from '%s'", name, descriptor.getName());
        raiseScriptErrorAt(state, kBindingErrorSource, kIndexUnboundLine, kIndexHandlerName,
                           "Cannot access member or method '%s' from '%s' - no methods, members or functions found - "
                           "have you bound the class? i.e. Called %s::Bind()",
                           name, descriptor.getName(), descriptor.getName());
    }
    // From here the names belong to the described class, not to the class of the object; its
    // static data go before its functions.
    if (const PClassStaticData* datum = described->findStaticData(name)) {
        putStaticData(state, *datum);
        return lua_gettop(state) - top;
    }
    if (const PClassMethod* function = described->findFunctionInHierarchy(name)) {
        pushBinding(state, *function);
        return 1;
    }
    raiseScriptErrorAt(state, kBindingErrorSource, kIndexUnknownStaticLine, kIndexHandlerName,
                       "Cannot access member or method '%s' from '%s' or static data or function from '%s'", name,
                       descriptor.getName(), described->getName());
}

int NewIndexHandler(lua_State* state)
{
    // Read before the stack is cut to three; the key stays at index 2, which keeps its text alive
    // for the messages below.
    const char* name = keyText(state);
    // The value on top, the key kept below it for its text.
    lua_settop(state, 3);
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, 1);
    if (!object)
        raiseScriptErrorAt(state, kBindingErrorSource, kNewIndexNotAnObjectLine, kNewIndexHandlerName,
                           "Trying to set member '%s' on non user data object", name);
    if (!object->m_classDescriptor)
        return 0;
    const PClassDescriptor& descriptor = *object->m_classDescriptor;
    void* base = object->m_object;
    // Just data members are searched on the object's class, so assigning to a method's name ends
    // in an error unless the object is a class object with static data of that name.
    if (const PClassDataMember* member = descriptor.findDataMember(name)) {
        if (member->m_flags & PClassDataMember::HiddenFromScripts)
            raiseScriptErrorAt(state, kBindingErrorSource, kNewIndexHiddenLine, kNewIndexHandlerName,
                               "Member '%s' from '%s' is hidden", name, descriptor.getName());
        if (member->m_flags & PClassDataMember::ReadOnlyForScripts)
            raiseScriptErrorAt(state, kBindingErrorSource, kNewIndexReadOnlyLine, kNewIndexHandlerName,
                               "Class member '%s' from '%s' is read only", name, descriptor.getName());
        // Without an address the write is dropped silently, after the hidden and read-only checks
        // have had their say.
        if (base)
            member->getFromScriptContext(state, base);
        return 0;
    }
    const PClassDescriptor* described = getDescribedClass(*object);
    if (!described)
        raiseScriptErrorAt(state, kBindingErrorSource, kNewIndexUnknownLine, kNewIndexHandlerName,
                           "Cannot access member '%s' from '%s'", name, descriptor.getName());
    const PClassStaticData* datum = described->findStaticData(name);
    if (!datum)
        raiseScriptErrorAt(state, kBindingErrorSource, kNewIndexUnknownStaticLine, kNewIndexHandlerName,
                           "Cannot access member '%s' from '%s' or static data from '%s'", name, descriptor.getName(),
                           described->getName());
    getStaticData(state, *datum);
    return 0;
}

int EqualHandler(lua_State* state)
{
    const PPlinthObjectUserData* left = getPlinthObjectUserData(state, 1);
    const PPlinthObjectUserData* right = getPlinthObjectUserData(state, 2);
    // Addresses decide and descriptors are ignored. An object compared with a non-object is
    // unequal, because one of the two pointers is null.
    lua_pushboolean(state, (!left && !right) || (left && right && left->m_object == right->m_object));
    return 1;
}

} // namespace Plinth::PScripting
