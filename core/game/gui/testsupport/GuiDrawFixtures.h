#pragma once
// What the GUI's draw tests and its benchmark draw: plain textures on the device and quads of one
// colour appended to a geometry buffer in the target's pixels.
#include <CEGUI/Colour.h>
#include <CEGUI/Vertex.h>

#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/device/PD3D11ContextLock.h"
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

} // namespace Vornak::Gui::Testing
