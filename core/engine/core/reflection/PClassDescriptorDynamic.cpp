#include "engine/core/reflection/PClassDescriptorDynamic.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <lauxlib.h>
#include <lua.h>

#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"

namespace Plinth {

namespace {

using DataMembers = PSimpleDoubleListRange<PClassMember, PClassDataMember>;

struct MemberPlacement {
    uint32_t size;
    uint32_t alignment;
};

uint32_t roundUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Pointers take the layout's pointer size, class types the layout's size of their class.
MemberPlacement measureMember(const PType& type, uint32_t memberFlags, const PClassLayoutInterface* layout)
{
    if (memberFlags & PClassDataMember::IsPointer) {
        const uint32_t pointerSize = layout ? layout->pointerSize() : uint32_t(sizeof(void*));
        return {pointerSize, pointerSize};
    }
    const PClassDescriptor* memberClass = type.asClassDescriptor();
    if (memberClass && layout)
        return {layout->classSize(*memberClass), layout->classAlignment(*memberClass)};
    return {type.getSize(), type.getAlignment()};
}

void releaseStorage(PClassDescriptorDynamic::Storage& storage) { storage.resize(0); }

} // namespace

PClassDescriptorDynamic::PClassDescriptorDynamic(PNamespace* owner, const char* name, const PClassDescriptor& parent)
    : PClassDescriptor(owner, nullptr, parent.getSize(), parent.getAlignment(), &parent, -int32_t(parent.getSize())),
      m_memberCount(0), m_currentMemberCount(0), m_actualSize(parent.getSize())
{
    m_nameAsString.set(name);
    m_name = m_nameAsString.getText();
    m_flags |= RuntimeClass;
    computeOffsets();
    layOutAgain(nullptr);
}

PClassDescriptorDynamic::~PClassDescriptorDynamic()
{
    releaseMembers();
    // The registry keys the class by its name text, which goes with the class.
    if (isRegistered() && PType::findType(m_name) == this)
        PTypeRegistry::get().remove(*this);
}

void PClassDescriptorDynamic::releaseMembers()
{
    while (m_dataMembers.isLinked()) {
        auto* member = static_cast<PClassDataMember*>(static_cast<PClassMember*>(m_dataMembers.m_next));
        member->unlink();
        if (member->m_flags & PClassMember::OwnsName)
            delete member;
    }
}

bool PClassDescriptorDynamic::endianSwap(void* base, bool toNative) const
{
    endianSwapInstance(base, toNative);
    return true;
}

void PClassDescriptorDynamic::getValueFromScriptContext(lua_State* state, void* value) const
{
    // Both parts come from the one script value: the parent's get takes a copy of it.
    const int top = lua_gettop(state);
    luaL_checkstack(state, 1, nullptr);
    lua_pushvalue(state, -1);
    if (m_parent)
        m_parent->getValueFromScriptContext(state, value);
    if (lua_gettop(state) > top)
        lua_settop(state, top);
    void* source = PScripting::PScriptAccessors::getObjectPointer(
        state, *this, PScripting::PScriptAccessors::accessorName<PBase, '*'>());
    if (!source)
        return;
    forEachOwnDataMember(static_cast<unsigned char*>(value) + m_offsetToBaseInAllocatedBlock,
                         static_cast<unsigned char*>(source) + m_offsetToBase);
}

void PClassDescriptorDynamic::putValueToScriptContext(lua_State* state, const void* value) const
{
    void* base =
        value ? const_cast<unsigned char*>(static_cast<const unsigned char*>(value)) + m_offsetToBaseInAllocatedBlock
              : nullptr;
    PScripting::pushPlinthObject(state, base, this);
}

void PClassDescriptorDynamic::getPointerFromScriptContext(lua_State* state, void** pointer) const
{
    *pointer = PScripting::PScriptAccessors::getObjectPointer(state, *this,
                                                              PScripting::PScriptAccessors::accessorName<PBase, '*'>());
}

void PClassDescriptorDynamic::putPointerToScriptContext(lua_State* state, void* const* pointer) const
{
    PScripting::PScriptAccessors::pushObject(state, *pointer, *this);
}

PResult PClassDescriptorDynamic::addDataMember(PClassDataMember* member, const PClassLayoutInterface* layout)
{
    // The default instance's member stands for no member at all.
    if (member->m_name && strcmp(member->m_name, PClassDataMemberDynamic::kDefaultInstanceName) == 0)
        return PE_OK;
    if (m_memberCount != m_currentMemberCount)
        rebuild();
    const PResult result = PClassDescriptor::addDataMember(member, layout);
    if (result == PE_OK) {
        ++m_memberCount;
        ++m_currentMemberCount;
        layOutAgain(layout);
    }
    return result;
}

void PClassDescriptorDynamic::removeDataMember(PClassDataMember* member)
{
    member->unlink();
    if (m_memberCount)
        --m_memberCount;
    if (m_currentMemberCount)
        --m_currentMemberCount;
    const uint32_t parentSize = getParentSize(nullptr);
    m_actualSize = parentSize;
    m_size = parentSize;
    for (PClassDataMember* remaining : DataMembers(m_dataMembers)) {
        if (!remaining->m_type)
            continue;
        const MemberPlacement placement = measureMember(*remaining->m_type, remaining->m_flags, nullptr);
        remaining->m_offset = int32_t(placeMember(placement.size, placement.alignment) - parentSize);
    }
}

bool PClassDescriptorDynamic::constructInstance(void* blockStart) const
{
    return m_parent && m_parent->constructInstance(blockStart);
}

bool PClassDescriptorDynamic::destructInstance(void* base) const
{
    for (const PClassDataMember* member : DataMembers(m_dataMembers)) {
        const PClassDescriptor* memberClass = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
        if (!memberClass || member->isHeldThroughPointer())
            continue;
        auto* element = static_cast<unsigned char*>(member->getAddress(base));
        for (uint32_t i = 0; i < member->getFixedCount(); ++i, element += memberClass->getSize())
            memberClass->destructInstance(element + memberClass->getOffsetToBaseInAllocatedBlock());
    }
    return m_parent && m_parent->destructInstance(base);
}

void PClassDescriptorDynamic::registerClass()
{
    if (m_parent && !(m_parent->getFlags() & Registered))
        const_cast<PClassDescriptor*>(m_parent)->registerClass();
}

int32_t PClassDescriptorDynamic::scriptIndex(void* base, lua_State* state, const char* name) const
{
    return m_parent ? m_parent->scriptIndex(base, state, name) : 0;
}

PResult PClassDescriptorDynamic::fixupInstance(PInstanceList& instanceList) const
{
    return m_parent ? m_parent->fixupInstance(instanceList) : PE_OK;
}

PResult PClassDescriptorDynamic::rebuild()
{
    if (m_memberCount != m_currentMemberCount || m_memberCount == 0) {
        if (m_flags & Registered) {
            // A live class's links are real: it stays in its namespace and lets its members go.
            releaseMembers();
        } else {
            // A class read from storage carries stale words, which are never followed.
            PSimpleDoubleListElement<PClassDescriptor>::resetLinks();
            m_dataMembers.resetLinks();
            m_methods.resetLinks();
            m_staticFunctions.resetLinks();
            m_staticData.resetLinks();
            m_annotations.resetLinks();
        }
        m_memberCount = 0;
        m_currentMemberCount = 0;
        if (m_parent)
            restartLayout(m_parent->getSize(), m_parent->getAlignment());
    }
    m_name = m_nameAsString.getText();
    return synchroniseStorages();
}

void PClassDescriptorDynamic::resetLayout(uint32_t size, uint32_t alignment, const PClassLayoutInterface* layout)
{
    releaseStorage(m_defaultBufferStorage);
    releaseStorage(m_validationBufferStorage);
    releaseStorage(m_writeMaskBufferStorage);
    rebuild();
    restartLayout(size, alignment);
    layOutAgain(layout);
}

int32_t PClassDescriptorDynamic::appendMemberLayout(const PType& type, uint32_t memberFlags,
                                                    const PClassLayoutInterface* layout)
{
    const MemberPlacement placement = measureMember(type, memberFlags, layout);
    return int32_t(placeMember(placement.size, placement.alignment)) - int32_t(getParentSize(layout));
}

PResult PClassDescriptorDynamic::buildFromLayout(const PClassDescriptorDynamic& stored,
                                                 const PClassLayoutInterface* layout)
{
    getClassDescriptorFor<PClassDescriptorDynamic>().forEachDataMember(static_cast<PBase*>(this),
                                                                       static_cast<const PBase*>(&stored));
    // The walk leaves the name and the storages borrowed from the stored class, which may go first.
    m_nameAsString.set(m_nameAsString.getText());
    if (m_parent) {
        const PClassLayoutInterface& sizes = layout ? *layout : PClassLayoutInterface::getDefault();
        resetLayout(sizes.classSize(*m_parent), sizes.classAlignment(*m_parent), layout);
    } else {
        releaseStorage(m_defaultBufferStorage);
        releaseStorage(m_validationBufferStorage);
        releaseStorage(m_writeMaskBufferStorage);
        rebuild();
    }
    bool refused = false;
    for (const PClassDataMember* member : DataMembers(stored.getDataMembers())) {
        if (!canAddMember(member->m_name, member->m_type, member->m_flags)) {
            refused = true;
            continue;
        }
        const int32_t offset = appendMemberLayout(*member->m_type, member->m_flags, layout);
        auto* added = new PClassDataMemberDynamic(this, member->m_type, member->m_name, offset,
                                                  member->m_flags | PClassMember::OwnsName, 0, layout);
        if (!added || !added->isLinked()) {
            delete added;
            refused = true;
        }
    }
    if (m_defaultBuffer)
        copyWithWriteMask(m_defaultBuffer, m_defaultBuffer);
    return refused ? PE_UNKNOWN_ERROR : PE_OK;
}

bool PClassDescriptorDynamic::canAddMember(const char* name, const PType* type, uint32_t flags) const
{
    if (!name || !type || findDataMember(name))
        return false;
    if (flags & PClassDataMember::IsPointer)
        return true;
    const PClassDescriptor* memberClass = type->asClassDescriptor();
    return !memberClass || (!(memberClass->getFlags() & Abstract) && !memberClass->isTypeOf(*this));
}

PClassDataMemberDynamic* PClassDescriptorDynamic::addMember(PCluster& cluster, const char* name, const PType* type,
                                                            uint32_t flags)
{
    if (!canAddMember(name, type, flags))
        return nullptr;
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PClassDataMemberDynamic>(), 0);
    if (!list)
        return nullptr;
    // A loaded class whose counters differ starts again from its parent before the member is placed.
    if (m_memberCount != m_currentMemberCount)
        rebuild();
    const int32_t offset = appendMemberLayout(*type, flags, nullptr);
    // The cluster owns the member: the class must never delete it.
    auto* member =
        new (list->m_storage) PClassDataMemberDynamic(this, type, name, offset, flags & ~PClassMember::OwnsName);
    if (!member->isLinked()) {
        cluster.deleteObjectFromInstanceList(static_cast<PBase*>(member));
        return nullptr;
    }
    return member;
}

