/*
 * Finds the use counters of the resources that a parameter snapshot refers to and hands their
 * addresses to a list builder. The collect functions walk the definitions, locate each record in
 * the snapshot and resolve the object and buffer copy it names through the findInUseCounter
 * overloads. Counters are neither read nor changed here. The addresses point into the resources'
 * own storage, so they hold only while that storage stays in place.
 */
#include "engine/rendering/renderer/PResourceCounters.h"

#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderParameterType.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderCounterListBuilder.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PRendering {

namespace {

// Gives the address of the counter itself, not its value. With two entries, buffer 0 and 1
// resolve, while 2 or a null resource gives null.
template <class Resource>
int32_t* platformEntryCounter(Resource* resource, uint32_t buffer)
{
    if (!resource || buffer >= resource->m_platformEntries.getCount())
        return nullptr;
    return &resource->m_platformEntries[buffer].m_inUseCount;
}

// Counterpart for data blocks, which keep their copies in m_buffers and count in m_useCount.
template <class Block>
int32_t* blockEntryCounter(Block* block, uint32_t buffer)
{
    if (!block || buffer >= block->m_buffers.getCount())
        return nullptr;
    return &block->m_buffers[buffer].m_useCount;
}

// A record's object words lie inside the slot only when the slot holds the whole record.
template <class Record>
const Record* recordIn(const void* slot, uint32_t size)
{
    // A slot of exactly sizeof(Record) bytes is accepted; one byte less gives null, so no pointer
    // is read from beyond the slot.
    return size >= sizeof(Record) ? static_cast<const Record*>(slot) : nullptr;
}

// The counter of the object a record names in `member`, for copy b.
template <class Record, class Object>
int32_t* namedCounter(Object* Record::*member, const void* slot, uint32_t size, uint32_t b)
{
    const Record* record = recordIn<Record>(slot, size);
    // The member's static type picks the findInUseCounter overload at compile time. An object word
    // that is null ends as a null counter in the helpers above.
    return record ? findInUseCounter(record->*member, b) : nullptr;
}

// The structured buffer a buffer record names, else its data block.
int32_t* bufferRecordCounter(PStructuredBuffer* structuredBuffer, PGeometry::PDataBlock* dataBlock, uint32_t buffer)
{
    // The structured buffer wins whenever it is set: if b lies outside its entries the result is
    // null, with no second try on the data block.
    return structuredBuffer ? findInUseCounter(structuredBuffer, buffer) : findInUseCounter(dataBlock, buffer);
}

// The counter of what the record in a slot of `size` bytes names; null for none.
int32_t* findRecordCounter(const void* slot, uint32_t size)
{
    using K = PCaptureRecordKind;
    // The common base is read first because it holds the type and the copy index. Each case then
    // checks the size again for its larger record.
    const auto* base = recordIn<PShaderParameterCaptureBufferTextureBase>(slot, size);
    if (!base)
        return nullptr;
    // The copy is the one captured in the record, which may differ from the one the resource uses
    // now.
    const uint32_t b = base->m_textureBufferIndex;
    switch (getCaptureRecordKind(base->m_parameterType)) {
    case K::Texture2D:
    case K::RWTexture2D:
        return namedCounter(&PShaderParameterCaptureBufferTexture2D::m_texture, slot, size, b);
    case K::Texture3D:
    case K::RWTexture3D:
        return namedCounter(&PShaderParameterCaptureBufferTexture3D::m_texture, slot, size, b);
    case K::TextureCubeMap:
        return namedCounter(&PShaderParameterCaptureBufferTextureCubeMap::m_texture, slot, size, b);
    case K::ConstantBuffer:
        return namedCounter(&PShaderParameterCaptureConstantBuffer::m_constantBuffer, slot, size, b);
    case K::StructuredBuffer:
    case K::RWStructuredBuffer:
    case K::ByteAddressBuffer: {
        // The three records share one layout: the structured buffer, then the data block.
        const auto* record = recordIn<PShaderParameterCaptureBufferStructuredBuffer>(slot, size);
        return record ? bufferRecordCounter(record->m_structuredBuffer, record->m_dataBlock, b) : nullptr;
    }
    case K::RWByteAddressBuffer: {
        const auto* record = recordIn<PShaderParameterCaptureBufferRWByteAddressBuffer>(slot, size);
        if (!record)
            return nullptr;
        // Indirect arguments come second, after the structured buffer and before the data block.
        // Their counter takes no copy index, so b is unused on this path.
        if (!record->m_rwStructuredBuffer && record->m_rwIndirectArgsBuffer)
            return findInUseCounter(record->m_rwIndirectArgsBuffer);
        return bufferRecordCounter(record->m_rwStructuredBuffer, record->m_rwDataBlock, b);
    }
    case K::DataBlock:
        return namedCounter(&PShaderParameterCaptureBufferDataBlock::m_dataBlock, slot, size, b);
    case K::IndexDataBlock:
        return namedCounter(&PShaderParameterCaptureBufferIndexDataBlock::m_indexDataBlock, slot, size, b);
    // These kinds name no object with a counter.
    case K::None:
    case K::Sampler:
        return nullptr;
    }
    // Reached only by a kind value that matches none of the cases.
    return nullptr;
}

} // namespace

