#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderCounterListBuilder.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

int32_t count(int32_t* counter) { return std::atomic_ref<int32_t>(*counter).load(); }

// A parameter block of fixed slots, one record each, laid out by definitions made alongside.
class RecordBlock {
public:
    static constexpr uint32_t kSlot = 48;
    static constexpr uint32_t kSlots = 16;

    RecordBlock()
    {
        m_block = new (m_bytes) PParameterBufferBase;
        m_block->m_parameterBufferSize = sizeof(m_bytes);
    }

    // A record in the next slot under a definition of `code`; the slot holds `size` bytes (the
    // record's own size when 0).
    template <class Record>
    Record& add(uint8_t code, uint16_t size = 0)
    {
        const uint32_t at = 16 + kSlot * uint32_t(m_definitions.size());
        define(code, at, size ? size : uint16_t(sizeof(Record)));
        return *new (m_bytes + at) Record;
    }
    // A definition of a slot past the block's end.
    void addOutside(uint8_t code) { define(code, sizeof(m_bytes) - 8, 32); }

    PArray<PShaderParameterDefinition> definitions()
    {
        PArray<PShaderParameterDefinition> view;
        view.setBorrowedStorage(m_definitions.data(), int32_t(m_definitions.size()));
        return view;
    }
    // The same slots laid out by stream definitions.
    PArray<PShaderStreamDefinition> streamDefinitions()
    {
        m_streamDefinitions.assign(m_definitions.size(), {});
        for (size_t i = 0; i < m_definitions.size(); ++i)
            m_streamDefinitions[i].m_bufferLoc = m_definitions[i].m_bufferLoc;
        PArray<PShaderStreamDefinition> view;
        view.setBorrowedStorage(m_streamDefinitions.data(), int32_t(m_streamDefinitions.size()));
        return view;
    }

    const PParameterBufferBase& block() const { return *m_block; }

private:
    void define(uint8_t code, uint32_t offset, uint16_t size)
    {
        PShaderParameterDefinition definition;
        definition.m_parameterType = code;
        definition.m_bufferLoc.m_offset = uint16_t(offset);
        definition.m_bufferLoc.m_size = size;
        m_definitions.push_back(definition);
    }

    alignas(16) uint8_t m_bytes[16 + kSlot * kSlots] = {};
    PParameterBufferBase* m_block;
    std::vector<PShaderParameterDefinition> m_definitions;
    std::vector<PShaderStreamDefinition> m_streamDefinitions;
};

