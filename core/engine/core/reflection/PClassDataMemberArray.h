#pragma once
// Array members, by kind: 1 a fixed number of elements inside the object; 2 elements reached
// through accessors of the owner class (behind a pointer, or inside the object with
// StoredInObject); 3 a PArray; 4 a PSharray. For kinds 1 and 2 m_type is the element type, for
// kinds 3 and 4 the container class. Objects are given by their base address.
#include <type_traits>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PInternal {

template <class T>
std::true_type isNamedSemantic(const PNamedSemantic<T>*);
std::false_type isNamedSemantic(const void*);

// The type of a value of T as members and array elements see it: its family's descriptor for a
// named semantic value, else its reflected class or basic type.
template <class T>
const PType* valueTypeFor()
{
    if constexpr (decltype(isNamedSemantic(static_cast<T*>(nullptr)))::value)
        return &getNamedSemanticDescriptorFor<T>();
    else
        return getReflectedTypeFor<T>();
}

} // namespace PInternal

class PClassDataMemberArray : public PClassDataMember {
public:
    const PClassDataMemberArray* asArray() const override { return this; }
    // The elements cross as one script table of the current count (pointers for a pointer array).
    void getFromScriptContext(lua_State* state, void* base) const override;
    void putToScriptContext(lua_State* state, const void* base) const override;

    virtual uint32_t getElementCount(const void* base) const = 0;
    // PE_UNSUPPORTED where the kind cannot change its count.
    virtual PResult setElementCount(void* base, uint32_t count) const = 0;
    virtual void* getElements(void* base) const = 0;
    virtual const void* getElementsConst(const void* base) const = 0;
    virtual PResult setElements(void* base, void* elements, int32_t count) const = 0;
    virtual const PType* getElementType() const { return m_type; }
    virtual bool isPointerArray() const { return (m_flags & IsPointer) != 0; }

    uint32_t m_elementAlignment;
    uint32_t m_arrayKind;

protected:
    // The concrete kinds enter their owner at the end of their own construction.
    PClassDataMemberArray(PClassDescriptor* owner, const PType* elementType, const char* name, int32_t offset,
                          uint32_t flags, uint32_t arrayKind, uint32_t elementAlignment)
        : PClassDataMember(EnterOwnerLater{}, owner, elementType, name, offset, flags),
          m_elementAlignment(elementAlignment), m_arrayKind(arrayKind)
    {
    }
};

class PClassDataMemberArrayFixedSize : public PClassDataMemberArray {
public:
    PClassDataMemberArrayFixedSize(PClassDescriptor* owner, const PType* elementType, const char* name, int32_t offset,
                                   uint32_t flags, uint32_t elementCount);

    uint32_t getElementCount(const void*) const override { return m_elementCount; }
    PResult setElementCount(void*, uint32_t) const override { return PE_UNSUPPORTED; }
    void* getElements(void* base) const override { return getAddress(base); }
    const void* getElementsConst(const void* base) const override { return getAddress(base); }
    PResult setElements(void*, void*, int32_t) const override { return PE_UNSUPPORTED; }

    uint32_t m_elementCount;
};

// Reaches the elements through member functions of the owner class T.
template <class T>
class PClassDataMemberArrayDynamic : public PClassDataMemberArray {
public:
    using CountGetter = uint32_t (T::*)() const;
    // Null: the member's own bytes hold the elements' address.
    using ElementsGetter = void* (T::*)() const;
    using ElementsSetter = PResult (T::*)(void* elements, int32_t count);

    PClassDataMemberArrayDynamic(PClassDescriptor* owner, const PType* elementType, const char* name, int32_t offset,
                                 uint32_t elementAlignment, uint32_t flags, CountGetter countGetter,
                                 ElementsSetter elementsSetter)
        : PClassDataMemberArray(owner, elementType, name, offset, flags, DynamicArray, elementAlignment),
          m_countGetter(countGetter), m_elementsGetter(nullptr), m_elementsSetter(elementsSetter)
    {
        enterOwner(DynamicArray, nullptr);
    }

    void setElementsGetter(ElementsGetter elementsGetter) { m_elementsGetter = elementsGetter; }

    uint32_t getElementCount(const void* base) const override
    {
        return m_countGetter ? (objectAt(base)->*m_countGetter)() : 0;
    }
    PResult setElementCount(void*, uint32_t) const override { return PE_UNSUPPORTED; }
    void* getElements(void* base) const override
    {
        if (m_elementsGetter)
            return (objectAt(base)->*m_elementsGetter)();
        return *static_cast<void**>(getAddress(base));
    }
    const void* getElementsConst(const void* base) const override { return getElements(const_cast<void*>(base)); }
    PResult setElements(void* base, void* elements, int32_t count) const override
    {
        return m_elementsSetter ? (objectAt(base)->*m_elementsSetter)(elements, count) : PE_NOT_INITIALISED;
    }

    CountGetter m_countGetter;
    ElementsGetter m_elementsGetter;
    ElementsSetter m_elementsSetter;

private:
    T* objectAt(const void* base) const
    {
        return reinterpret_cast<T*>(static_cast<unsigned char*>(const_cast<void*>(base)) -
                                    m_classDescriptor->getOffsetToBase());
    }
};

// Shared by the two container kinds: the container lies at the member's address.
template <class Container, class T, uint32_t Kind>
class PClassDataMemberContainer : public PClassDataMemberArray {
public:
    PClassDataMemberContainer(PClassDescriptor* owner, const PType* containerClass, const char* name, int32_t offset,
                              uint32_t elementAlignment, uint32_t flags = 0)
        : PClassDataMemberArray(owner, containerClass, name, offset, flags, Kind, elementAlignment)
    {
        enterOwner(Kind, nullptr);
    }

    uint32_t getElementCount(const void* base) const override { return containerAt(base)->getCount(); }
    PResult setElementCount(void* base, uint32_t count) const override
    {
        if constexpr (Kind == PClassDataMember::PlinthArray)
            return containerAt(base)->resizeAligned(count, m_elementAlignment);
        else
            return containerAt(base)->resize(count);
    }
    void* getElements(void* base) const override { return containerAt(base)->getElements(); }
    const void* getElementsConst(const void* base) const override { return containerAt(base)->getElements(); }
    PResult setElements(void* base, void* elements, int32_t count) const override
    {
        return containerAt(base)->setBorrowedStorage(static_cast<T*>(elements), count);
    }
    const PType* getElementType() const override
    {
        return PInternal::valueTypeFor<std::remove_cv_t<std::remove_pointer_t<T>>>();
    }
    bool isPointerArray() const override { return std::is_pointer_v<T>; }

private:
    Container* containerAt(const void* base) const
    {
        return static_cast<Container*>(const_cast<void*>(getAddress(base)));
    }
};

template <class T>
class PClassDataMemberPlinthArray : public PClassDataMemberContainer<PArrayBase<T>, T, PClassDataMember::PlinthArray> {
public:
    using PClassDataMemberContainer<PArrayBase<T>, T, PClassDataMember::PlinthArray>::PClassDataMemberContainer;
};

template <class T>
class PClassDataMemberPlinthSharray : public PClassDataMemberContainer<PSharray<T>, T, PClassDataMember::PlinthSharray> {
public:
    using PClassDataMemberContainer<PSharray<T>, T, PClassDataMember::PlinthSharray>::PClassDataMemberContainer;
};

} // namespace Plinth
