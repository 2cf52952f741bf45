#pragma once
// The descriptor kinds of compiled classes, one template per kind, instantiated once per class
// through PCompiledClassDescriptor.
// A class T supplies its hooks as static functions; a class that declares none inherits its
// parent's, but for the registration body:
//   static void reflectRegister();                      the class's own registration body: its
//                                                       members, methods and functions; only a
//                                                       body declared by T itself runs for T (see
//                                                       runRegisterHook)
//   static int32_t reflectScriptIndex(T*, lua_State*, const char*);   custom script members (-1)
//   static PResult reflectFixupInstance(PInstanceList&);              after loading (PE_OK)
//   static T* reflectConstruct(void* place);   construction for classes without default
//                                              constructor: null when it cannot build one; only
//                                              a function declared by T itself counts
//   using ReflectConstructorArguments = PConstructorArguments<A, B>;   or, instead, T is built
//                                              by its constructor T(A*, B*) from the fallback
//                                              objects of A and B (see constructFromFallbacks)
// Script values: pointers cross through the pointer accessor of T at every kind; a value of class
// type is pushed in place (the script sees the engine object), and read back only by the concrete
// kind, which assigns a copy.
#include <concepts>
#include <new>
#include <type_traits>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PDeleteChildrenVisitor.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/scripting/PScriptAccessors.h"

namespace Plinth {

// The classes of a constructor's arguments, in order, for ReflectConstructorArguments.
template <class... Arguments>
struct PConstructorArguments {};

// The fallback object of class T as a T (the fallback is handed out by its PBase part, which need
// not start the object); null when the class has none.
template <class T>
T* getFallbackObjectFor()
{
    const PClassDescriptor& descriptor = getClassDescriptorFor<T>();
    void* base = descriptor.getFallbackObject();
    return base ? reinterpret_cast<T*>(static_cast<unsigned char*>(base) - descriptor.getOffsetToBase()) : nullptr;
}

// Builds a T at `place` from the fallback objects of its constructor's argument classes. False,
// and nothing built, when one of them has no fallback object; a null place builds nothing and
// answers whether it could have.
template <class T, class... Arguments>
bool constructFromFallbacks(void* place, PConstructorArguments<Arguments...>)
{
    const auto build = [place](Arguments*... arguments) {
        if (((arguments == nullptr) || ...))
            return false;
        if (place)
            new (place) T(arguments...);
        return true;
    };
    return build(getFallbackObjectFor<Arguments>()...);
}

namespace PInternal {

void registerBaseClass();

// A registration brackets the class's own body: the class enters the type registry before its
// members and methods are added, and its namespace after them, which marks it registered. A body
// that the parent class finds under its name too is the parent's, and runs for the parent alone.
void runRegisterHook(PClassDescriptor& descriptor);

// The registration body found under T's name, declared by T or inherited; null for none.
template <class T>
constexpr PClassDescriptor::RegisterBody registerBodyOf()
{
    if constexpr (requires { T::reflectRegister(); })
        return &T::reflectRegister;
    else
        return nullptr;
}

template <class T>
int32_t runScriptIndexHook(T* object, lua_State* state, const char* name)
{
    if constexpr (requires { T::reflectScriptIndex(object, state, name); })
        return T::reflectScriptIndex(object, state, name);
    else
        return -1;
}

template <class T>
PResult runFixupInstanceHook(PInstanceList& instanceList)
{
    if constexpr (requires { T::reflectFixupInstance(instanceList); })
        return T::reflectFixupInstance(instanceList);
    else
        return PE_OK;
}

template <class T>
bool runConstructHook(void* place)
{
    if constexpr (requires { typename T::ReflectConstructorArguments; }) {
        return constructFromFallbacks<T>(place, typename T::ReflectConstructorArguments{});
    } else if constexpr (requires {
                      { T::reflectConstruct(place) } -> std::same_as<T*>;
                  }) {
        return !place || T::reflectConstruct(place) != nullptr;
    } else {
        return false;
    }
}

// The three images of a class, each its size rounded up to 16 bytes, one after the other.
template <class T>
struct PClassImages {
    static constexpr size_t kImageSize = (sizeof(T) + 15) & ~size_t(15);
    alignas(alignof(T) > 16 ? alignof(T) : 16) static inline unsigned char s_bytes[3 * kImageSize];
};

} // namespace PInternal

template <class T>
class PClassDescriptorForType : public PClassDescriptor {
public:
    using ReflectedClass = T;

    PClassDescriptorForType(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                            const PClassDescriptor* parent, int32_t offsetFromParent)
        : PClassDescriptor(owner, name, size, alignment, parent, offsetFromParent)
    {
    }
    PClassDescriptorForType(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment)
        : PClassDescriptor(owner, name, size, alignment)
    {
    }

