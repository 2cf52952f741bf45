#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/renderer/PDynamicGeometryProcessor.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/testsupport/CapturingSink.h"
#include "RenderThreadTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

constexpr char kTooBig[] =
    "Dynamic geometry job is too big to fit in the process buffer.  Make the process buffer bigger to render it.\n";
constexpr uint32_t kPartBytes = 1024;
constexpr uint32_t kDrawBytes = 16;
// What the test mesh reports for every instanced draw it prepares.
constexpr uint32_t kPreparedInstances = 3;

// What happened, in order: a draw's job completed, or the draw executed.
struct Event {
    char m_kind;
    uint32_t m_draw;

    bool operator==(const Event&) const = default;
};

std::vector<Event>& events()
{
    static std::vector<Event> list;
    return list;
}

// The captured data of one dynamic draw: the instance record with the draw's number behind it, and
// its one laid-out block, pending as capture leaves it.
struct DynamicDraw {
    PGeometry::PDynamicInstanceData m_instanceData{1, sizeof(uint32_t), {}};
    uint32_t m_number = 0;
    PGeometry::PDataBlock m_block;
    int32_t m_counter = 1;
    struct {
        PRenderCounterList m_list{1};
        int32_t* m_counters[1];
    } m_counters;
};

uint32_t drawNumber(const PGeometry::PDynamicInstanceData* instanceData)
{
    return *static_cast<const uint32_t*>(instanceData->getVertexData());
}

// One segment of one stream. Each draw's job is a token naming the draw; the data written is the
// draw's number, so that the part it landed in shows.
class TestDynamicMesh : public PGeometry::PDynamicMesh {
public:
    TestDynamicMesh()
    {
        m_segments = PArray<PGeometry::PDynamicSegmentDesc>(1);
        m_segments[0].m_streamCount = 1;
        m_segments[0].m_elementCount = 1;
        m_dynamicStreams = PArray<PGeometry::PVertexStream>(1);
    }

    PDynamicMeshInstance* createInstance() override { return nullptr; }
    PResult prepareSegment(PGeometry::PDynamicGeometryDevice& context, const void* drawState, PThreadPoolJob*& workItem,
                           uint32_t& instanceCount, uint32_t segmentIndex,
                           PGeometry::PDynamicInstanceData* instanceData, PArray<PGeometry::PDataBlock>& blocks,
                           PGeometry::PIndexDataBlock* indices) override
    {
        const PResult result = PDynamicMesh::prepareSegment(context, drawState, workItem, instanceCount, segmentIndex,
                                                            instanceData, blocks, indices);
        if (result == PE_OK)
            instanceCount = kPreparedInstances;
        return result;
    }
    PThreadPoolJob* updateSegment(uint32_t, PGeometry::PDynamicInstanceData* instanceData,
                                  std::span<PGeometry::PDataBlock* const> blocks, PGeometry::PIndexDataBlock*) override
    {
        const uint32_t number = drawNumber(instanceData);
        if (blocks[0])
            *static_cast<uint32_t*>(const_cast<void*>(blocks[0]->m_cpuData)) = number;
        instanceData->clearPending();
        return reinterpret_cast<PThreadPoolJob*>(uintptr_t(number) + 1);
    }
    void update(uint32_t, PGeometry::PDynamicInstanceData*, std::span<PGeometry::PDataBlock* const>,
                PGeometry::PIndexDataBlock*, const PGeometry::PDynamicUpdateCompletion&) override
    {
    }
    void completeUpdate(PThreadPoolJob* workItem) override
    {
        events().push_back({'c', uint32_t(reinterpret_cast<uintptr_t>(workItem) - 1)});
    }
    bool drawSegment(PGeometry::PDynamicGeometryDevice&, PRendererBase*, uint32_t, const PDrawPayload&, uint32_t,
                     const PArray<PGeometry::PDataBlock>& blocks, const PGeometry::PIndexDataBlock* indices,
                     uint32_t indexEntry) override
    {
        m_drawn = {0, blocks.getElements(), blocks.getCount(), indices, indexEntry};
        return true;
    }
    bool drawSegmentInstanced(PGeometry::PDynamicGeometryDevice&, PRendererBase*, uint32_t, const PDrawPayload&,
                              uint32_t, const PArray<PGeometry::PDataBlock>& blocks, const PGeometry::PIndexDataBlock* indices,
                              uint32_t indexEntry, uint32_t instanceCount) override
    {
        m_drawn = {instanceCount, blocks.getElements(), blocks.getCount(), indices, indexEntry};
        return true;
    }

