/*
 * Keeps the process-wide set of types and answers lookups by name. The tree holds the full set;
 * the slot table is an index that can be dropped and refilled from it. Registration hashes the
 * name, enters the type in the tree, then in the table; a lookup probes the table and walks the
 * tree only when there is no table. Removal has to repair the table, because an empty slot ends a
 * probe. The script conversions here are the defaults for types that bring none of their own, and
 * only report an error.
 */
#include "engine/core/reflection/PType.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth {

namespace {

void reportNotImplemented(const char* operation, const PType& type)
{
    PError::report(PChannel::Error, "Type::%s: Not implemented for '%s' type", operation,
                   type.getName() ? type.getName() : "Unnamed");
}

} // namespace

PType::PType(const char* name, uint32_t size, uint32_t alignment, UserFixupWriter writer, UserFixupResolver resolver)
    : m_name(name), m_size(size), m_alignment(alignment), m_userFixupWriter(writer), m_userFixupResolver(resolver)
{
}

bool PType::endianSwap(void*, bool) const { return false; }

void PType::getValueFromScriptContext(lua_State*, void*) const
{
    reportNotImplemented("getValueFromScriptContext", *this);
}

void PType::putValueToScriptContext(lua_State*, const void*) const
{
    reportNotImplemented("putValueToScriptContext", *this);
}

void PType::getPointerFromScriptContext(lua_State*, void**) const
{
    reportNotImplemented("getPointerFromScriptContext", *this);
}

void PType::putPointerToScriptContext(lua_State*, void* const*) const
{
    reportNotImplemented("putPointerToScriptContext", *this);
}

uint32_t PType::hashName(const char* name)
{
    uint32_t hash = 1973;
    // Only five bits of each byte count, so "a" (97) and "A" (65) both add 1 and hash to 1973 * 33
    // + 1 = 65110. Equal hashes therefore never prove equal names, and lookups must compare the
    // text as well.
    for (; *name; ++name)
        hash = hash * 33 + (static_cast<unsigned char>(*name) & 31);
    return hash;
}

bool PType::registerType(PType* type) { return type && PTypeRegistry::get().insert(*type); }

PType* PType::findType(const char* name) { return PTypeRegistry::get().find(name); }

void PType::registerCoreTypes()
{
    PType* const types[] = {
        getTypeFor<PType>(),          &getClassDescriptorFor<PClassDescriptor>(), getTypeFor<bool>(),  getTypeFor<char>(),
        getTypeFor<unsigned char>(),  getTypeFor<short>(), getTypeFor<unsigned short>(),
        getTypeFor<int>(),            getTypeFor<unsigned int>(),
        getTypeFor<unsigned long long>(), getTypeFor<long long>(),
        getTypeFor<float>(),          getTypeFor<double>(), getTypeFor<PQWord>(),
    };
    for (PType* type : types)
        registerType(type);
}

void PType::setUserFixupFunctions(UserFixupWriter writer, UserFixupResolver resolver)
{
    m_userFixupWriter = writer;
    m_userFixupResolver = resolver;
}

void PType::endianSwapArray(void* first, uint32_t count, bool toNative) const
{
    // The step is m_size bytes whatever the derived type is, so the values must lie packed at
    // exactly that distance. A count of 0 touches nothing.
    auto* value = static_cast<unsigned char*>(first);
    for (uint32_t i = 0; i < count; ++i, value += m_size)
        endianSwap(value, toNative);
}

PResult PType::resolveUserFixup(void** pointer, const char* text, uint32_t length, void* context) const
{
    if (!m_userFixupResolver)
        return PE_NOT_INITIALISED;
    return m_userFixupResolver(pointer, text, length, context);
}

PTypeRegistry& PTypeRegistry::get()
{
    // Being local to the function, the registry is built by the first caller, so static
    // initialisers in other units can already register types.
    static PTypeRegistry registry;
    return registry;
}

PTypeRegistry::~PTypeRegistry()
{
    m_tree.initialise();
    m_typeCount = 0;
    dropIndex();
}

// Fibonacci hashing: the name hashes differ most in their low bits, which follow the last
// characters; the multiplication spreads them over the high bits that pick the slot.
uint32_t PTypeRegistry::homeSlot(uint32_t hash) const { return (hash * 2654435769u) >> m_slotShift; }

void PTypeRegistry::place(PType& type)
{
    // The slot count is recovered from the shift: 64 slots give a shift of 26, so the mask is (1
    // << 6) - 1 = 63. The probe below ends because insert keeps at least half the slots empty.
    const uint32_t mask = (1u << (32 - m_slotShift)) - 1;
    uint32_t index = homeSlot(type.m_hash);
    while (m_slots[index].m_type)
        index = (index + 1) & mask;
    m_slots[index] = {type.m_hash, &type};
}