    bool endianSwap(void* base, bool toNative) const override
    {
        endianSwapInstance(base, toNative);
        return true;
    }
    bool destructInstance(void* base) const override
    {
        objectAt(base)->~T();
        return true;
    }
    // Pointers cross through the pointer accessor of T; values are not supported at this level.
    void getPointerFromScriptContext(lua_State* state, void** pointer) const override
    {
        *pointer = PScripting::PScriptAccessors::getObjectPointer(state, *this,
                                                                 PScripting::PScriptAccessors::accessorName<T, '*'>());
    }
    void putPointerToScriptContext(lua_State* state, void* const* pointer) const override
    {
        PScripting::PScriptAccessors::pushObject(state, *pointer, *this);
    }

protected:
    T* objectAt(void* base) const { return reinterpret_cast<T*>(static_cast<unsigned char*>(base) - m_offsetToBase); }
};

template <class T>
class PClassDescriptorAbstract : public PClassDescriptorForType<T> {
public:
    PClassDescriptorAbstract(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                             const PClassDescriptor* parent, int32_t offsetFromParent)
        : PClassDescriptorForType<T>(owner, name, size, alignment, parent, offsetFromParent)
    {
        using Images = PInternal::PClassImages<T>;
        this->m_flags |= PClassDescriptor::Abstract;
        this->setDefaultBuffer(Images::s_bytes);
        this->setValidationBuffer(Images::s_bytes + Images::kImageSize);
        this->setWriteMaskBuffer(Images::s_bytes + 2 * Images::kImageSize);
    }

    void registerClass() override { PInternal::runRegisterHook(*this); }
    PClassDescriptor::RegisterBody getRegisterBody() const override { return PInternal::registerBodyOf<T>(); }
    // A value of an abstract class cannot be read: reported, and the script value stays.
    void getValueFromScriptContext(lua_State*, void*) const override
    {
        PScripting::PScriptAccessors::reportAbstractValueFromScript();
    }
    // The script gets the object in place, not a copy.
    void putValueToScriptContext(lua_State* state, const void* value) const override
    {
        PScripting::PScriptAccessors::pushObject(state, value, *this);
    }
    int32_t scriptIndex(void* base, lua_State* state, const char* name) const override
    {
        return PInternal::runScriptIndexHook<T>(this->objectAt(base), state, name);
    }
    PResult fixupInstance(PInstanceList& instanceList) const override
    {
        return PInternal::runFixupInstanceHook<T>(instanceList);
    }
};

template <class T>
class PClassDescriptorConcrete : public PClassDescriptorAbstract<T> {
public:
    PClassDescriptorConcrete(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                             const PClassDescriptor* parent, int32_t offsetFromParent)
        : PClassDescriptorAbstract<T>(owner, name, size, alignment, parent, offsetFromParent)
    {
        this->m_flags &= ~PClassDescriptor::Abstract;
    }

    bool constructInstance(void* blockStart) const override
    {
        if (blockStart)
            new (blockStart) T();
        return true;
    }
    // Assigns a copy of the script's object; a class without copy assignment has no value get.
    void getValueFromScriptContext(lua_State* state, void* value) const override
    {
        if constexpr (std::is_copy_assignable_v<T>) {
            *static_cast<T*>(value) = *static_cast<T*>(PScripting::PScriptAccessors::getObjectReference(
                state, *this, PScripting::PScriptAccessors::accessorName<T, '&'>()));
        } else {
            PType::getValueFromScriptContext(state, value);
        }
    }
};

// A concrete class whose objects are always made by its own constructor, never copied from a
// default image: members that own heap storage or point into the object cannot be copied byte by byte.
template <class T>
class PClassDescriptorConstructedInPlace : public PClassDescriptorConcrete<T> {
public:
    PClassDescriptorConstructedInPlace(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                                       const PClassDescriptor* parent, int32_t offsetFromParent)
        : PClassDescriptorConcrete<T>(owner, name, size, alignment, parent, offsetFromParent)
    {
        this->setDefaultBuffer(nullptr);
        this->setValidationBuffer(nullptr);
        this->setWriteMaskBuffer(nullptr);
    }
};

template <class T>
class PClassDescriptorWithoutDefaultConstructor : public PClassDescriptorAbstract<T> {
public:
    PClassDescriptorWithoutDefaultConstructor(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                                              const PClassDescriptor* parent, int32_t offsetFromParent)
        : PClassDescriptorAbstract<T>(owner, name, size, alignment, parent, offsetFromParent)
    {
        this->m_flags = (this->m_flags & ~PClassDescriptor::Abstract) | PClassDescriptor::NoDefaultConstructor;
    }

    bool constructInstance(void* blockStart) const override { return PInternal::runConstructHook<T>(blockStart); }
    // Scripts do not hand such objects back by value; the script value stays.
    void getValueFromScriptContext(lua_State*, void*) const override {}
};

// Header classes are stored in a cluster's header and own runs of child objects, which their
// child-visiting function reports. Destroying a header object destroys those children, in place.
template <class T>
class PClassDescriptorHeaderWithoutDefaultConstructor : public PClassDescriptorAbstract<T> {
public:
    using ChildVisitingFunction = void (*)(T& object, PIChildClassVisitor& visitor);

