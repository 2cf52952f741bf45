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

// The engine source that the binding's errors are recorded against.
inline constexpr const char* kBindingErrorSource = "Scripting/PlinthScripting";

// Makes the "PlinthObject" metatable of the context unless it has one; the stack is left as it was.
void createPlinthObjectMetatable(lua_State* state);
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
// The same after recording the engine's error location (PError::setErrorLocation).
[[noreturn]] void raiseScriptErrorAt(lua_State* state, const char* source, int32_t line, const char* function,
                                     const char* format, ...) __attribute__((format(printf, 5, 6)));

// The closure behind every method and static function a script reaches; its upvalue is the
// binding record.
int methodCallHandler(lua_State* state);
// The "PlinthObject" metatable's handlers. Reading looks up methods, then data members, then
// static functions, then the class's custom index; a class object (an object seen as a
// PClassDescriptor) then reaches the static data and functions of the class it describes.
// Writing reaches data members, and a class object's static data; nothing else is created.
int IndexHandler(lua_State* state);
int NewIndexHandler(lua_State* state);
// The same object, whatever class it is seen as; two values that are not objects also compare equal.
int EqualHandler(lua_State* state);
// The class a class object describes, or null when the object is not one.
const PClassDescriptor* getDescribedClass(const PPlinthObjectUserData& object);

} // namespace PScripting

} // namespace Plinth
