#pragma once
// What a cluster's data blocks need of its file when no device is made: their index and vertex bytes
// kept in processor memory, so that what reads a mesh's data (a pose-blending node's pose mesh)
// reads it without a device. Installed in place of the back end while clusters load; the bytes are
// held until the resources go, which must be after the clusters loaded under them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/serialization/PPlatformDataD3D11.h"

namespace Plinth::Testing {

class ProcessorMemoryResources : public PSerialization::PBinary::PPlatformResources {
public:
    // Installs these resources until the scope ends, then the back end installed before them.
    class Installed {
    public:
        explicit Installed(ProcessorMemoryResources& resources)
            : m_previous(PSerialization::PBinary::getPlatformResources())
        {
            PSerialization::PBinary::setPlatformResources(&resources);
        }
        ~Installed() { PSerialization::PBinary::setPlatformResources(m_previous); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        PSerialization::PBinary::PPlatformResources* m_previous;
    };

    // Each block's bytes, as the back end would fill its buffer with them; a block whose bytes lie
    // outside the data is refused.
    PResult createResources(PCluster& cluster, std::span<const uint8_t> indexData, std::span<const uint8_t> vertexData,
                            PSerialization::PBinary::PTextureChainReader*) override
    {
        const uint8_t* indices = keep(indexData);
        const uint8_t* vertices = keep(vertexData);
        const auto index = [&](PGeometry::PIndexDataBlockD3D11& block) {
            return place(block, indices, indexData.size(), block.m_offsetInIndexBuffer);
        };
        PResult result = forEach<PGeometry::PIndexDataBlockD3D11>(cluster, index);
        if (!result)
            result = forEach<PGeometry::PMeshSegmentD3D11>(
                cluster, [&](PGeometry::PMeshSegmentD3D11& segment) { return index(segment.m_indexData); });
        if (!result)
            result = forEach<PGeometry::PDataBlockD3D11>(cluster, [&](PGeometry::PDataBlockD3D11& block) {
                return place(block, vertices, vertexData.size(), block.m_offsetInVertexBuffer);
            });
        return result;
    }

    PResult createDeviceObjects(PCluster&) override { return PE_OK; }

private:
    template <class T, class Visit>
    static PResult forEach(PCluster& cluster, Visit visit)
    {
        for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>()); it.getObject(); it.next()) {
            if (const PResult result = visit(*static_cast<T*>(static_cast<PBase*>(it.getObject()))))
                return result;
        }
        return PE_OK;
    }

    const uint8_t* keep(std::span<const uint8_t> data)
    {
        if (data.empty())
            return nullptr;
        return m_bytes.emplace_back(data.begin(), data.end()).data();
    }

    template <class Block>
    static PResult place(Block& block, const uint8_t* data, size_t size, uint32_t offset)
    {
        if (!data)
            return PE_OK;
        if (uint64_t(offset) + block.m_dataSize > size)
            return PE_CORRUPT_DATA;
        block.setData(data + offset, block.m_dataSize);
        return PE_OK;
    }

    std::vector<std::vector<uint8_t>> m_bytes;
};

} // namespace Plinth::Testing
