/*
 * Gives the vector-maths types their reflection descriptors and converts their values to and from
 * Lua. A per-type layout says whether the script side is a vector, a matrix or an object and which
 * floats carry components; reads and pointer access branch on it, while pushing picks its call by
 * type. Each descriptor is a function-local static, built the first time its getter runs.
 * registerVectormathClasses then walks the type list, registering each class and entering it in
 * the namespace again.
 */
#include "engine/core/maths/PVectormathReflection.h"

#include <cstdint>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth {

namespace {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

// Stored values are only float-aligned: they may sit anywhere in a cluster's data.
constexpr uint32_t kValueAlignment = 4;

enum class ScriptForm { Vector, Matrix, Object };

// How a value of the type sits in its script value: float i of the value is float i of the
// script value, for every bit i of `components`.
struct ScriptLayout {
    ScriptForm form;
    uint32_t components;
};

// A type without its own specialisation gets the Vector form with no component bits, so
// readScriptValue would copy nothing for it. A type added to the list needs an entry here.
template <class T>
constexpr ScriptLayout scriptLayout = {};
template <>
constexpr ScriptLayout scriptLayout<Vector2> = {ScriptForm::Vector, 0x3};
template <>
constexpr ScriptLayout scriptLayout<Vector3> = {ScriptForm::Vector, 0x7};
template <>
constexpr ScriptLayout scriptLayout<Vector4> = {ScriptForm::Vector, 0xF};
template <>
constexpr ScriptLayout scriptLayout<Quat> = {ScriptForm::Vector, 0xF};
template <>
constexpr ScriptLayout scriptLayout<Point3> = {ScriptForm::Vector, 0x7};
// 0x777 sets bits 0 to 2, 4 to 6 and 8 to 10, so floats 3, 7 and 11, the padding after each
// column, are never copied.
template <>
constexpr ScriptLayout scriptLayout<Matrix3> = {ScriptForm::Matrix, 0x777};
template <>
constexpr ScriptLayout scriptLayout<Matrix4> = {ScriptForm::Matrix, 0xFFFF};
template <>
constexpr ScriptLayout scriptLayout<PMatrix4> = {ScriptForm::Matrix, 0xFFFF};
// The mask stays 0 because the Object form copies the whole element array and never looks at it.
template <>
constexpr ScriptLayout scriptLayout<PMatrix4x3> = {ScriptForm::Object, 0};

// The floats of the script value on top of the stack, popped; the default value for anything else.
template <class T>
float* scriptStorage(lua_State* state)
{
    // An Object form would fall into the vector branch here, so both callers test for that form
    // first.
    return scriptLayout<T>.form == ScriptForm::Matrix ? PScripting::getMatrixFromScript(state)
                                                      : PScripting::getVectorFromScript(state);
}

// Values are handled as float arrays: a stored value need not have its type's alignment.
template <class T>
void readScriptValue(lua_State* state, float* value)
{
    if constexpr (scriptLayout<T>.form == ScriptForm::Object) {
        const T& source = PScripting::PScriptAccessors::PObjectAccessor<const T&>::Get(state);
        memcpy(value, source.m_elements, sizeof source.m_elements);
    } else {
        const float* source = scriptStorage<T>(state);
        // Sixteen covers the widest mask, 0xFFFF. A float whose bit is clear keeps what the
        // destination held: reading a Vector3 leaves its fourth float as it was.
        for (uint32_t i = 0; i < 16; ++i) {
            if (scriptLayout<T>.components & (1u << i))
                value[i] = source[i];
        }
    }
}

// Vectors are rebuilt from single floats and not by casting f to T, because f may be only
// float-aligned while a type such as Vector3 demands 16 bytes. Matrix4 and PMatrix4 reach the last
// branch, which passes their floats on directly.
template <class T>
void pushScriptValue(lua_State* state, const float* f)
{
    if constexpr (std::is_same_v<T, Vector2>) {
        PScripting::pushVector2(state, Vector2(f[0], f[1]));
    } else if constexpr (std::is_same_v<T, Vector3>) {
        PScripting::pushVector3(state, Vector3(f[0], f[1], f[2]));
    } else if constexpr (std::is_same_v<T, Point3>) {
        PScripting::pushPoint3(state, Point3(f[0], f[1], f[2]));
    } else if constexpr (std::is_same_v<T, Vector4>) {
        PScripting::pushVector4(state, Vector4(f[0], f[1], f[2], f[3]));
    } else if constexpr (std::is_same_v<T, Quat>) {
        PScripting::pushQuat(state, Quat(f[0], f[1], f[2], f[3]));
    } else if constexpr (std::is_same_v<T, Matrix3> || std::is_same_v<T, PMatrix4x3>) {
        // The local has T's full alignment, so T's own members may be used on it; memcpy makes no
        // such demand of f.
        T copy;
        memcpy(copy.m_elements, f, sizeof copy.m_elements);
        if constexpr (std::is_same_v<T, Matrix3>)
            PScripting::pushMatrix3(state, copy);
        else
            PScripting::pushMatrix(state, copy.toMatrix4().m_elements);
    } else {
        PScripting::pushMatrix(state, f);
    }
}

// Replaces the script conversions of the compiled descriptor. The value pointers it receives are
// treated as float arrays of the kValueAlignment given to the base, never dereferenced as T.
template <class T>
class PVectormathClassDescriptor : public PCompiledClassDescriptor<T, void, PClassDescriptorWrapper, kValueAlignment> {
public:
    using PCompiledClassDescriptor<T, void, PClassDescriptorWrapper, kValueAlignment>::PCompiledClassDescriptor;

