#pragma once
// A cluster the media tools build: its objects, and the Direct3D 11 data the back end reads behind
// them (index data, vertex data, then the texture chains in the order of the cluster's textures),
// saved with the engine's own writer so that what the tools write is what the game loads.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/world/PCluster.h"
#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::Media {

class MediaCluster {
public:
    template <class T>
    T* create(uint32_t count = 1)
    {
        return static_cast<T*>(static_cast<Plinth::PBase*>(
            m_cluster.create(count, Plinth::getClassDescriptorFor<T>())));
    }

    // Each returns the appended bytes' offset in their block.
    uint32_t appendIndices(std::span<const uint8_t> bytes) { return append(m_indices, bytes); }
    uint32_t appendVertices(std::span<const uint8_t> bytes) { return append(m_vertices, bytes); }
    // One texture's whole chain, after those of the textures created before it.
    void appendTextureChain(std::span<const uint8_t> bytes);

    const Plinth::PCluster& cluster() const { return m_cluster; }
    // The saved file; the writer's result (PE_OK, with the bytes).
    Plinth::PResult save(std::string& bytes) const;

private:
    static uint32_t append(std::string& block, std::span<const uint8_t> bytes);

    Plinth::PCluster m_cluster;
    std::string m_indices;
    std::string m_vertices;
    std::string m_textures;
    uint32_t m_largestChain = 0;
};

} // namespace Vornak::Media
