/*
 * Keeps a list of modifier instances with the source of each input, and compiles that wiring into
 * one flat info packet. The modifier count is set first, then the modifiers, then the connections,
 * because connecting checks the declarations of modifiers already in place. An instance may read
 * only from instances earlier in the list, and both compiling and the walk back from an output
 * rest on that order. Compiling numbers all buffers in one sequence, network inputs first and then
 * instance outputs, and the packet's index bytes use those numbers. The queries read the wiring
 * and the buffer tables that compiling leaves behind.
 */
#include "engine/dynamicgeometry/PModifierNetwork.h"

#include <cstring>

#include "engine/core/diagnostics/PError.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/dynamicgeometry/PArrayExchange_local.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PVertexStream.h"

namespace Plinth::PDynamicGeometry {

namespace {

using Packet = PModifierNetworkInfoPacket;

// The runner finds the records by the counts; it has no destructors to run.
void visitPacketChildren(Packet& packet, PIChildClassVisitor& visitor)
{
    if (visitor.deletesChildren())
        return;
    visitor.visitChild(packet.getCodes(), packet.m_modifierCodeCount, &getClassDescriptorFor<Packet::Code>(), 0);
    visitor.visitChild(packet.getInstances(), packet.m_modifierInstanceCount,
                       &getClassDescriptorFor<Packet::Instance>(), 0);
    // A single run of records covers the network inputs and then the outputs, the order in which
    // compile writes their sizes.
    visitor.visitChild(packet.getBuffers(), uint32_t(packet.m_inputCount) + packet.m_outputCount,
                       &getClassDescriptorFor<Packet::Buffer>(), 0);
}

} // namespace

PLINTH_CLASS_DESCRIPTOR(s_renderStreamInputDescriptor, PCompiledClassDescriptor<PRenderStreamInput>("PRenderStreamInput"));
PLINTH_CLASS_DESCRIPTOR(s_modifierAndInputsDescriptor, PCompiledClassDescriptor<PModifierAndInputs>("PModifierAndInputs"));
PLINTH_CLASS_DESCRIPTOR(s_bufferDescriptor, PCompiledClassDescriptor<PModifierNetworkBuffer>("PModifierNetworkBuffer"));
PLINTH_CLASS_DESCRIPTOR(s_renderStreamDescriptor, PCompiledClassDescriptor<PRenderStream>("PRenderStream"));
PLINTH_CLASS_DESCRIPTOR(s_codeDescriptor,
                        PCompiledClassDescriptor<Packet::Code>("PModifierNetworkInfoPacket_ModifierCode"));
PLINTH_CLASS_DESCRIPTOR(s_instanceDescriptor,
                        PCompiledClassDescriptor<Packet::Instance>("PModifierNetworkInfoPacket_ModifierInstance"));
PLINTH_CLASS_DESCRIPTOR(s_packetBufferDescriptor,
                        PCompiledClassDescriptor<Packet::Buffer>("PModifierNetworkInfoPacket_Buffer"));
// Unlike the descriptors above, this one takes a child visitor: the packet's records lie behind
// its fixed fields in the same allocation, and their number is known only from the packet's
// counts.
PLINTH_CLASS_DESCRIPTOR(s_packetDescriptor,
                        PCompiledClassDescriptor<Packet, PBase, PClassDescriptorHeader>(
                            "PModifierNetworkInfoPacket", visitPacketChildren));
PLINTH_CLASS_DESCRIPTOR(s_networkDescriptor, PCompiledClassDescriptor<PModifierNetwork>("PModifierNetwork"));

namespace {

constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

uint32_t elementSize(const PModifierStreamDeclaration& declaration)
{
    return PGeometry::getRenderDataTypeSize(declaration.m_format);
}

// Compile's refusals name the modifier whose wiring or declarations cannot run.
PResult refuse(const PModifier& modifier, const char* problem)
{
    PError::report(1, "Modifier network cannot be compiled: modifier '%s' %s.\n", modifier.getName(), problem);
    return PE_INVALID_ARGUMENT;
}

// The output buffer of (instance, output) among `outputs`, for the first `count` instances.
PResult findBuffer(const PArray<PModifierAndInputs>& modifiers, uint32_t count,
                   const PArray<PModifierNetworkBuffer>& outputs, uint32_t instance, uint32_t output, uint32_t& buffer)
{
    if (instance >= count)
        return PE_OUT_OF_RANGE;
    const PModifier* modifier = modifiers[instance].m_modifier;
    if (!modifier)
        return PE_INSUFFICIENT_DATA;
    if (output >= modifier->getOutputCount())
        return PE_OUT_OF_RANGE;
    // The match is on the stored pair, not on a computed position. As compile fills the table, an
    // instance 0 with two outputs takes buffers 0 and 1, so output 1 of instance 1 is found at
    // buffer 3.
    for (uint32_t b = 0; b < outputs.getCount(); ++b) {
        if (outputs[b].m_modifier == instance && outputs[b].m_stream == output) {
            buffer = b;
            return PE_OK;
        }
    }
    return PE_INVALID_ARGUMENT;
}

// Stores the instance and stream pair that findBuffer later searches for. A null semantic is kept
// as null in the buffer; resolveOutputSource works out the real one on request.
void fillBuffer(PModifierNetworkBuffer& buffer, const PModifierStreamDeclaration& declaration, uint32_t instance,
                uint32_t stream)
{
    buffer.m_type = declaration.m_semantic;
    buffer.m_modifier = instance;
    buffer.m_stream = stream;
    buffer.m_elementSize = elementSize(declaration);
    buffer.m_info = 0xFFFFFFFFu;
}

} // namespace

void PRenderStreamInput::reflectRegister()
{
    PClassDescriptor& descriptor = s_renderStreamInputDescriptor;
    bindMember<"m_source", &PRenderStreamInput::m_source>(descriptor, kReadOnly);
    bindMember<"m_stream", &PRenderStreamInput::m_stream>(descriptor, kReadOnly);
}

void PModifierAndInputs::reflectRegister()
{
    PClassDescriptor& descriptor = s_modifierAndInputsDescriptor;
    // Asks for the array type's descriptor by name ahead of binding m_inputs, the member of that
    // type.
    getClassDescriptorFor<PArray<PRenderStreamInput>>("PArray<PRenderStreamInput>");
    bindMember<"m_modifier", &PModifierAndInputs::m_modifier>(descriptor, kReadOnly);
    bindMember<"m_persistentStateOffset", &PModifierAndInputs::m_persistentStateOffset>(descriptor, kReadOnly);
    bindMember<"m_stateBlockOffset", &PModifierAndInputs::m_stateBlockOffset>(descriptor, kReadOnly);
    bindMember<"m_inputs", &PModifierAndInputs::m_inputs>(descriptor, kReadOnly);
}

void PModifierNetworkBuffer::reflectRegister()
{
    PClassDescriptor& descriptor = s_bufferDescriptor;
    bindMember<"m_type", &PModifierNetworkBuffer::m_type>(descriptor, kReadOnly);
    bindMember<"m_modifier", &PModifierNetworkBuffer::m_modifier>(descriptor, kReadOnly);
    bindMember<"m_stream", &PModifierNetworkBuffer::m_stream>(descriptor, kReadOnly);
    bindMember<"m_elementSize", &PModifierNetworkBuffer::m_elementSize>(descriptor, kReadOnly);
    bindMember<"m_info", &PModifierNetworkBuffer::m_info>(descriptor, kReadOnly);
}

void PRenderStream::reflectRegister()
{
    PClassDescriptor& descriptor = s_renderStreamDescriptor;
    bindMember<"m_dataBlock", &PRenderStream::m_dataBlock>(descriptor, kReadOnly);
    bindMember<"m_vertexStream", &PRenderStream::m_vertexStream>(descriptor, kReadOnly);
}

void PModifierNetworkInfoPacket_ModifierCode::reflectRegister()
{
    PClassDescriptor& descriptor = s_codeDescriptor;
    bindMember<"m_modifier", &Packet::Code::m_modifier>(descriptor, kReadOnly);
    bindMember<"m_inputCount", &Packet::Code::m_inputCount>(descriptor, kReadOnly);
    bindMember<"m_outputCount", &Packet::Code::m_outputCount>(descriptor, kReadOnly);
}

void PModifierNetworkInfoPacket_ModifierInstance::reflectRegister()
{
    PClassDescriptor& descriptor = s_instanceDescriptor;
    bindMember<"m_persistentStateOffset", &Packet::Instance::m_persistentStateOffset>(descriptor, kReadOnly);
    bindMember<"m_stateBlockOffset", &Packet::Instance::m_stateBlockOffset>(descriptor, kReadOnly);
    bindMember<"m_codeIndex", &Packet::Instance::m_codeIndex>(descriptor, kReadOnly);
    bindMember<"m_inputOutputIndices", &Packet::Instance::m_inputOutputIndices>(descriptor, kReadOnly);
}

void PModifierNetworkInfoPacket_Buffer::reflectRegister()
{
    bindMember<"m_elementSize", &Packet::Buffer::m_elementSize>(s_packetBufferDescriptor, kReadOnly);
}

void PModifierNetworkInfoPacket::reflectRegister()
{
    PClassDescriptor& descriptor = s_packetDescriptor;
    // The three record types are registered along with the packet, since visitPacketChildren hands
    // out their descriptors for the records inside it.
    getClassDescriptorFor<Code>().registerClass();
    getClassDescriptorFor<Instance>().registerClass();
    getClassDescriptorFor<Buffer>().registerClass();
    bindMember<"m_size", &Packet::m_size>(descriptor, kReadOnly);
    bindMember<"m_modifierCodeCount", &Packet::m_modifierCodeCount>(descriptor, kReadOnly);
    bindMember<"m_modifierInstanceCount", &Packet::m_modifierInstanceCount>(descriptor, kReadOnly);
    bindMember<"m_inputCount", &Packet::m_inputCount>(descriptor, kReadOnly);
    bindMember<"m_outputCount", &Packet::m_outputCount>(descriptor, kReadOnly);
    bindMember<"m_streamingStrategy", &Packet::m_streamingStrategy>(descriptor, kReadOnly);
    bindMember<"m_totalPersistentStateSize", &Packet::m_totalPersistentStateSize>(descriptor, kReadOnly);
    bindMember<"m_totalStateBlockSize", &Packet::m_totalStateBlockSize>(descriptor, kReadOnly);
    bindMember<"m_spuModifierCodeSize", &Packet::m_spuModifierCodeSize>(descriptor, kReadOnly);
}

void PModifierNetwork::reflectRegister()
{
    PClassDescriptor& descriptor = s_networkDescriptor;
    getClassDescriptorFor<PArray<PModifierAndInputs>>("PArray<PModifierAndInputs>");
    getClassDescriptorFor<PArray<PModifierNetworkBuffer>>("PArray<PModifierNetworkBuffer>");
    using N = PModifierNetwork;
    bindMember<"m_modifiers", &N::m_modifiers>(descriptor, kReadOnly);
    bindMember<"m_totalInputCount", &N::m_totalInputCount>(descriptor, kReadOnly);
    bindMember<"m_inputs", &N::m_inputs>(descriptor, kReadOnly);
    bindMember<"m_outputs", &N::m_outputs>(descriptor, kReadOnly);
    bindMember<"m_totalOutputElementSize", &N::m_totalOutputElementSize>(descriptor, kReadOnly);
    bindMember<"m_streamingStrategy", &N::m_streamingStrategy>(descriptor, kReadOnly);
    bindMember<"m_infoPacket", &N::m_infoPacket>(descriptor, kReadOnly);
    bindMember<"m_totalPersistentStateSize", &N::m_totalPersistentStateSize>(descriptor, kReadOnly);
    bindMember<"m_totalStateBlockSize", &N::m_totalStateBlockSize>(descriptor, kReadOnly);
    bindMember<"m_isCompiled", &N::m_isCompiled>(descriptor, kReadOnly);
    bindMember<"m_inputElementCountSources", &N::m_inputElementCountSources>(descriptor, kReadOnly);
}

// ---- Lifetime ----------------------------------------------------------------------------------------

PModifierNetwork& PModifierNetwork::operator=(const PModifierNetwork& other)
{
    if (this == &other)
        return *this;
    m_totalOutputElementSize = other.m_totalOutputElementSize;
    m_modifiers = other.m_modifiers;
    m_totalInputCount = other.m_totalInputCount;
    m_inputs = other.m_inputs;
    m_outputs = other.m_outputs;
    m_codeImageSize = other.m_codeImageSize;
    m_streamingStrategy = other.m_streamingStrategy;
    // The ownership flag is not copied: the packet is borrowed from the other network, which must
    // keep it for as long as this one uses it. When both already point at the same packet nothing
    // is released and the flag stays, so an owner that is assigned from its borrower remains the
    // owner.
    if (m_infoPacket != other.m_infoPacket)
        releaseOwnedInfoPacket();
    m_infoPacket = other.m_infoPacket;
    m_totalPersistentStateSize = other.m_totalPersistentStateSize;
    m_totalStateBlockSize = other.m_totalStateBlockSize;
    m_isCompiled = other.m_isCompiled;
    m_inputElementCountSources = other.m_inputElementCountSources;
    return *this;
}

PModifierNetwork::~PModifierNetwork() { releaseOwnedInfoPacket(); }

// Frees only a packet that compile took from the heap; one placed in a cluster is left to the
// cluster. The pointer keeps its old value, so a caller that goes on using the network must store
// a new one straight away, as assignment and compile do.
void PModifierNetwork::releaseOwnedInfoPacket()
{
    if (m_ownsInfoPacket)
        deallocate(m_infoPacket);
    m_ownsInfoPacket = false;
}

// ---- Wiring ------------------------------------------------------------------------------------------

PResult PModifierNetwork::setModifierCount(uint32_t count) { return m_modifiers.resize(count); }

PResult PModifierNetwork::setModifier(uint32_t index, PModifier* modifier)
{
    if (index >= m_modifiers.getCount())
        return PE_OUT_OF_RANGE;
    PModifierAndInputs& entry = m_modifiers[index];
    // Clearing the modifier also drops its sources. A new modifier with the same number of inputs
    // keeps the sources already set, while a different number discards them, and those inputs then
    // need connecting again.
    if (!modifier)
        entry.m_inputs.destroy();
    else if (entry.m_inputs.getCount() != modifier->getInputCount()) {
        if (const PResult result = entry.m_inputs.resizeDiscardingContents(modifier->getInputCount()); result != PE_OK)
            return result;
    }
    // Stored last, so that a failed resize leaves the entry naming its former modifier.
    entry.m_modifier = modifier;
    return PE_OK;
}

PResult PModifierNetwork::connect(uint32_t consumer, uint32_t input, int32_t producer, uint32_t output)
{
    const uint32_t count = m_modifiers.getCount();
    if (consumer >= count)
        return PE_OUT_OF_RANGE;
    PModifierAndInputs& entry = m_modifiers[consumer];
    if (!entry.m_modifier)
        return PE_INSUFFICIENT_DATA;
    // Both limits are tested because the declared inputs and the stored sources are separate
    // arrays, and the index is used on each of them.
    if (input >= entry.m_modifier->getInputCount() || input >= entry.m_inputs.getCount())
        return PE_OUT_OF_RANGE;
    if (producer != PRenderStreamInput::kNetworkInput) {
        // A negative producer other than kNetworkInput turns into a huge unsigned index and is
        // refused here.
        if (uint32_t(producer) >= count)
            return PE_OUT_OF_RANGE;
        const PModifier* source = m_modifiers[uint32_t(producer)].m_modifier;
        if (!source)
            return PE_INSUFFICIENT_DATA;
        if (output >= source->getOutputCount())
            return PE_OUT_OF_RANGE;
        // The element formats must be equal, as nothing here converts between them. The producer
        // must also come earlier in the list: instance 2 may read from 0 or 1, but not from itself
        // or from 3. This rules out cycles.
        if (entry.m_modifier->getInputDeclaration(input)->m_format != source->getOutputDeclaration(output)->m_format ||
            uint32_t(producer) >= consumer)
            return PE_INVALID_ARGUMENT;
    }
    // For a network input the stream stored here is provisional: compile replaces it with the
    // input's number among all network inputs.
    entry.m_inputs[input].m_source = producer;
    entry.m_inputs[input].m_stream = int32_t(output);
    return PE_OK;
}

PResult PModifierNetwork::connectBySemantic(uint32_t consumer, uint32_t producer,
                                            const PGeometry::PRenderDataType* semantic)
{
    // Tested ahead of the range checks, so a pair in the wrong order answers PE_INVALID_ARGUMENT
    // even when an index is also out of range.
    if (producer >= consumer)
        return PE_INVALID_ARGUMENT;
    const uint32_t count = m_modifiers.getCount();
    if (consumer >= count || producer >= count || !m_modifiers[consumer].m_modifier || !m_modifiers[producer].m_modifier)
        return PE_OUT_OF_RANGE;
    const PModifier& to = *m_modifiers[consumer].m_modifier;
    const PModifier& from = *m_modifiers[producer].m_modifier;
    // At least one side must declare the semantic. If only one does, the other side joins with its
    // first null-semantic stream: a producer that outputs the semantic can feed a consumer's
    // pass-through input, and the reverse. If neither declares it, or the other side has no null
    // stream, the answer is PE_INSUFFICIENT_DATA.
    uint32_t input = to.findInput(semantic);
    uint32_t output = from.findOutput(semantic);
    const bool hasInput = input < to.getInputCount();
    if (output < from.getOutputCount()) {
        if (!hasInput) {
            input = to.findInput(nullptr);
            if (input >= to.getInputCount())
                return PE_INSUFFICIENT_DATA;
        }
    } else {
        if (!hasInput)
            return PE_INSUFFICIENT_DATA;
        output = from.findOutput(nullptr);
        if (output >= from.getOutputCount())
            return PE_INSUFFICIENT_DATA;
    }
    // Only the first match on each side is tried. Should connect refuse that pair because the
    // formats differ, no later stream with the same semantic is looked at.
    return connect(consumer, input, int32_t(producer), output);
}

// ---- Compiling ---------------------------------------------------------------------------------------

PResult PModifierNetwork::compile(PCluster* cluster)
{
    // An empty list answers PE_OK and changes nothing, the compiled flag included. Otherwise the
    // entries before the first one without a modifier are compiled: with five listed and entry 3
    // empty, count is 3, and entries 3 and 4 are cut off when the result is committed.
    const uint32_t listed = m_modifiers.getCount();
    if (!listed)
        return PE_OK;
    uint32_t count = 0;
    while (count < listed && m_modifiers[count].m_modifier)
        ++count;
    if (!count)
        return PE_INSUFFICIENT_DATA;

    // Everything is checked and built aside first, so that a refusal leaves the network as it was.
    constexpr uint32_t kMaxBuffers = 256;
    // Distinct modifiers, told apart by address and kept in order of first use, so several
    // instances of one modifier share one code record.
    const PModifier* codes[kMaxBuffers];
    uint32_t codeCount = 0;
    uint32_t networkInputs = 0;
    uint32_t outputs = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PModifierAndInputs& entry = m_modifiers[i];
        const PModifier& modifier = *entry.m_modifier;
        if (modifier.getInputCount() + modifier.getOutputCount() > Packet::Instance::kMaxStreams)
            return refuse(modifier, "declares more streams than an instance record holds");
        // The later passes index the stored sources by declared input, which is sound only while
        // the two counts agree.
        if (entry.m_inputs.getCount() != modifier.getInputCount())
            return refuse(modifier, "has not one source per declared input");
        for (uint32_t j = 0; j < modifier.getInputCount(); ++j) {
            const PRenderStreamInput& input = entry.m_inputs[j];
            if (input.m_source == PRenderStreamInput::kNetworkInput) {
                ++networkInputs;
                continue;
            }
            // The source has to be below i, so its entry is known to have a modifier, and its
            // output count can be read without a null test.
            if (input.m_source < 0 || uint32_t(input.m_source) >= i || input.m_stream < 0 ||
                uint32_t(input.m_stream) >= m_modifiers[uint32_t(input.m_source)].m_modifier->getOutputCount())
                return refuse(modifier, "reads a stream that no earlier instance produces");
        }
        outputs += modifier.getOutputCount();
        uint32_t code = 0;
        while (code < codeCount && codes[code] != &modifier)
            ++code;
        if (code == codeCount) {
            // Needs a limit of its own, because modifiers that declare no streams add nothing to
            // the buffer total checked below. It keeps the array within bounds and the code index
            // within a byte.
            if (codeCount == kMaxBuffers)
                return refuse(modifier, "is one modifier too many for a network");
            codes[codeCount++] = &modifier;
        }
        // Index bytes reach 256 buffers. That also bounds a run's scratch demand: at most 64 bytes a
        // buffer, streamed ones counted twice, 32 KiB a vertex, well inside kMaxBytesPerVertex.
        if (networkInputs + outputs > kMaxBuffers)
            return refuse(modifier, "takes the network past 256 input and output buffers");
    }

