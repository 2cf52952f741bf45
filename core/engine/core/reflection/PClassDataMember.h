#pragma once
// The description of one data member of a reflected class: name, type, place in the object and
// flags. Constructing a member enters it into its owner class (which may refuse it: it then stays
// out of the class's list). Serialization, scripts, cloning, byte swapping and the class images
// all walk these descriptors instead of knowing the classes.
#include <cstdint>

#include "engine/core/reflection/PAnnotation.h"
#include "engine/core/reflection/PClassMember.h"

namespace Plinth {

class PClassDataMemberArray;
class PClassLayoutInterface;
class PIClassDataMemberDynamicType;
class PNamedSemanticDescriptor;

class PClassData : public PClassMember {
public:
    virtual ~PClassData() = default;

    const PType* m_type;

protected:
    PClassData(PClassDescriptor* owner, const PType* type, const char* name, uint32_t flags)
        : PClassMember(owner, name, flags), m_type(type)
    {
    }
};

class PClassDataMember : public PClassData, public PAnnotatable {
public:
    // Member flags (OwnsName, 0x1, is PClassMember's).
    static constexpr uint32_t IsPointer = 0x2;
    static constexpr uint32_t HasDynamicType = 0x4;
    static constexpr uint32_t HiddenFromScripts = 0x8;
    static constexpr uint32_t ReadOnlyForScripts = 0x10;
    static constexpr uint32_t IsEnumeration = 0x20;
    static constexpr uint32_t StoredInObject = 0x40;

    // Array kinds (0 is a plain member).
    static constexpr uint32_t FixedSizeArray = 1;
    static constexpr uint32_t DynamicArray = 2;
    static constexpr uint32_t PlinthArray = 3;
    static constexpr uint32_t PlinthSharray = 4;

    // `offset` counts from the first byte of an object of the owner class; a null layout stands
    // for the running one. With OwnsName the name is copied.
    PClassDataMember(PClassDescriptor* owner, const PType* type, const char* name, int32_t offset, uint32_t flags,
                     uint32_t arrayKind = 0, const PClassLayoutInterface* layout = nullptr);
    // Leaves the owner's list; annotations are detached, not destroyed.
    ~PClassDataMember() override;

    // The member itself for any array member.
    virtual const PClassDataMemberArray* asArray() const { return nullptr; }
    // Scripts read and write the member of the object whose base address is given: get stores
    // the top script value in it, put pushes it (a pointer member through its type's pointer
    // operations, any other through the value operations).
    virtual void getFromScriptContext(lua_State* state, void* base) const;
    virtual void putToScriptContext(lua_State* state, const void* base) const;

    uint32_t getArrayKind() const;
    // A pointer member, or a dynamic array whose elements lie behind a pointer.
    bool isHeldThroughPointer() const;
    // The member inside the object whose base address is given.
    void* getAddress(void* base) const;
    const void* getAddress(const void* base) const;
    // The dynamic-type interface's answer for this object, else m_type.
    const PType* getTypeForObject(const void* base) const;
    // One element's bytes in the given layout (null: the running one).
    uint32_t getSize(const PClassLayoutInterface* layout) const;
    // The fixed count for a fixed-size array, else 1.
    uint32_t getFixedCount() const;
    uint32_t getExtent(const PClassLayoutInterface* layout) const { return getFixedCount() * getSize(layout); }

    int32_t m_offset;
    PIClassDataMemberDynamicType* m_dynamicType;

protected:
    // For the array kinds, which enter their owner once they are fully built.
    struct EnterOwnerLater {};
    PClassDataMember(EnterOwnerLater, PClassDescriptor* owner, const PType* type, const char* name, int32_t offset,
                     uint32_t flags);
    void enterOwner(uint32_t arrayKind, const PClassLayoutInterface* layout);
};

// Decides a member's type per object (the member's type depends on the object it lies in).
class PIClassDataMemberDynamicType {
public:
    // Attaches itself to the member and sets its HasDynamicType flag.
    explicit PIClassDataMemberDynamicType(PClassDataMember& member);
    // Detaches itself; the flag stays set.
    virtual ~PIClassDataMemberDynamicType();
    virtual const PType* getType(const void* base) const = 0;

    PClassDataMember* m_member;
};

// A member holding a value of an enumeration, whose values the named-semantic descriptor lists.
class PClassDataMemberEnum : public PClassDataMember {
public:
    PClassDataMemberEnum(PClassDescriptor* owner, const PType* type, const char* name, int32_t offset, uint32_t flags,
                         const PNamedSemanticDescriptor* enumeration)
        : PClassDataMember(owner, type, name, offset, flags | IsEnumeration), m_enumeration(enumeration)
    {
    }

    const PNamedSemanticDescriptor* m_enumeration;
};

} // namespace Plinth
