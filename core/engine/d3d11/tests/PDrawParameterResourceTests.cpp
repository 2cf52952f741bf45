// The device resources that draws' parameter blocks name: the scene-wide constant buffers and the
// instances' bone-transform buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/testsupport/SceneWideTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

// The record in the copy's "SceneWideParameterConstantBuffer" slot.
const PShaderParameterCaptureConstantBuffer& constantBufferRecord(const PSceneWideParameterSet& set,
                                                                  const PSceneWideParameterBuffer& copy)
{
    // The record is found by position, not by name: it has to be the last definition of the set.
    // The cast below is unchecked, so a definition added after it would be read as the wrong type.
    const PArray<PShaderParameterDefinition>& definitions = set.getDefinitions();
    const PShaderParameterDefinition& definition = definitions[definitions.getCount() - 1];
    return *static_cast<const PShaderParameterCaptureConstantBuffer*>(copy.getShaderParameterData(definition));
}

TEST(SceneWideConstantBuffer, AFillWritesTheBlockIntoTheNextDeviceBufferAndNamesIt)
{
    PSceneWideParameterSet set;
    ASSERT_EQ(set.initialize(2), PE_OK);
    const PViewRecord camera = makeSceneWideTestCamera(0.5f, 100.0f);
    PSceneWideDeviceState device;
    device.m_screenWidth = 640;
    device.m_screenHeight = 480;
    device.m_time = 7.5f;
    device.m_ambientColor[1] = 0.25f;

    // A fill moves on to the next copy before it writes. With two copies the first fill lands in
    // copy 1, and the next new view wraps round to copy 0.
    PSceneWideParameterBuffer* copy = set.fillSceneWideParameters(camera, device, 64, 32);
    ASSERT_EQ(copy, set.getCopy(1));
    PConstantBuffer& buffer = set.getConstantBuffers()[1];
    EXPECT_TRUE(buffer.isCreated());
    EXPECT_EQ(buffer.m_bufferIndex, 1u);
    EXPECT_EQ(buffer.m_mapped, 0);
    // The record holds both the buffer and the entry the fill wrote, because the buffer alone does
    // not say which of its entries is current.
    EXPECT_EQ(constantBufferRecord(set, *copy).m_textureBufferIndex, 1u);
    EXPECT_EQ(constantBufferRecord(set, *copy).m_constantBuffer, &buffer);

    // The expected block comes from the engine's own builders, so the comparison shows that the
    // bytes arrive unchanged, not that the layout is right. The time read at byte 320, the start
    // of the last 16 of the 336 bytes, checks one field independently.
    PSceneWideContext context;
    buildSceneWideContext(context, camera, device, 64, 32);
    PSceneWideConstantBlock expected;
    buildSceneWideConstantBlock(expected, context, 640, 480);
    ASSERT_EQ(buffer.uploadEntry(1), PE_OK);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(readBuffer(buffer.getBuffer(1), bytes), PE_OK);
    ASSERT_EQ(bytes.size(), 336u);
    EXPECT_EQ(memcmp(bytes.data(), &expected, sizeof expected), 0);
    float time = 0.0f;
    memcpy(&time, bytes.data() + 320, 4);
    EXPECT_EQ(time, 7.5f);

    // The same view again finds its copy and leaves the buffer where it is; a new one moves on.
    EXPECT_EQ(set.fillSceneWideParameters(camera, device, 64, 32), copy);
    EXPECT_EQ(buffer.m_bufferIndex, 1u);
    // A change of time alone makes this a new view.
    device.m_time = 8.0f;
    EXPECT_EQ(set.fillSceneWideParameters(camera, device, 64, 32), set.getCopy(0));
    // Each copy's buffer counts its own entries: this one is also at 1 after its first fill.
    EXPECT_EQ(set.getConstantBuffers()[0].m_bufferIndex, 1u);
    set.terminate();
}

TEST(BoneTransformBuffers, ABoneBufferReadsBackTheMatricesWrittenIntoIt)
{
    PStructuredBuffer* buffer = createBoneTransformBuffer(3);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->isCreated());
    // The write, the commit and the readback must all use this same entry.
    const uint32_t entry = buffer->m_bufferIndex;
    void* copy = nullptr;
    ASSERT_EQ(buffer->getCpuCopy(entry, &copy), PE_OK);
    ASSERT_NE(copy, nullptr);
    std::vector<float> matrices(3 * 16);
    // Multiples of one half are exact in a float and all differ, up to 23.5 for element 47, so a
    // byte comparison is fair and catches swapped matrices.
    for (size_t i = 0; i < matrices.size(); ++i)
        matrices[i] = float(i) * 0.5f;
    memcpy(copy, matrices.data(), matrices.size() * sizeof(float));

    {
        // The commit handler is called directly on this thread instead of through the render
        // thread, so the test takes the context lock itself.
        PD3D11ContextLock lock;
        PRenderCommand command = {};
        command.m_id = PRenderCommandId::CommitStructuredBuffer;
        command.m_structuredBuffer = {buffer, 0, entry};
        getD3D11CommandTable().m_handlers[static_cast<uint32_t>(command.m_id)](&getD3D11Context(), command);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(readBuffer(buffer->getEntry(entry)->m_buffer, bytes), PE_OK);
    ASSERT_EQ(bytes.size(), matrices.size() * sizeof(float));
    EXPECT_EQ(memcmp(bytes.data(), matrices.data(), bytes.size()), 0);
    delete buffer;
}

} // namespace
} // namespace Plinth::Testing
