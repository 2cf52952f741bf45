#include "engine/core/reflection/PClassDataMember.h"

#include <cstring>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/scripting/PScripting.h"

namespace Plinth {

namespace {

const char* copyName(const char* name)
{
    if (!name)
        return nullptr;
    const size_t length = strlen(name) + 1;
    return static_cast<const char*>(allocateBytesCopy(name, length));
}

} // namespace

bool PClassMember::hasName(const char* name) const { return name && m_name && strcmp(m_name, name) == 0; }

PClassDataMember::PClassDataMember(PClassDescriptor* owner, const PType* type, const char* name, int32_t offset,
                                   uint32_t flags, uint32_t arrayKind, const PClassLayoutInterface* layout)
    : PClassDataMember(EnterOwnerLater{}, owner, type, name, offset, flags)
{
    enterOwner(arrayKind, layout);
}

PClassDataMember::PClassDataMember(EnterOwnerLater, PClassDescriptor* owner, const PType* type, const char* name,
                                   int32_t offset, uint32_t flags)
    : PClassData(owner, type, (flags & OwnsName) ? copyName(name) : name, flags), m_offset(offset),
      m_dynamicType(nullptr)
{
}

void PClassDataMember::enterOwner(uint32_t arrayKind, const PClassLayoutInterface* layout)
{
    // A dynamic array is sized as the pointer it is while its owner checks it.
    const uint32_t flags = m_flags;
    if (arrayKind == DynamicArray)
        m_flags |= IsPointer;
    if (m_classDescriptor)
        m_classDescriptor->addDataMember(this, layout);
    m_flags = flags;
}

PClassDataMember::~PClassDataMember()
{
    if (isLinked() && m_classDescriptor)
        m_classDescriptor->removeDataMember(this);
    removeAllAnnotations();
    if (m_flags & OwnsName)
        freeBytes(const_cast<char*>(m_name));
}

void PClassDataMember::getFromScriptContext(lua_State* state, void* base) const
{
    const PType* type = getTypeForObject(base);
    void* address = getAddress(base);
    if (m_flags & IsPointer)
        type->getPointerFromScriptContext(state, static_cast<void**>(address));
    else
        type->getValueFromScriptContext(state, address);
}

void PClassDataMember::putToScriptContext(lua_State* state, const void* base) const
{
    const PType* type = getTypeForObject(base);
    const void* address = getAddress(base);
    if (m_flags & IsPointer)
        type->putPointerToScriptContext(state, static_cast<void* const*>(address));
    else
        type->putValueToScriptContext(state, address);
}

void PClassDataMemberArray::getFromScriptContext(lua_State* state, void* base) const
{
    const uint32_t count = getElementCount(base);
    if (isPointerArray())
        PScripting::getPointerArrayFromScript(state, count, static_cast<void**>(getElements(base)), getElementType());
    else
        PScripting::getArrayFromScript(state, count, getElements(base), getElementType());
}

void PClassDataMemberArray::putToScriptContext(lua_State* state, const void* base) const
{
    const uint32_t count = getElementCount(base);
    if (isPointerArray())
        PScripting::pushPointerArrayToScript(state, count, static_cast<void* const*>(getElementsConst(base)),
                                             getElementType());
    else
        PScripting::pushArrayToScript(state, count, getElementsConst(base), getElementType());
}

uint32_t PClassDataMember::getArrayKind() const
{
    const PClassDataMemberArray* array = asArray();
    return array ? array->m_arrayKind : 0;
}

bool PClassDataMember::isHeldThroughPointer() const
{
    return (m_flags & IsPointer) || (getArrayKind() == DynamicArray && !(m_flags & StoredInObject));
}

void* PClassDataMember::getAddress(void* base) const
{
    return static_cast<unsigned char*>(base) + m_offset - m_classDescriptor->getOffsetToBase();
}

const void* PClassDataMember::getAddress(const void* base) const
{
    return static_cast<const unsigned char*>(base) + m_offset - m_classDescriptor->getOffsetToBase();
}

const PType* PClassDataMember::getTypeForObject(const void* base) const
{
    return m_dynamicType ? m_dynamicType->getType(base) : m_type;
}

uint32_t PClassDataMember::getSize(const PClassLayoutInterface* layout) const
{
    if (isHeldThroughPointer())
        return layout ? layout->pointerSize() : uint32_t(sizeof(void*));
    const PClassDescriptor* typeClass = m_type->asClassDescriptor();
    if (typeClass && layout)
        return layout->classSize(*typeClass);
    return m_type->getSize();
}

uint32_t PClassDataMember::getFixedCount() const
{
    const PClassDataMemberArray* array = asArray();
    return array && array->m_arrayKind == FixedSizeArray
               ? static_cast<const PClassDataMemberArrayFixedSize*>(array)->m_elementCount
               : 1;
}

PIClassDataMemberDynamicType::PIClassDataMemberDynamicType(PClassDataMember& member) : m_member(&member)
{
    member.m_flags |= PClassDataMember::HasDynamicType;
    member.m_dynamicType = this;
}

PIClassDataMemberDynamicType::~PIClassDataMemberDynamicType() { m_member->m_dynamicType = nullptr; }

PClassDataMemberArrayFixedSize::PClassDataMemberArrayFixedSize(PClassDescriptor* owner, const PType* elementType,
                                                               const char* name, int32_t offset, uint32_t flags,
                                                               uint32_t elementCount)
    : PClassDataMemberArray(owner, elementType, name, offset, flags, FixedSizeArray,
                            elementType ? elementType->getAlignment() : 1),
      m_elementCount(elementCount)
{
    enterOwner(FixedSizeArray, nullptr);
}

} // namespace Plinth