bool PClassDescriptorDynamic::restoreMember(PClassDataMemberDynamic& member)
{
    if (!member.m_type)
        return false;
    const MemberPlacement placement = measureMember(*member.m_type, member.m_flags, nullptr);
    member.m_offset = int32_t(placeMember(placement.size, placement.alignment) - getParentSize(nullptr));
    // The class's own addDataMember would rebuild a loaded class whose counters differ.
    if (PClassDescriptor::addDataMember(&member, nullptr) != PE_OK)
        return false;
    ++m_memberCount;
    ++m_currentMemberCount;
    layOutAgain(nullptr);
    return true;
}

uint32_t PClassDescriptorDynamic::getParentSize(const PClassLayoutInterface* layout) const
{
    if (!m_parent)
        return 0;
    return layout ? layout->classSize(*m_parent) : m_parent->getSize();
}

void PClassDescriptorDynamic::restartLayout(uint32_t size, uint32_t alignment)
{
    m_actualSize = size;
    m_size = size;
    m_alignment = alignment;
    m_offsetFromParent = -int32_t(size);
    computeOffsets();
}

uint32_t PClassDescriptorDynamic::placeMember(uint32_t size, uint32_t alignment)
{
    alignment = std::max<uint32_t>(alignment, 1);
    const uint32_t position = roundUp(m_actualSize, alignment);
    m_actualSize = position + size;
    m_alignment = std::max(m_alignment, alignment);
    m_size = roundUp(m_actualSize, m_alignment);
    return position;
}

