#include "engine/dynamicgeometry/PModifierNetworkInstance.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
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

PResult PModifierNetworkInstance::setModifierNetwork(PModifierNetwork* network)
{
    const uint32_t modifiers = network ? network->m_modifiers.getCount() : 0;
    const uint32_t stateBytes = network ? network->m_totalPersistentStateSize : 0;
    const uint32_t words = uint32_t((uint64_t(stateBytes) + 15) / 16);
    if (m_modifierUserData.getCount() != modifiers) {
        if (const PResult result = m_modifierUserData.resize(modifiers); result != PE_OK)
            return result;
    }
    if (m_persistentState.getCount() != words) {
        if (const PResult result = m_persistentState.resize(words); result != PE_OK)
            return result;
    }
    m_modifierNetwork = network;
    return PE_OK;
}

PResult PModifierNetworkInstance::setModifierUserData(uint32_t index, PBase* object)
{
    if (index >= m_modifierUserData.getCount())
        return PE_OUT_OF_RANGE;
    m_modifierUserData[index] = object;
    return PE_OK;
}

PBase* PModifierNetworkInstance::getModifierUserData(uint32_t index) const
{
    return index < m_modifierUserData.getCount() ? m_modifierUserData[index] : nullptr;
}

} // namespace Plinth::PDynamicGeometry