    PArray<PModifierNetworkBuffer> inputBuffers;
    PArray<PModifierNetworkBuffer> outputBuffers;
    if (inputBuffers.resizeDiscardingContents(networkInputs) != PE_OK ||
        outputBuffers.resizeDiscardingContents(outputs) != PE_OK)
        return PE_OUT_OF_MEMORY;
    // Numbers the buffers by instance and then by declaration. The passes further down count
    // network inputs in this same order, so changing one of them alone would make index bytes
    // point at the wrong buffers.
    uint32_t nextInput = 0;
    uint32_t nextOutput = 0;
    uint32_t outputBytes = 0;
    uint32_t inputTotal = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PModifier& modifier = *m_modifiers[i].m_modifier;
        // Counts each declared input, connected or not, whereas networkInputs counts only those
        // fed from outside the network.
        inputTotal += modifier.getInputCount();
        for (uint32_t j = 0; j < modifier.getInputCount(); ++j) {
            if (m_modifiers[i].m_inputs[j].m_source == PRenderStreamInput::kNetworkInput)
                fillBuffer(inputBuffers[nextInput++], modifier.m_inputDeclarations[j], i, j);
        }
        for (uint32_t k = 0; k < modifier.getOutputCount(); ++k) {
            fillBuffer(outputBuffers[nextOutput], modifier.m_outputDeclarations[k], i, k);
            // Adds up the bytes that one vertex takes over all outputs: outputs of 12 and 16 bytes
            // give 28.
            outputBytes += outputBuffers[nextOutput++].m_elementSize;
        }
    }

    // The size covers the fixed fields and the records behind them. A cluster list already
    // accounts for one Packet object, so only the remainder is asked for as extra space. Without a
    // cluster, or when it gives no list, the packet comes from the heap, and fromHeap remembers
    // who has to free it.
    const uint32_t size = Packet::computeSize(codeCount, count, networkInputs, outputs);
    Packet* packet = nullptr;
    if (cluster) {
        if (PInstanceList* list = cluster->allocateInstanceList(1, s_packetDescriptor, size - uint32_t(sizeof(Packet))))
            packet = static_cast<Packet*>(list->m_firstObject);
    }
    const bool fromHeap = !packet;
    if (fromHeap)
        packet = static_cast<Packet*>(allocateAligned(size, alignof(Packet)));
    if (!packet)
        return PE_OUT_OF_MEMORY;
    // Gives back a heap packet only; one in a cluster list belongs to the cluster.
    auto dropPacket = [&] {
        if (fromHeap)
            deallocate(packet);
    };

    // Clears the trailing records as well, so the index bytes of an instance that uses fewer than
    // kMaxStreams streams are zero past its last one.
    std::memset(static_cast<void*>(packet), 0, size);
    packet->m_size = size;
    packet->m_modifierCodeCount = codeCount;
    packet->m_modifierInstanceCount = count;
    // The narrowing loses nothing, since inputs and outputs together were held to 256 above.
    packet->m_inputCount = uint16_t(networkInputs);
    packet->m_outputCount = uint16_t(outputs);
    packet->m_streamingStrategy = m_streamingStrategy;
    // The state sizes here and the state offsets of the instances are copied as they stand;
    // compile does not work them out, so they must be set on the network beforehand.
    packet->m_totalPersistentStateSize = m_totalPersistentStateSize;
    packet->m_totalStateBlockSize = m_totalStateBlockSize;
    packet->m_spuModifierCodeSize = 0;
    for (uint32_t c = 0; c < codeCount; ++c) {
        Packet::Code& code = packet->getCodes()[c];
        code.m_modifier = const_cast<PModifier*>(codes[c]);
        code.m_inputCount = codes[c]->getInputCount();
        code.m_outputCount = codes[c]->getOutputCount();
        code.m_codeImage[0] = codes[c]->m_codeImage[0];
        code.m_codeImage[1] = codes[c]->m_codeImage[1];
        // Only the low 16 bits of the last two words are kept, so a modifier's default 0xFFFFFFFF
        // in the last one becomes 0x0000FFFF.
        code.m_codeImage[2] = codes[c]->m_codeImage[2] & 0xFFFFu;
        code.m_codeImage[3] = codes[c]->m_codeImage[3] & 0xFFFFu;
    }
    // Restarts the count so that network inputs get the same numbers as in the pass that filled
    // inputBuffers.
    nextInput = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PModifierAndInputs& entry = m_modifiers[i];
        const PModifier& modifier = *entry.m_modifier;
        Packet::Instance& record = packet->getInstances()[i];
        record.m_persistentStateOffset = entry.m_persistentStateOffset;
        record.m_stateBlockOffset = entry.m_stateBlockOffset;
        uint32_t code = 0;
        // Needs no bound, as the checking pass entered the modifier of each compiled instance into
        // codes.
        while (codes[code] != &modifier)
            ++code;
        record.m_codeIndex = uint8_t(code);
        // Example: instance 0 reads two network inputs and has one output; instance 1 reads that
        // output and one more network input, and has one output. The network inputs are buffers 0,
        // 1 and 2 and the outputs 3 and 4, so instance 0 gets the bytes 0, 1, 3 and instance 1
        // gets 3, 2, 4.
        uint8_t* index = record.m_inputOutputIndices;
        for (uint32_t j = 0; j < modifier.getInputCount(); ++j) {
            const PRenderStreamInput& input = entry.m_inputs[j];
            uint32_t buffer = 0;
            if (input.m_source == PRenderStreamInput::kNetworkInput) {
                *index++ = uint8_t(nextInput++);
                continue;
            }
            // Searches the new local table, not m_outputs, which still holds the state from before
            // this compile.
            if (const PResult result = findBuffer(m_modifiers, count, outputBuffers, uint32_t(input.m_source),
                                                  uint32_t(input.m_stream), buffer);
                result != PE_OK) {
                dropPacket();
                return result;
            }
            *index++ = uint8_t(networkInputs + buffer);
        }
        // The output bytes follow directly on the input bytes, so a reader needs the modifier's
        // input count to find where they begin.
        for (uint32_t k = 0; k < modifier.getOutputCount(); ++k) {
            uint32_t buffer = 0;
            if (const PResult result = findBuffer(m_modifiers, count, outputBuffers, i, k, buffer); result != PE_OK) {
                dropPacket();
                return result;
            }
            *index++ = uint8_t(networkInputs + buffer);
        }
    }
    // Sizes are stored in the order of the index bytes: an index below networkInputs is a network
    // input, and the rest are outputs shifted up by that number.
    Packet::Buffer* sizes = packet->getBuffers();
    for (uint32_t b = 0; b < networkInputs; ++b)
        sizes[b].m_elementSize = uint16_t(inputBuffers[b].m_elementSize);
    for (uint32_t b = 0; b < outputs; ++b)
        sizes[networkInputs + b].m_elementSize = uint16_t(outputBuffers[b].m_elementSize);

    // Committing: only the truncation can still fail.
    if (count < listed) {
        // Comes before any other member is changed, so a failure here leaves the former buffers,
        // packet and compiled flag in place.
        if (const PResult result = m_modifiers.resize(count); result != PE_OK) {
            dropPacket();
            return result;
        }
    }
    // Gives each network input its final number, in the same order as the index bytes. This
    // replaces whatever stream connect stored, and resolveOutputSource later hands the number out.
    nextInput = 0;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = 0; j < m_modifiers[i].m_inputs.getCount(); ++j) {
            PRenderStreamInput& input = m_modifiers[i].m_inputs[j];
            if (input.m_source == PRenderStreamInput::kNetworkInput)
                input.m_stream = int32_t(nextInput++);
        }
    }
    exchangeArrays(m_inputs, inputBuffers);
    exchangeArrays(m_outputs, outputBuffers);
    m_codeImageSize = 0;
    m_totalInputCount = inputTotal;
    m_totalOutputElementSize = outputBytes;
    // Has to come before the new pointer is stored: the release frees through m_infoPacket and
    // clears the ownership flag, so afterwards it would act on the new packet.
    releaseOwnedInfoPacket();
    m_infoPacket = packet;
    m_ownsInfoPacket = fromHeap;
    m_isCompiled = true;
    return PE_OK;
}