PResult PClassDescriptorDynamic::synchroniseStorages()
{
    Storage* storages[] = {&m_defaultBufferStorage, &m_validationBufferStorage, &m_writeMaskBufferStorage};
    const bool tooSmall = std::any_of(std::begin(storages), std::end(storages),
                                      [&](const Storage* storage) { return storage->getCount() < m_size; });
    if (m_size != 0 && tooSmall) {
        for (Storage* storage : storages) {
            if (const PResult result = storage->resize(m_size)) {
                // A storage may already be gone: the class keeps no image rather than a stale one.
                m_defaultBuffer = m_validationBuffer = m_writeMaskBuffer = nullptr;
                return result;
            }
        }
    }
    m_defaultBuffer = m_defaultBufferStorage.getElements();
    m_validationBuffer = m_validationBufferStorage.getElements();
    m_writeMaskBuffer = m_writeMaskBufferStorage.getElements();
    return PE_OK;
}

void PClassDescriptorDynamic::layOutAgain(const PClassLayoutInterface* layout)
{
    synchroniseStorages();
    m_flags &= ~ImagesBuilt;
    buildDefaultImage(layout);
    layoutDataMembers(layout);
    if (!layout)
        storeComponentClassWord();
}

void PClassDescriptorDynamic::fixupLoaded(PCluster& cluster)
{
    rebuild();
    m_classIndex = takeClassIndex();
    auto* existing = const_cast<PClassDescriptor*>(cluster.getNamespace().getClassDescriptor(m_name));
    if (existing && existing != this) {
        const unsigned char* image = existing->getDefaultBuffer();
        if (image && existing->getSize() >= m_size)
            takeMemberBytes(image);
        // This class replaces the one the cluster had under its name, in the lists too.
        cluster.switchInstanceListClass(*existing, *this);
        if (existing->getFlags() & RuntimeClass)
            cluster.destroyDynamicClass(static_cast<PClassDescriptorDynamic&>(*existing));
    }
    m_namespace = &cluster.getNamespace();
    addToNamespace();
}

