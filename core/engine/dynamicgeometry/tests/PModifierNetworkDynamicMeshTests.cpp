/*
 * Checks how a dynamic mesh hands its segments to modifier networks: wiring, saving and loading,
 * recording a draw's packet, running it within the call or on a job pool, and destruction while in
 * use. The run tests share one path: source blocks go into setModifierNetworks, an instance made
 * by the mesh sizes and fills a packet, and updateSegment or update turns that packet into
 * vertices in a destination block. In those tests the instance is made after the segments are set,
 * because its entries are counted per segment. Sources have to stay in place while a run may read
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/threads/PThread.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Plinth::PDynamicGeometry::Testing;
using PGeometry::PDataBlock;
using PGeometry::PDynamicDataBlock;
using PGeometry::PDynamicInstanceData;
using PGeometry::PVertexStream;

namespace {

using Streams = std::vector<const char*>;

// Segments of the given dynamic streams (three floats each, one stream a run) and element count.
void setSegments(PModifierNetworkDynamicMesh& mesh, const std::vector<Streams>& segments, uint32_t elements)
{
    // An ASSERT that fails in here returns from this helper alone, and the calling test goes on.
    uint32_t total = 0;
    for (const Streams& streams : segments)
        total += uint32_t(streams.size());
    ASSERT_EQ(mesh.m_segments.resize(uint32_t(segments.size())), PE_OK);
    ASSERT_EQ(mesh.m_dynamicStreams.resize(total), PE_OK);
    // The index runs on across segments, so their streams lie back to back: segments of 2, 1, 1
    // and 1 streams start at 0, 2, 3 and 4.
    uint32_t next = 0;
    for (uint32_t s = 0; s < segments.size(); ++s) {
        mesh.m_segments[s].m_startStreamIndex = next;
        mesh.m_segments[s].m_streamCount = uint32_t(segments[s].size());
        mesh.m_segments[s].m_elementCount = elements;
        for (const char* type : segments[s]) {
            PVertexStream& stream = mesh.m_dynamicStreams[next++];
            stream.m_renderDataType = semantic(type);
            stream.m_offset = 0;
            stream.m_type = 2;
        }
    }
}

// Compiles a network of one instance. The check is an EXPECT because gtest's ASSERT needs a
// function that returns void.
PModifierNetwork compiled(PModifier& modifier)
{
    PModifierNetwork network;
    setInstances(network, {&modifier});
    EXPECT_EQ(network.compile(nullptr), PE_OK);
    return network;
}

// Copies the range between the two pointers into a vector, so that a failed comparison prints the
// whole list.
std::vector<int32_t> outputsOf(const PModifierNetworkDynamicMesh& mesh)
{
    return {mesh.m_modifierNetworkOutputs.getElements(),
            mesh.m_modifierNetworkOutputs.getElements() + mesh.m_modifierNetworkOutputs.getCount()};
}

TEST(PModifierNetworkDynamicMesh, SegmentsGetConsecutiveGroupsAndEachStreamItsHighestMatchingOutput)
{
    PModifierNetworkDynamicMesh mesh;
    setSegments(mesh, {{"WorldNormal", "WorldVertex"}, {"WorldVertex"}, {"Normal"}, {"WorldVertex"}}, 3);
    PModifierNetwork skin = compiled(getSkinModifier());
    PModifierNetwork skinVertex = compiled(getSkinVertexModifier());
    PModifierNetwork* networks[] = {&skin, &skin, &skinVertex, nullptr};
    // Eleven streams feed the networks: the skin twice with four inputs, SkinVertex with three,
    // the null network with none.
    std::vector<PDynamicDataBlock> blocks(11);
    std::vector<PRenderStream> streams(11);
    for (uint32_t i = 0; i < 11; ++i)
        streams[i].m_dataBlock = &blocks[i];

    // Refusals change nothing.
    const struct {
        std::span<PModifierNetwork* const> networks;
        std::span<const PRenderStream> streams;
    } refused[] = {{std::span(networks, 3), streams}, {networks, std::span(streams).first(10)}};
    // The first entry leaves out one of the four networks, the second one of the eleven streams.
    for (const auto& r : refused)
        EXPECT_EQ(mesh.setModifierNetworks(r.networks, r.streams), PE_INVALID_ARGUMENT);
    // A missing block in the very last stream has to be noticed before anything is stored, or the
    // first ten inputs would be left behind.
    streams[10].m_dataBlock = nullptr;
    EXPECT_EQ(mesh.setModifierNetworks(networks, streams), PE_INVALID_ARGUMENT);
    EXPECT_EQ(mesh.m_segmentInputs.getCount(), 0u);
    EXPECT_EQ(mesh.m_modifierNetworkInputs.getCount(), 0u);
    streams[10].m_dataBlock = &blocks[10];

    // An output entry is the index of the stream it feeds, counted within its segment, or -1.
    // Segment 0 lists WorldNormal before WorldVertex, so the skin's outputs, WorldVertex then
    // WorldNormal, become 1 and 0.
    ASSERT_EQ(mesh.setModifierNetworks(networks, streams), PE_OK);
    ASSERT_EQ(mesh.m_modifierNetworkInputs.getCount(), 11u);
    EXPECT_EQ(mesh.m_modifierNetworkInputs[7], blocks[7].m_data.getElements());
    EXPECT_EQ(mesh.m_modifierNetworkInputRenderStreams[9].m_dataBlock, &blocks[9]);
    // Skin on (WorldNormal, WorldVertex); skin on WorldVertex alone; SkinVertex feeding nothing.
    EXPECT_EQ(outputsOf(mesh), (std::vector<int32_t>{1, 0, 0, -1, -1}));
    // Starts are running sums over the segments before: inputs 4, 4, 3, 0 and outputs 2, 2, 1, 0.
    // The segment without a network takes no entries and starts where the lists end.
    const uint32_t inputStarts[] = {0, 4, 8, 11};
    const uint32_t outputStarts[] = {0, 2, 4, 5};
    // Bit n stands for output n of the segment's network: 3 means both skin outputs reach a
    // stream, 1 means WorldVertex alone does.
    const uint32_t masks[] = {3, 1, 0, 0};
    for (uint32_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(mesh.m_segmentInputs[s].m_modifierNetwork, networks[s]);
        EXPECT_EQ(mesh.m_segmentInputs[s].m_segmentInputGroupStart, inputStarts[s]);
        EXPECT_EQ(mesh.m_segmentInputs[s].m_segmentOutputGroupStart, outputStarts[s]);
        EXPECT_EQ(mesh.m_segmentInputs[s].m_modifierOutputsAreConsumed, masks[s]);
    }
}

// The descriptors describe the bases' fields with their own, so a mesh and its renderer-side
// instance come back from a cluster whole, the instance with its network instances.
TEST(PModifierNetworkDynamicMesh, AMeshAndItsInstanceAreSavedAndLoadedWithTheirBasesFieldsAndTheirOwn)
{
    PCluster saved;
    auto* mesh = Plinth::Testing::make<PModifierNetworkDynamicMesh>(saved);
    auto* state = Plinth::Testing::make<PModifierNetworkInstance>(saved);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(state, nullptr);
    // The instance has no default construction: it is built on its mesh in a list of its own.
    using PRendering::PModifierNetworkDynamicMeshInstance;
    // The list provides room for one object; the placement new below constructs it there.
    PInstanceList* list = saved.allocateInstanceList(1, getClassDescriptorFor<PModifierNetworkDynamicMeshInstance>(), 0);
    ASSERT_NE(list, nullptr);
    auto* instance = new (list->m_firstObject) PModifierNetworkDynamicMeshInstance(mesh);
    setSegments(*mesh, {{"WorldNormal", "WorldVertex"}, {"Vertex"}}, 5);
    PModifierNetwork* networks[] = {nullptr, nullptr};
    // Null networks need no streams, yet both segments still get their input entries.
    ASSERT_EQ(mesh->setModifierNetworks(networks, {}), PE_OK);
    // A segment without a network gets 0 here, so a 6 after loading can only have come from the
    // saved bytes.
    mesh->m_segmentInputs[1].m_modifierOutputsAreConsumed = 6;
    // The instance was constructed before the mesh had segments, so its entries are sized by hand.
    // Entry 0 stays null to show that a null pointer survives as well as a set one.
    ASSERT_EQ(instance->m_modifierNetworkInstances.resize(2), PE_OK);
    instance->m_modifierNetworkInstances[1] = state;

    PCluster loaded;
    ASSERT_EQ(Plinth::Testing::loadCluster(Plinth::Testing::saveToBytes(saved), loaded), PE_OK);
    const auto* back = Plinth::Testing::firstOf<PModifierNetworkDynamicMesh>(loaded);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_segments.getCount(), 2u);
    EXPECT_EQ(back->m_segments[1].m_startStreamIndex, 2u);
    EXPECT_EQ(back->m_segments[1].m_elementCount, 5u);
    ASSERT_EQ(back->m_dynamicStreams.getCount(), 3u);
    EXPECT_EQ(back->m_dynamicStreams[1].m_renderDataType, semantic("WorldVertex"));
    ASSERT_EQ(back->m_segmentInputs.getCount(), 2u);
    EXPECT_EQ(back->m_segmentInputs[1].m_modifierOutputsAreConsumed, 6u);
    // Destroying a mesh waits for this count to reach zero, so a loaded mesh has to start without
    // uses in flight.
    EXPECT_EQ(back->m_inFlightCount, 0);

    const auto* backInstance = Plinth::Testing::firstOf<PModifierNetworkDynamicMeshInstance>(loaded);
    ASSERT_NE(backInstance, nullptr);
    // The pointer must lead to the loaded mesh, not to the one in the cluster it was saved from.
    EXPECT_EQ(backInstance->m_dynamicMesh, back);
    ASSERT_EQ(backInstance->m_modifierNetworkInstances.getCount(), 2u);
    EXPECT_EQ(backInstance->m_modifierNetworkInstances[0], nullptr);
    EXPECT_EQ(backInstance->m_modifierNetworkInstances[1], Plinth::Testing::firstOf<PModifierNetworkInstance>(loaded));
    // Rules out that the comparison above passed with null on both sides.
    EXPECT_NE(backInstance->m_modifierNetworkInstances[1], nullptr);
}

// One segment of four vertices whose "Vertex" stream a Morph23 network blends from two sources.
class MorphedMesh : public ::testing::Test {
protected:
    // The steps build on each other: m_info is set after compile, which writes that field itself,
    // and the instance is created once the mesh has its segment and network.
    void SetUp() override
    {
        setSegments(m_mesh, {{"Vertex"}}, 4);
        setInstances(m_network, {getMorphModifiers()[3]});
        ASSERT_EQ(m_network.compile(nullptr), PE_OK);
        m_network.m_inputs[0].m_info = 0;
        m_network.m_inputs[1].m_info = 1;
        ASSERT_EQ(m_weights.m_weights.resize(2), PE_OK);
        // Source 1 gets a quarter and source 0 the remaining three quarters: float 4 becomes 0.75
        // * 4 + 0.25 * 104 = 29.
        m_weights.m_weights[1] = 0.25f;
        ASSERT_EQ(m_state.setModifierNetwork(&m_network), PE_OK);
        ASSERT_EQ(m_state.setModifierUserData(0, &m_weights), PE_OK);

        m_sourceStream.m_renderDataType = semantic("Vertex");
        for (uint32_t t = 0; t < 2; ++t) {
            // 48 bytes are four vertices of three floats. Source 0 holds 0 to 11 and source 1
            // holds 100 to 111, so swapped sources show in the result.
            ASSERT_EQ(m_sources[t].setDataSize(48), PE_OK);
            for (uint32_t i = 0; i < 12; ++i) {
                const float value = float(t * 100 + i);
                std::memcpy(m_sources[t].m_data.getElements() + 4 * i, &value, 4);
            }
            m_streams[t] = {};
            m_streams[t].m_dataBlock = &m_sources[t];
            m_streams[t].m_vertexStream = &m_sourceStream;
        }
        PModifierNetwork* networks[] = {&m_network};
        ASSERT_EQ(m_mesh.setModifierNetworks(networks, m_streams), PE_OK);
        // createInstance hands over ownership and returns the base type; the cast is needed to
        // reach the network instances.
        m_instance.reset(static_cast<PRendering::PModifierNetworkDynamicMeshInstance*>(m_mesh.createInstance()));
        ASSERT_NE(m_instance, nullptr);
        m_instance->m_modifierNetworkInstances[0] = &m_state;
    }

    // Records the draw's packet as the renderer does: a 16-byte record, then the payload.
    PDynamicInstanceData* record()
    {
        const uint32_t size = m_instance->getVertexDataSize(m_draw);
        EXPECT_NE(size, 0u);
        // The size is rounded up to whole 16-byte words: a payload of 100 bytes gives (16 + 100 +
        // 15) / 16 = 8 words. The buffer is reused, so a pointer from an earlier call must not be
        // used after the next one.
        m_recorded.assign((sizeof(PDynamicInstanceData) + size + 15) / 16, {});
        auto* data = reinterpret_cast<PDynamicInstanceData*>(m_recorded.data());
        *data = {1, size, {}};
        // fillVertexData is not told how much room there is, so the buffer must have been sized
        // for the same draw.
        EXPECT_EQ(m_instance->fillVertexData(data->getVertexData(), m_draw), uint32_t(PE_OK));
        return data;
    }

    float expected(uint32_t i) const { return 0.75f * float(i) + 0.25f * float(100 + i); }

    struct alignas(16) Word {
        uint8_t m_bytes[16];
    };

    PModifierNetworkDynamicMesh m_mesh;
    PModifierNetwork m_network;
    PModifierNetworkInstance m_state;
    PMorphModifierWeightsUserDataObject m_weights;
    PVertexStream m_sourceStream;
    PDynamicDataBlock m_sources[2];
    PRenderStream m_streams[2];
    // Declared after the mesh, so it is destroyed before the mesh it was created from.
    std::unique_ptr<PRendering::PModifierNetworkDynamicMeshInstance> m_instance;
    PRendering::PDrawContext m_draw;
    std::vector<Word> m_recorded;
};

TEST_F(MorphedMesh, UpdatingRunsThePacketIntoTheSegmentsBlockAndReleasesIt)
{
    PDynamicInstanceData* data = record();
    // The block covers 12 of the 13 floats; the last is a guard that has to keep its -1.
    float out[13];
    std::fill_n(out, 13, -1.0f);
    PDataBlock block;
    block.setData(out, 48);
    PDataBlock* blocks[] = {&block};
    // No render thread is running here, so the packet is run within the call and there is no job
    // to return.
    EXPECT_EQ(m_mesh.updateSegment(0, data, blocks, nullptr), nullptr);
    EXPECT_EQ(data->m_pending, 0u);
    // The completion store has cleared the vertex count.
    EXPECT_EQ(static_cast<PModifierJobPacket*>(data->getVertexData())->m_vertexCount, 0u);
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(out[i], expected(i)) << i;
    EXPECT_EQ(out[12], -1.0f);

    // update stores the caller's completion instead.
    data = record();
    uint32_t word = 0;
    // The word takes the place of the packet's own completion store, so the packet keeps its
    // vertex count of 4.
    m_mesh.update(0, data, blocks, nullptr, {&word, 5});
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(static_cast<PModifierJobPacket*>(data->getVertexData())->m_vertexCount, 4u);
}

TEST_F(MorphedMesh, ShortBlocksBoundTheRun)
{
    float out[12];
    PDataBlock block;
    PDataBlock* blocks[] = {&block};
    // A source of three vertices (its new bytes zero): three are blended and the block says so.
    std::fill_n(out, 12, -1.0f);
    block.setData(out, 48);
    ASSERT_EQ(m_sources[1].setDataSize(36), PE_OK);
    // Changing the size may move the block's bytes, so the address the mesh took earlier is
    // renewed by hand.
    m_mesh.m_modifierNetworkInputs[1] = m_sources[1].m_data.getElements();
    m_mesh.updateSegment(0, record(), blocks, nullptr);
    EXPECT_EQ(block.m_elementCount, 3u);
    // Float 8 is the last of the third vertex: source 0 holds 8 and source 1 now 0, which gives 6.
    // Float 9 opens the fourth vertex and stays as it was.
    EXPECT_FLOAT_EQ(out[8], 0.75f * 8.0f);
    EXPECT_EQ(out[9], -1.0f);
    // A destination too small for the vertices is not written.
    std::fill_n(out, 12, -1.0f);
    // 20 bytes hold one whole vertex and part of a second. Unlike a short source, a short
    // destination is not used up to its limit: even the first float stays untouched.
    block.setData(out, 20);
    m_mesh.updateSegment(0, record(), blocks, nullptr);
    EXPECT_EQ(out[0], -1.0f);
}

TEST_F(MorphedMesh, InstancesHaveANullEntryPerSegmentAndSkipSegmentsPastTheirEntries)
{
    std::unique_ptr<PRendering::PDynamicMeshInstance> fresh(m_mesh.createInstance());
    const auto& entries = static_cast<PRendering::PModifierNetworkDynamicMeshInstance&>(*fresh).m_modifierNetworkInstances;
    ASSERT_EQ(entries.getCount(), 1u);
    EXPECT_EQ(entries[0], nullptr);
    // A null entry runs without state: the morph blends both targets at 1.
    EXPECT_NE(fresh->getVertexDataSize(m_draw), 0u);
    // An instance whose entries stop short (as a damaged cluster could leave it) has no packet there.
    ASSERT_EQ(m_instance->m_modifierNetworkInstances.resize(0), PE_OK);
    // Size 0 tells the caller that there is nothing to record. Filling then succeeds without a
    // destination, so null will do.
    EXPECT_EQ(m_instance->getVertexDataSize(m_draw), 0u);
    EXPECT_EQ(m_instance->fillVertexData(nullptr, m_draw), uint32_t(PE_OK));
    m_draw.m_segmentIndex = 3;
    EXPECT_EQ(fresh->getVertexDataSize(m_draw), 0u);
}

// Null is stored after the delete has returned, so the test sees it once the destructor is through
// and not while it is still waiting.
uint32_t destroyMesh(void* argument)
{
    auto* mesh = static_cast<std::atomic<PModifierNetworkDynamicMesh*>*>(argument);
    delete mesh->load();
    mesh->store(nullptr);
    return 0;
}

// The render thread, started for the length of a test with a job pool of two workers.
class RenderThreadWithJobPool {
public:
    RenderThreadWithJobPool() : m_workers(PThreadPool::getWorkerThreadCount())
    {
        PThreadPool::setWorkerThreadCount(2);
        EXPECT_EQ(PRendering::PRenderThread::instance().initialize(), PE_OK);
    }
    ~RenderThreadWithJobPool()
    {
        PRendering::PRenderThread::instance().terminate();
        PThreadPool::setWorkerThreadCount(m_workers);
    }

private:
    // The count found at construction; the destructor puts it back so that later tests are not
    // left with two workers.
    uint32_t m_workers;
};

// A mesh of one segment whose "Vertex" stream two chained adders compute from a source of its own
// (the first adder's output is not written out: it lives in the run's scratch), with one instance
// and one recorded draw of it.
struct ChainedAddersMesh {
    ChainedAddersMesh(PModifierNetwork& network, uint32_t vertices, float offset)
        : m_source(3 * vertices), m_out(3 * vertices, -1.0f)
    {
        for (uint32_t i = 0; i < m_source.size(); ++i)
            m_source[i] = offset + float(i);
        m_sourceStream.m_renderDataType = semantic("Vertex");
        setSegments(m_mesh, {{"Vertex"}}, vertices);
        EXPECT_EQ(m_block.setDataSize(uint32_t(sizeof(float) * m_source.size())), PE_OK);
        std::memcpy(m_block.m_data.getElements(), m_source.data(), sizeof(float) * m_source.size());
        PRenderStream stream;
        // The stream may be a local, but the block it points at has to be a member: the mesh keeps
        // the address of its bytes for later runs.
        stream.m_dataBlock = &m_block;
        stream.m_vertexStream = &m_sourceStream;
        PModifierNetwork* networks[] = {&network};
        EXPECT_EQ(m_mesh.setModifierNetworks(networks, {&stream, 1}), PE_OK);
        m_instance.reset(m_mesh.createInstance());
        const PRendering::PDrawContext draw;
        const uint32_t size = m_instance->getVertexDataSize(draw);
        m_recorded.resize((sizeof(PDynamicInstanceData) + size + 15) / 16);
        *data() = {1, size, {}};
        EXPECT_EQ(m_instance->fillVertexData(data()->getVertexData(), draw), uint32_t(PE_OK));
        m_destination.setData(m_out.data(), uint32_t(sizeof(float) * m_out.size()));
    }

    PDynamicInstanceData* data() { return reinterpret_cast<PDynamicInstanceData*>(m_recorded.data()); }
    PThreadPoolJob* update()
    {
        // This array ends with the call while a job may still be running; the destination it names
        // is a member and lasts longer.
        PDataBlock* blocks[] = {&m_destination};
        return m_mesh.updateSegment(0, data(), blocks, nullptr);
    }

    struct alignas(16) Word {
        uint8_t m_bytes[16];
    };

    std::vector<float> m_source;
    std::vector<float> m_out;
    PVertexStream m_sourceStream;
    PDynamicDataBlock m_block;
    PModifierNetworkDynamicMesh m_mesh;
    std::unique_ptr<PRendering::PDynamicMeshInstance> m_instance;
    std::vector<Word> m_recorded;
    PDataBlock m_destination;
};

TEST(PModifierNetworkDynamicMesh, OnTheRenderThreadsJobPoolRunsOverlapEachInAScratchOfItsOwn)
{
    PModifierNetwork network;
    setInstances(network, {&s_addModifier, &s_addModifier});
    // Both adders declare the same output and the stream takes the later one, so the result is the
    // source plus both additions.
    ASSERT_EQ(network.connect(1, 0, 0, 0), PE_OK);
    ASSERT_EQ(network.compile(nullptr), PE_OK);
    // Declared between the network and the meshes, so at the end the meshes go first, then the
    // thread with its pool, then the network.
    const RenderThreadWithJobPool thread;
    ASSERT_NE(PRendering::PRenderThread::instance().getJobPool(), nullptr);

    // Two chunks a run (60 bytes a vertex), every mesh's sources differing from the others'.
    const uint32_t vertices = ((PModifierNetwork::kScratchBytes / 60) & ~7u) + 1000;
    // Held by pointer, because the render streams point at members whose addresses must not change
    // as the vector grows.
    std::vector<std::unique_ptr<ChainedAddersMesh>> meshes;
    for (uint32_t m = 0; m < 6; ++m)
        meshes.push_back(std::make_unique<ChainedAddersMesh>(network, vertices, 200000.0f * float(m)));
    // The runs are started before the first is waited for, which lets them overlap on the two
    // workers.
    std::vector<PThreadPoolJob*> jobs;
    for (const auto& mesh : meshes)
        jobs.push_back(mesh->update());
    for (uint32_t m = 0; m < meshes.size(); ++m) {
        ChainedAddersMesh& mesh = *meshes[m];
        ASSERT_NE(jobs[m], nullptr);
        // Waits for the run, so that the checks below do not read what a worker is still writing.
        mesh.m_mesh.completeUpdate(jobs[m]);
        EXPECT_EQ(mesh.data()->m_pending, 0u);
        EXPECT_EQ(static_cast<PModifierJobPacket*>(mesh.data()->getVertexData())->m_vertexCount, 0u);
        EXPECT_EQ(mesh.m_destination.m_elementCount, vertices);
        // Mismatches are counted and reported once a mesh. The comparison is exact: float 5 of
        // mesh 2 starts as 400005 and has to end as 400008.
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < mesh.m_out.size(); ++i)
            wrong += mesh.m_out[i] != mesh.m_source[i] + 3.0f;
        EXPECT_EQ(wrong, 0u) << "mesh " << m;
    }
}

TEST(PModifierNetworkDynamicMesh, DestroyingWaitsForTheUsesInFlight)
{
    auto* mesh = new PModifierNetworkDynamicMesh();
    // Stands for a run that has begun and not finished.
    mesh->m_inFlightCount = 1;
    std::atomic<PModifierNetworkDynamicMesh*> shared(mesh);
    PThread thread;
    PThread::StartInfo info(destroyMesh);
    info.m_argument = &shared;
    ASSERT_EQ(thread.start(info), PE_OK);
    // However long the thread runs, the mesh stays while a use is in flight.
    bool alive = true;
    for (int i = 0; i < 100000 && alive; ++i)
        alive = shared.load() != nullptr;
    // An ASSERT would leave the test here and skip the store and the join that the waiting thread
    // depends on.
    EXPECT_TRUE(alive);
    // The other thread reads this plain integer while it waits, so the store goes through
    // atomic_ref. The mesh may be deleted right afterwards and must not be touched again.
    std::atomic_ref<int32_t>(mesh->m_inFlightCount).store(0);
    ASSERT_EQ(thread.join(nullptr), PE_OK);
    EXPECT_EQ(shared.load(), nullptr);
}

} // namespace
