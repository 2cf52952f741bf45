/*
 * Lets a save lay out classes for another platform. Registering copies a packed namespace, brings
 * it to native byte order, matches it against the running classes and links the result into one
 * global list, searched by platform identifier. The layout interface then answers size questions
 * from the target's record if there is one, and from the running class otherwise. Separately, it
 * maps addresses in gathered instance lists to their replacement objects. A layout found in the
 * list is valid only until the release.
 */
#include "engine/serialization/PTargetPlatformLayout.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/serialization/PRecordTransfer.h"

namespace Plinth::PSerialization::PBinary::PInternal {

namespace {

constexpr uint32_t StoredPointerFlag = 0x2;

// Registered at start-up, read by saves, freed by the module's stop.
PTargetPlatformLayout* s_layouts = nullptr;

} // namespace

PTargetPlatformLayout::PTargetPlatformLayout(uint32_t platformID, uint32_t description)
    : m_platformID(platformID), m_description(description), m_pointerSize(sizeof(void*))
{
}

PResult PTargetPlatformLayout::build(const uint8_t* packedNamespace, uint32_t size)
{
    // A whole header must be there before the marker is read.
    if (!packedNamespace || size < sizeof(PNamespaceHeader))
        return PE_UNKNOWN_ERROR;
    m_packedNamespace.resize(size);
    if (m_packedNamespace.getCount() != size)
        return PE_OUT_OF_MEMORY;
    // The byte swap works in place, so it is done on the copy and the caller's bytes stay as they
    // are.
    uint8_t* copy = m_packedNamespace.getElements();
    memcpy(copy, packedNamespace, size);
    uint32_t marker = 0;
    memcpy(&marker, copy, sizeof marker);
    // A marker that reads reversed means the other byte order; one in native order skips the swap.
    // The framing check comes afterwards, so that it sees native values.
    if (marker == __builtin_bswap32(NamespaceMarker) && swapPackedNamespace(copy, size, true) != PE_OK)
        return PE_UNKNOWN_ERROR;
    if (!checkNamespaceFraming(copy, size))
        return PE_UNKNOWN_ERROR;
    if (const PResult result = m_namespace.build(copy, size))
        return result == PE_OUT_OF_MEMORY ? result : PE_UNKNOWN_ERROR;
    m_namespace.resolveTypes(PNamespace::GetGlobalNamespace(), false);
    // The first stored pointer member of 4 or 8 bytes settles the width; with none, the
    // constructor's sizeof(void*) stays.
    for (uint32_t i = 0; i < m_namespace.getMemberCount(); ++i) {
        const PMemberEntry& entry = m_namespace.getMember(i)->m_entry;
        if ((entry.m_flags & StoredPointerFlag) && (entry.m_elementSize == 4 || entry.m_elementSize == 8)) {
            m_pointerSize = entry.m_elementSize;
            break;
        }
    }
    return PE_OK;
}

const PLoadedClass* PTargetPlatformLayout::findClass(const PClassDescriptor& classDescriptor) const
{
    return m_namespace.findClassRecord(classDescriptor);
}

PResult registerTargetPlatformLayout(uint32_t platformID, uint32_t description, const PByteArray& packedNamespace)
{
    if (findTargetPlatformLayout(platformID))
        return PE_DUPLICATE_NAME;
    auto* layout = new PTargetPlatformLayout(platformID, description);
    if (!layout)
        return PE_OUT_OF_MEMORY;
    // Linked only once built, so a failed layout is deleted before a lookup can find it.
    if (const PResult result = layout->build(packedNamespace.getElements(), packedNamespace.getCount())) {
        delete layout;
        return result;
    }
    layout->m_next = s_layouts;
    s_layouts = layout;
    return PE_OK;
}

const PTargetPlatformLayout* findTargetPlatformLayout(uint32_t platformID)
{
    for (const PTargetPlatformLayout* layout = s_layouts; layout; layout = layout->m_next) {
        if (layout->getPlatformID() == platformID)
            return layout;
    }
    return nullptr;
}

void releaseTargetPlatformLayouts()
{
    // The head moves on before the delete because m_next lives in the layout. The list ends up
    // null, so a second call does nothing.
    while (PTargetPlatformLayout* layout = s_layouts) {
        s_layouts = layout->m_next;
        delete layout;
    }
}

uint32_t PSerializedClassLayoutInterface::pointerSize() const
{
    return m_target ? m_target->getPointerSize() : PClassLayoutInterface::pointerSize();
}

uint32_t PSerializedClassLayoutInterface::classSize(const PClassDescriptor& classDescriptor) const
{
    // Null without a target and for a class the target does not describe; both fall back to the
    // running class's size.
    const PLoadedClass* stored = m_target ? m_target->findClass(classDescriptor) : nullptr;
    return stored ? stored->getStoredSize() : classDescriptor.getSize();
}

uint32_t PSerializedClassLayoutInterface::classAlignment(const PClassDescriptor& classDescriptor) const
{
    const PLoadedClass* stored = m_target ? m_target->findClass(classDescriptor) : nullptr;
    return stored ? stored->m_entry.getAlignment() : classDescriptor.getAlignment();
}

// Searches the table in order and stops at the first list that holds the address. With gathered
// objects of 16 bytes and replacements of 24, an address 0x24 past the start is in object 2 and
// maps to offset 48: the division drops the offset within the object. The address just past three
// objects gives index 3, one past the third replacement.
void PSerializedClassLayoutInterface::translateMemberAddress(const void* address, const void** remapped,
                                                        const PClassDescriptor** classDescriptor) const
{
    *remapped = address;
    *classDescriptor = nullptr;
    if (!m_table)
        return;
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (uint32_t i = 0; i < m_table->size(); ++i) {
        const PInstanceListEntry& entry = (*m_table)[i];
        const PInstanceListView& gathered = entry.m_gathered;
        const PInstanceListView& replacement = entry.m_replacement;
        if (!gathered.m_objects || !replacement.m_objects || !gathered.m_class || !replacement.m_class)
            continue;
        const auto start = reinterpret_cast<uintptr_t>(gathered.m_objects);
        const uint32_t size = gathered.m_class->getSize();
        // The end of the last object belongs to the list too.
        if (at < start || at > start + uintptr_t(size) * gathered.m_count || !size)
            continue;
        *remapped = replacement.m_objects + (at - start) / size * replacement.m_class->getSize();
        *classDescriptor = replacement.m_class;
        return;
    }
}

void PSerializedClassLayoutInterface::translateAddress(void* address, void** remapped,
                                                   const PClassDescriptor** classDescriptor) const
{
    const void* constRemapped = nullptr;
    translateMemberAddress(address, &constRemapped, classDescriptor);
    *remapped = const_cast<void*>(constRemapped);
}

} // namespace Plinth::PSerialization::PBinary::PInternal