    // How the mesh was last asked to draw itself; instances 0 for a plain draw.
    struct Drawn {
        uint32_t m_instances;
        const PGeometry::PDataBlock* m_blocks;
        uint32_t m_blockCount;
        const PGeometry::PIndexDataBlock* m_indices;
        uint32_t m_indexEntry;

        bool operator==(const Drawn&) const = default;
    };
    Drawn m_drawn = {};
};

std::vector<PRenderCommand>* g_commands = nullptr;

void logDraw(PRenderContext*, PRenderCommand& command)
{
    events().push_back({'d', uint32_t(&command - g_commands->data())});
}

// The process-wide context has no device here; its CPU-written ring gets small parts of the test's
// own memory, so that placement, the reset of an opened part and a part's overflow are the real ones.
class DynamicGeometryTest : public RenderThreadTestBase {
protected:
    void SetUp() override
    {
        RenderThreadTestBase::SetUp();
        events().clear();
        PD3D11CpuRing& ring = getD3D11Context().getRings().getCpuRing();
        m_savedRing = ring;
        ring.m_vertexBufferBytes = kPartBytes;
        ring.m_indexBufferBytes = kPartBytes;
        for (uint32_t part = 0; part < kTransientBufferCount; ++part) {
            ring.m_vertexCopies[part] = m_vertexCopies[part];
            ring.m_indexCopies[part] = m_indexCopies[part];
        }
        m_table.m_context = &getD3D11Context();
        m_table.set(PRenderCommandId::Draw, &logDraw);
        m_table.set(PRenderCommandId::DrawInstanced, &logDraw);
        m_thread.setCommandTable(&m_table);
        g_commands = &m_commands;
    }
    void TearDown() override
    {
        getD3D11Context().getRings().getCpuRing() = m_savedRing;
        g_commands = nullptr;
        RenderThreadTestBase::TearDown();
    }

    // Pending instanced draws of the given sizes.
    void makeDraws(const std::vector<uint32_t>& sizes)
    {
        m_draws = std::make_unique<DynamicDraw[]>(sizes.size());
        m_commands.assign(sizes.size(), PRenderCommand{});
        for (uint32_t i = 0; i < sizes.size(); ++i) {
            DynamicDraw& draw = m_draws[i];
            draw.m_number = i;
            draw.m_block.m_dataSize = sizes[i];
            draw.m_block.m_dataFlags = PGeometry::kDataNotPlaced;
            draw.m_counters.m_counters[0] = &draw.m_counter;
            PRenderCommand& command = m_commands[i];
            command.m_id = PRenderCommandId::DrawInstanced;
            command.m_draw.m_dynamicMesh = &m_mesh;
            command.m_draw.m_streamEntries = &draw.m_block;
            command.m_draw.m_dynamicVertexData = &draw.m_instanceData;
            command.m_draw.m_counters = &draw.m_counters.m_list;
            command.m_draw.m_instanceCount = 1;
        }
    }
    void execute() { m_thread.executeRange(m_commands.data(), m_commands.data() + m_commands.size()); }

    // The part a draw's data went to, by where the test mesh found its memory; -1 for none.
    int32_t partOf(uint32_t draw) const
    {
        const auto* data = static_cast<const uint8_t*>(m_draws[draw].m_block.m_cpuData);
        for (uint32_t part = 0; part < kTransientBufferCount; ++part) {
            if (data >= m_vertexCopies[part] && data < m_vertexCopies[part] + kPartBytes)
                return int32_t(part);
        }
        return -1;
    }

    PRenderThread m_thread;
    PD3D11CpuRing m_savedRing;
    TestDynamicMesh m_mesh;
    std::unique_ptr<DynamicDraw[]> m_draws;
    std::vector<PRenderCommand> m_commands;
    alignas(16) uint8_t m_vertexCopies[kTransientBufferCount][kPartBytes] = {};
    alignas(16) uint8_t m_indexCopies[kTransientBufferCount][kPartBytes + 4] = {};
};

