#pragma once
// The dynamic geometry tests' shared fixtures: the engine started once, a test modifier whose results
// are easy to predict, networks wired from it or from the built-in modifiers, and a packet runner.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/PEngine.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/dynamicgeometry/PModifierJobPacket.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"

namespace Plinth::PDynamicGeometry::Testing {

// The engine, with the module's classes and modifiers, started once for the program.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(initialiseEngine(), PE_OK); }
    void TearDown() override { terminateEngine(); }
};
inline ::testing::Environment* const g_engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

inline const PGeometry::PRenderDataType* semantic(const char* name)
{
    return PGeometry::PRenderDataType::findStaticType(name);
}

// Adds its parameter (one float, written as the instance index + 1) to every float of its one
// three-float input.
inline uint32_t writeInstanceNumber(void* destination, PModifierContext& context)
{
    if (destination)
        *static_cast<float*>(destination) = float(context.m_instanceIndex + 1);
    return 4;
}

inline int addKernel(const void* parameters, uint32_t vertexCount, const void* const* inputs, void* const* outputs,
                     void**)
{
    const float add = *static_cast<const float*>(parameters);
    const auto* in = static_cast<const float*>(inputs[0]);
    if (outputs[0]) {
        for (uint32_t i = 0; i < 3 * vertexCount; ++i)
            static_cast<float*>(outputs[0])[i] = in[i] + add;
    }
    return 0;
}

inline const PModifierStreamDeclaration AddStreams[] = {{nullptr, 2, 0}};
inline PModifier s_addModifier("TestAdd", writeInstanceNumber, addKernel, 1, 1, AddStreams, AddStreams);

// One instance per modifier, every input a network input.
inline void setInstances(PModifierNetwork& network, std::initializer_list<PModifier*> modifiers)
{
    ASSERT_EQ(network.setModifierCount(uint32_t(modifiers.size())), PE_OK);
    uint32_t i = 0;
    for (PModifier* modifier : modifiers)
        ASSERT_EQ(network.setModifier(i++, modifier), PE_OK);
}

// A payload block for a network's job packet: a 16-byte header, then the payload, 16-byte aligned.
class JobPacketBlock {
public:
    explicit JobPacketBlock(uint32_t payloadBytes) : m_words((16 + payloadBytes + 15) / 16 + 1) {}

    void* header() { return m_words.data(); }
    PModifierJobPacket* packet() { return reinterpret_cast<PModifierJobPacket*>(m_words.data() + 1); }

private:
    struct alignas(16) Word {
        uint8_t m_bytes[16];
    };
    std::vector<Word> m_words;
};

// Sizes, writes, completes and runs a packet of the network over `inputs` into `outputs`
// (null: not written out).
inline void runNetwork(const PModifierNetwork& network, PModifierContext& context, uint32_t vertexCount,
                       const std::vector<const uint8_t*>& inputs, const std::vector<uint8_t*>& outputs)
{
    const uint32_t size = network.getJobPacketSize(context);
    ASSERT_NE(size, 0u);
    JobPacketBlock block(size);
    ASSERT_EQ(network.writeJobPacket(block.packet(), context), PE_OK);
    PModifierJobPacket& packet = *block.packet();
    ASSERT_EQ(inputs.size(), network.getInputCount());
    ASSERT_EQ(outputs.size(), network.getOutputCount());
    packet.m_inputStreams = inputs.data();
    std::memcpy(packet.getOutputDestinations(), outputs.data(), outputs.size() * sizeof(uint8_t*));
    packet.m_vertexCount = vertexCount;
    EXPECT_EQ(PModifierNetwork::runJobPacket(&packet), &packet);
}

} // namespace Plinth::PDynamicGeometry::Testing