// ---- Queries -----------------------------------------------------------------------------------------

PResult PModifierNetwork::findOutputBuffer(uint32_t instance, uint32_t output, uint32_t& buffer) const
{
    // Answers from the table of output buffers, not from the wiring alone. An output that its
    // modifier declares but that has no entry there, as before a compile, gives
    // PE_INVALID_ARGUMENT.
    return findBuffer(m_modifiers, m_modifiers.getCount(), m_outputs, instance, output, buffer);
}

// For a network input, the stream is the network input's number only after compile; until then it
// is the value given to connect. On failure neither result is written.
PResult PModifierNetwork::getInputSource(uint32_t instance, uint32_t input, int32_t& source, int32_t& stream) const
{
    if (instance >= m_modifiers.getCount())
        return PE_OUT_OF_RANGE;
    const PModifierAndInputs& entry = m_modifiers[instance];
    if (!entry.m_modifier)
        return PE_INSUFFICIENT_DATA;
    if (input >= entry.m_modifier->getInputCount() || input >= entry.m_inputs.getCount())
        return PE_OUT_OF_RANGE;
    source = entry.m_inputs[input].m_source;
    stream = entry.m_inputs[input].m_stream;
    return PE_OK;
}

const PModifierNetworkBuffer* PModifierNetwork::getOutputBuffer(uint32_t index) const
{
    return index < m_outputs.getCount() ? &m_outputs[index] : nullptr;
}

