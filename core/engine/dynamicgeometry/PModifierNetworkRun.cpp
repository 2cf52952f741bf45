// Job packets of a modifier network: sizing and writing them on the recording thread, running them
// on the render thread or its job pool's workers, in chunks that fit a 2 MiB scratch.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/dynamicgeometry/PModifierJobPacket.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"

namespace Plinth::PDynamicGeometry {

namespace {

using Packet = PModifierNetworkInfoPacket;

constexpr uint32_t kMaxBuffers = 256;
constexpr uint16_t kPadding = 0xFFFF;

// Outputs of the chunk being processed by the runs that bring no scratch of their own; one at a time.
alignas(16) uint8_t s_scratch[PModifierNetwork::kScratchBytes];

constexpr uint32_t roundUp16(uint32_t bytes) { return (bytes + 15) & ~15u; }

uint32_t declaredSize(const PModifierStreamDeclaration& declaration)
{
    return PGeometry::getRenderDataTypeSize(declaration.m_format);
}

// Whether the runner can follow the packet without reading or writing outside what it describes:
// every index names a buffer whose bytes per vertex are what the kernel's declaration reads or
// writes, and a chunk holds at least 8 vertices. Compile only makes such packets; loaded ones are
// checked.
bool isRunnable(const Packet& packet)
{
    const uint32_t inputs = packet.m_inputCount;
    const uint32_t buffers = inputs + packet.m_outputCount;
    if (buffers > kMaxBuffers ||
        packet.m_size < Packet::computeSize(packet.m_modifierCodeCount, packet.m_modifierInstanceCount, inputs,
                                            packet.m_outputCount))
        return false;
    const Packet::Code* codes = packet.getCodes();
    for (uint32_t c = 0; c < packet.m_modifierCodeCount; ++c) {
        const PModifier* modifier = codes[c].m_modifier;
        if (!modifier || !modifier->m_kernel || codes[c].m_inputCount != modifier->getInputCount() ||
            codes[c].m_outputCount != modifier->getOutputCount() ||
            modifier->getInputCount() + modifier->getOutputCount() > Packet::Instance::kMaxStreams)
            return false;
    }
    const Packet::Buffer* sizes = packet.getBuffers();
    uint64_t bytesPerVertex = 0;
    for (uint32_t b = 0; b < buffers; ++b)
        bytesPerVertex += sizes[b].m_elementSize;
    if (2 * bytesPerVertex > PModifierNetwork::kMaxBytesPerVertex)
        return false;
    for (uint32_t i = 0; i < packet.m_modifierInstanceCount; ++i) {
        const Packet::Instance& instance = packet.getInstances()[i];
        if (instance.m_codeIndex >= packet.m_modifierCodeCount)
            return false;
        const PModifier& modifier = *codes[instance.m_codeIndex].m_modifier;
        const uint8_t* index = instance.m_inputOutputIndices;
        for (uint32_t j = 0; j < modifier.getInputCount(); ++j, ++index) {
            if (*index >= buffers || sizes[*index].m_elementSize != declaredSize(modifier.m_inputDeclarations[j]))
                return false;
        }
        for (uint32_t k = 0; k < modifier.getOutputCount(); ++k, ++index) {
            const uint32_t output = uint8_t(*index - inputs);
            if (output < packet.m_outputCount &&
                sizes[inputs + output].m_elementSize != declaredSize(modifier.m_outputDeclarations[k]))
                return false;
        }
    }
    return true;
}

// The packet's header with the parameter offset table, rounded to 16.
uint32_t headerBytes(uint32_t instances)
{
    return roundUp16(uint32_t(sizeof(PModifierJobPacket)) + 2 * instances);
}

// Bytes of instance i's parameter block (with the header of a headed writer).
uint32_t parameterBytes(const PModifier& modifier, PModifierContext& context, uint32_t instance)
{
    context.m_instanceIndex = instance;
    if (modifier.hasHeadedWriter())
        return 16 + roundUp16(modifier.writeHeadedParameters(nullptr, context, nullptr));
    return roundUp16(modifier.writeParameters(nullptr, context));
}

void* persistentStateOf(const PModifierContext& context, uint32_t bytes)
{
    const PModifierNetworkInstance* state = context.m_segmentState;
    // A state array smaller than the network's would let kernels write past it.
    if (!state || uint64_t(state->m_persistentState.getCount()) * sizeof(PQWord) < bytes)
        return nullptr;
    return state->m_persistentState.getElements();
}

void complete(const PModifierJobPacket& packet)
{
    if (packet.m_completionAddress)
        std::atomic_ref<uint32_t>(*packet.m_completionAddress).store(packet.m_completionValue, std::memory_order_release);
}

} // namespace

uint32_t PModifierNetwork::getJobPacketSize(PModifierContext& context) const
{
    if (!m_isCompiled || !m_infoPacket || !isRunnable(*m_infoPacket))
        return 0;
    const Packet& packet = *m_infoPacket;
    uint64_t size = headerBytes(packet.m_modifierInstanceCount);
    for (uint32_t i = 0; i < packet.m_modifierInstanceCount; ++i)
        size += parameterBytes(*packet.getCodes()[packet.getInstances()[i].m_codeIndex].m_modifier, context, i);
    // Offsets are 16-bit: the output table must start within them.
    if (size > 0xFFFF)
        return 0;
    return uint32_t(size + sizeof(uint8_t*) * packet.m_outputCount);
}

PResult PModifierNetwork::writeJobPacket(void* payload, PModifierContext& context) const
{
    if (!payload)
        return PE_NULL_POINTER;
    if (!getJobPacketSize(context))
        return PE_NOT_INITIALISED;
    const Packet& info = *m_infoPacket;
    auto* packet = static_cast<PModifierJobPacket*>(payload);
    auto* bytes = static_cast<uint8_t*>(payload);
    void* state = persistentStateOf(context, m_totalPersistentStateSize);
    packet->m_infoPacket = &info;
    packet->m_inputStreams = nullptr;
    packet->m_persistentState = state;
    packet->m_infoPacketTransferSize = uint16_t(info.m_size);
    packet->m_inputTableTransferSize = 0;
    packet->m_persistentStateTransferSize = state ? uint16_t(m_totalPersistentStateSize) : 0;
    packet->m_vertexCount = 0;
    packet->m_completionValue = 0;
    packet->m_completionAddress = nullptr;
    packet->m_busyWord = reinterpret_cast<uint32_t*>(bytes - 16) + 1;

    const uint32_t instances = info.m_modifierInstanceCount;
    uint16_t* offsets = packet->getParameterOffsets();
    uint32_t offset = headerBytes(instances);
    for (uint32_t i = 0; i < instances; ++i) {
        const PModifier& modifier = *info.getCodes()[info.getInstances()[i].m_codeIndex].m_modifier;
        offsets[i] = uint16_t(offset);
        context.m_instanceIndex = i;
        if (modifier.hasHeadedWriter())
            offset += 16 + roundUp16(modifier.writeHeadedParameters(bytes + offset + 16, context, bytes + offset));
        else
            offset += roundUp16(modifier.writeParameters(bytes + offset, context));
    }
    std::fill(offsets + instances, reinterpret_cast<uint16_t*>(bytes + headerBytes(instances)), kPadding);
    packet->m_outputTableOffset = uint16_t(offset);
    std::memset(bytes + offset, 0, sizeof(uint8_t*) * info.m_outputCount);
    return PE_OK;
}

void* PModifierNetwork::runJobPacket(void* payload) { return runJobPacket(payload, s_scratch); }

void* PModifierNetwork::runJobPacket(void* payload, void* scratch)
{
    auto* packet = static_cast<PModifierJobPacket*>(payload);
    const Packet* info = packet->m_infoPacket;
    if (!info || !packet->m_inputStreams || !isRunnable(*info)) {
        complete(*packet);
        return payload;
    }
    const uint32_t inputs = info->m_inputCount;
    const uint32_t outputs = info->m_outputCount;
    const Packet::Buffer* sizes = info->getBuffers();
    uint8_t* const* destinationTable = packet->getOutputDestinations();

    uint32_t streamed = 0;
    uint32_t internal = 0;
    for (uint32_t q = 0; q < inputs; ++q)
        streamed += sizes[q].m_elementSize;
    for (uint32_t k = 0; k < outputs; ++k)
        (destinationTable[k] ? streamed : internal) += sizes[inputs + k].m_elementSize;
    const uint32_t chunk = (kScratchBytes / std::max(internal + 2 * streamed, 1u)) & ~7u;

    // Scratch holds the internal outputs. The chunk length still allows for the inputs and the
    // written outputs, which the kernels read and write in place: each written output goes
    // straight into its destination, without a copy out of the scratch.
    uint8_t* areas[kMaxBuffers];
    uint8_t* destinations[kMaxBuffers];
    const uint8_t* positions[kMaxBuffers];
    uint32_t offset = 0;
    for (uint32_t k = 0; k < outputs; ++k) {
        destinations[k] = destinationTable[k];
        if (!destinations[k]) {
            areas[k] = static_cast<uint8_t*>(scratch) + offset;
            offset += chunk * sizes[inputs + k].m_elementSize;
        }
    }
    for (uint32_t q = 0; q < inputs; ++q)
        positions[q] = packet->m_inputStreams[q];

    const uint8_t* chunkInputs[kMaxBuffers];
    const uint8_t* base = static_cast<const uint8_t*>(payload);
    for (uint32_t remaining = packet->m_vertexCount; remaining;) {
        const uint32_t n = std::min(remaining, chunk);
        remaining -= n;
        for (uint32_t q = 0; q < inputs; ++q) {
            chunkInputs[q] = positions[q];
            positions[q] += size_t(sizes[q].m_elementSize) * n;
        }
        for (uint32_t k = 0; k < outputs; ++k) {
            if (destinations[k]) {
                areas[k] = destinations[k];
                destinations[k] += size_t(sizes[inputs + k].m_elementSize) * n;
            }
        }
        for (uint32_t i = 0; i < info->m_modifierInstanceCount; ++i) {
            const Packet::Instance& instance = info->getInstances()[i];
            const Packet::Code& code = info->getCodes()[instance.m_codeIndex];
            const void* kernelInputs[Packet::Instance::kMaxStreams];
            void* kernelOutputs[Packet::Instance::kMaxStreams];
            const uint8_t* index = instance.m_inputOutputIndices;
            for (uint32_t j = 0; j < code.m_inputCount; ++j, ++index)
                kernelInputs[j] = *index < inputs ? chunkInputs[*index] : areas[*index - inputs];
            for (uint32_t k = 0; k < code.m_outputCount; ++k, ++index) {
                const uint32_t output = uint8_t(*index - inputs);
                kernelOutputs[k] = output < outputs ? areas[output] : nullptr;
            }
            void* state = packet->m_persistentState
                              ? static_cast<uint8_t*>(packet->m_persistentState) + instance.m_persistentStateOffset
                              : nullptr;
            code.m_modifier->m_kernel(base + packet->getParameterOffsets()[i], n, kernelInputs, kernelOutputs, &state);
        }
    }
    complete(*packet);
    return payload;
}

} // namespace Plinth::PDynamicGeometry
