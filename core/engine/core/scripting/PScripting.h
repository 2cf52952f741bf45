#pragma once
// The script binding's core: reflected objects cross into the script context as "PlinthObject"
// userdata (class descriptor, PBase address) whose metatable reaches members, methods and static
// data through the class's lists; script errors carry the script position and do not return.
#include <cstdint>

struct lua_State;

namespace Plinth {

class PClassDescriptor;
class PComponent;
class PType;

namespace PScripting {

// Registry name of the metatable every reflected object carries in scripts.
inline constexpr const char* kPlinthObjectMetatable = "PlinthObject";

// The two words of an object userdata. The object is not owned: it lives as long as the engine
// keeps it.
struct PPlinthObjectUserData {
    const PClassDescriptor* m_classDescriptor;
    void* m_object; // PBase address
};

// Where the last script error was raised in the engine, written just before raising it.
struct PScriptErrorLocation {
    const char* m_source;
    int32_t m_line;
    const char* m_function;
};
// Process-wide and unlocked: one script context runs at a time.
extern PScriptErrorLocation errorLocation;

// Pushes a new object userdata with the "PlinthObject" metatable (made on first use in the
// context); a null object is pushed as nil.
void pushPlinthObject(lua_State* state, void* base, const PClassDescriptor* descriptor);
// Pushes a component as an object of its own class, the one kept in its "m_componentType"; a null
// component is pushed as nil.
void pushPlinthObjectOfOwnClass(lua_State* state, const PComponent* component);
// The object userdata at the index, or null when the value is not one; nothing is popped.
PPlinthObjectUserData* getPlinthObjectUserData(lua_State* state, int index);

// Pops the top value and answers its text: a string object's own text, else the script value's
// string form (null for values without one). Script text stays valid only until the context
// allocates again; copy it before touching the context.
const char* getStringFromScript(lua_State* state);

// When the top value is a table, stores its elements 1 to count at `elements` through the element
// type's value get, stepping by the type's size; the table stays on the stack.
void getArrayFromScript(lua_State* state, uint32_t count, void* elements, const PType* elementType);
// The same for an array of object pointers, each read through the type's pointer get.
void getPointerArrayFromScript(lua_State* state, uint32_t count, void** elements, const PType* elementType);
// Pushes a table of `count` elements put through the element type's value put.
void pushArrayToScript(lua_State* state, uint32_t count, const void* elements, const PType* elementType);
// Pushes a table of the objects the `count` pointers point at (nil for null pointers).
void pushPointerArrayToScript(lua_State* state, uint32_t count, void* const* elements, const PType* elementType);

// Raises a script error: the script position, then the formatted message.
[[noreturn]] void raiseScriptError(lua_State* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The closure behind every method and static function a script reaches; its upvalue is the
// binding record.
int methodCallHandler(lua_State* state);
// The "PlinthObject" metatable's __index and __newindex.
int IndexHandler(lua_State* state);
int NewIndexHandler(lua_State* state);

} // namespace PScripting

} // namespace Plinth
