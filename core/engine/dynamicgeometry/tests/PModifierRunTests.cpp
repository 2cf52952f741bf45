/*
 * Checks how a compiled modifier network is packed into a job packet and run, using a fixture
 * whose second adder is fed by the first. One path measures the packet, writes it into a block of
 * that size and inspects the layout or runs it by hand; the other goes through the runNetwork
 * helper and compares output floats. Both depend on the network being compiled first, which the
 * fixture's SetUp does. The last test covers the refusals: no compile, or a packet whose indices
 * don't fit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/tests/ModifierFixtures.h"

using namespace Plinth;
using namespace Plinth::PDynamicGeometry;
using namespace Plinth::PDynamicGeometry::Testing;

namespace {

// Two chained adders: instance 0 adds 1, instance 1 adds 2 to instance 0's output.
class ChainedAdders : public ::testing::Test {
protected:
    void SetUp() override
    {
        setInstances(m_network, {&s_addModifier, &s_addModifier});
        // Connecting comes before compiling, since the compiled info packet is what the later
        // calls read. After it the network has one unconnected input left, which is why the runs
        // below pass a single stream.
        ASSERT_EQ(m_network.connect(1, 0, 0, 0), PE_OK);
        ASSERT_EQ(m_network.compile(nullptr), PE_OK);
    }

    std::vector<float> positions(uint32_t vertices) const
    {
        std::vector<float> values(3 * vertices);
        // Consecutive whole numbers make each float distinct, so a misplaced vertex shows up. They
        // stay exact in a float up to 2^24, far above the 212712 values the largest test here
        // uses.
        for (uint32_t i = 0; i < values.size(); ++i)
            values[i] = float(i);
        return values;
    }

    PModifierNetwork m_network;
    PModifierContext m_context = {};
};

TEST_F(ChainedAdders, ThePacketHoldsTheNetworksFieldsAndPaddedOffsets)
{
    const uint32_t size = m_network.getJobPacketSize(m_context);
    // Header and two offsets, two 16-byte parameter blocks, two output pointers.
    const uint32_t header = (uint32_t(sizeof(PModifierJobPacket)) + 4 + 15) & ~15u;
    // With 8-byte pointers the tail is 16 bytes, so the size is header + 48.
    EXPECT_EQ(size, header + 32 + 2 * sizeof(void*));
    JobPacketBlock block(size);
    // The 0xAB fill makes the null checks below meaningful: a field that writeJobPacket left alone
    // would read as 0xABAB... and not as null.
    std::memset(block.packet(), 0xAB, size);
    ASSERT_EQ(m_network.writeJobPacket(block.packet(), m_context), PE_OK);
    const PModifierJobPacket& packet = *block.packet();
    EXPECT_EQ(packet.m_infoPacket, m_network.m_infoPacket);
    EXPECT_EQ(packet.m_inputStreams, nullptr);
    EXPECT_EQ(packet.m_persistentState, nullptr);
    EXPECT_EQ(packet.m_infoPacketTransferSize, m_network.m_infoPacket->m_size);
    // The busy word is the second 32-bit word of the block's header, outside the packet itself.
    EXPECT_EQ(packet.m_busyWord, static_cast<uint32_t*>(block.header()) + 1);
    const uint16_t* offsets = packet.getParameterOffsets();
    EXPECT_EQ(offsets[0], header);
    EXPECT_EQ(offsets[1], header + 16);
    // Walks the 16-bit slots between the second offset and the first parameter block; the rounding
    // up to 16 bytes leaves them unused, and they must read 0xFFFF.
    for (const uint16_t* pad = offsets + 2; pad < reinterpret_cast<const uint16_t*>(
                                                      reinterpret_cast<const uint8_t*>(&packet) + header);
         ++pad)
        EXPECT_EQ(*pad, 0xFFFFu);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&packet);
    // Instance 1's own addend, which shows that the second offset leads to the second instance's
    // parameters and not to a repeat of the first.
    EXPECT_EQ(*reinterpret_cast<const float*>(bytes + offsets[1]), 2.0f);
    EXPECT_EQ(packet.m_outputTableOffset, header + 32);
    EXPECT_EQ(packet.getOutputDestinations()[0], nullptr);
    EXPECT_EQ(packet.getOutputDestinations()[1], nullptr);
}

TEST_F(ChainedAdders, AnUnwrittenOutputStillFeedsTheNextInstance)
{
    const std::vector<float> in = positions(5);
    // Five vertices take 15 floats; the 3 extra ones keep their -1 unless the run writes a sixth
    // vertex.
    std::vector<float> out(15 + 3, -1.0f);
    runNetwork(m_network, m_context, 5, {reinterpret_cast<const uint8_t*>(in.data())},
               {nullptr, reinterpret_cast<uint8_t*>(out.data())});
    // Output 0 has no destination, yet its +1 must reach instance 1: float 4 goes 4, 5, 7.
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(out[i], in[i] + 3.0f) << i;
    // Nothing past the vertices.
    EXPECT_EQ(out[15], -1.0f);
}

TEST_F(ChainedAdders, NoVerticesRunNoKernelButStillComplete)
{
    const uint32_t size = m_network.getJobPacketSize(m_context);
    JobPacketBlock block(size);
    ASSERT_EQ(m_network.writeJobPacket(block.packet(), m_context), PE_OK);
    float out[3] = {-1.0f, -1.0f, -1.0f};
    const float in[3] = {};
    const uint8_t* inputs[] = {reinterpret_cast<const uint8_t*>(in)};
    uint32_t completion = 0;
    PModifierJobPacket& packet = *block.packet();
    // writeJobPacket leaves the streams and destinations null, so they are filled in by hand
    // before the run. The vertex count is not set here.
    packet.m_inputStreams = inputs;
    packet.getOutputDestinations()[1] = reinterpret_cast<uint8_t*>(out);
    packet.m_completionAddress = &completion;
    packet.m_completionValue = 7;
    PModifierNetwork::runJobPacket(&packet);
    EXPECT_EQ(completion, 7u);
    EXPECT_EQ(out[0], -1.0f);
}

TEST_F(ChainedAdders, ARunOfThreeChunksGivesTheBytesOfRunsOfOneChunk)
{
    // Per vertex: 12 input bytes and 12 written-out bytes stream (twice), 12 internal: 60 bytes,
    // so a chunk is 34952 vertices.
    const uint32_t chunk = (PModifierNetwork::kScratchBytes / 60) & ~7u;
    // Two full chunks and a remainder: 2 * 34952 + 1000 = 70904 vertices.
    const uint32_t vertices = 2 * chunk + 1000;
    const std::vector<float> in = positions(vertices);
    std::vector<float> whole(3 * vertices);
    runNetwork(m_network, m_context, vertices, {reinterpret_cast<const uint8_t*>(in.data())},
               {nullptr, reinterpret_cast<uint8_t*>(whole.data())});
    std::vector<float> pieces(3 * vertices);
    // 70 runs of 1000 vertices and a last one of 904, each well below a chunk. The offsets count
    // floats, hence 3 * first.
    for (uint32_t first = 0; first < vertices; first += 1000) {
        const uint32_t count = std::min(1000u, vertices - first);
        runNetwork(m_network, m_context, count, {reinterpret_cast<const uint8_t*>(in.data() + 3 * first)},
                   {nullptr, reinterpret_cast<uint8_t*>(pieces.data() + 3 * first)});
    }
    // A byte comparison catches a wrong vertex at a chunk boundary anywhere in the run; the line
    // after it checks the last vertex against the expected sum, in case both runs are wrong alike.
    EXPECT_EQ(0, std::memcmp(whole.data(), pieces.data(), whole.size() * sizeof(float)));
    EXPECT_EQ(whole[3 * (vertices - 1)], in[3 * (vertices - 1)] + 3.0f);
}

TEST_F(ChainedAdders, AnUncompiledNetworkOrAnInconsistentPacketIsNotRun)
{
    PModifierNetwork uncompiled;
    setInstances(uncompiled, {&s_addModifier});
    EXPECT_EQ(uncompiled.getJobPacketSize(m_context), 0u);
    // An index byte past the buffers, as a damaged cluster could hold it.
    m_network.m_infoPacket->getInstances()[1].m_inputOutputIndices[0] = 9;
    // The size query checks the indices and answers 0, and the write refuses with an error code,
    // so a caller that tests either one never gets a packet to run.
    EXPECT_EQ(m_network.getJobPacketSize(m_context), 0u);
    EXPECT_EQ(m_network.writeJobPacket(JobPacketBlock(64).packet(), m_context), PE_NOT_INITIALISED);
}

} // namespace