PClassDescriptorDynamic* PClassDescriptorDynamic::reflectConstruct(void* place)
{
    return new (place)
        PClassDescriptorDynamic(&PNamespace::GetGlobalNamespace(), nullptr, getClassDescriptorFor<PBase>());
}

PResult PClassDescriptorDynamic::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([&](void* object) {
        static_cast<PClassDescriptorDynamic*>(static_cast<PBase*>(object))->fixupLoaded(*instanceList.m_cluster);
    });
}

void PClassDescriptorDynamic::reflectRegister()
{
    using Self = PClassDescriptorDynamic;
    PClassDescriptor& descriptor = getClassDescriptorFor<Self>();
    getClassDescriptorFor<Storage>("PArray<PUInt8>");
    bindMember<"m_size", &Self::m_size, Self>(descriptor);
    bindMember<"m_parent", &Self::m_parent, Self>(descriptor);
    bindMember<"m_offsetFromParent", &Self::m_offsetFromParent, Self>(descriptor);
    bindMember<"m_offsetToBase", &Self::m_offsetToBase, Self>(descriptor);
    bindMember<"m_offsetToBaseInAllocatedBlock", &Self::m_offsetToBaseInAllocatedBlock, Self>(descriptor);
    bindMember<"m_currentMemberCount", &Self::m_currentMemberCount>(descriptor);
    bindMember<"m_actualSize", &Self::m_actualSize>(descriptor);
    bindMember<"m_nameAsString", &Self::m_nameAsString>(descriptor);
    bindMember<"m_defaultBufferStorage", &Self::m_defaultBufferStorage>(descriptor);
    bindMember<"m_validationBufferStorage", &Self::m_validationBufferStorage>(descriptor);
    bindMember<"m_writeMaskBufferStorage", &Self::m_writeMaskBufferStorage>(descriptor);
}

PClassDescriptorDynamic* PCluster::createDynamicClass(const char* name, const PClassDescriptor* parent)
{
    if (!name || !parent ||
        (parent->getFlags() & (PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor)))
        return nullptr;
    if (m_namespace.getClassDescriptor(name))
        return nullptr;
    PInstanceList* list = allocateInstanceList(1, getClassDescriptorFor<PClassDescriptorDynamic>(), 0);
    if (!list)
        return nullptr;
    auto* descriptor = new (list->m_storage) PClassDescriptorDynamic(&m_namespace, name, *parent);
    descriptor->addToNamespace();
    return descriptor;
}

void PCluster::destroyDynamicClass(PClassDescriptorDynamic& descriptor)
{
    if (deleteObjectFromInstanceList(static_cast<PBase*>(&descriptor)) == PE_NOT_FOUND)
        delete &descriptor;
}

} // namespace Plinth