    PClassDescriptorHeaderWithoutDefaultConstructor(PNamespace* owner, const char* name, uint32_t size,
                                                    uint32_t alignment, const PClassDescriptor* parent,
                                                    int32_t offsetFromParent, ChildVisitingFunction visitChildren)
        : PClassDescriptorAbstract<T>(owner, name, size, alignment, parent, offsetFromParent),
          m_visitChildren(visitChildren)
    {
        this->m_flags = (this->m_flags & ~PClassDescriptor::Abstract) | PClassDescriptor::HeaderClass |
                        PClassDescriptor::NoDefaultConstructor;
    }

    bool constructInstance(void* blockStart) const override { return PInternal::runConstructHook<T>(blockStart); }
    bool destructInstance(void* base) const override;
    void initialiseFromHeader(void* base, PIChildClassVisitor& visitor) const override
    {
        if (m_visitChildren)
            m_visitChildren(*this->objectAt(base), visitor);
    }

protected:
    ChildVisitingFunction m_visitChildren;
};

template <class T>
class PClassDescriptorHeader : public PClassDescriptorHeaderWithoutDefaultConstructor<T> {
public:
    PClassDescriptorHeader(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment,
                           const PClassDescriptor* parent, int32_t offsetFromParent,
                           typename PClassDescriptorHeaderWithoutDefaultConstructor<T>::ChildVisitingFunction visitChildren)
        : PClassDescriptorHeaderWithoutDefaultConstructor<T>(owner, name, size, alignment, parent, offsetFromParent,
                                                             visitChildren)
    {
        this->m_flags &= ~PClassDescriptor::NoDefaultConstructor;
    }

    bool constructInstance(void* blockStart) const override
    {
        if (blockStart)
            new (blockStart) T();
        return true;
    }
};

// Plain value types reflected as classes: no parent, no namespace, nothing to construct.
template <class T>
class PClassDescriptorWrapper : public PClassDescriptorForType<T> {
public:
    PClassDescriptorWrapper(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment)
        : PClassDescriptorForType<T>(owner, name, size, alignment)
    {
    }

    bool constructInstance(void*) const override { return true; }
    bool destructInstance(void*) const override { return true; }
    void registerClass() override { PType::registerType(this); }
};

// The static descriptor of compiled class T, of kind Kind, in the global namespace: its size,
// alignment and the offset of its Parent part come from the classes themselves, the parent's
// descriptor from the parent's own lookup (a wrapper kind has no parent: Parent void). `Alignment`
// is given only where the stored alignment is wider than the class needs; `extra` goes to the kind
// after the layout (a header kind's child-visiting function).
template <class T, class Parent = PBase, template <class> class Kind = PClassDescriptorConcrete,
          uint32_t Alignment = alignof(T)>
class PCompiledClassDescriptor : public Kind<T> {
public:
    template <class... Extra>
        requires(!std::is_void_v<Parent>)
    explicit PCompiledClassDescriptor(const char* name, Extra... extra)
        : Kind<T>(&PNamespace::GetGlobalNamespace(), name, sizeof(T), Alignment, &getClassDescriptorFor<Parent>(),
                  parentOffsetOf<T, Parent>(), extra...)
    {
        this->m_compiledAlignment = alignof(T);
    }
    explicit PCompiledClassDescriptor(const char* name)
        requires std::is_void_v<Parent>
        : Kind<T>(&PNamespace::GetGlobalNamespace(), name, sizeof(T), Alignment)
    {
        this->m_compiledAlignment = alignof(T);
    }
};

// The descriptor of PBase: adds no bytes to any class; PBase is registered by its own hook
// (registerBaseClass) and entered in the type registry by the engine start.
class PClassDescriptorBase : public PClassDescriptorForType<PBase> {
public:
    PClassDescriptorBase(PNamespace* owner, const char* name, uint32_t size, uint32_t alignment);

    bool destructInstance(void*) const override { return true; }
    void registerClass() override {}
};

// The descriptor of PClassDescriptor itself, stored with alignment 16.
class PClassDescriptorForClassDescriptor
    : public PCompiledClassDescriptor<PClassDescriptor, PBase, PClassDescriptorAbstract, 16> {
public:
    using PCompiledClassDescriptor::PCompiledClassDescriptor;

    bool destructInstance(void* base) const override;
};

template <class T>
bool PClassDescriptorHeaderWithoutDefaultConstructor<T>::destructInstance(void* base) const
{
    PInternal::PDeleteChildrenVisitor deleteChildren;
    initialiseFromHeader(base, deleteChildren);
    return true;
}

} // namespace Plinth
