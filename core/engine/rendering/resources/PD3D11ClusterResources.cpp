#include "engine/rendering/resources/PD3D11ClusterResources_local.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {
namespace {

using PGeometry::PDataBlockD3D11;
using PGeometry::PIndexDataBlockD3D11;
using PGeometry::PMeshSegmentD3D11;
using PSerialization::PBinary::PTextureChainDescription;
using PSerialization::PBinary::PTextureChainReader;

// Calls `visit` with every object of class T (or derived) in the cluster, in list and address order,
// until one answers an error.
template <class T, class Visit>
PResult forEach(PCluster& cluster, Visit visit)
{
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>()); it.getObject(); it.next()) {
        if (const PResult result = visit(*static_cast<T*>(static_cast<PBase*>(it.getObject()))))
            return result;
    }
    return PE_OK;
}

// A block's buffers from its bytes in the shared data, after which its offset is that of its own
// buffer. A block whose bytes lie outside the data is refused; without shared data there is
// nothing to make.
template <class Block>
PResult createBlock(Block& block, std::span<const uint8_t> data, uint32_t Block::*offset)
{
    if (data.empty())
        return PE_OK;
    if (uint64_t(block.*offset) + block.m_dataSize > data.size())
        return PE_CORRUPT_DATA;
    // A buffer Direct3D refuses leaves the block unbound, to be drawn without.
    block.createPlatformData(data.data());
    block.*offset = 0;
    return PE_OK;
}

// A texture from the next stored chain, which its own description says how to read: the chain's
// read error, the creation's error, PE_INSUFFICIENT_INFORMATION for a texture left without a format.
template <class Texture>
PResult createTexture(Texture& texture, PTextureChainReader& chains, const PTextureChainDescription& chain)
{
    const uint8_t* data = nullptr;
    if (const PResult result = chains.read(chain, &data))
        return result;
    // Levels are laid out from the texture's own format; they must lie inside what was read.
    PSubresourceDataD3D11 layout[PTextureCubeMapBase::kFaceCount * kMaxMipLevels];
    uint64_t chainSize = 0;
    PSerialization::PBinary::textureChainSize(chain, chainSize);
    const uint32_t levels = texture.getMipLevelsToCreate();
    if (levels > kMaxMipLevels || texture.layOutInitialData(data, levels, layout) > chainSize)
        return PE_CORRUPT_DATA;
    if (const PResult result = texture.createPlatformData(data, true, false, false))
        return result;
    if (texture.m_format == PTextureFormatBase::getUnknownFormat())
        return PE_INSUFFICIENT_INFORMATION;
    return texture.isCreated() ? PE_OK : texture.ensureCreated();
}

uint32_t formatCode(const PTextureCommonBase& texture) { return texture.m_format ? texture.m_format->getCode() : ~0u; }

class PD3D11ClusterResources : public PSerialization::PBinary::PPlatformResources {
public:
    PResult createResources(PCluster& cluster, std::span<const uint8_t> indexData, std::span<const uint8_t> vertexData,
                            PTextureChainReader* chains) override
    {
        PD3D11ContextLock lock;
        // Without a device the objects are made on first use, from nothing of the file.
        if (!getRenderDevice().getDevice())
            return PE_OK;
        const auto index = [indexData](PIndexDataBlockD3D11& block) {
            return createBlock(block, indexData, &PIndexDataBlockD3D11::m_offsetInIndexBuffer);
        };
        PResult result = forEach<PIndexDataBlockD3D11>(cluster, index);
        if (!result)
            result = forEach<PMeshSegmentD3D11>(cluster,
                                                [&](PMeshSegmentD3D11& segment) { return index(segment.m_indexData); });
        if (!result)
            result = forEach<PDataBlockD3D11>(cluster, [vertexData](PDataBlockD3D11& block) {
                return createBlock(block, vertexData, &PDataBlockD3D11::m_offsetInVertexBuffer);
            });
        if (result || !chains)
            return result;
        result = forEach<PTexture2D>(cluster, [chains](PTexture2D& texture) {
            return createTexture(texture, *chains,
                                 {formatCode(texture), texture.m_width, texture.m_height, 1, texture.m_mipmapCount, 1});
        });
        if (!result)
            result = forEach<PTexture3D>(cluster, [chains](PTexture3D& texture) {
                return createTexture(texture, *chains,
                                     {formatCode(texture), texture.m_width, texture.m_height, texture.m_depth,
                                      texture.m_mipmapCount, 1});
            });
        if (!result)
            result = forEach<PTextureCubeMap>(cluster, [chains](PTextureCubeMap& texture) {
                return createTexture(texture, *chains,
                                     {formatCode(texture), texture.m_size, texture.m_size, 1, texture.m_mipmapCount,
                                      PTextureCubeMapBase::kFaceCount});
            });
        return result;
    }

    PResult createDeviceObjects(PCluster& cluster) override
    {
        PD3D11ContextLock lock;
        if (!getRenderDevice().getDevice())
            return PE_OK;
        PResult result = forEach<PSamplerState>(cluster, [](PSamplerState& sampler) { return sampler.createPlatformData(); });
        // Pass states are made through the passes that hold them, which release them.
        if (!result)
            result = forEach<PShaderPassD3D11>(cluster, [](PShaderPassD3D11& pass) { return pass.m_state.createStates(); });
        if (!result)
            result = forEach<PShaderVertexProgramD3D11>(cluster, [](auto& program) { return program.createPlatformData(); });
        if (!result)
            result = forEach<PShaderFragmentProgramD3D11>(cluster, [](auto& program) { return program.createPlatformData(); });
        if (!result)
            result = forEach<PShaderGeometryProgramD3D11>(cluster, [](auto& program) { return program.createPlatformData(); });
        if (!result)
            result = forEach<PShaderComputeProgramD3D11>(cluster, [](auto& program) { return program.createPlatformData(); });
        return result;
    }
};

} // namespace

void installD3D11ClusterResources()
{
    static PD3D11ClusterResources resources;
    PSerialization::PBinary::setPlatformResources(&resources);
}

} // namespace Plinth::PRendering