int32_t* findInUseCounter(PTexture2D* texture, uint32_t buffer) { return platformEntryCounter(texture, buffer); }
int32_t* findInUseCounter(PTexture3D* texture, uint32_t buffer) { return platformEntryCounter(texture, buffer); }
int32_t* findInUseCounter(PTextureCubeMap* texture, uint32_t buffer) { return platformEntryCounter(texture, buffer); }

int32_t* findInUseCounter(PConstantBuffer* constantBuffer, uint32_t buffer)
{
    return platformEntryCounter(constantBuffer, buffer);
}

int32_t* findInUseCounter(PStructuredBuffer* structuredBuffer, uint32_t buffer)
{
    return platformEntryCounter(structuredBuffer, buffer);
}

int32_t* findInUseCounter(PGeometry::PDataBlockD3D11* block, uint32_t buffer)
{
    return blockEntryCounter(block, buffer);
}

int32_t* findInUseCounter(PGeometry::PIndexDataBlock* block, uint32_t buffer) { return blockEntryCounter(block, buffer); }

// One pending-use counter serves the whole object, hence no buffer parameter.
int32_t* findInUseCounter(PIndirectArgsBuffer* arguments)
{
    return arguments ? arguments->getPendingUseCounter() : nullptr;
}

void collectParameterResourceCounters(PRenderCounterListBuilder& list, const PParameterBufferBase& snapshot,
                                      const PArray<PShaderParameterDefinition>& definitions)
{
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        const PShaderParameterDefinition& definition = definitions[i];
        // Slots of other parameters do not hold capture records, and reading one as a record would
        // treat plain values as object pointers.
        if (!isResourceParameter(definition.m_parameterType))
            continue;
        // A definition without data in this snapshot is skipped. A slot that names no counter
        // still reaches add, as null.
        if (const void* slot = snapshot.getShaderParameterData(definition))
            list.add(findRecordCounter(slot, definition.m_bufferLoc.getSlotSize()));
    }
}

void collectStreamResourceCounters(PRenderCounterListBuilder& list, const PParameterBufferBase& snapshot,
                                   const PArray<PShaderStreamDefinition>& definitions)
{
    // Stream offsets count from the start of the snapshot object itself, so the base address is
    // the object and not a separate data pointer.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&snapshot);
    for (uint32_t i = 0; i < definitions.getCount(); ++i) {
        // The sum below is made in 64 bits: an offset of 0xFFFFFFF8 plus 16 would wrap to 8 in 32
        // bits and pass the size test.
        const uint32_t offset = definitions[i].m_bufferLoc.m_offset;
        // Where the pass binds the stream from: a record wholly inside the block.
        if (uint64_t(offset) + sizeof(PShaderParameterCaptureBufferStream) > snapshot.m_parameterBufferSize)
            continue;
        const auto& record = *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(bytes + offset);
        // The record's own index selects the copy, and a null block or an index past its buffers
        // hands null to add.
        list.add(findInUseCounter(record.m_dataBlock, record.m_bufferIndex));
    }
}

} // namespace Plinth::PRendering
