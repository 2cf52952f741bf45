#pragma once
// What the GUI's draw tests and its benchmark draw: plain textures on the device and quads of one
// colour appended to a geometry buffer in the target's pixels; and the frame the device tests draw
// on the back buffer and read back.
#include <gtest/gtest.h>

#include <CEGUI/Colour.h>
#include <CEGUI/Vertex.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "game/gui/GeometryBuffer.h"

namespace Vornak::Gui::Testing {

// A 16 x 16 texture whose every byte is `value`, made on the device; null when it cannot be made.
inline Plinth::PRendering::PTexture2D* makeFilledTexture(Plinth::PCluster& cluster, uint8_t value)
{
    using Plinth::PRendering::PTexture2D;
    auto* texture = static_cast<PTexture2D*>(cluster.create(1, Plinth::getClassDescriptorFor<PTexture2D>()));
    texture->setDimensions(16, 16, Plinth::PRendering::PTextureFormatBase::findStaticFormat("RGBA8"), 0);
    texture->m_textureFlags &= ~PTexture2D::kFullMipChain;
    texture->updateMipCount();
    const std::vector<uint8_t> texels(16 * 16 * 4, value);
    Plinth::PRendering::PD3D11ContextLock lock;
    return texture->createPlatformData(texels.data(), true, false, false) == Plinth::PE_OK ? texture : nullptr;
}

// Two triangles over the pixels from (left, top) to (right, bottom), the whole texture on them.
inline void appendQuad(GeometryBuffer& buffer, float left, float top, float right, float bottom,
                       const CEGUI::Colour& colour)
{
    const float corners[6][4] = {{left, top, 0, 0},  {right, top, 1, 0},    {left, bottom, 0, 1},
                                 {right, top, 1, 0}, {right, bottom, 1, 1}, {left, bottom, 0, 1}};
    CEGUI::Vertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        vertices[i].position = CEGUI::Vector3f(corners[i][0], corners[i][1], 0.0f);
        vertices[i].tex_coords = CEGUI::Vector2f(corners[i][2], corners[i][3]);
        vertices[i].colour_val = colour;
    }
    buffer.appendGeometry(vertices, 6);
}

// A frame begun on the back buffer: its square of `side` pixels cleared to blue.
inline void beginBlueFrame(Plinth::PRendering::PRenderer& renderer, uint32_t side)
{
    using Plinth::PRendering::PRenderer;
    EXPECT_EQ(renderer.setRenderTarget(nullptr, 0), Plinth::PE_OK);
    EXPECT_EQ(renderer.setViewport(0, 0, side, side), Plinth::PE_OK);
    EXPECT_EQ(renderer.setScissorRect(0, 0, side, side), Plinth::PE_OK);
    EXPECT_EQ(renderer.setClearColorPacked(0xff0000ffu), Plinth::PE_OK);
    EXPECT_EQ(renderer.beginScene(PRenderer::kClearColor | PRenderer::kClearDepth), Plinth::PE_OK);
    EXPECT_EQ(renderer.endScene(), Plinth::PE_OK);
}

// The back buffer's square of `side` pixels read back and the frame ended: rows of RGB bytes, the
// top row first.
inline std::vector<uint8_t> endFrameReadTopFirst(Plinth::PRendering::PRenderer& renderer, uint32_t side)
{
    std::vector<uint8_t> pixels(size_t(side) * side * 3, 0xee);
    EXPECT_EQ(renderer.readBackBuffer(pixels.data()), Plinth::PE_OK);
    EXPECT_EQ(renderer.endFrame(), Plinth::PE_OK);
    Plinth::PRendering::flushRenderThread();
    std::vector<uint8_t> topFirst(pixels.size());
    for (uint32_t row = 0; row < side; ++row)
        std::copy_n(&pixels[size_t(side - 1 - row) * side * 3], side * 3, &topFirst[size_t(row) * side * 3]);
    return topFirst;
}

} // namespace Vornak::Gui::Testing