// Walks from an output back through pass-through streams until a declaration names a semantic or
// the chain leaves the network. In the first case the semantic is set and networkInput stays
// untouched; in the second the semantic is null and networkInput tells where the stream comes in.
// Callers should therefore look at networkInput only when the semantic is null.
PResult PModifierNetwork::resolveOutputSource(uint32_t output, const PGeometry::PRenderDataType*& semantic,
                                              uint32_t& networkInput) const
{
    if (output >= m_outputs.getCount())
        return PE_OUT_OF_RANGE;
    // A signed 64-bit value holds any 32-bit instance index as well as the kNetworkInput marker,
    // so both can be compared without wrapping.
    int64_t instance = m_outputs[output].m_modifier;
    uint32_t declaration = m_outputs[output].m_stream;
    while (instance != PRenderStreamInput::kNetworkInput) {
        if (instance < 0 || instance >= int64_t(m_modifiers.getCount()))
            return PE_OUT_OF_RANGE;
        const PModifierAndInputs& entry = m_modifiers[uint32_t(instance)];
        if (!entry.m_modifier)
            return PE_INSUFFICIENT_DATA;
        const PModifierStreamDeclaration* declared = entry.m_modifier->getOutputDeclaration(declaration);
        if (!declared)
            return PE_OUT_OF_RANGE;
        if (declared->m_semantic) {
            semantic = declared->m_semantic;
            return PE_OK;
        }
        uint32_t input = 0;
        // A null-semantic output takes its meaning from one of its own inputs, so the search goes
        // on at whatever feeds that input. A modifier without a null-semantic input ends it with
        // an error.
        if (const PResult result = entry.m_modifier->findPassThroughInput(declaration, input); result != PE_OK)
            return result;
        if (input >= entry.m_modifier->getInputCount() || input >= entry.m_inputs.getCount())
            return PE_OUT_OF_RANGE;
        const PRenderStreamInput& source = entry.m_inputs[input];
        // Sources run earlier: a loaded network that points forward would never end.
        if (source.m_source >= instance)
            return PE_INVALID_ARGUMENT;
        // The instance index falls with each step, so the walk takes at most as many steps as
        // there are instances. Example: output 0 of instance 2 passes through from instance 1,
        // which passes through network input 4; the loop ends after two steps with declaration at
        // 4.
        instance = source.m_source;
        declaration = uint32_t(source.m_stream);
    }
    semantic = nullptr;
    networkInput = declaration;
    return PE_OK;
}

} // namespace Plinth::PDynamicGeometry
