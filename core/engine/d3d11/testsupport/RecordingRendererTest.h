#pragma once
// Suites that record scenes into a renderer on the main thread and have the render thread execute
// them on the shared device.
#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"

namespace Plinth::Testing {

class RecordingRendererTest : public ::testing::Test {
protected:
    static constexpr uint32_t kDataBytes = 16 * 4096;
    static constexpr uint32_t kCommandBytes = 16 * 32 * sizeof(PRendering::PRenderCommand);

    void SetUp() override
    {
        ASSERT_EQ(PRendering::PRenderThread::instance().initialize(), PE_OK);
        PRendering::PRenderThread::instance().setCommandTable(&PRendering::getD3D11CommandTable());
        ASSERT_EQ(m_renderer.initializeCommandBuffer(m_block.data(), kDataBytes, kCommandBytes), PE_OK);
    }

    void TearDown() override
    {
        m_renderer.finishRecording();
        PRendering::PRenderThread::instance().terminate();
    }

    // One frame on the back buffer, cleared to blue, with what `record` queues inside its scene:
    // the back buffer's pixels read back as rows of red, green and blue bytes, bottom row first.
    template <class Record>
    std::vector<uint8_t> drawFrame(Record record)
    {
        using PRendering::PRenderer;
        return readFrame([&] {
            EXPECT_EQ(m_renderer.setClearColorPacked(0xff0000ffu), PE_OK);
            EXPECT_EQ(m_renderer.beginScene(PRenderer::kClearDepth), PE_OK);
            EXPECT_EQ(m_renderer.clear(PRenderer::kClearColor), PE_OK);
            record();
            EXPECT_EQ(m_renderer.endScene(), PE_OK);
        });
    }

    // One frame that `record` draws, scenes and all, over the whole back buffer, read back as
    // drawFrame reads it.
    template <class Record>
    std::vector<uint8_t> readFrame(Record record)
    {
        const uint32_t width = D3D11TestEnvironment::kWidth;
        const uint32_t height = D3D11TestEnvironment::kHeight;
        std::vector<uint8_t> pixels(width * height * 3, 0xee);
        EXPECT_EQ(m_renderer.setRenderTarget(nullptr, 0), PE_OK);
        EXPECT_EQ(m_renderer.setViewport(0, 0, width, height), PE_OK);
        record();
        EXPECT_EQ(m_renderer.readBackBuffer(pixels.data()), PE_OK);
        EXPECT_EQ(m_renderer.endFrame(), PE_OK);
        PRendering::flushRenderThread();
        return pixels;
    }

    std::vector<uint8_t> m_block = std::vector<uint8_t>(kDataBytes + kCommandBytes);
    PRendering::PRenderer m_renderer{&PRendering::getD3D11Context()};
};

} // namespace Plinth::Testing