    void getValueFromScriptContext(lua_State* state, void* value) const override
    {
        readScriptValue<T>(state, static_cast<float*>(value));
    }
    void putValueToScriptContext(lua_State* state, const void* value) const override
    {
        pushScriptValue<T>(state, static_cast<const float*>(value));
    }
    // Into the script's own value: a script that hands the value over sees later writes.
    void getPointerFromScriptContext(lua_State* state, void** pointer) const override
    {
        // An object on the script side is resolved by the generic wrapper; for the other forms the
        // result points at the script value's floats.
        if constexpr (scriptLayout<T>.form == ScriptForm::Object)
            PClassDescriptorWrapper<T>::getPointerFromScriptContext(state, pointer);
        else
            *pointer = scriptStorage<T>(state);
    }
    void putPointerToScriptContext(lua_State* state, void* const* pointer) const override
    {
        // A non-null pointer takes the same path as a value, so the script receives the floats and
        // not the address.
        if (*pointer) {
            putValueToScriptContext(state, *pointer);
        } else {
            // Pushing needs a free stack slot; luaL_checkstack raises a Lua error if the stack
            // cannot grow.
            luaL_checkstack(state, 1, nullptr);
            lua_pushnil(state);
        }
    }
};

// Binds whichever component setters T has, tested at compile time: Vector2 gets setX and setY,
// Quat all four, Matrix3 none. Matrix4 has a setTranslation too, but the last test admits
// PMatrix4x3 alone.
template <class T>
void bindSetters(PClassDescriptor& descriptor)
{
    if constexpr (requires { &T::setX; })
        bindMethod<"setX", &T::setX>(descriptor);
    if constexpr (requires { &T::setY; })
        bindMethod<"setY", &T::setY>(descriptor);
    if constexpr (requires { &T::setZ; })
        bindMethod<"setZ", &T::setZ>(descriptor);
    if constexpr (requires { &T::setW; })
        bindMethod<"setW", &T::setW>(descriptor);
    if constexpr (std::is_same_v<T, PMatrix4x3>)
        bindMethod<"setTranslation", &T::setTranslation>(descriptor);
}

// Each T has its own set of statics, initialised in order on the first call; the name matters only
// then. The member and the setters refer to the descriptor, so it must come first.
template <class T>
PClassDescriptor& vectormathDescriptor(const char* name)
{
    static PVectormathClassDescriptor<T> descriptor(name);
    // The count includes padding: Vector3 is 16 bytes and gives 4 elements, Matrix3 is 48 bytes
    // and gives 12, Vector2 gives 2.
    static PClassDataMemberArrayFixedSize elements(&descriptor, getTypeFor<float>(), "m_elements", 0, 0,
                                                   uint32_t(sizeof(T) / sizeof(float)));
    // Initialising a static from the lambda makes these steps run once per T, however often the
    // getter is called.
    [[maybe_unused]] static const bool built = [] {
        descriptor.addFlags(PClassDescriptor::SerializeUnpacked);
        bindSetters<T>(descriptor);
        descriptor.addToNamespace();
        return true;
    }();
    return descriptor;
}

} // namespace

// Defines one getter overload per listed type; the tag argument selects among them.
#define PLINTH_DEFINE_VECTORMATH_SOURCE(T, name) \
    PClassDescriptor& getStaticClassDescriptor(PClassTag<T>) { return vectormathDescriptor<T>(name); }
PLINTH_VECTORMATH_TYPES(PLINTH_DEFINE_VECTORMATH_SOURCE)
#undef PLINTH_DEFINE_VECTORMATH_SOURCE

void registerVectormathClasses()
{
// The braces give each expansion its own descriptor variable, so the list can be expanded inside
// one function.
#define PLINTH_REGISTER_VECTORMATH_CLASS(T, name)                  \
    {                                                              \
        PClassDescriptor& descriptor = getClassDescriptorFor<T>(); \
        descriptor.registerClass();                                \
        descriptor.addToNamespace();                               \
    }
    PLINTH_VECTORMATH_TYPES(PLINTH_REGISTER_VECTORMATH_CLASS)
#undef PLINTH_REGISTER_VECTORMATH_CLASS
}

} // namespace Plinth