TEST_F(DynamicGeometryTest, FortyPendingDrawsSplitThirtyTwoAndEightAndEachRunWaitsOnlyForItsOwnJobs)
{
    makeDraws(std::vector<uint32_t>(40, kDrawBytes));
    execute();

    // The first context prepares ahead; each context's jobs complete just before its draws.
    std::vector<Event> expected;
    for (char kind : {'c', 'd'}) {
        for (uint32_t i = 0; i < 32; ++i)
            expected.push_back({kind, i});
    }
    for (char kind : {'c', 'd'}) {
        for (uint32_t i = 32; i < 40; ++i)
            expected.push_back({kind, i});
    }
    EXPECT_EQ(events(), expected);
    for (uint32_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const int32_t part = i < 32 ? 0 : 1;
        EXPECT_EQ(partOf(i), part);
        // Each opened part starts empty, so the draws follow each other from its start.
        EXPECT_EQ(m_draws[i].m_block.m_offsetInVertexBuffer, (i % 32) * kDrawBytes);
        EXPECT_EQ(m_vertexCopies[part][(i % 32) * kDrawBytes], i);
        EXPECT_EQ(m_commands[i].m_draw.m_instanceCount, kPreparedInstances);
        EXPECT_EQ(m_draws[i].m_counter, 0);
    }

    // The next range goes on with the next part.
    m_vertexCopies[2][0] = 0xEE;
    makeDraws({kDrawBytes});
    m_draws[0].m_number = 7;
    events().clear();
    execute();
    EXPECT_EQ(partOf(0), 2);
    EXPECT_EQ(m_vertexCopies[2][0], 7);
    EXPECT_EQ(events(), (std::vector<Event>{{'c', 7}, {'d', 0}}));
}

TEST_F(DynamicGeometryTest, TheLaterPassesOfAnInstancedDrawTakeTheCountItsJobReported)
{
    // Two passes of one draw on the same blocks, recorded with the per-instance placeholder, then
    // another draw's single pass.
    makeDraws({kDrawBytes, kDrawBytes, kDrawBytes});
    m_commands[1].m_draw.m_streamEntries = m_commands[0].m_draw.m_streamEntries;
    m_commands[1].m_draw.m_dynamicVertexData = m_commands[0].m_draw.m_dynamicVertexData;
    for (PRenderCommand& command : m_commands)
        command.m_draw.m_instanceCount = UINT32_MAX;
    execute();
    for (const PRenderCommand& command : m_commands)
        EXPECT_EQ(command.m_draw.m_instanceCount, kPreparedInstances);
    EXPECT_EQ(events(), (std::vector<Event>{{'c', 0}, {'c', 2}, {'d', 0}, {'d', 1}, {'d', 2}}));
}

// A draw whose data fits no part is reported and skipped where it opens a context, and the walk goes
// on in that context; a draw that only misses the room left in a part is retried in the next one.
TEST_F(DynamicGeometryTest, ADrawThatFitsNoPartIsReportedOnceAndSkippedWhileTheDrawsAfterItArePrepared)
{
    struct Case {
        const char* m_name;
        std::vector<uint32_t> m_sizes;
        // The part each draw was prepared in, -1 for a skipped draw.
        std::vector<int32_t> m_parts;
        size_t m_reports;
    };
    const Case cases[] = {
        {"first", {kPartBytes + 1, kDrawBytes, kDrawBytes}, {-1, 0, 0}, 1},
        {"after a fitting draw", {kDrawBytes, kPartBytes + 1, kDrawBytes}, {0, -1, 1}, 1},
        {"filling what is left", {kDrawBytes, kPartBytes, kDrawBytes}, {0, 1, 2}, 0},
        // A failure other than lack of room cannot get better in another part.
        {"without a buffer entry", {kDrawBytes, kDrawBytes}, {-1, 0}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_name);
        events().clear();
        PRenderThread thread;
        thread.setCommandTable(&m_table);
        makeDraws(test.m_sizes);
        if (test.m_name == std::string("without a buffer entry"))
            m_draws[0].m_block.m_currentBuffer = 1;
        CapturingSink sink;
        thread.executeRange(m_commands.data(), m_commands.data() + m_commands.size());

        size_t reports = 0;
        for (const ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.text, kTooBig);
            EXPECT_EQ(line.channel, PChannel::Warning);
            ++reports;
        }
        EXPECT_EQ(reports, test.m_reports);
        std::vector<Event> drawn;
        for (const Event& event : events()) {
            if (event.m_kind == 'd')
                drawn.push_back(event);
        }
        std::vector<Event> expectedDrawn;
        for (uint32_t i = 0; i < test.m_sizes.size(); ++i) {
            SCOPED_TRACE(i);
            const bool skipped = test.m_parts[i] < 0;
            if (!skipped) {
                EXPECT_EQ(partOf(i), test.m_parts[i]);
                expectedDrawn.push_back({'d', i});
            }
            // Skipped draws keep their recorded count, give their instance data back and still
            // release what they counted.
            EXPECT_EQ(m_commands[i].m_draw.m_instanceCount, skipped ? 1u : kPreparedInstances);
            EXPECT_EQ(m_draws[i].m_instanceData.m_pending, 0u);
            EXPECT_EQ(m_draws[i].m_counter, 0);
        }
        EXPECT_EQ(drawn, expectedDrawn);
    }
}

