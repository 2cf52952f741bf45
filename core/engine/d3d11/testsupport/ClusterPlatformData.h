#pragma once
// Clusters written with their Direct3D data appended as the platform writes it: index, vertex and
// texture bytes behind the cluster, their sizes in the platform header.
#include <string>
#include <utility>

#include "engine/serialization/PClusterHeader.h"
#include "engine/serialization/PInstanceListConvert.h"
#include "engine/serialization/PStream.h"

namespace Plinth::Testing {

// Appends the index, vertex and texture data behind the cluster and names their sizes.
class PlatformDataWriter : public PSerialization::PInstanceListConvert {
public:
    PlatformDataWriter(std::string index, std::string vertex, std::string textures, uint32_t maxTexture)
        : m_index(std::move(index)), m_vertex(std::move(vertex)), m_textures(std::move(textures)),
          m_maxTexture(maxTexture)
    {
    }

    void fillPlatformHeader(PSerialization::PBinary::PClusterHeader& header, void* data) override
    {
        PInstanceListConvert::fillPlatformHeader(header, data);
        header.m_indexBufferSize = uint32_t(m_index.size());
        header.m_vertexBufferSize = uint32_t(m_vertex.size());
        header.m_maxTextureBufferSize = m_maxTexture;
    }
    PResult writePlatformData(PSerialization::PStreamWriter& stream, void*) override
    {
        const std::string all = m_index + m_vertex + m_textures;
        return stream.writeBlock(all.data(), uint32_t(all.size()));
    }

private:
    std::string m_index;
    std::string m_vertex;
    std::string m_textures;
    uint32_t m_maxTexture;
};

} // namespace Plinth::Testing
