/*
 * Moves reflected objects between the Lua stack and bound C++ code, checking their class on the
 * way in. A script object holds a PBase address and a class descriptor; the reads subtract the
 * requested class's base offset to get the object's own address, and the push adds it back. The
 * reference and pointer reads raise a script error on a mismatch, whereas getObjectWithClass
 * leaves the class check to its caller. The error calls do not return, and the code after them
 * depends on that.
 */
#include "engine/core/scripting/PScriptAccessors.h"

#include <cstdio>
#include <cstring>

#include <lua.h>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/scripting/PScripting.h"

namespace Plinth::PScripting::PScriptAccessors {

namespace {

// The accessors are templates of the binding's public header.
constexpr const char* kErrorSource = "include/Scripting/PlinthScripting";

// Lines of the error-location record, one per accessor failure.
constexpr int32_t kNotAnObjectLine = 141;
constexpr int32_t kWrongReferenceTypeLine = 143;
constexpr int32_t kWrongPointerTypeLine = 106;
constexpr int32_t kOtherDataLine = 118;

// What the class-test error names for an object that carries no class.
constexpr const char* kNoClassName = "(no class)";

// With a base offset of 16, a PBase address of 0x1010 gives the object at 0x1000. Null is kept
// apart, as subtracting from it would make a non-null address that points nowhere.
void* objectAddress(void* base, const PClassDescriptor& type)
{
    return base ? static_cast<unsigned char*>(base) - type.getOffsetToBase() : nullptr;
}

} // namespace

void* getObjectReference(lua_State* state, const PClassDescriptor& type, const char* accessorName)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1);
    // The class and address are copied out before the pop: once off the stack, the userdata may
    // have no other reference and can be collected.
    const PClassDescriptor* actual = object ? object->m_classDescriptor : nullptr;
    void* base = object ? object->m_object : nullptr;
    lua_pop(state, 1);
    // A reference is never bound to a null address.
    if (!actual || !base) {
        // The fallback would stand in for the object were the error ever to return.
        type.getFallbackObject();
        raiseScriptErrorAt(state, kErrorSource, kNotAnObjectLine, accessorName,
                           "Object obtained from script was not a Plinth Object when an object of type \"%s\" was "
                           "required.\n",
                           type.getName());
    }
    // Both pointers are known to be set here, because the error above does not return. A class
    // derived from `type` passes as well.
    if (!actual->isTypeOf(type)) {
        raiseScriptErrorAt(state, kErrorSource, kWrongReferenceTypeLine, accessorName,
                           "Object obtained from script was of type \"%s\" when an object of type \"%s\" was "
                           "required.\n",
                           actual->getName(), type.getName());
    }
    // The offset is that of the requested class, not of the object's actual class, since the
    // caller will use the address as a `type`.
    return objectAddress(base, type);
}

void* getObjectPointer(lua_State* state, const PClassDescriptor& type, const char* accessorName)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1);
    if (object && object->m_object) {
        const PClassDescriptor* actual = object->m_classDescriptor;
        void* base = object->m_object;
        lua_pop(state, 1);
        // An object of no class cannot be shown to be a `type`: handing it out unchecked would let
        // bound code run on an object of any class.
        if (!actual || !actual->isTypeOf(type)) {
            raiseScriptErrorAt(state, kErrorSource, kWrongPointerTypeLine, accessorName,
                               "Object pointer obtained from script was of type \"%s\" when an object of type "
                               "\"%s\" was required.\n",
                               actual ? actual->getName() : kNoClassName, type.getName());
        }
        return objectAddress(base, type);
    }
    // An object that gets this far has a null address, so it is treated like nil.
    if (object || lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return nullptr;
    }
    // The value is still on the stack here, unlike in the class error above, because lua_type has
    // to read it for the message. There is no return after this call, so it must not come back.
    raiseScriptErrorAt(state, kErrorSource, kOtherDataLine, accessorName,
                       "Unable to obtain object pointer from script - found another type of data instead (Lua type "
                       "%d)\n",
                       lua_type(state, -1));
}

void* getObjectWithClass(lua_State* state, const PClassDescriptor& type, const PClassDescriptor** actualClass)
{
    const PPlinthObjectUserData* object = getPlinthObjectUserData(state, -1);
    // The fallback also passes through the offset subtraction below, so it has to be a PBase
    // address like the one in a script object. An object with a null address answers null rather
    // than the fallback.
    void* base = object ? object->m_object : type.getFallbackObject();
    *actualClass = object ? object->m_classDescriptor : nullptr;
    // No class test is made: the caller must check actualClass before using the result as more
    // than the fallback. It can be null for a real object too, when that object carries no class.
    lua_pop(state, 1);
    return objectAddress(base, type);
}

void pushObject(lua_State* state, const void* object, const PClassDescriptor& type)
{
    // The reverse of objectAddress: 0x1000 with an offset of 16 becomes 0x1010. Constness is
    // dropped here, so the script side gets no sign that the object was const.
    void* base = object ? const_cast<unsigned char*>(static_cast<const unsigned char*>(object)) + type.getOffsetToBase()
                        : nullptr;
    // The class recorded is the caller's `type`. An object of a derived class pushed through its
    // parent's descriptor is pushed as the parent.
    pushPlinthObject(state, base, &type);
}

void reportAbstractValueFromScript()
{
    PError::report(PChannel::Error, "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an abstract "
                                    "class from the script context is not supported\n");
}

const char* makeAccessorName(const char* typeSpelling, bool isConst, char kind, char* buffer, size_t size)
{
    // The spelling ends "[with U = NAME]".
    static constexpr const char Marker[] = "[with U = ";
    // This is GCC's spelling: "[with U = Plinth::PCamera]" yields the 15 characters
    // "Plinth::PCamera". The last ']' is taken as the end, so a type name that contains brackets
    // stays whole. Without the marker the name is left empty.
    const char* name = strstr(typeSpelling, Marker);
    const char* end = strrchr(typeSpelling, ']');
    int length = 0;
    if (name && end && end > name) {
        // sizeof counts the terminator of Marker, hence the minus one: 10 characters are skipped.
        name += sizeof Marker - 1;
        length = int(end - name);
    } else {
        name = "";
    }
    // The name is not terminated at its end, so the precision limits how much is read. A result
    // too long for the buffer is cut, but still terminated.
    snprintf(buffer, size, "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class %.*s%s %c>::Get", length, name,
             isConst ? " const" : "", kind);
    return buffer;
}

} // namespace Plinth::PScripting::PScriptAccessors
