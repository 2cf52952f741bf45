#pragma once
// The vector-maths value types as reflected classes: each is a plain wrapper class of the global
// namespace with one float array member "m_elements", so members of these types can be described,
// stored, byte-swapped and exchanged with scripts. Scripts hold the vectors and the 4x4 and 3x3
// matrices as "Vector" and "Matrix" values, and a PMatrix4x3 as a reflected object that reads
// back as a "Matrix".
#include <type_traits>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/maths/Vectormath.h"

// The nine types and their class names, in the order the engine start registers them.
#define PLINTH_VECTORMATH_TYPES(X)                  \
    X(Vectormath::Scalar::Aos::Vector2, "Vector2") \
    X(Vectormath::Scalar::Aos::Vector3, "Vector3") \
    X(Vectormath::Scalar::Aos::Vector4, "Vector4") \
    X(Vectormath::Scalar::Aos::Quat, "Quat")       \
    X(Vectormath::Scalar::Aos::Point3, "Point3")   \
    X(Vectormath::Scalar::Aos::Matrix3, "Matrix3") \
    X(Vectormath::Scalar::Aos::Matrix4, "Matrix4") \
    X(Plinth::PMatrix4, "PMatrix4")                \
    X(Plinth::PMatrix4x3, "PMatrix4x3")

namespace Plinth {

// Each getter builds its descriptor on first use: the member, the serialise-unpacked flag, the
// setters ("setX" to "setW", or "setTranslation" on PMatrix4x3) and the namespace entry.
#define PLINTH_DECLARE_VECTORMATH_SOURCE(T, name) PClassDescriptor& getStaticClassDescriptor(PClassTag<T>);
PLINTH_VECTORMATH_TYPES(PLINTH_DECLARE_VECTORMATH_SOURCE)
#undef PLINTH_DECLARE_VECTORMATH_SOURCE

// Registers the nine classes in the order above and enters each in the namespace: a descriptor
// enters it by itself only when first built, so a start after the namespace was emptied, or one
// that would build them first through some other class's members, needs this.
void registerVectormathClasses();

namespace PInternal {

template <class T>
inline constexpr bool isVectormathType = false;
#define PLINTH_MARK_VECTORMATH_TYPE(T, name) \
    template <>                              \
    inline constexpr bool isVectormathType<T> = true;
PLINTH_VECTORMATH_TYPES(PLINTH_MARK_VECTORMATH_TYPE)
#undef PLINTH_MARK_VECTORMATH_TYPE

} // namespace PInternal

namespace PScripting::PScriptAccessors {

template <class T>
concept PVectormathValue = PInternal::isVectormathType<std::remove_cv_t<T>>;

// Method arguments and results of these types cross as script values, not as objects: a reference
// or pointer reads the "Vector" or "Matrix" in place (its own floats, or the default value for
// anything else), and a result is pushed as a new value. A PMatrix4x3 is read as an object.
template <class T>
    requires PVectormathValue<T>
struct PObjectAccessor<T*> {
    static const PClassDescriptor& classOf() { return getClassDescriptorFor<std::remove_cv_t<T>>(); }

    static T* Get(lua_State* state)
    {
        void* value = nullptr;
        classOf().getPointerFromScriptContext(state, &value);
        return static_cast<T*>(value);
    }
    // A null value is pushed as nil.
    static void Push(lua_State* state, T* value)
    {
        void* const pointer = const_cast<std::remove_cv_t<T>*>(value);
        classOf().putPointerToScriptContext(state, &pointer);
    }
};

template <class T>
    requires PVectormathValue<T>
struct PObjectAccessor<T&> {
    static const PClassDescriptor& classOf() { return getClassDescriptorFor<std::remove_cv_t<T>>(); }

    static T& Get(lua_State* state)
    {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, PMatrix4x3>)
            return *static_cast<T*>(getObjectReference(state, classOf(), accessorName<T, '&'>()));
        else
            return *PObjectAccessor<T*>::Get(state);
    }
    static void Push(lua_State* state, T& value) { classOf().putValueToScriptContext(state, &value); }
};

} // namespace PScripting::PScriptAccessors

} // namespace Plinth