TEST(ResourceCounters, EachRecordNamesTheCounterOfTheCopyItBindsAndNothingElse)
{
    PTexture2D texture;
    texture.m_platformEntries.resize(2);
    PTexture3D volume;
    PTextureCubeMap cube;
    PConstantBuffer constants;
    PStructuredBuffer structured;
    PGeometry::PDataBlock dataBlock;
    PGeometry::PIndexDataBlock indexBlock;
    PIndirectArgsBuffer arguments;

    RecordBlock records;
    auto& plain = records.add<PShaderParameterCaptureBufferTexture2D>(66);
    plain.m_texture = &texture;
    plain.m_textureBufferIndex = 1;
    records.add<PShaderParameterCaptureBufferRWTexture3D>(78).m_texture = &volume;
    records.add<PShaderParameterCaptureBufferTextureCubeMap>(68).m_texture = &cube;
    records.add<PShaderParameterCaptureConstantBuffer>(74).m_constantBuffer = &constants;
    auto& both = records.add<PShaderParameterCaptureBufferStructuredBuffer>(72);
    both.m_structuredBuffer = &structured;
    both.m_dataBlock = &dataBlock;
    // Without a structured buffer a buffer record names its data block; a read-write byte-address
    // record without either names the indirect-arguments buffer's pending uses.
    records.add<PShaderParameterCaptureBufferRWStructuredBuffer>(73).m_rwDataBlock = &dataBlock;
    records.add<PShaderParameterCaptureBufferRWByteAddressBuffer>(76).m_rwIndirectArgsBuffer = &arguments;
    records.add<PShaderParameterCaptureBufferDataBlock>(222).m_dataBlock = &dataBlock;
    records.add<PShaderParameterCaptureBufferIndexDataBlock>(226).m_indexDataBlock = &indexBlock;
    const std::vector<int32_t*> expected = {
        &texture.m_platformEntries[1].m_inUseCount,   &volume.m_platformEntries[0].m_inUseCount,
        &cube.m_platformEntries[0].m_inUseCount,      &constants.m_platformEntries[0].m_inUseCount,
        &structured.m_platformEntries[0].m_inUseCount, &dataBlock.m_buffers[0].m_useCount,
        arguments.getPendingUseCounter(),             &dataBlock.m_buffers[0].m_useCount,
        &indexBlock.m_buffers[0].m_useCount};

    // Nothing: a sampler, a texture record without a texture, a copy the texture does not have, a
    // slot too small for its record, a slot outside the block, and a sampler record written into a
    // texture's slot.
    records.add<PShaderParameterCaptureBufferSampler>(71);
    records.add<PShaderParameterCaptureBufferTexture2D>(66);
    auto& pastEntries = records.add<PShaderParameterCaptureBufferTexture2D>(66);
    pastEntries.m_texture = &texture;
    pastEntries.m_textureBufferIndex = 2;
    records.add<PShaderParameterCaptureBufferTexture2D>(66, 12).m_texture = &texture;
    records.addOutside(66);
    auto& sampler = records.add<PShaderParameterCaptureBufferTexture2D>(66);
    sampler.m_texture = &texture;
    sampler.m_parameterType = 71;

    PRenderCounterListBuilder builder;
    collectParameterResourceCounters(builder, records.block(), records.definitions());
    ASSERT_TRUE(builder.isComplete());
    alignas(16) uint8_t place[256];
    ASSERT_LE(builder.getBytes(), sizeof(place));
    const PRenderCounterList* list = builder.write(place, 2, nullptr);
    const auto counters = list->getCounters();
    EXPECT_EQ(std::vector<int32_t*>(counters.begin(), counters.end()), expected);
    EXPECT_EQ(count(&texture.m_platformEntries[0].m_inUseCount), 0);
    EXPECT_EQ(count(&texture.m_platformEntries[1].m_inUseCount), 2);
    EXPECT_EQ(count(&dataBlock.m_buffers[0].m_useCount), 4);
    EXPECT_EQ(arguments.getPendingUseCount(), 2);

    // Two commands ran: everything is free again, and every resource goes without waiting.
    releaseResourceCounters(list);
    releaseResourceCounters(list);
    releaseResourceCounters(nullptr);
    for (int32_t* counter : expected)
        EXPECT_EQ(count(counter), 0);
}


TEST(ResourceCounters, StreamSlotsNameTheCopyOfTheBlockTheyBindAndNothingElse)
{
    PGeometry::PDataBlock positions;
    ASSERT_EQ(positions.resizeBuffers(2), PE_OK);
    PGeometry::PDataBlock colours;

    RecordBlock records;
    auto& second = records.add<PShaderParameterCaptureBufferStream>(0);
    second.m_dataBlock = &positions;
    second.m_bufferIndex = 1;
    // Nothing: an unbound slot, a copy the block does not have, and a slot outside the block.
    records.add<PShaderParameterCaptureBufferStream>(0);
    auto& pastEntries = records.add<PShaderParameterCaptureBufferStream>(0);
    pastEntries.m_dataBlock = &colours;
    pastEntries.m_bufferIndex = 1;
    records.add<PShaderParameterCaptureBufferStream>(0).m_dataBlock = &colours;
    records.addOutside(0);

    PRenderCounterListBuilder builder;
    collectStreamResourceCounters(builder, records.block(), records.streamDefinitions());
    alignas(16) uint8_t place[64];
    ASSERT_LE(builder.getBytes(), sizeof(place));
    const PRenderCounterList* list = builder.write(place, 1, nullptr);
    const auto counters = list->getCounters();
    const std::vector<int32_t*> expected = {&positions.m_buffers[1].m_useCount, &colours.m_buffers[0].m_useCount};
    EXPECT_EQ(std::vector<int32_t*>(counters.begin(), counters.end()), expected);
    EXPECT_EQ(count(&positions.m_buffers[0].m_useCount), 0);
    releaseResourceCounters(list);
    for (int32_t* counter : expected)
        EXPECT_EQ(count(counter), 0);
}

} // namespace
} // namespace Plinth::Testing