TEST_F(DynamicGeometryTest, ARunWithoutPendingGeometryStartsNoContext)
{
    makeDraws({kDrawBytes, kDrawBytes});
    // The first dynamic draw was prepared by an earlier command of the same draw; the second command
    // draws without a dynamic mesh.
    m_draws[0].m_block.m_dataFlags = 0;
    m_commands[1].m_draw.m_dynamicMesh = nullptr;
    m_commands.push_back(PRenderCommand{});
    m_commands.back().m_id = PRenderCommandId::SetClearStencil;
    PD3D11Context& context = getD3D11Context();
    ASSERT_EQ(context.selectRingSlot(0), PE_OK);
    context.getRings().getCpuRing().m_vertexBytesWritten[5] = 48;

    PDynamicGeometryProcessor processor(&context, nullptr, 5);
    PRenderCommand* cursor = m_commands.data();
    EXPECT_EQ(processor.prepareNextContext(&cursor, m_commands.data() + m_commands.size()), nullptr);
    EXPECT_EQ(cursor, m_commands.data() + m_commands.size());
    EXPECT_EQ(processor.getCurrentIndex(), 5u);
    EXPECT_EQ(context.getRings().getSlot(), 0u);
    EXPECT_EQ(context.getRings().getCpuRing().m_vertexBytesWritten[5], 48u);
    // The prepared draw's instance data is not needed any more; the other draw's is no concern here.
    EXPECT_EQ(m_draws[0].m_instanceData.m_pending, 0u);
    EXPECT_EQ(m_draws[1].m_instanceData.m_pending, 1u);
    EXPECT_TRUE(events().empty());
}

TEST_F(DynamicGeometryTest, TheBackEndsDrawLetsTheDynamicMeshDrawItsCapturedBlocksAndItsOwnIndices)
{
    const PRenderCommandTable& table = getD3D11CommandTable();
    PShaderPass pass;
    PGeometry::PMeshSegment segment;
    PGeometry::PIndexDataBlock indices;
    struct Case {
        const char* m_name;
        PRenderCommandId m_id;
        uint32_t m_instanceCount;
        // The mesh's index count for the segment: the draw's index block is the mesh's only when set.
        int32_t m_indexCount;
        bool m_drawn;
        bool m_indexed;
    };
    const Case cases[] = {
        {"plain", PRenderCommandId::Draw, 0, 0, true, false},
        {"instanced with generated indices", PRenderCommandId::DrawInstanced, 4, -6, true, true},
        {"no instances", PRenderCommandId::DrawInstanced, 0, 0, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_name);
        makeDraws({kDrawBytes});
        m_mesh.m_segments[0].m_indexCount = test.m_indexCount;
        m_mesh.m_drawn = {99, nullptr, 0, nullptr, 0};
        PRenderCommand& command = m_commands[0];
        command.m_id = test.m_id;
        command.m_draw.m_binding.m_pass = &pass;
        command.m_draw.m_binding.m_segment = &segment;
        command.m_draw.m_indexData = &indices;
        command.m_draw.m_instanceCount = test.m_instanceCount;
        table.m_handlers[static_cast<uint32_t>(test.m_id)](table.m_context, command);

        const TestDynamicMesh::Drawn expected =
            test.m_drawn ? TestDynamicMesh::Drawn{test.m_instanceCount, &m_draws[0].m_block, 1,
                                                  test.m_indexed ? &indices : nullptr, 0}
                         : TestDynamicMesh::Drawn{99, nullptr, 0, nullptr, 0};
        EXPECT_TRUE(m_mesh.m_drawn == expected);
    }
}

} // namespace
} // namespace Plinth::Testing