bool PTypeRegistry::rebuildIndex(uint32_t capacity)
{
    // The old table goes before the new one is requested. If the allocation fails, m_slots stays
    // null and find falls back to the tree, which is still complete.
    dropIndex();
    // Straight from malloc: the table is the registry's own, and tests that make the engine
    // allocator fail must not see it.
    m_slots = static_cast<Slot*>(calloc(capacity, sizeof(Slot)));
    if (!m_slots)
        return false;
    m_slotShift = 32 - uint32_t(std::countr_zero(capacity));
    // Each type in the tree already carries its m_hash, so no name is hashed again. A type that
    // insert has just added is in the tree too and gets its slot here.
    for (PRedBlackTreeNode* node : m_tree)
        place(*static_cast<PType*>(node));
    return true;
}

void PTypeRegistry::dropIndex()
{
    free(m_slots);
    m_slots = nullptr;
    m_slotShift = 32;
}

bool PTypeRegistry::insert(PType& type)
{
    if (!type.getName())
        return false;
    const PHashEntryConstKey key(PType::hashName(type.getName()), type.getName());
    if (m_tree.find<PHashEntryConst::Order>(key))
        return false;
    // The hash and key are stored in the type itself: place and remove find its slot from m_hash,
    // and isRegistered tests m_key.
    type.m_hash = key.m_hash;
    type.m_key = key.m_key;
    if (m_tree.insert<PHashEntryConst::Order>(&type) != nullptr)
        return false;
    ++m_typeCount;
    // At most half the slots are taken, so that probes stay short.
    constexpr uint32_t kFewestSlots = 64;
    // With 64 slots, the 32nd type still fits (2 * 32 = 64); the 33rd needs 66, and bit_ceil makes
    // that 128 slots. A failed rebuild does not fail the insertion, since the tree holds the type,
    // and the next insertion tries again.
    if (m_slots && 2 * m_typeCount <= (1u << (32 - m_slotShift)))
        place(type);
    else
        rebuildIndex(std::max(kFewestSlots, std::bit_ceil(2 * m_typeCount)));
    return true;
}

PType* PTypeRegistry::find(const char* name) const
{
    if (!name)
        return nullptr;
    const uint32_t hash = PType::hashName(name);
    if (!m_slots)
        return static_cast<PType*>(m_tree.find<PHashEntryConst::Order>(PHashEntryConstKey(hash, name)));
    const uint32_t mask = (1u << (32 - m_slotShift)) - 1;
    // The loop has no bound of its own: it relies on there being an empty slot, which the
    // half-full limit guarantees.
    for (uint32_t index = homeSlot(hash);; index = (index + 1) & mask) {
        const Slot& slot = m_slots[index];
        if (!slot.m_type)
            return nullptr;
        if (slot.m_hash == hash && strcmp(slot.m_type->m_key, name) == 0)
            return slot.m_type;
    }
}

void PTypeRegistry::remove(PType& type)
{
    if (!type.isRegistered())
        return;
    m_tree.erase(&type);
    --m_typeCount;
    if (m_slots) {
        // Linear probing keeps no gaps inside a run: later entries of the run that may live in the
        // freed slot move back into it, and so on to the run's end.
        const uint32_t mask = (1u << (32 - m_slotShift)) - 1;
        uint32_t hole = homeSlot(type.m_hash);
        // This search ends because a table, whenever there is one, holds every type in the tree.
        while (m_slots[hole].m_type != &type)
            hole = (hole + 1) & mask;
        for (uint32_t index = (hole + 1) & mask; m_slots[index].m_type; index = (index + 1) & mask) {
            // Distances are taken modulo the table size, so runs that wrap past the last slot work
            // too. With the hole at 11, an entry at 12 whose home is 10 has distance 2 >= 1 and
            // moves back; one whose home is 12 has distance 0 and stays, as a probe for it starts
            // after the hole.
            if (((index - homeSlot(m_slots[index].m_hash)) & mask) >= ((index - hole) & mask)) {
                m_slots[hole] = m_slots[index];
                hole = index;
            }
        }
        m_slots[hole] = {0, nullptr};
    }
    // Cleared last, because the search for the slot above needs the hash. From here isRegistered
    // answers false and the type can be inserted again.
    type.m_hash = 0;
    type.m_key = nullptr;
}

} // namespace Plinth
