/*
 * Builds, for one portion, a single memory block holding a header, then its update records, then
 * its emission records, each in a slot of kRecordSize bytes. build gathers what the block needs
 * from the emitter's process lists, the instance's state blocks and the computed element layout,
 * and the reflection visitor walks the records in the same order. The block comes from the cluster
 * or from the heap, and the portion's m_ownsProcessHeader records which, since only heap blocks
 * are freed here.
 */
#include "engine/particles/model/PParticleProcessHeader.h"

#include <cstring>
#include <new>

#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PIChildClassVisitor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PParticleElementConfigs.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/types/PParticleElementType.h"

namespace Plinth::PParticle {

PLINTH_CLASS_DESCRIPTOR(s_updateOperationDescriptor,
                        PCompiledClassDescriptor<PParticleProcessUpdateOperation>("PParticleProcessUpdateOperation"));
PLINTH_CLASS_DESCRIPTOR(s_emissionOperationDescriptor,
                        PCompiledClassDescriptor<PParticleProcessEmissionOperation>(
                            "PParticleProcessEmissionOperation"));

namespace {

// The update records, then the emission records, at their places in memory and in the visitor's
// layout.
void visitProcessRecords(PParticleProcessHeader& header, PIChildClassVisitor& visitor)
{
    // Two sets of positions are kept apart: in memory the header and each record take kRecordSize
    // bytes, while the visitor's layout uses the class sizes given by the layout interface, which
    // need not be equal to that.
    const PClassLayoutInterface& layout = PClassLayoutInterface::getDefault();
    const uint32_t headerSize = layout.classSize(getClassDescriptorFor<PParticleProcessHeader>());
    const uint32_t recordSize = layout.classSize(s_updateOperationDescriptor);
    const uint32_t updates = header.m_updateOperationCount;
    auto* bytes = reinterpret_cast<unsigned char*>(&header);
    visitor.visitChildArray(bytes + PParticleProcessHeader::kRecordSize, updates, &s_updateOperationDescriptor, 0,
                            bytes + headerSize);
    // With 2 update records the emission records start at slot 3 in memory, after the header and
    // both updates, and at headerSize + 2 * recordSize in the visitor's layout.
    visitor.visitChildArray(bytes + PParticleProcessHeader::kRecordSize * (1 + updates), header.m_emissionOperationCount,
                            &s_emissionOperationDescriptor, 0, bytes + headerSize + recordSize * updates);
}

} // namespace

// The trailing records are not bound as members, so reflection reaches them through the visitor
// passed here.
PLINTH_CLASS_DESCRIPTOR(s_headerDescriptor,
                        PCompiledClassDescriptor<PParticleProcessHeader, PBase, PClassDescriptorHeader>(
                            "PParticleProcessHeader", visitProcessRecords));

namespace {

template <class Operation>
void bindOperation(PClassDescriptor& descriptor)
{
    bindMember<"m_type", &Operation::m_type, Operation>(descriptor);
    bindMember<"m_elfSize", &Operation::m_elfSize, Operation>(descriptor);
    bindMember<"m_elfEntry", &Operation::m_elfEntry, Operation>(descriptor);
    bindMember<"m_stateOffset", &Operation::m_stateOffset, Operation>(descriptor);
    bindMember<"m_offsets", &Operation::m_offsets, Operation>(descriptor);
}

uint16_t stateSize(const PStateObjects* block)
{
    // Counts the state block's own header as well as its objects' space; without a block the size
    // is 0.
    return block ? uint16_t(block->m_additionalSize + PStateObjects::kHeaderSize) : 0;
}

// The index is a position in the emitter's process list, so the state objects must stand in that
// same order. A missing block or an index past its objects gives 0.
uint32_t stateOffset(const PStateObjects* block, uint32_t index)
{
    return block && index < block->getObjectCount() ? block->m_objectTypes[index].m_offset : 0;
}

} // namespace

void PParticleProcessUpdateOperation::reflectRegister()
{
    bindOperation<PParticleProcessUpdateOperation>(s_updateOperationDescriptor);
}

void PParticleProcessEmissionOperation::reflectRegister()
{
    bindOperation<PParticleProcessEmissionOperation>(s_emissionOperationDescriptor);
}

void PParticleProcessHeader::reflectRegister()
{
    // The two state pointers are left unbound; build sets them again from the instance.
    PClassDescriptor& descriptor = s_headerDescriptor;
    using H = PParticleProcessHeader;
    bindMember<"m_updateStateSize", &H::m_updateStateSize>(descriptor);
    bindMember<"m_emissionStateSize", &H::m_emissionStateSize>(descriptor);
    bindMember<"m_stride", &H::m_stride>(descriptor);
    bindMember<"m_updateOperationCount", &H::m_updateOperationCount>(descriptor);
    bindMember<"m_emissionOperationCount", &H::m_emissionOperationCount>(descriptor);
    bindMember<"m_capacity", &H::m_capacity>(descriptor);
    bindMember<"m_offsetToParticleState", &H::m_offsetToParticleState>(descriptor);
}

// Takes null, but otherwise only a block from the heap path of build; one created in a cluster
// must not be passed.
void PParticleProcessHeader::release(PParticleProcessHeader* header)
{
    if (header)
        deallocate(header);
}

// The portion needs an instance with an emitter, its final m_portionSize (copied as the capacity)
// and a layout already computed. The state pointers are copied from the instance, so build must
// run again when its state blocks are replaced.
PResult PParticleProcessHeader::build(PEmitterInstancePortion& portion, PCluster* cluster,
                                      const PParticleElementConfigs& layout)
{
    const PEmitterInstance& instance = *portion.m_emitterInstance;
    const PEmitter& emitter = *instance.getEmitter();
    uint32_t particleState = 0;
    layout.findOffset(&getParticleElementType(PParticleElement::PositionVelocityLifetime), particleState);
    const uint32_t updates = emitter.m_updates.getCount();
    const uint32_t emissions = emitter.m_emissions.getCount();

    PParticleProcessHeader* header = portion.m_processHeader;
    // Both counts must match, not just their sum: going from 2 updates and 1 emission to 1 and 2
    // needs the same bytes but still gets a new block. On a match the block is rewritten in place
    // and its address and ownership stay.
    const bool reuse = header && header->m_updateOperationCount == updates && header->m_emissionOperationCount == emissions;
    bool owned = portion.m_ownsProcessHeader;
    if (!reuse) {
        const uint32_t recordBytes = (updates + emissions) * kRecordSize;
        void* memory = cluster ? cluster->create(1, s_headerDescriptor, recordBytes) : nullptr;
        // Must be read before the heap fallback fills memory, or a heap block would be taken for a
        // cluster one and never freed.
        owned = !memory;
        if (!memory)
            memory = allocateAligned(kRecordSize + recordBytes, alignof(PParticleProcessHeader));
        // The portion has not been touched yet, so on failure it keeps its earlier block.
        if (!memory)
            return PE_OUT_OF_MEMORY;
        // The header takes one slot of its own, so 3 records need 4 * kRecordSize bytes.
        std::memset(memory, 0, kRecordSize + recordBytes);
        header = new (memory) PParticleProcessHeader();
    }

    header->m_updateState = instance.m_updateState;
    header->m_emissionState = instance.m_emissionState;
    header->m_updateStateSize = stateSize(instance.m_updateState);
    header->m_emissionStateSize = stateSize(instance.m_emissionState);
    header->m_stride = uint16_t(layout.m_stride);
    header->m_updateOperationCount = uint8_t(updates);
    header->m_emissionOperationCount = uint8_t(emissions);
    header->m_capacity = portion.m_portionSize;
    header->m_offsetToParticleState = uint8_t(particleState);

    PParticleProcessUpdateOperation* updateRecords = header->getUpdateOperations();
    for (uint32_t i = 0; i < updates; ++i) {
        // Constructing the record anew also clears what a reused block held in fields not set
        // below, such as m_elfEntry.
        PParticleProcessUpdateOperation& record = *new (updateRecords + i) PParticleProcessUpdateOperation();
        record.m_type = emitter.m_updates[i].m_type;
        record.m_stateOffset = stateOffset(instance.m_updateState, i);
        // Zeroed first so that slots the type does not fill are stored as 0.
        uint32_t offsets[4] = {};
        record.m_type->getElementOffsets(layout, offsets);
        for (uint32_t slot = 0; slot < 4; ++slot)
            record.m_offsets[slot] = uint8_t(offsets[slot]);
    }
    PParticleProcessEmissionOperation* emissionRecords = header->getEmissionOperations();
    for (uint32_t i = 0; i < emissions; ++i) {
        PParticleProcessEmissionOperation& record = *new (emissionRecords + i) PParticleProcessEmissionOperation();
        record.m_type = emitter.m_emissions[i].m_type;
        record.m_stateOffset = stateOffset(instance.m_emissionState, i);
        uint32_t offset = 0;
        record.m_type->getElementOffset(layout, offset);
        // An emission record uses only the first slot; the others keep their constructed values.
        record.m_offsets[0] = uint8_t(offset);
    }

    if (!reuse) {
        // The flag still describes the old block here, so it is tested before being overwritten.
        // The swap comes last, once the new block is completely filled, and an old block from a
        // cluster is left to that cluster.
        if (portion.m_ownsProcessHeader)
            release(portion.m_processHeader);
        portion.m_processHeader = header;
        portion.m_ownsProcessHeader = owned;
    }
    return PE_OK;
}

} // namespace Plinth::PParticle
