#pragma once
// A compiled modifier network in one 16-byte-aligned block, all the runner reads of the network: a
// 32-byte header, one code record per distinct modifier (in order of first use), one record per
// modifier instance, then the bytes per vertex of every network input and then every output.
// An instance's index bytes name its declared inputs, then its declared outputs: an index below the
// network input count is a network input, any other (index - input count) an output buffer.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PDynamicGeometry {

class PModifier;

class alignas(16) PModifierNetworkInfoPacket_ModifierCode : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInfoPacket_ModifierCode);
    static void reflectRegister();

    PModifier* m_modifier = nullptr;
    uint32_t m_reserved = 0;
    uint32_t m_inputCount = 0;
    uint32_t m_outputCount = 0;
    uint32_t m_codeImage[4] = {};
};

class alignas(16) PModifierNetworkInfoPacket_ModifierInstance : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInfoPacket_ModifierInstance);
    static void reflectRegister();

    static constexpr uint32_t kMaxStreams = 23;

    uint32_t m_persistentStateOffset;
    uint32_t m_stateBlockOffset;
    uint8_t m_codeIndex;
    uint8_t m_inputOutputIndices[kMaxStreams];
};
static_assert(sizeof(PModifierNetworkInfoPacket_ModifierInstance) == 32);

class PModifierNetworkInfoPacket_Buffer : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInfoPacket_Buffer);
    static void reflectRegister();

    uint16_t m_elementSize;
};
static_assert(sizeof(PModifierNetworkInfoPacket_Buffer) == 2);

class alignas(16) PModifierNetworkInfoPacket : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PModifierNetworkInfoPacket);
    static void reflectRegister();

    using Code = PModifierNetworkInfoPacket_ModifierCode;
    using Instance = PModifierNetworkInfoPacket_ModifierInstance;
    using Buffer = PModifierNetworkInfoPacket_Buffer;

    static uint32_t computeSize(uint32_t codes, uint32_t instances, uint32_t inputs, uint32_t outputs)
    {
        return uint32_t(sizeof(PModifierNetworkInfoPacket) + sizeof(Code) * codes + sizeof(Instance) * instances +
                        sizeof(Buffer) * (inputs + outputs));
    }

    const Code* getCodes() const { return reinterpret_cast<const Code*>(this + 1); }
    const Instance* getInstances() const { return reinterpret_cast<const Instance*>(getCodes() + m_modifierCodeCount); }
    const Buffer* getBuffers() const { return reinterpret_cast<const Buffer*>(getInstances() + m_modifierInstanceCount); }
    Code* getCodes() { return reinterpret_cast<Code*>(this + 1); }
    Instance* getInstances() { return reinterpret_cast<Instance*>(getCodes() + m_modifierCodeCount); }
    Buffer* getBuffers() { return reinterpret_cast<Buffer*>(getInstances() + m_modifierInstanceCount); }

    uint32_t m_size;
    uint32_t m_modifierCodeCount;
    uint32_t m_modifierInstanceCount;
    uint16_t m_inputCount;
    uint16_t m_outputCount;
    int32_t m_streamingStrategy;
    uint32_t m_totalPersistentStateSize;
    uint32_t m_totalStateBlockSize;
    uint32_t m_spuModifierCodeSize;
};
static_assert(sizeof(PModifierNetworkInfoPacket) == 32);

} // namespace Plinth::PDynamicGeometry
