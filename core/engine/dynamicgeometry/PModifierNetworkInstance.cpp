/*
 * Keeps an instance's user-data entries and persistent state sized to the modifier network it
 * runs. Setting a network resizes both arrays, carries over what fits and stores the network last;
 * the user-data accessors then check their index against the resulting array, not against the
 * network. The remaining code registers the fields for reflection, read-only for scripts.
 */
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/dynamicgeometry/PArrayExchange_local.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"

namespace Plinth::PDynamicGeometry {

PLINTH_CLASS_DESCRIPTOR(s_instanceDescriptor,
                        PCompiledClassDescriptor<PModifierNetworkInstance>("PModifierNetworkInstance"));
PLINTH_CLASS_DESCRIPTOR(s_instanceInputDescriptor,
                        PCompiledClassDescriptor<PModifierNetworkInstanceInput, PRenderStreamInput>(
                            "PModifierNetworkInstanceInput"));
PLINTH_CLASS_DESCRIPTOR(s_packetInputDescriptor,
                        PCompiledClassDescriptor<PModifierNetworkInstancePacketInput>(
                            "PModifierNetworkInstancePacketInput"));

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

} // namespace

void PModifierNetworkInstance::reflectRegister()
{
    PClassDescriptor& descriptor = s_instanceDescriptor;
    getClassDescriptorFor<PArray<PBase*>>("PArray<PBase *>");
    getClassDescriptorFor<PArray<PQWord, 16>>("PArray<PUInt128>");
    bindMember<"m_modifierNetwork", &PModifierNetworkInstance::m_modifierNetwork>(descriptor, kReadOnly);
    bindMember<"m_modifierUserData", &PModifierNetworkInstance::m_modifierUserData>(descriptor, kReadOnly);
    bindMember<"m_persistentState", &PModifierNetworkInstance::m_persistentState>(descriptor, kReadOnly);
}

// Binds only fields this class adds: m_source and m_stream belong to the base named in the
// descriptor, and m_reserved is not bound.
void PModifierNetworkInstanceInput::reflectRegister()
{
    PClassDescriptor& descriptor = s_instanceInputDescriptor;
    bindMember<"m_elementSize", &PModifierNetworkInstanceInput::m_elementSize>(descriptor, kReadOnly);
    bindMember<"m_renderStream", &PModifierNetworkInstanceInput::m_renderStream>(descriptor, kReadOnly);
}

void PModifierNetworkInstancePacketInput::reflectRegister()
{
    PClassDescriptor& descriptor = s_packetInputDescriptor;
    bindMember<"m_source", &PModifierNetworkInstancePacketInput::m_source>(descriptor, kReadOnly);
    bindMember<"m_list", &PModifierNetworkInstancePacketInput::m_list>(descriptor, kReadOnly);
}

// Entries and state are carried over by position, whichever modifier they belonged to. A network
// with the same modifier count and word count leaves both arrays as they are.
PResult PModifierNetworkInstance::setModifierNetwork(PModifierNetwork* network)
{
    // A null network counts as no modifiers and no state, so both arrays end up empty.
    const uint32_t modifiers = network ? network->m_modifiers.getCount() : 0;
    const uint32_t stateBytes = network ? network->m_totalPersistentStateSize : 0;
    // Rounds up to whole words: 20 bytes give 35 / 16 = 2 words, 0 bytes give 0. The 64-bit sum
    // keeps a size near the 32-bit limit from wrapping to a tiny count when 15 is added.
    const uint32_t words = uint32_t((uint64_t(stateBytes) + 15) / 16);
    // Both arrays are made before either is replaced, so that running out of memory changes nothing.
    PArray<PBase*> userData;
    PArray<PQWord, 16> state;
    const bool newUserData = m_modifierUserData.getCount() != modifiers;
    const bool newState = m_persistentState.getCount() != words;
    // An array whose count already fits is not resized, so it cannot cause a failure. If the
    // second resize fails, only the local arrays are lost.
    if ((newUserData && userData.resize(modifiers) != PE_OK) || (newState && state.resize(words) != PE_OK))
        return PE_OUT_OF_MEMORY;
    if (newUserData) {
        // Going from 5 entries to 3 copies the first 3; from 2 to 4 copies 2. The copy must come
        // before the exchange, while the member still holds the old entries.
        std::copy_n(m_modifierUserData.getElements(), std::min(modifiers, m_modifierUserData.getCount()),
                    userData.getElements());
        exchangeArrays(m_modifierUserData, userData);
    }
    if (newState) {
        // Whole words are copied: growing from 20 to 40 bytes goes from 2 words to 3 and carries
        // over 32 bytes, including the old padding.
        std::copy_n(m_persistentState.getElements(), std::min(words, m_persistentState.getCount()),
                    state.getElements());
        exchangeArrays(m_persistentState, state);
    }
    // Stored only once nothing can fail any more, so the network always matches the array sizes
    // set here.
    m_modifierNetwork = network;
    return PE_OK;
}

PResult PModifierNetworkInstance::setModifierUserData(uint32_t index, PBase* object)
{
    if (index >= m_modifierUserData.getCount())
        return PE_OUT_OF_RANGE;
    // Only the pointer is stored, so the object must outlive its use here; null clears the entry.
    m_modifierUserData[index] = object;
    return PE_OK;
}

PBase* PModifierNetworkInstance::getModifierUserData(uint32_t index) const
{
    // A null result does not tell an entry that is empty from an index past the end.
    return index < m_modifierUserData.getCount() ? m_modifierUserData[index] : nullptr;
}

} // namespace Plinth::PDynamicGeometry
